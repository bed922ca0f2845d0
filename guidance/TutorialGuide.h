#pragma once
// The tutorial guide: the speech bubble that follows the player's current
// tutorial step (the open tutorial mission, or the first battle's external
// step, which takes precedence), picks one beat of that step's script, finds
// its anchor on screen, places the bubble beside it with a tail pointing at it
// and lays a pulsing ring over it. A change of step flashes a short "done"
// bubble for 0.9 s first.
//
// Placed once in the gameplay scene, on the Tutorial layer's canvas (320),
// raised above the canvas of the anchor it points at. The bubble's texts are
// rebuilt only when the step key, beat or progress changes (or the locale);
// layout writes are skipped when nothing moved, so a steady bubble costs one
// anchor search per candidate beat per frame and allocates nothing. Times are
// unscaled. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "guidance/TutorialScript.h"
#include "protocol/TutorialPackets.h"

namespace QELT::UI {
class UiPulseRingGraphic;
}

namespace QELT::Guidance {

class TutorialAnchor;

class TutorialPulseMarker : public engine::Component {
public:
    std::string_view TypeName() const override { return "TutorialPulseMarker"; }

    engine::Ref<UI::UiPulseRingGraphic> ring;
    engine::Color color = engine::Color::White();

    // The ring's animation starts again now.
    void Restart();
    // Every graphic below takes the colour (keeping its alpha) and lets pointer hits through.
    void Awake() override;
};

class TutorialGuide : public engine::Component {
public:
    static constexpr std::uint8_t PeriodTutorial = 4;
    static constexpr std::uint8_t StatusCompleted = 2;
    static constexpr float Gap = 14.0f;
    static constexpr float ScreenMargin = 10.0f;
    static constexpr float MaxTextWidth = 280.0f;
    static constexpr float WideTextWidth = 440.0f;
    static constexpr float DockedTop = 120.0f;
    static constexpr float DoneFlashTime = 0.9f;
    static constexpr float AppearTime = 0.18f;
    static constexpr int LayerOrder = 320;

    std::string_view TypeName() const override { return "TutorialGuide"; }

    std::shared_ptr<const TutorialScript> script;
    engine::Ref<TutorialPulseMarker> pulse;
    engine::Ref<engine::ui::RectTransform> bubble;
    engine::Ref<engine::ui::CanvasGroup> bubbleGroup;
    engine::Ref<engine::ui::RectTransform> tail, tailFill;
    engine::Ref<engine::ui::Text> headerText, bodyText, progressText;
    engine::Ref<engine::ui::Button> helpButton;
    engine::Vector2 padding{16.0f, 12.0f};

    // --- the first battle's step ---
    // Plays the step sound when the key differs from the current one, then
    // stores key, step and count and raises ExternalChanged.
    static void ShowExternalStep(std::string_view stepKey, int step, int stepCount);
    static void ClearExternalStep();
    static bool HasExternal();
    // The external step's key and number (empty and 0 without one).
    static std::string_view ExternalKey();
    static int ExternalStepNumber();
    static engine::Event<>& ExternalChanged();

    // --- what tests and tools read ---
    int BeatIndex() const { return _beatIndex; }
    bool HasStep() const { return _hasStep; }
    const TutorialStepScript* CurrentStep() const { return _step; }
    bool IsFlashingDone() const;
    const std::string& RenderedSignature() const { return _renderedSignature; }
    // The anchor the visible bubble points at (none: docked or hidden).
    const TutorialAnchor* PointedAnchor() const { return _pointed.Get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void UpdateStep();
    void HideAll();
    void ShowDoneFlash(double now);
    int PickBeat(TutorialAnchor*& anchor, engine::ui::Rect& rect) const;
    bool ConditionHolds(TutorialBeatCondition condition) const;
    void RenderTexts(const TutorialBeat& beat);
    void SetTexts(std::string_view header, std::string_view body, std::string_view progress, bool showHelp,
                  float maxWidth);
    void FollowLayer(const TutorialAnchor* anchor);
    void PlaceBubble(const TutorialAnchor* anchor, const engine::ui::Rect& screenRect, const TutorialBeat& beat);
    void Animate(double now);
    bool ToLocal(engine::Vector2 screen, engine::Vector2& local) const;

    engine::ui::RectTransform* _root = nullptr;
    Network::Packets::MissionEntry _entry;
    bool _hasStep = false;
    const TutorialStepScript* _step = nullptr;
    int _beatIndex = -1;
    std::string _renderedSignature;
    double _beatShownAt = 0.0;
    std::optional<std::string> _lastStepKey;
    double _doneUntil = 0.0;
    engine::Ref<engine::ui::Canvas> _layerCanvas;
    engine::Ref<TutorialAnchor> _layerAnchor;
    bool _layerSet = false;
    bool _layerCanvasLooked = false;
    engine::Ref<TutorialAnchor> _pointed;
    // The progress line, kept until its numbers or the locale change.
    struct ProgressCache {
        std::int64_t current = -1, target = -1;
        std::uint64_t locale = 0;
        std::string text;
    };
    ProgressCache _progress;
    std::string _signatureScratch;
    engine::EventToken _missionsToken{}, _externalToken{}, _localeToken{};
};

}  // namespace QELT::Guidance
