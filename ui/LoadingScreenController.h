#pragma once
// The persistent loading overlay between the login screen and the first
// playable frame: a stage text and a percentage over a full-screen panel.
//
// The login flow drives it with six stages; each stage owns a fixed band of the
// 0 to 100 % bar. Within a band the shown progress eases towards the reported
// target (time constant 0.35 s) and, while nothing new is reported, creeps
// towards 90 % of the band (time constant 8 s); it never moves back while the
// overlay is up. The curve's four numbers go to the global shader vector
// "_QeltLoadProgress" (start value, target, start time, creep target) and the
// open and hide stamps to "_QeltLoadFade", so the bar's art can evaluate the same
// curve with the shader clock (UiShaderClock, game time).
//
// Hide runs the bar to 100 %, takes the texts away 0.45 s later and the panel
// another 0.45 s later. Those two deadlines are kept on unscaled time: a time
// scale of 0 cannot leave the overlay up (and world clicks ignored).
#include <array>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"

namespace QELT::UI {

enum class LoadingStage { LoadingScene = 0, Binding = 1, ShipData = 2, MapTile = 3, Spawning = 4, World = 5 };

const char* EnumName(LoadingStage stage);

class LoadingScreenController : public engine::Component {
public:
    static constexpr std::string_view ResourcePath = "UI/LoadingScreen";
    static constexpr std::string_view CanvasObjectName = "LoadingCanvas";
    static constexpr std::string_view InstanceName = "LoadingScreen";
    static constexpr float CreepFraction = 0.9f;
    static constexpr float ProgressTau = 0.35f;
    static constexpr float ProgressCreep = 8.0f;
    static constexpr float FinishSeconds = 0.45f;
    static constexpr float FadeSeconds = 0.45f;
    static constexpr float NotHidden = 1000000.0f;
    static constexpr std::array<float, 7> StageStart{0, 40, 48, 55, 72, 85, 100};
    static constexpr std::array<std::string_view, 6> StageKeys{"loading_stage_scene",     "loading_stage_binding",
                                                               "loading_stage_ship_data", "loading_stage_map",
                                                               "loading_stage_spawning",  "loading_stage_world"};
    static constexpr std::string_view ProgressProperty = "_QeltLoadProgress";
    static constexpr std::string_view FadeProperty = "_QeltLoadFade";

    // Template references (the default template sets them).
    engine::Ref<engine::Object> panel;
    engine::Ref<engine::ui::Text> stageText;
    engine::Ref<engine::ui::Text> percentText;
    engine::Ref<engine::Object> textRow;

    std::string_view TypeName() const override { return "LoadingScreenController"; }

    // The live overlay, or nullptr before it exists.
    static LoadingScreenController* Instance();
    // Once per program: the overlay canvas "LoadingCanvas" (sorting order of the
    // Loading layer, kept across scene loads) with the template "UI/LoadingScreen"
    // under it as "LoadingScreen". Nothing when an instance exists; without the
    // template an error is logged and there is no overlay.
    static LoadingScreenController* CreateOnce();
    // The template the client ships: a full-screen panel with the text row.
    static void RegisterDefaultTemplate();

    // Becomes the instance (a second copy destroys its object); logs the missing
    // references and hides the panel.
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // The panel is active (also while finishing and fading).
    bool IsVisible() const;
    // Opens the overlay (when hidden or finishing) and moves the bar within the
    // stage's band to sub (0..1) of it. A stage outside the table is ignored with a warning.
    void Show(LoadingStage stage, float sub = 0.0f);
    // Runs the bar to 100 %, then takes the texts and the panel away.
    void Hide();
    // Hides the panel at once.
    void HideImmediate();

    // The shown progress (0..100) at a shader-clock time.
    float ProgressAt(float t) const;
    // The curve's state: start value, target, start time, creep target.
    engine::Vector4 ProgressState() const { return _progress; }
    int ShownStage() const { return _stage; }
    int ShownPercent() const { return _shownPercent; }
    float ShownAt() const { return _shownAt; }
    // Shader-clock stamp of the finish plus 0.45 s, or NotHidden.
    float HideAt() const { return _hideAt; }
    bool IsFinishing() const { return _hideAt < NotHidden; }

private:
    void Retarget(float now, float target, float creepTarget);
    void PublishFade() const;

    engine::Vector4 _progress{0, 0, 0, 0};
    float _shownAt = 0.0f;
    float _hideAt = NotHidden;
    double _textsOffAt = 0.0;  // unscaled deadlines of a pending finish
    double _panelOffAt = 0.0;
    int _stage = -1;
    int _shownPercent = -1;
};

}  // namespace QELT::UI
