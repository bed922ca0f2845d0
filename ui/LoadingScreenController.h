#pragma once
// The persistent loading overlay.
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace QELT::UI {

enum class LoadingStage { LoadingScene = 0, Binding = 1, ShipData = 2, MapTile = 3, Spawning = 4, World = 5 };

const char* EnumName(LoadingStage stage);

class LoadingScreenController : public engine::Component {
public:
    static constexpr float FadeDelaySeconds = 0.45f;

    std::string_view TypeName() const override { return "LoadingScreenController"; }

    // The live overlay, or nullptr before it exists.
    static LoadingScreenController* Instance();

    // Becomes the instance (a second copy destroys itself) and makes its panel, hidden.
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // True when the panel exists and is active.
    bool IsVisible() const;
    // Opens the overlay (when hidden or fading) and moves the progress within the stage.
    void Show(LoadingStage stage, float subProgress);
    // Finishes the progress and fades out 0.45 s later; nothing when hidden or fading.
    void Hide();
    // Deactivates the panel at once.
    void HideImmediate();

    LoadingStage Stage() const { return _stage; }
    float Progress() const { return _progress; }
    bool IsFading() const { return _fading; }

private:
    engine::Ref<engine::Object> _panel;
    LoadingStage _stage = LoadingStage::LoadingScene;
    bool _hasStage = false;
    float _progress = 0.0f;
    bool _fading = false;
    double _hideAt = 0.0;
};

}  // namespace QELT::UI
