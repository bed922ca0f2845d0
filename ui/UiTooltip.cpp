/*
 * Shows one tooltip shared by the whole interface, on its own canvas above the rest. Request
 * stores a text and its owner, Update waits for the delay and calls Show, and Place then follows
 * the pointer each frame. Cancel only releases the owner; Update takes the tooltip down a few
 * frames later, so a neighbour can take it over without a flicker. _pendingText stays set while
 * the tooltip is visible, so it also tells what is being shown. The popup helpers work in canvas
 * units measured from the canvas's bottom-left corner.
 */
#include "ui/UiTooltip.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "input/CursorManager.h"
#include "input/settings/SettingsData.h"
#include "ui/ScreenInsets.h"
#include "ui/UILayer.h"
#include "ui/UiPointer.h"
#include "ui/UiScale.h"
#include "ui/UiTextStyle.h"

namespace QELT::UI {

namespace {

engine::Ref<UiTooltip>& Current() {
    static engine::Ref<UiTooltip> instance;
    return instance;
}

float Now() {
    return engine::Time::UnscaledTime();
}

}  // namespace

// --- shared popup helpers ------------------------------------------------------------------------

std::optional<PopupPointer> PopupPointer::Of(const engine::ui::PointerEventData* e) {
    // Copies what is needed out of the event, so that the tooltip can use it after the handler has
    // returned.
    if (!e) return std::nullopt;
    return PopupPointer{e->pointerId, UiPointer::IsTouch(e), e->position};
}

const engine::ui::PointerEventData* PopupPointer::Live() const {
    const engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
    return events ? events->PointerData(pointerId) : nullptr;
}

// The point p is the frame's top-left corner. On a canvas 800 wide without insets, a frame 200
// wide may start between EdgeMargin and 600 - EdgeMargin. The inner max calls keep each range
// valid when the frame is too big for the canvas; it then keeps its left and bottom edges inside
// and spills over at the right and top.
engine::Vector2 PopupPlacement::Clamp(engine::Vector2 p, engine::Vector2 frame, engine::Vector2 canvas, float l,
                                      float b, float r, float t) {
    const float minLeft = l + EdgeMargin;
    const float maxLeft = std::max(minLeft, canvas.x - r - EdgeMargin - frame.x);
    const float minTop = frame.y + b + EdgeMargin;
    const float maxTop = std::max(minTop, canvas.y - t - EdgeMargin);
    return {std::clamp(p.x, minLeft, maxLeft), std::clamp(p.y, minTop, maxTop)};
}

std::optional<engine::Vector2> PopupPlacement::ToCanvas(const engine::ui::RectTransform& canvasRect,
                                                        engine::Vector2 screen) {
    if (!std::isfinite(screen.x) || !std::isfinite(screen.y)) return std::nullopt;
    engine::Vector2 local;
    if (!engine::ui::RectTransform::ScreenPointToLocalPoint(canvasRect, screen, local)) return std::nullopt;
    const engine::ui::Rect r = canvasRect.GetRect();
    // The local point is measured from the pivot. With a centred pivot and a width of 800, r.x is
    // -400, so a local x of -100 becomes 300.
    return engine::Vector2{local.x - r.x, local.y - r.y};
}

// Gives the top-left corner of a frame centred over the finger. With offset 20, height 50 and
// canvas height 600, a finger at 100 puts the top at 170; at 560 it would be 630, so the frame
// goes below with its top at 540.
engine::Vector2 PopupPlacement::AboveFinger(engine::Vector2 p, engine::Vector2 frame, float canvasHeight,
                                            float offset) {
    float top = p.y + offset + frame.y;
    if (top > canvasHeight) top = p.y - offset;
    return {p.x - frame.x / 2, top};
}

engine::Object* PopupPlacement::MakeCanvas(std::string name) {
    engine::Object* root = engine::ui::CreateUiObject(std::move(name), nullptr);
    auto* canvas = root->AddComponent<engine::ui::Canvas>();
    canvas->SetRenderMode(engine::ui::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(static_cast<int>(UILayer::Tooltip));
    root->AddComponent<engine::ui::CanvasScaler>();
    root->AddComponent<UiScaledCanvas>();
    // The popup outlives scene changes, as callers keep using the same instance.
    engine::DontDestroyOnLoad(root);
    return root;
}

engine::ui::RectTransform* PopupPlacement::MakeFrame(engine::Object& canvas, engine::Color color) {
    engine::Object* frame = engine::ui::CreateUiObject("Frame", &canvas);
    auto* rect = engine::ui::RectTransform::Of(*frame);
    // Anchored at the bottom left with the pivot at its top left, the frame takes the result of
    // Clamp directly as its position.
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetPivot({0, 1});
    auto* image = frame->AddComponent<engine::ui::Image>();
    image->SetColor(color);
    // A frame that caught the pointer would make the owner lose it, and the tooltip would close
    // itself.
    image->SetRaycastTarget(false);
    return rect;
}

// --- UiTooltip ---------------------------------------------------------------------------------------

UiTooltip* UiTooltip::Instance() {
    return Current().Get();
}

UiTooltip* UiTooltip::Create() {
    if (UiTooltip* live = Current().Get()) return live;
    engine::Object* root = PopupPlacement::MakeCanvas("TooltipCanvas");
    auto* tooltip = root->AddComponent<UiTooltip>();
    Current() = tooltip;
    tooltip->_canvas = root->GetComponent<engine::ui::Canvas>();
    tooltip->_canvasRect = engine::ui::RectTransform::Of(*root);
    tooltip->Build();
    return tooltip;
}

void UiTooltip::Build() {
    _frame = PopupPlacement::MakeFrame(GetObject(), {0.12f, 0.09f, 0.06f, 0.94f});
    engine::Object* frame = &_frame->GetObject();
    engine::Object* text = engine::ui::CreateUiObject("Text", frame);
    auto* textRect = engine::ui::RectTransform::Of(*text);
    textRect->Stretch();
    textRect->SetOffsetMin({Padding.x, Padding.y});
    textRect->SetOffsetMax({-Padding.x, -Padding.y});
    _label = text->AddComponent<engine::ui::Text>();
    _label->SetColor({0.94f, 0.88f, 0.75f, 1.0f});
    _label->SetAlignment(engine::ui::TextAnchor::UpperLeft);
    _label->SetRaycastTarget(false);
    auto* style = text->AddComponent<UiTextStyle>();
    // The fields are written directly and followed by one Apply, where each setter would run Apply
    // by itself.
    style->_tooltipWhenTruncated = false;
    style->_fit = UiTextFit::Paragraph;
    style->_role = UiTextRole::Caption;
    style->Apply();
    frame->SetActive(false);
}

void UiTooltip::Request(engine::Component* owner, std::string_view text, const engine::ui::PointerEventData* e) {
    if (!owner || text.empty() || !Settings::SettingsData::ShowTooltips()) return;
    UiTooltip* t = Create();
    t->_event = PopupPointer::Of(e);
    t->_touch = t->_event && t->_event->touch;
    t->_lingerUntil = -1.0f;
    // The same text keeps its running delay, or stays visible, and only changes owner. This lets
    // the pointer cross between parts that share a tooltip.
    if ((t->_visible || t->_pendingText) && t->_pendingText && *t->_pendingText == text) {
        t->_owner = owner;
        t->_ownerSet = true;
        return;
    }
    t->_owner = owner;
    t->_ownerSet = true;
    t->_pendingText = std::string(text);
    // A different text starts the full delay again, and Hide removes the old one without touching
    // the request just stored.
    t->_requestedAt = Now();
    t->Hide();
}

void UiTooltip::Cancel(const engine::Component* owner) {
    UiTooltip* t = Current().Get();
    // Only the current owner can cancel, so a late call from the previous one does not close its
    // successor's tooltip.
    if (!t || !owner || t->_owner.Get() != owner) return;
    t->_owner = nullptr;
    t->_ownerSet = false;
    t->_cancelledAtFrame = engine::Time::FrameCount();
    // After a touch the tooltip stays readable for a while, since lifting the finger is what
    // usually cancels it.
    if (t->_touch && t->_visible) t->_lingerUntil = Now() + TouchLingerSeconds;
}

void UiTooltip::ShowNow(engine::Component* owner, std::string_view text, const engine::ui::PointerEventData* e) {
    if (!owner || text.empty() || !Settings::SettingsData::ShowTooltips()) return;
    UiTooltip* t = Create();
    t->_owner = owner;
    t->_ownerSet = true;
    t->_event = PopupPointer::Of(e);
    t->_touch = t->_event && t->_event->touch;
    t->_pendingText = std::string(text);
    t->Show(*t->_pendingText);
    // Set after Show, this makes Update wait for the time or the next touch and ignore the owner
    // meanwhile.
    t->_lingerUntil = Now() + TapLingerSeconds;
}

void UiTooltip::Update() {
    const bool pending = _pendingText.has_value();
    if (!Settings::SettingsData::ShowTooltips()) {
        if (_visible || pending) Drop();
        return;
    }
    // Checked before the owner, because a lingering tooltip often has none any more. It also stays
    // where it was placed.
    if (_lingerUntil >= 0.0f) {
        if (UiPointer::TouchPressedThisFrame() || Now() >= _lingerUntil) Drop();
        return;
    }
    engine::Component* owner = _owner.Get();
    if (owner && owner->IsActiveAndEnabled()) {
        if (!_visible) {
            if (_touch && _event) {
                const engine::ui::PointerEventData* live = _event->Live();
                // A finger that starts to drag is scrolling, not asking for help, so the request
                // is dropped before it shows.
                if (live && live->dragging) {
                    Drop();
                    return;
                }
            }
            if (pending && Now() - _requestedAt >= ShowDelay) Show(*_pendingText);
            if (!_visible) return;
        }
        Place();
        return;
    }
    // An owner that vanished without calling Cancel gets the same grace period, counted from this
    // frame.
    if (_ownerSet) {  // still set, but destroyed, inactive or disabled
        _owner = nullptr;
        _ownerSet = false;
        _cancelledAtFrame = engine::Time::FrameCount();
    }
    if (!_visible && !pending) return;
    // Cancelled in frame 100, the tooltip lasts through frame 100 + CancelGraceFrames and goes in
    // the next one.
    if (engine::Time::FrameCount() - _cancelledAtFrame <= CancelGraceFrames) return;
    Drop();
}

void UiTooltip::Show(const std::string& text) {
    _label->SetText(text);
    const engine::Vector2 preferred = _label->PreferredValues(MaxWidth);
    const float width = std::min(MaxWidth, preferred.x);
    // The height is measured again at the final width, since the line breaks depend on it.
    const float height = _label->PreferredValues(width).y;
    _frame->SetSizeDelta({width + 2 * Padding.x, height + 2 * Padding.y});
    _frame->GetObject().SetActive(true);
    _visible = true;
    // A press that opened a tooltip must not also count as a click when the finger lifts.
    if (_touch && _event) {
        if (engine::ui::EventSystem* events = engine::ui::EventSystem::Current())
            events->CancelClick(_event->pointerId);
    }
    Place();
}

void UiTooltip::Place() {
    if (!_canvasRect) return;
    std::optional<engine::Vector2> screen;
    if (_touch && _event) {
        const engine::ui::PointerEventData* live = _event->Live();
        // Once the finger is no longer tracked, the position stored with the request is used.
        screen = live ? live->position : _event->position;
    } else {
        screen = UiPointer::MousePosition();
    }
    if (!screen) return;
    const std::optional<engine::Vector2> p = PopupPlacement::ToCanvas(*_canvasRect, *screen);
    if (!p) return;
    const engine::Vector2 frame = _frame->Size();
    const engine::Vector2 canvas = _canvasRect->Size();
    float left, top;
    if (_touch) {
        const engine::Vector2 at = PopupPlacement::AboveFinger(*p, frame, canvas.y, TouchOffset);
        left = at.x;
        top = at.y;
    } else {
        float s = _canvas ? _canvas->ScaleFactor() : 1.0f;
        if (!(s > 0.0f)) s = 1.0f;
        // The pointer's extent is in screen pixels, so it is divided by the canvas scale: 48
        // pixels at scale 2 are 24 units. The frame hangs below the pointer, or flips above it
        // when its bottom edge would pass the margin.
        top = p->y - (Input::CursorManager::PointerExtent().y / s + CursorGap);
        if (top - frame.y < PopupPlacement::EdgeMargin) top = p->y + CursorGap + frame.y;
        left = p->x;
    }
    // Clamping comes last, so it also corrects a flipped frame and keeps it clear of the screen
    // insets.
    const CanvasInsets in = ScreenInsets::InsetsInCanvasUnits(_canvas);
    _frame->SetAnchoredPosition(
        PopupPlacement::Clamp({left, top}, frame, canvas, in.left, in.bottom, in.right, in.top));
}

// Hides the frame only; the owner and the text survive, which Request relies on. Drop is the full
// reset.
void UiTooltip::Hide() {
    _visible = false;
    if (_frame) _frame->GetObject().SetActive(false);
}

void UiTooltip::Drop() {
    _owner = nullptr;
    _ownerSet = false;
    _pendingText.reset();
    _event.reset();
    _touch = false;
    _lingerUntil = -1.0f;
    Hide();
}

void UiTooltip::OnDestroy() {
    // Clears the shared reference only if it still points here, so a newer tooltip is not lost.
    if (Current().Get() == this) Current() = nullptr;
}

}  // namespace QELT::UI
