/*
 * Declares the node's widget references, colours and sprites, the setters that drive it and the
 * events it raises. State flows in through SetState, SetSelected and SetSquare; pointer input
 * flows out through RightClicked and Hovered. The view does not work out whether a node can be
 * taken, it shows the state it is given. The private optionals and timers record what has been
 * applied and what is still running.
 */
#pragma once
// SkillTreeNodeView: one node of the skill tree window: icon, frame ring,
// selection ring, name plate, change badge and lock, with its states, its
// round or square frame and three small animations (a pop when taken, a shake
// when refused, a pulse while it can be taken). Runs on unscaled time.
#include <optional>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "hud/SkillIconState.h"

namespace QELT::UI::SkillTree {

class SkillTreeNodeView : public engine::Component,
                          public engine::ui::IPointerEnterHandler,
                          public engine::ui::IPointerExitHandler,
                          public engine::ui::IPointerClickHandler {
public:
    // Saved and Added count as taken; Added and Removed show the change marker. Available alone
    // pulses and Excluded alone shows the lock. SetState draws Reachable, NoPoints and Locked
    // alike.
    enum class State : std::int32_t {
        Saved = 0,
        Added = 1,
        Removed = 2,
        Available = 3,
        Reachable = 4,
        NoPoints = 5,
        Excluded = 6,
        Locked = 7,
    };

    // In seconds, like ShakeDuration and PulsePeriod.
    static constexpr float PopDuration = 0.18f;
    static constexpr float PopScale = 0.16f;
    static constexpr float ShakeDuration = 0.28f;
    // In local position units, the limit of the sideways offset before fading.
    static constexpr float ShakeAmplitude = 7.0f;
    static constexpr float PulsePeriod = 1.4f;
    // Selection ring alpha for a node that is previewed but not selected; a selected one gets 1.
    static constexpr float PreviewAlpha = 0.45f;

    std::string_view TypeName() const override { return "SkillTreeNodeView"; }

    engine::Ref<engine::ui::Button> button;
    engine::Ref<SkillIconState> icon;
    engine::Ref<engine::ui::Image> selection;
    engine::Ref<engine::Object> labelPlate;
    engine::Ref<engine::ui::Text> label;
    // Also the ring colour of Available, which is told apart by its dimming and pulse.
    engine::Color takenRing{0.922f, 0.78f, 0.451f, 1.0f};
    engine::Color idleRing{0.62f, 0.62f, 0.62f, 1.0f};
    engine::Color removedRing{0.86f, 0.3f, 0.26f, 1.0f};
    engine::Ref<engine::Object> marker;
    engine::Ref<engine::ui::Image> markerBackground;
    engine::Ref<engine::ui::Text> markerText;
    engine::Color addedMarker{0.32f, 0.72f, 0.38f, 1.0f};
    engine::Color removedMarker{0.86f, 0.3f, 0.26f, 1.0f};
    engine::Ref<engine::Object> lockIcon;
    engine::Ref<engine::ui::Image> background;
    engine::Ref<engine::ui::Image> ring;
    // Only the square set is supplied here; the round one is taken from the images by the first
    // SetSquare.
    engine::ui::SpriteRef squareBackground;
    engine::ui::SpriteRef squareRing;
    engine::ui::SpriteRef squareSelection;

    engine::Event<> RightClicked;
    // Carries true on enter and false on exit.
    engine::Event<bool> Hovered;

    engine::ui::Button* Button() const { return button.Get(); }
    void SetIcon(const engine::ui::SpriteRef& sprite);
    void SetLabel(std::string_view text);
    void SetState(State state, bool animate);
    void SetSelected(bool selected, bool preview);
    void SetSquare(bool square);
    void Shake();
    void ResetPulse();

    // Empty until SetState has run with an icon present.
    std::optional<State> CurrentState() const { return _state; }
    std::optional<bool> IsSquare() const { return _square; }
    bool IsPopping() const { return _popT >= 0.0f; }
    bool IsShaking() const { return _shakeT >= 0.0f; }
    // Meaningful while IsShaking; after a shake it keeps that shake's origin.
    engine::Vector3 ShakeOrigin() const { return _shakeOrigin; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerEnter(engine::ui::PointerEventData& e) override;
    void OnPointerExit(engine::ui::PointerEventData& e) override;
    void OnPointerClick(engine::ui::PointerEventData& e) override;

private:
    void EndPop();
    void EndShake();
    void SetRingAlpha(float alpha);

    engine::ui::SpriteRef _circleBackground;
    engine::ui::SpriteRef _circleRing;
    engine::ui::SpriteRef _circleSelection;
    bool _circleCaptured = false;
    std::optional<bool> _square;
    std::optional<State> _state;
    // Seconds since the pop began. Zero already counts as running, so idle has to be negative;
    // _shakeT works the same way.
    float _popT = -1.0f;
    float _shakeT = -1.0f;
    engine::Vector3 _shakeOrigin{};
};

}  // namespace QELT::UI::SkillTree
