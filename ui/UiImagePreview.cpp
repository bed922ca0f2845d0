#include "ui/UiImagePreview.h"

#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "ui/ScreenInsets.h"
#include "ui/UILayer.h"
#include "ui/UiPointer.h"
#include "ui/UiScale.h"
#include "ui/UiTextStyle.h"
#include "ui/UiTooltip.h"

namespace QELT::UI {

namespace {

engine::Ref<UiImagePreview>& Current() {
    static engine::Ref<UiImagePreview> instance;
    return instance;
}

float Now() {
    return engine::Time::UnscaledTime();
}

}  // namespace

UiImagePreview* UiImagePreview::Instance() {
    return Current().Get();
}

UiImagePreview* UiImagePreview::Create() {
    if (UiImagePreview* live = Current().Get()) return live;
    engine::Object* root = PopupPlacement::MakeCanvas("ImagePreviewCanvas");
    auto* preview = root->AddComponent<UiImagePreview>();
    Current() = preview;
    preview->_canvas = root->GetComponent<engine::ui::Canvas>();
    preview->_canvasRect = engine::ui::RectTransform::Of(*root);
    preview->Build();
    return preview;
}

void UiImagePreview::Build() {
    _frame = PopupPlacement::MakeFrame(GetObject(), {0.12f, 0.09f, 0.06f, 0.96f});
    _frame->SetSizeDelta(FrameSize);
    engine::Object* frame = &_frame->GetObject();
    engine::Object* clip = engine::ui::CreateUiObject("Clip", frame);
    auto* clipRect = engine::ui::RectTransform::Of(*clip);
    clipRect->SetAnchors({0.5f, 1}, {0.5f, 1});
    clipRect->SetPivot({0.5f, 1});
    clipRect->SetAnchoredPosition({0, -Pad});
    clipRect->SetSizeDelta({ImageSize, ImageSize});
    clip->AddComponent<engine::ui::Mask>()->SetShowMaskGraphic(false);
    engine::Object* image = engine::ui::CreateUiObject("Image", clip);
    engine::ui::RectTransform::Of(*image)->Stretch();
    _image = image->AddComponent<engine::ui::Image>();
    _image->SetPreserveAspect(true);
    _image->SetRaycastTarget(false);
    engine::Object* name = engine::ui::CreateUiObject("Name", frame);
    auto* nameRect = engine::ui::RectTransform::Of(*name);
    nameRect->SetAnchors({0, 0}, {1, 0});
    nameRect->SetPivot({0.5f, 0});
    nameRect->SetAnchoredPosition({0, 5});
    nameRect->SetSizeDelta({-20, NameHeight});
    _name = name->AddComponent<engine::ui::Text>();
    _name->SetColor({0.94f, 0.88f, 0.75f, 1.0f});
    _name->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
    _name->SetRaycastTarget(false);
    auto* style = name->AddComponent<UiTextStyle>();
    style->_tooltipWhenTruncated = false;
    style->_role = UiTextRole::Caption;
    style->Apply();
    frame->SetActive(false);
}

void UiImagePreview::Request(engine::Component* owner, engine::ui::SpriteRef picture, std::string_view name,
                             float zoom) {
    if (!owner || !picture) return;
    UiImagePreview* p = Create();
    if (p->_owner.Get() == owner && (p->_visible || p->_pendingSprite)) return;
    p->_owner = owner;
    p->_pendingSprite = std::move(picture);
    p->_pendingName = std::string(name);
    p->_pendingZoom = zoom;
    p->_touch = false;
    p->_requestedAt = Now();
    p->_lingerUntil = -1.0f;
    p->_visible = false;
    p->_frame->GetObject().SetActive(false);
}

void UiImagePreview::Cancel(const engine::Component* owner) {
    UiImagePreview* p = Current().Get();
    if (!p || !owner || p->_owner.Get() != owner) return;
    if (!p->_touch) p->Drop();
}

void UiImagePreview::ShowNow(engine::Component* owner, engine::ui::SpriteRef picture, std::string_view name,
                             const engine::ui::PointerEventData* e, float zoom) {
    if (!owner || !picture) return;
    UiImagePreview* p = Create();
    p->_owner = owner;
    p->_pendingSprite = std::move(picture);
    p->_pendingName = std::string(name);
    p->_pendingZoom = zoom;
    p->_touch = true;
    p->_touchPos = e ? e->position : engine::Vector2{};
    p->Show();
    p->_lingerUntil = Now() + TapLingerSeconds;
}

void UiImagePreview::Update() {
    engine::Component* owner = _owner.Get();
    if (_lingerUntil >= 0.0f) {
        if (UiPointer::TouchPressedThisFrame() || Now() >= _lingerUntil || !owner) Drop();
        return;
    }
    if (owner && owner->IsActiveAndEnabled()) {
        if (!_visible && _pendingSprite && Now() - _requestedAt >= ShowDelay) Show();
        if (_visible) Place();
        return;
    }
    if (_visible || _pendingSprite) Drop();
}

void UiImagePreview::Show() {
    _image->SetSprite(_pendingSprite);
    _image->GetObject().SetLocalScale({_pendingZoom, _pendingZoom, 1.0f});
    _name->SetText(_pendingName);
    _name->GetObject().SetActive(!_pendingName.empty());
    _frame->GetObject().SetActive(true);
    _visible = true;
    Place();
}

void UiImagePreview::Place() {
    if (!_canvasRect) return;
    std::optional<engine::Vector2> screen =
        _touch ? std::optional<engine::Vector2>(_touchPos) : UiPointer::MousePosition();
    if (!screen) return;
    const std::optional<engine::Vector2> p = PopupPlacement::ToCanvas(*_canvasRect, *screen);
    if (!p) return;
    const engine::Vector2 w = FrameSize;
    const engine::Vector2 canvas = _canvasRect->Size();
    float left, top;
    if (_touch) {
        const engine::Vector2 at = PopupPlacement::AboveFinger(*p, w, canvas.y, TouchOffset);
        left = at.x;
        top = at.y;
    } else {
        left = p->x + PointerGap;
        top = p->y + w.y / 2;
        if (left + w.x > canvas.x - PopupPlacement::EdgeMargin) left = p->x - PointerGap - w.x;
    }
    const CanvasInsets in = ScreenInsets::InsetsInCanvasUnits(_canvas);
    _frame->SetAnchoredPosition(PopupPlacement::Clamp({left, top}, w, canvas, in.left, in.bottom, in.right, in.top));
}

void UiImagePreview::Drop() {
    _owner = nullptr;
    _pendingSprite.reset();
    _pendingName.clear();
    _touch = false;
    _lingerUntil = -1.0f;
    _visible = false;
    if (_frame) _frame->GetObject().SetActive(false);
}

void UiImagePreview::OnDestroy() {
    if (Current().Get() == this) Current() = nullptr;
}

void UiImagePreviewTrigger::Set(engine::ui::SpriteRef picture, std::string name, float zoom) {
    _sprite = std::move(picture);
    _name = std::move(name);
    _zoom = zoom;
}

void UiImagePreviewTrigger::OnPointerEnter(engine::ui::PointerEventData& e) {
    if (!UiPointer::IsTouch(&e)) UiImagePreview::Request(this, _sprite, _name, _zoom);
}

void UiImagePreviewTrigger::OnPointerExit(engine::ui::PointerEventData&) {
    UiImagePreview::Cancel(this);
}

void UiImagePreviewTrigger::OnPointerClick(engine::ui::PointerEventData& e) {
    if (UiPointer::IsTouch(&e)) UiImagePreview::ShowNow(this, _sprite, _name, &e, _zoom);
}

void UiImagePreviewTrigger::OnDisable() {
    UiImagePreview::Cancel(this);
}

}  // namespace QELT::UI
