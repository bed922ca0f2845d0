/*
 * Paints a node from its state and runs its animations. SetState recolours the widgets at once but
 * only arms the pop, as Shake arms the shake; Update then advances both timers until EndPop or
 * EndShake puts the transform back. A negative timer means idle, so the timers double as running
 * flags. SetState and the pulse share the ring image: the first sets its colour and keeps its
 * alpha, the second changes alpha alone. Widgets are tested before use, but without an icon
 * SetState returns before it even records the state.
 */
#include "economy/SkillTreeNodeView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Time.h"

namespace QELT::UI::SkillTree {

void SkillTreeNodeView::Awake() {
    // A shape chosen before Awake is kept; the round default applies only while none is set.
    if (!_square) SetSquare(false);
}

void SkillTreeNodeView::SetIcon(const engine::ui::SpriteRef& sprite) {
    if (SkillIconState* i = icon.Get()) i->SetIconSprite(sprite);
}

void SkillTreeNodeView::SetLabel(std::string_view text) {
    if (engine::Object* plate = labelPlate.Get()) plate->SetActive(!text.empty());
    if (engine::ui::Text* l = label.Get()) l->SetText(std::string(text));
}

void SkillTreeNodeView::SetState(State state, bool animate) {
    SkillIconState* i = icon.Get();
    if (!i) return;
    // Read before _state is overwritten: the pop belongs to the step from untaken to taken, so
    // going from Added to Saved does not play it.
    const bool wasTaken = _state && (*_state == State::Saved || *_state == State::Added);
    _state = state;

    const bool taken = state == State::Saved || state == State::Added;
    const bool lit = taken || state == State::Available;
    const engine::Color tint = lit ? takenRing : state == State::Removed ? removedRing : idleRing;
    i->SetFrameTint(tint);
    if (engine::ui::Image* r = ring.Get()) r->SetColor({tint.r, tint.g, tint.b, r->GetColor().a});
    i->SetFrameIgnoresAvailability(state == State::Removed || state == State::Available);

    // Stays empty for the taken states and for Reachable, NoPoints and Locked.
    std::optional<float> dim;
    if (state == State::Removed)
        dim = 0.58f;
    else if (state == State::Available)
        dim = 0.72f;
    else if (state == State::Excluded)
        dim = 0.3f;
    i->SetUnavailableBrightness(dim);
    i->SetAvailable(taken, true);

    const bool changed = state == State::Added || state == State::Removed;
    if (engine::Object* m = marker.Get()) m->SetActive(changed);
    if (changed) {
        if (engine::ui::Image* bg = markerBackground.Get())
            bg->SetColor(state == State::Added ? addedMarker : removedMarker);
        if (engine::ui::Text* t = markerText.Get()) t->SetText(state == State::Added ? "+" : "\u2212");
    }
    if (engine::Object* lock = lockIcon.Get()) lock->SetActive(state == State::Excluded);

    // Available leaves the ring alpha to the pulse in Update. Other states must put it back to 1,
    // or the ring would keep the alpha of the last pulse frame.
    if (taken && animate && !wasTaken) {
        _popT = 0.0f;
        ResetPulse();
    } else if (state != State::Available) {
        ResetPulse();
    }
}

void SkillTreeNodeView::SetSelected(bool selected, bool preview) {
    engine::ui::Image* s = selection.Get();
    if (!s) return;
    s->SetEnabled(selected || preview);
    const engine::Color c = s->GetColor();
    s->SetColor({c.r, c.g, c.b, selected ? 1.0f : PreviewAlpha});
}

void SkillTreeNodeView::SetSquare(bool square) {
    // The swap below overwrites the sprites the images start with, and these are the only source
    // of the round set, so the first call saves them.
    if (!_circleCaptured) {
        _circleCaptured = true;
        if (background.Get()) _circleBackground = background->GetSprite();
        if (ring.Get()) _circleRing = ring->GetSprite();
        if (selection.Get()) _circleSelection = selection->GetSprite();
    }
    // _square is empty before the first call, so even false gets applied once.
    if (_square && *_square == square) return;
    _square = square;
    if (engine::ui::Image* b = background.Get()) b->SetSprite(square ? squareBackground : _circleBackground);
    if (engine::ui::Image* r = ring.Get()) r->SetSprite(square ? squareRing : _circleRing);
    if (engine::ui::Image* s = selection.Get()) s->SetSprite(square ? squareSelection : _circleSelection);
    if (SkillIconState* i = icon.Get()) i->SetCircleIcon(!square);
}

void SkillTreeNodeView::Shake() {
    // A shake restarted midway keeps its first origin; reading the position again would take the
    // displaced spot as home and let the node drift.
    if (_shakeT < 0.0f) _shakeOrigin = GetObject().LocalPosition();
    _shakeT = 0.0f;
}

void SkillTreeNodeView::ResetPulse() {
    SetRingAlpha(1.0f);
}

void SkillTreeNodeView::SetRingAlpha(float alpha) {
    if (engine::ui::Image* r = ring.Get()) {
        const engine::Color c = r->GetColor();
        if (c.a != alpha) r->SetColor({c.r, c.g, c.b, alpha});
    }
}

void SkillTreeNodeView::Update() {
    const float dt = engine::Time::UnscaledDeltaTime();
    if (_popT >= 0.0f) {
        _popT += dt;
        const float t = std::clamp(_popT / PopDuration, 0.0f, 1.0f);
        // Half a sine wave: scale 1 at both ends and 1.16 halfway, after 0.09 s.
        const float s = 1.0f + std::sin(t * std::numbers::pi_v<float>) * PopScale;
        GetObject().SetLocalScale({s, s, 1.0f});
        if (t >= 1.0f) EndPop();
    }
    if (_shakeT >= 0.0f) {
        _shakeT += dt;
        const float t = std::clamp(_shakeT / ShakeDuration, 0.0f, 1.0f);
        // Three full swings that fade out linearly. At t = 0.25 the sine is -1, so dx = 0.75 * -1
        // * 7 = -5.25.
        const float dx = (1.0f - t) * std::sin(t * std::numbers::pi_v<float> * 6.0f) * ShakeAmplitude;
        GetObject().SetLocalPosition(_shakeOrigin + engine::Vector3{dx, 0.0f, 0.0f});
        if (t >= 1.0f) EndShake();
    }
    if (_state == State::Available && ring.Get()) {
        const float time = engine::Time::UnscaledTime();
        const float wave =
            std::clamp(0.5f + 0.5f * std::sin(time * 2.0f * std::numbers::pi_v<float> / PulsePeriod), 0.0f, 1.0f);
        // Alpha moves between 0.55 and 1. The phase comes from the global clock, so pulsing nodes
        // with the same period stay in step.
        SetRingAlpha(0.55f + 0.45f * wave);
    }
}

void SkillTreeNodeView::EndPop() {
    _popT = -1.0f;
    GetObject().SetLocalScale({1.0f, 1.0f, 1.0f});
}

void SkillTreeNodeView::EndShake() {
    _shakeT = -1.0f;
    GetObject().SetLocalPosition(_shakeOrigin);
}

void SkillTreeNodeView::OnDisable() {
    // Stopping midway would otherwise leave the node enlarged or off its place.
    if (_popT >= 0.0f) EndPop();
    if (_shakeT >= 0.0f) EndShake();
}

void SkillTreeNodeView::OnPointerEnter(engine::ui::PointerEventData&) {
    Hovered.Raise(true);
}
void SkillTreeNodeView::OnPointerExit(engine::ui::PointerEventData&) {
    Hovered.Raise(false);
}
void SkillTreeNodeView::OnPointerClick(engine::ui::PointerEventData& e) {
    if (e.button == engine::ui::PointerButton::Right) RightClicked.Raise();
}

}  // namespace QELT::UI::SkillTree
