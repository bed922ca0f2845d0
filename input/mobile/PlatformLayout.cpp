/*
 * Fits UI elements to touch devices by changing their position, size, offsets, visibility, hit
 * area and icon shape. PlatformLayout sets scale and size once, on its first enabling; Apply then
 * works out the position from insets, canvas scale and keyboard height and records what it used.
 * LateUpdate compares those records with the live values and calls Apply again when they differ.
 * The other components do their work in Awake, except that TouchSize also follows later size
 * changes and CenterYOn corrects its height every frame, on desktop too.
 */
#include "input/mobile/PlatformLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneGraph.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Screen.h"
#include "hud/SkillIconState.h"
#include "input/GuideFitHeight.h"
#include "input/mobile/PlatformHud.h"
#include "input/mobile/SoftKeyboardArea.h"
#include "ui/ScreenInsets.h"

namespace QELT::Mobile {

namespace {

using engine::Vector2;
using engine::Vector3;

// Floor for scales used as divisors, so that a collapsed canvas or parent gives a large finite
// number and no division by zero.
constexpr float MinScale = 0.0001f;

// Equal within a millionth of the larger magnitude, never within less than 8 x the smallest float.
bool Near(float a, float b) {
    return engine::Mathf::Approximately(a, b);
}

// The search starts at the object itself, so a canvas on the element counts. Null when no ancestor
// has one; Apply then works with a scale of 1.
engine::ui::Canvas* NearestCanvas(const engine::Object& object) {
    for (const engine::Object* o = &object; o; o = o->Parent()) {
        if (auto* canvas = o->GetComponent<engine::ui::Canvas>()) return canvas;
    }
    return nullptr;
}

}  // namespace

// --- PlatformLayout ----------------------------------------------------------------------------

void PlatformLayout::OnEnable() {
    if (!PlatformHud::IsMobile()) {
        SetEnabled(false);
        return;
    }
    // Once only: _baseSize must be the full size. Measured again on a later enabling, it could
    // pick up a height that Resize had shortened for the keyboard.
    if (!_initialised) {
        _initialised = true;
        _rect = engine::ui::RectTransform::Of(GetObject());
        _canvas = NearestCanvas(GetObject());
        if (engine::ui::RectTransform* rect = _rect.Get()) {
            // A scale or size of zero or less leaves the existing value in place, separately for
            // each axis.
            if (mobileScale > 0.0f) GetObject().SetLocalScale({mobileScale, mobileScale, 1.0f});
            if (mobileSize.x > 0.0f) rect->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, mobileSize.x);
            if (mobileSize.y > 0.0f) rect->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, mobileSize.y);
            _baseSize = rect->Size();
        }
    }
    Apply();
}

void PlatformLayout::Apply() {
    engine::ui::RectTransform* rect = _rect.Get();
    if (!rect) return;
    engine::ui::Canvas* canvas = _canvas.Get();
    engine::ui::Canvas* rootCanvas = canvas ? canvas->RootCanvas() : nullptr;
    // These records are what LateUpdate tests against. A new input to the placement needs a record
    // here and a test there, or the element goes stale when it changes.
    _usable = UI::ScreenInsets::UsableRectPixels();
    _screenWidth = engine::ui::Screen::Width();
    _screenHeight = engine::ui::Screen::Height();
    _canvasScale = rootCanvas ? rootCanvas->ScaleFactor() : 1.0f;
    const engine::Object* parent = GetObject().Parent();
    _parentPosition = parent ? parent->Position() : Vector3{};
    const float previousKeyboard = _keyboard;
    _keyboard = SoftKeyboardArea::HeightPx();

    const UI::CanvasInsets insets = mobileFromSafeArea ? UI::ScreenInsets::InsetsInCanvasUnits(canvas) : UI::CanvasInsets{};
    // Insets push inward from the edge the anchor lies on: anchor 1, position -20 and a right
    // inset of 44 give -64. An anchor strictly between 0 and 1 takes no inset.
    float x = mobilePosition.x;
    if (mobileAnchor.x <= 0.0f) {
        x += insets.left;
    } else if (mobileAnchor.x >= 1.0f) {
        x -= insets.right;
    }
    float y = mobilePosition.y;
    bool docked = false;
    if (mobileAnchor.y <= 0.0f) {
        y += insets.bottom;
        if (mobileAboveKeyboard && _keyboard > 0.0f) {
            docked = true;
            // The keyboard height is in pixels and y in canvas units: 900 px at scale 3 with a gap
            // of 12 gives 312. The larger value wins, so a low keyboard never pulls the element
            // down.
            y = std::max(y, _keyboard / std::max(_canvasScale, MinScale) + mobileKeyboardGap);
        }
    } else if (mobileAnchor.y >= 1.0f) {
        y -= insets.top;
    }

    engine::ui::RectTransform* root = rootCanvas ? engine::ui::RectTransform::Of(rootCanvas->GetObject()) : nullptr;
    // Has to follow the keyboard step, because the fitted height is the room left above the final
    // y.
    const bool resized = Resize(docked, y, insets.top, root);

    if (mobileAnchorToCanvas && root) {
        rect->SetPivot(mobilePivot);
        const engine::ui::Rect r = root->GetRect();
        // A point in the root canvas's own rectangle, turned into a world position, so the
        // parent's place has no influence. With XMin -500, width 1000, anchor 1 and x -64, the
        // local x is 436.
        const Vector3 local{r.XMin() + r.width * mobileAnchor.x + x, r.YMin() + r.height * mobileAnchor.y + y, 0.0f};
        GetObject().SetPosition(root->GetObject().TransformPoint(local));
    } else {
        rect->SetAnchors(mobileAnchor, mobileAnchor);
        rect->SetPivot(mobilePivot);
        rect->SetAnchoredPosition({x, y});
    }
    // Raised last, when the new geometry is in place. For a docked element, a keyboard that only
    // changes height raises nothing unless the size changed too.
    if (resized || docked != (previousKeyboard > 0.0f)) Applied.Raise();
}

