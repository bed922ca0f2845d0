#pragma once
// The one tooltip of the client, on its own overlay canvas above every window.
// Controls ask for it with themselves as owner and give it up by owner; a
// destroyed or disabled owner loses it without a call. On desktop it shows after
// a hover delay and follows the mouse; a touch shows it above the finger, and it
// lingers a few seconds or until the next touch. A cancel keeps it through the
// cancelling frame and the next two, so a neighbour asking with the same text
// takes it over in place.
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace QELT::UI {

// What a popup keeps of the pointer event of its request.
struct PopupPointer {
    int pointerId = 0;
    bool touch = false;
    engine::Vector2 position{};
    static std::optional<PopupPointer> Of(const engine::ui::PointerEventData* e);
    // The live event data of that pointer, when the event system still has it.
    const engine::ui::PointerEventData* Live() const;
};

// Where a popup frame goes: its top-left corner in canvas units from the canvas's
// lower-left, clamped into the usable area with an 8-unit margin.
struct PopupPlacement {
    static constexpr float EdgeMargin = 8.0f;
    static engine::Vector2 Clamp(engine::Vector2 topLeft, engine::Vector2 frame, engine::Vector2 canvas,
                                 float insetLeft, float insetBottom, float insetRight, float insetTop);
    // Pointer in screen pixels to canvas units from the canvas's lower-left; none when it does not map.
    static std::optional<engine::Vector2> ToCanvas(const engine::ui::RectTransform& canvasRect, engine::Vector2 screen);
    // Above a finger at p, or below it when that leaves the canvas.
    static engine::Vector2 AboveFinger(engine::Vector2 p, engine::Vector2 frame, float canvasHeight, float offset);
    // The popup's own overlay canvas (sorting order of the Tooltip layer, scaled, kept across scene loads).
    static engine::Object* MakeCanvas(std::string name);
    // A hidden frame under the canvas, anchored at its lower-left with the pivot at its top-left.
    static engine::ui::RectTransform* MakeFrame(engine::Object& canvas, engine::Color color);
};

class UiTooltip : public engine::Component {
public:
    static constexpr engine::Vector2 Padding{10.0f, 6.0f};
    static constexpr float ShowDelay = 0.4f;
    static constexpr float MaxWidth = 420.0f;
    static constexpr float CursorGap = 4.0f;
    static constexpr float TouchOffset = 60.0f;
    static constexpr float TouchLingerSeconds = 2.0f;
    static constexpr float TapLingerSeconds = 3.0f;
    static constexpr int CancelGraceFrames = 2;

    std::string_view TypeName() const override { return "UiTooltip"; }

    static void Request(engine::Component* owner, std::string_view text,
                        const engine::ui::PointerEventData* e = nullptr);
    static void Cancel(const engine::Component* owner);
    static void ShowNow(engine::Component* owner, std::string_view text,
                        const engine::ui::PointerEventData* e = nullptr);

    // The tooltip, or nullptr before the first request.
    static UiTooltip* Instance();
    bool Visible() const { return _visible; }
    engine::Component* Owner() const { return _owner.Get(); }
    const std::optional<std::string>& PendingText() const { return _pendingText; }
    engine::ui::RectTransform* Frame() const { return _frame; }
    engine::ui::Text* Label() const { return _label; }
    float LingerUntil() const { return _lingerUntil; }

    void Update() override;
    void OnDestroy() override;

private:
    static UiTooltip* Create();
    void Build();
    void Show(const std::string& text);
    void Place();
    void Drop();
    void Hide();

    engine::ui::Canvas* _canvas = nullptr;
    engine::ui::RectTransform* _canvasRect = nullptr;
    engine::ui::RectTransform* _frame = nullptr;
    engine::ui::Text* _label = nullptr;
    engine::Ref<engine::Component> _owner;
    bool _ownerSet = false;
    std::optional<std::string> _pendingText;
    float _requestedAt = 0.0f;
    std::int64_t _cancelledAtFrame = 0;
    bool _visible = false;
    std::optional<PopupPointer> _event;
    bool _touch = false;
    float _lingerUntil = -1.0f;
};

}  // namespace QELT::UI
