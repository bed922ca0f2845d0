#include "ui/UiResizeHandle.h"

#include <algorithm>
#include <limits>

namespace QELT::UI {

void UiResizeHandle::CaptureMinSize() {
    if (_captured) return;
    _captured = true;
    if (auto* t = target.Get()) _minSize = t->Size();
}

engine::Vector2 UiResizeHandle::MaxSize() {
    if (!_canvasSearched) {
        _canvasSearched = true;
        if (auto* canvas = GetComponentInParent<engine::ui::Canvas>(true)) _rootCanvas = canvas->RootCanvas();
    }
    engine::ui::Canvas* root = _rootCanvas.Get();
    auto* rect = root ? root->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!rect) return {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    const engine::Vector2 size = rect->Size();
    return {size.x * maxFill.x, size.y * maxFill.y};
}

void UiResizeHandle::OnDrag(engine::ui::PointerEventData& eventData) {
    auto* t = target.Get();
    if (!t) return;
    const float scale = std::max(t->GetObject().LossyScale().x, 0.0001f);
    SetSize(t->Size() + engine::Vector2{eventData.delta.x / scale, eventData.delta.y / scale});
}

void UiResizeHandle::SetSize(engine::Vector2 size) {
    auto* t = target.Get();
    if (!t) return;
    CaptureMinSize();
    const engine::Vector2 max = MaxSize();
    const float w = std::clamp(size.x, _minSize.x, std::max(max.x, _minSize.x));
    const float h = std::clamp(size.y, _minSize.y, std::max(max.y, _minSize.y));
    t->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, w);
    t->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, h);
    Resized.Raise(engine::Vector2{w, h});
}

}  // namespace QELT::UI