// Returns whether the size changed. Starting from _baseSize each time restores the full height
// once the keyboard closes.
bool PlatformLayout::Resize(bool docked, float y, float topInset, const engine::ui::RectTransform* root) {
    if (!mobileAboveKeyboard) return false;
    engine::ui::RectTransform* rect = _rect.Get();
    Vector2 size = _baseSize;
    // Only with the pivot at the bottom does y mark the lower edge, which the height calculation
    // relies on.
    if (docked && mobileFitAboveKeyboard && mobilePivot.y <= 0.0f && root) {
        const float scaleY = std::max(GetObject().LocalScale().y, MinScale);
        // Root height 800, top inset 40, margin 10 and y 312 leave 438; at a local scale of 1.5
        // that is a height of 292. It never exceeds the base height or falls below zero.
        size.y = std::max(0.0f, std::min(_baseSize.y, (root->GetRect().height - topInset - mobileKeyboardTopMargin - y) / scaleY));
    }
    const Vector2 current = rect->Size();
    if (Near(current.x, size.x) && Near(current.y, size.y)) return false;
    rect->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, size.x);
    rect->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, size.y);
    return true;
}

void PlatformLayout::LateUpdate() {
    if (!_rect) return;
    engine::ui::Canvas* canvas = _canvas.Get();
    engine::ui::Canvas* rootCanvas = canvas ? canvas->RootCanvas() : nullptr;
    const float scale = rootCanvas ? rootCanvas->ScaleFactor() : 1.0f;
    if (!(UI::ScreenInsets::UsableRectPixels() == _usable) || engine::ui::Screen::Width() != _screenWidth ||
        engine::ui::Screen::Height() != _screenHeight || scale != _canvasScale) {
        Apply();
        return;
    }
    // Canvas anchoring writes a world position, which a moving parent would carry along, so parent
    // movement of about 0.00001 units or more triggers a new placement.
    if (mobileAnchorToCanvas) {
        const engine::Object* parent = GetObject().Parent();
        const Vector3 at = parent ? parent->Position() : Vector3{};
        if ((at - _parentPosition).SqrMagnitude() >= 1e-10f) {
            Apply();
            return;
        }
    }
    if (mobileAboveKeyboard && SoftKeyboardArea::HeightPx() != _keyboard) Apply();
}

// --- PlatformOffset, PlatformVisibility ---------------------------------------------------------

void PlatformOffset::Awake() {
    if (!PlatformHud::IsMobile()) return;
    auto* rect = engine::ui::RectTransform::Of(GetObject());
    if (!rect) return;
    // Adds to the present offsets, so running this twice would shift the edges twice.
    rect->SetOffsetMin(rect->OffsetMin() + mobileOffsetMin);
    rect->SetOffsetMax(rect->OffsetMax() + mobileOffsetMax);
}

void PlatformVisibility::Awake() {
    // Only ever hides: an object that is already inactive stays so on the matching platform as
    // well.
    if ((showOn == Platform::MobileOnly) != PlatformHud::IsMobile()) GetObject().SetActive(false);
}

// --- TouchSize --------------------------------------------------------------------------------

