/*
 * Turns pointer events into state codes and time stamps written to vertex data, which shaders can
 * animate from without a mesh rebuild per frame. The trigger and press components translate mouse,
 * touch and drop-down activity into calls on the hover effect, which resolves its flags into one
 * state and rebuilds. The glyph button polls its active and interactable state in LateUpdate and
 * drives the icon's scale effect, its ping and its colours. Enabling an effect settles it without
 * animation, and disabling clears its hover state.
 */
#include "ui/UiHoverFx.h"

#include <algorithm>

#include "engine/Time.h"
#include "ui/Loc.h"
#include "ui/UiPointer.h"
#include "ui/UiShaderClock.h"
#include "ui/UiTooltip.h"

namespace QELT::UI {

// --- UiHoverFx ---------------------------------------------------------------------------------------

engine::Vector2 UiHoverFx::ExtraData() const {
    // Packs three fields into one float: hover (1) coming from selected (2) with a pulse gives 1 +
    // 8 + 16 = 25.
    return {static_cast<float>(_state + 4 * _prevState + 16 * (_pulse ? 1 : 0)), _stamp};
}

bool UiHoverFx::Refused() const {
    const engine::ui::Selectable* s = _selectable.Get();
    // Without a selectable nothing is refused.
    return s && !s->IsInteractable();
}

void UiHoverFx::Refresh(bool animate) {
    int state;
    // Held borrows the hover look, so it changes nothing while the pointer is already over the
    // control.
    if (_hovered)
        state = _selected ? StSelectedHover : StHover;
    else if (_selected)
        state = _held ? StSelectedHover : StSelected;
    else
        state = _held ? StHover : StIdle;
    if (animate) {
        // Returns before touching the stamp or pulse, so a flag change that leaves the state alone
        // does not restart a running animation.
        if (state == _state) return;
        _prevState = _state;
        _state = state;
        _stamp = UiShaderClock::Now();
    } else {
        _state = _prevState = state;
        _stamp = UiShaderClock::SettledStamp;
    }
    _pulse = false;
    Rebuild();
}

void UiHoverFx::SetSelected(bool selected) {
    if (selected == _selected) return;
    _selected = selected;
    // A selection set in the frame of enabling counts as initial state and appears settled; later
    // ones animate.
    Refresh(IsActiveAndEnabled() && engine::Time::FrameCount() != _enabledFrame);
}

void UiHoverFx::SetHovered(bool hovered) {
    // Refusal blocks only switching on. Switching off still passes, so a control disabled under
    // the pointer can lose its hover.
    if ((hovered && Refused()) || hovered == _hovered) return;
    _hovered = hovered;
    Refresh(true);
}

void UiHoverFx::SetHeld(bool held) {
    if ((held && Refused()) || held == _held) return;
    _held = held;
    Refresh(true);
}

void UiHoverFx::Pulse() {
    if (Refused() || !IsActiveAndEnabled()) return;
    _pulse = true;
    // A pulse is no state change: previous and current are made equal and just the stamp restarts.
    _prevState = _state;
    _stamp = UiShaderClock::Now();
    Rebuild();
}

void UiHoverFx::OnEnable() {
    UiLocalUvEffect::OnEnable();
    // Hover and held start afresh while the selection survives, so a reopened control comes back
    // selected but not lit.
    _hovered = _held = false;
    _enabledFrame = engine::Time::FrameCount();
    Refresh(false);
}

void UiHoverFx::OnDisable() {
    _hovered = _held = false;
    UiLocalUvEffect::OnDisable();
}

// --- UiHoverTrigger ----------------------------------------------------------------------------------

void UiHoverTrigger::OnPointerEnter(engine::ui::PointerEventData& e) {
    if (!UiPointer::IsTouch(&e))
        if (UiHoverFx* fx = _fx.Get()) fx->SetHovered(true);
}

void UiHoverTrigger::OnPointerExit(engine::ui::PointerEventData& e) {
    if (!UiPointer::IsTouch(&e))
        if (UiHoverFx* fx = _fx.Get()) fx->SetHovered(false);
}

// --- UiPressFeedback ---------------------------------------------------------------------------------

void UiPressFeedback::Awake() {
    _dropdown = GetComponent<engine::ui::Dropdown>();
}

void UiPressFeedback::PulseOnce() {
    const std::int64_t frame = engine::Time::FrameCount();
    // Click, drag end and drop-down close can each ask for a pulse in one frame; the frame number
    // lets just the first through.
    if (frame == _pulseFrame) return;
    _pulseFrame = frame;
    if (UiHoverFx* fx = _fx.Get()) fx->Pulse();
}

void UiPressFeedback::OnPointerClick(engine::ui::PointerEventData& e) {
    // Remembered because LateUpdate gets no pointer event yet must tell touch from mouse.
    _touch = UiPointer::IsTouch(&e);
    if (_touch) PulseOnce();
}

void UiPressFeedback::OnBeginDrag(engine::ui::PointerEventData& e) {
    _touch = UiPointer::IsTouch(&e);
    if (!_touch)
        if (UiHoverFx* fx = _fx.Get()) fx->SetHeld(true);
}

void UiPressFeedback::OnEndDrag(engine::ui::PointerEventData& e) {
    // Released for any pointer kind, which is harmless when nothing was held.
    if (UiHoverFx* fx = _fx.Get()) fx->SetHeld(false);
    if (UiPointer::IsTouch(&e)) PulseOnce();
}

void UiPressFeedback::LateUpdate() {
    if (!_dropdown) return;
    const bool open = _dropdown->IsExpanded();
    // Acts only on the frame where the list opens or closes.
    if (open == _expanded) return;
    _expanded = open;
    if (_touch) {
        if (open)
            _valueAtOpen = _dropdown->Value();
        else if (_dropdown->Value() != _valueAtOpen)
            PulseOnce();
    } else if (UiHoverFx* fx = _fx.Get()) {
        fx->SetHeld(open);
    }
}

void UiPressFeedback::OnDisable() {
    _expanded = false;
    if (UiHoverFx* fx = _fx.Get()) fx->SetHeld(false);
}

// --- UiRowHoverActions -------------------------------------------------------------------------------

void UiRowHoverActions::Apply() {
    engine::ui::CanvasGroup* group = _actions.Get();
    if (!group) return;
    const bool show = _hovered || _pinned || !UiPointer::HoverRevealsActions();
    // The three settings change together so that hidden buttons neither draw nor take input, while
    // their object stays active.
    group->SetAlpha(show ? 1.0f : 0.0f);
    group->SetBlocksRaycasts(show);
    group->SetInteractable(show);
}

void UiRowHoverActions::SetPinned(bool pinned) {
    _pinned = pinned;
    Apply();
}

void UiRowHoverActions::OnEnable() {
    _hovered = false;
    Apply();
}

void UiRowHoverActions::OnPointerEnter(engine::ui::PointerEventData&) {
    _hovered = true;
    Apply();
}

void UiRowHoverActions::OnPointerExit(engine::ui::PointerEventData&) {
    _hovered = false;
    Apply();
}

// --- UiGlyphScaleFx ----------------------------------------------------------------------------------

void UiGlyphScaleFx::Rebuild() {
    if (auto* g = GetComponent<engine::ui::Graphic>()) g->SetVerticesDirty();
}

void UiGlyphScaleFx::SetRest() {
    _stamp = UiShaderClock::SettledStamp;
    _prev = _target = Rest();
    Rebuild();
}

void UiGlyphScaleFx::SetHovered(bool hovered) {
    if (hovered == _hovered) return;
    _hovered = hovered;
    // The flag is updated first because Rest() reads it: the old target becomes the start and the
    // new rest state the end.
    Transition(_target, Rest());
}

void UiGlyphScaleFx::Transition(int from, int to) {
    // An inactive icon jumps to its rest state instead of stamping an animation nobody would see
    // start.
    if (!IsActiveAndEnabled()) {
        SetRest();
        return;
    }
    _prev = from;
    _target = to;
    _stamp = UiShaderClock::Now();
    Rebuild();
}

void UiGlyphScaleFx::ModifyMesh(engine::ui::UiMesh& mesh) {
    const auto* g = GetComponent<engine::ui::Graphic>();
    const engine::ui::RectTransform* rect = g ? g->Rect() : nullptr;
    const engine::Vector2 centre = rect ? rect->GetRect().Center() : engine::Vector2{};
    const engine::ui::Canvas* canvas = g ? g->GetCanvas() : nullptr;
    // A pop that settles into hover is 4 * 2 + 1 = 9.
    const float code = static_cast<float>(4 * _prev + _target);
    const engine::Object& self = GetObject();
    const engine::Vector3 origin =
        canvas ? canvas->GetObject().InverseTransformPoint(self.TransformPoint({})) : engine::Vector3{};
    for (engine::ui::UiVertex& v : mesh.vertices) {
        engine::Vector3 offset{v.position.x - centre.x, v.position.y - centre.y, v.position.z};
        // Subtracting the transformed local origin cancels the translation, leaving the offset
        // with rotation and scale applied, in canvas units. Without a canvas the offset stays in
        // local units.
        if (canvas) offset = canvas->GetObject().InverseTransformPoint(self.TransformPoint(offset)) - origin;
        v.uv1 = {offset.x, offset.y, code, _stamp};
    }
}

void UiGlyphScaleFx::OnEnable() {
    UiCanvasChannels::EnsureTexCoord1(GetComponent<engine::ui::Graphic>());
    SetRest();
}

void UiGlyphScaleFx::OnDisable() {
    _hovered = false;
    _prev = _target = StIdle;
    _stamp = UiShaderClock::SettledStamp;
    Rebuild();
}

// --- UiGlyphButton -----------------------------------------------------------------------------------

void UiGlyphButton::Awake() {
    if (!button.Get()) button = GetComponent<engine::ui::Button>();
    if (!iconFx.Get() && icon.Get()) iconFx = icon.Get()->GetComponent<UiGlyphScaleFx>();
    _frameColors.clear();
    // Original colours are kept so that dimming starts from them each time. A missing frame still
    // adds an entry, which keeps both lists aligned by index.
    for (const auto& f : frames) _frameColors.push_back(f.Get() ? f.Get()->GetColor() : engine::Color::White());
    if (engine::ui::Button* b = button.Get(); b && animate)
        _clickToken = b->Clicked.Subscribe([this] {
            if (UiGlyphScaleFx* fx = iconFx.Get()) fx->Pop();
        });
}

void UiGlyphButton::OnDestroy() {
    if (engine::ui::Button* b = button.Get()) b->Clicked.Unsubscribe(_clickToken);
}

void UiGlyphButton::SetIcon(engine::ui::SpriteRef sprite) {
    if (engine::ui::Image* i = icon.Get(); i && sprite) i->SetSprite(std::move(sprite));
}

void UiGlyphButton::SetHovered(bool hovered) {
    if (hovered == _hovered) return;
    _hovered = hovered;
    ApplyColors();
}

void UiGlyphButton::LateUpdate() {
    const bool active = ActiveProvider ? ActiveProvider() : false;
    const engine::ui::Button* b = button.Get();
    const bool interactable = b ? b->IsInteractable() : true;
    // The first pass after enabling applies colours but plays no ping, since there is no earlier
    // active state to compare with.
    const bool first = !_hasState;
    const bool interactableChanged = first || interactable != _interactable;
    const bool activeChanged = !first && active != _active;
    _hasState = true;
    _interactable = interactable;
    _active = active;
    if (activeChanged) StartPing(!active);
    if (interactableChanged || activeChanged) ApplyColors();
}

void UiGlyphButton::StartPing(bool collapse) {
    if (!animate) return;
    // The icon pops on deactivation even when no ping graphic is assigned, as that check comes
    // later.
    if (collapse)
        if (UiGlyphScaleFx* fx = iconFx.Get()) fx->Pop();
    UiPingGraphic* p = ping.Get();
    const auto* rect = GetComponent<engine::ui::RectTransform>();
    if (!p) return;
    const float half = (rect ? rect->Size().x : 0.0f) / 2;
    // Both fractions apply to half the width: a button 40 wide passes 8 and 24.
    p->Play(collapse, collapse ? idleColor : activeColor, PingStartFraction * half, PingEndFraction * half,
            collapse ? CollapseDuration : PingDuration);
}

void UiGlyphButton::ApplyColors() {
    // Disabled takes precedence over active and shows the idle colour, faded.
    engine::Color c = !_interactable ? engine::Color{idleColor.r, idleColor.g, idleColor.b, DisabledAlpha}
                                     : (_active ? activeColor : idleColor);
    const bool lit = _hovered && _interactable;
    if (lit) {
        // Brightening is capped at 1, so the default active colour goes from 0.922, 0.78, 0.451 to
        // about 1, 0.936, 0.541.
        c.r = std::min(1.0f, c.r * HoverBrighten);
        c.g = std::min(1.0f, c.g * HoverBrighten);
        c.b = std::min(1.0f, c.b * HoverBrighten);
    }
    if (engine::ui::Image* i = icon.Get()) i->SetColor(c);
    const float k = _interactable ? 1.0f : framesDisabledBrightness;
    for (size_t i = 0; i < frames.size() && i < _frameColors.size(); ++i) {
        if (engine::ui::Graphic* f = frames[i].Get()) {
            const engine::Color base = _frameColors[i];
            f->SetColor({base.r * k, base.g * k, base.b * k, base.a});
        }
    }
    // Passes the lit flag rather than raw hover, so a button disabled under the pointer also lets
    // its icon shrink back.
    if (UiGlyphScaleFx* fx = iconFx.Get()) fx->SetHovered(lit);
}

void UiGlyphButton::OnPointerEnter(engine::ui::PointerEventData& e) {
    if (!UiPointer::IsTouch(&e)) {
        _hovered = true;
        ApplyColors();
    }
    std::string text = TooltipProvider ? TooltipProvider() : std::string();
    // The key is a fallback for a provider that is unset or returns nothing. Touch reaches this
    // too, although it skips the hover colours.
    if (text.empty() && !tooltipKey.empty()) text = Loc::L(tooltipKey);
    if (!text.empty()) UiTooltip::Request(this, text, &e);
}

void UiGlyphButton::OnPointerExit(engine::ui::PointerEventData&) {
    if (_hovered) {
        _hovered = false;
        ApplyColors();
    }
    UiTooltip::Cancel(this);
}

void UiGlyphButton::OnDisable() {
    _hovered = false;
    if (UiPingGraphic* p = ping.Get()) p->Stop();
    // Makes the next LateUpdate count as a first pass, so a state change that happened while
    // disabled does not ping.
    _hasState = false;
    UiTooltip::Cancel(this);
}

}  // namespace QELT::UI
