#pragma once
// A drag handle that resizes a panel (the chat window) between the size it had
// when the handle woke and a share of the root canvas.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace QELT::UI {

class UiResizeHandle : public engine::Component, public engine::ui::IDragHandler {
public:
    std::string_view TypeName() const override { return "UiResizeHandle"; }

    engine::Ref<engine::ui::RectTransform> target;
    engine::Vector2 maxFill{0.45f, 0.65f};

    engine::Event<engine::Vector2> Resized;

    void Awake() override { CaptureMinSize(); }
    void OnDrag(engine::ui::PointerEventData& eventData) override;
    void SetSize(engine::Vector2 size);
    engine::Vector2 MinSize() const { return _minSize; }
    // The largest size: the root canvas's size times maxFill (no limit without a canvas).
    engine::Vector2 MaxSize();

private:
    void CaptureMinSize();
    engine::Ref<engine::ui::Canvas> _rootCanvas;
    bool _canvasSearched = false;
    engine::Vector2 _minSize{};
    bool _captured = false;
};

}  // namespace QELT::UI