void TouchSize::Awake() {
    _rect = engine::ui::RectTransform::Of(GetObject());
    engine::ui::RectTransform* rect = _rect.Get();
    if (!rect) return;
    if (PlatformHud::IsMobile()) {
        if (mobileSize.x > 0.0f) rect->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, mobileSize.x);
        if (mobileSize.y > 0.0f) rect->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, mobileSize.y);
        // The layout element gets the same numbers as the rectangle, so a layout group that reads
        // it does not ask for a different size.
        if (auto* element = GetComponent<engine::ui::LayoutElement>()) {
            if (mobileSize.x > 0.0f) {
                element->SetMinWidth(mobileSize.x);
                element->SetPreferredWidth(mobileSize.x);
            }
            if (mobileSize.y > 0.0f) {
                element->SetMinHeight(mobileSize.y);
                element->SetPreferredHeight(mobileSize.y);
            }
        }
        if (auto* grid = GetComponent<engine::ui::GridLayoutGroup>(); grid && (mobileGridCell.x > 0.0f || mobileGridCell.y > 0.0f)) {
            const Vector2 cell = grid->CellSize();
            // An axis left at zero keeps the grid's own value: {120, 0} over cells of 80 x 90
            // gives 120 x 90.
            grid->SetCellSize({mobileGridCell.x > 0.0f ? mobileGridCell.x : cell.x,
                               mobileGridCell.y > 0.0f ? mobileGridCell.y : cell.y});
        }
    }
    _ready = true;
    ApplyHitArea();
    // Subscribed after the resizing above, so those changes do not call back. The handler captures
    // this, which is why OnDestroy has to remove it.
    _sizeToken = rect->SizeChanged.Subscribe([this] {
        if (_ready) ApplyHitArea();
    });
}

void TouchSize::OnDestroy() {
    if (engine::ui::RectTransform* rect = _rect.Get()) rect->SizeChanged.Unsubscribe(_sizeToken);
}

void TouchSize::ApplyHitArea() {
    engine::ui::RectTransform* rect = _rect.Get();
    if (!rect) return;
    const Vector2 minimum = PlatformHud::IsMobile() ? mobileMinHitArea : minHitArea;
    // One positive axis is enough to go on; the other then gets no padding.
    if (!(minimum.x > 0.0f) && !(minimum.y > 0.0f)) return;
    if (!_graphic) {
        _graphic = GetComponent<engine::ui::Graphic>();
        if (!_graphic) {
            // Raycasts need a graphic to hit, so an element without one gets an image with zero
            // alpha, which stays invisible.
            auto* image = GetObject().AddComponent<engine::ui::Image>();
            image->SetColor({1.0f, 1.0f, 1.0f, 0.0f});
            _graphic = image;
        }
    }
    engine::ui::Graphic* graphic = _graphic.Get();
    if (!graphic) return;
    graphic->SetRaycastTarget(true);
    const Vector3 scale = GetObject().LocalScale();
    const Vector2 size = rect->Size();
    // The minimum is measured after scaling: 88 at scale 0.5 needs 176 local units, so a width of
    // 100 lacks 38 on each side. Negative padding extends the hit area outward, and an element
    // already large enough gets none.
    const float h = scale.x > 0.0f ? std::max(0.0f, (minimum.x / scale.x - size.x) / 2.0f) : 0.0f;
    const float v = scale.y > 0.0f ? std::max(0.0f, (minimum.y / scale.y - size.y) / 2.0f) : 0.0f;
    graphic->SetRaycastPadding({-h, -v, -h, -v});
}

// --- SkillButtonMobileStyle -------------------------------------------------------------------

void SkillButtonMobileStyle::SetSprite(engine::ui::Image* image, const engine::ui::SpriteRef& sprite) {
    // A sprite that is not set leaves the image as it is.
    if (image && sprite) image->SetSprite(sprite);
}

void SkillButtonMobileStyle::Awake() {
    if (!PlatformHud::IsMobile()) return;
    SetSprite(background.Get(), disc);
    SetSprite(overlay.Get(), disc);
    SetSprite(frame.Get(), ring);
    if (UI::SkillIconState* state = iconState.Get()) {
        state->SetFrameTint(frameTint);
        state->SetCircleIcon(true);
    }
}

// --- CenterYOn --------------------------------------------------------------------------------

void CenterYOn::LateUpdate() {
    const engine::ui::RectTransform* other = target.Get();
    auto* rect = engine::ui::RectTransform::Of(GetObject());
    if (!other || !rect) return;
    engine::ui::RectTransform* parent = rect->ParentRect();
    // With split vertical anchors the element is left alone.
    if (!parent || !engine::Mathf::Approximately(rect->AnchorMin().y, rect->AnchorMax().y)) return;
    std::array<Vector3, 4>& c = Input::GuideFitHeight::Corners();
    // The same array holds the target's corners first and this element's next, so the target's
    // centre must be computed before the second fill.
    c = other->WorldCorners();
    const float targetCentre = (c[0].y + c[1].y) / 2.0f;
    c = rect->WorldCorners();
    const float ownCentre = (c[0].y + c[1].y) / 2.0f;
    // Converts a world distance to the parent's units: 30 at a parent scale of 1.5 is a shift of
    // 20.
    const float d = (targetCentre - ownCentre) / std::max(std::abs(parent->GetObject().LossyScale().y), MinScale);
    // The threshold keeps rounding noise from moving the element every frame.
    if (std::abs(d) >= 0.01f) rect->SetAnchoredPosition(rect->AnchoredPosition() + Vector2{0.0f, d});
}

}  // namespace QELT::Mobile
