#pragma once
// The emote wheel: a radial overlay on the Scoreboard layer for playing one of
// the five emotes of the player's wheel. The Emote key tapped plays slot 0;
// held for _tapSeconds, or moved _deadZone canvas units from the press point
// (a flick), it opens the ring at the pointer, and releasing plays the slot
// the pointer points at. On the touch layout EmoteWheelHoldButton opens the
// half ring while it is held. The wheel never opens outside the world or while
// the HUD is restricted. Times are unscaled seconds.
#include <array>
#include <functional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace QELT::UI {
class UiGlyphScaleFx;
}

namespace QELT::Guild {

class EmoteWheelController : public engine::Component {
public:
    static constexpr std::string_view ResourcePath = "UI/EmoteWheel";

    struct SlotView {
        engine::Ref<engine::ui::RectTransform> root;
        engine::Ref<engine::ui::Image> icon;
        engine::Ref<engine::Object> highlight;
        engine::Ref<engine::Object> empty;
        std::vector<engine::Ref<UI::UiGlyphScaleFx>> fx;
    };

    // Authored parts and tunables.
    engine::Ref<engine::ui::RectTransform> _ring;
    std::array<SlotView, 5> _slots;
    engine::Ref<engine::ui::CanvasGroup> _ringGroup;
    float _cooldownAlpha = 0.45f;
    engine::Ref<engine::ui::Text> _hint;
    engine::Ref<engine::ui::Image> _disc, _rim;
    engine::Ref<engine::Object> _deadZoneMark, _cancelMark;
    std::array<engine::Ref<engine::ui::RectTransform>, 4> _separators;
    float _deadZone = 44.0f;
    float _crossRadius = 126.0f;
    float _halfRadius = 140.0f;
    float _discMargin = 10.0f;
    float _halfCut = 56.0f;
    float _hintGap = 30.0f;
    float _tapSeconds = 0.2f;

    std::string_view TypeName() const override { return "EmoteWheelController"; }

    // Creates the wheel once, from its template, on the Scoreboard layer.
    static void EnsureExists();
    static EmoteWheelController* Instance();
    static bool IsOpen();
    // The hold button's path: opens a closed wheel at the point; move and end act
    // only on a wheel the hold button opened.
    static void BeginHold(engine::Vector2 screenPoint);
    static void MoveHold(engine::Vector2 screenPoint);
    static void EndHold(bool commit);
    // Whether the player is in the world (installed by the session; false until then).
    static void SetInWorldSource(std::function<bool()> source);

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    bool Open() const { return _open; }
    bool OpenedByKey() const { return _fromKey; }
    int Hover() const { return _hover; }
    bool HalfRingShown() const { return _halfRing; }
    bool CooldownShown() const { return _cooldownShown; }
    engine::Vector2 Origin() const { return _origin; }

private:
    void OpenAt(engine::Vector2 screenPoint, bool fromKey);
    void Close(bool commit);
    void Layout(bool half);
    void PlaceAt(engine::Vector2 screenPoint);
    void Point(engine::Vector2 screenPoint);
    void ShowSlots();
    void ShowHover();
    void RefreshHint();
    void RefreshCooldown();
    float CanvasScale() const;

    bool _open = false, _fromKey = false;
    bool _keyWasDown = false, _tapPending = false;
    float _pressedAt = 0.0f;
    bool _halfRing = false;
    int _hover = -1;
    engine::Vector2 _origin{};
    float _cut = 0.0f, _top = 0.0f;
    bool _cooldownShown = false;
    engine::EventToken _restrictionToken = 0, _emoteToken = 0, _localeToken = 0;
};

// The touch layout's button that opens the half ring while a finger holds it.
class EmoteWheelHoldButton : public engine::Component,
                             public engine::ui::IPointerDownHandler,
                             public engine::ui::IPointerUpHandler,
                             public engine::ui::IInitializePotentialDragHandler,
                             public engine::ui::IDragHandler {
public:
    static constexpr int NoPointer = -2147483647 - 1;

    std::string_view TypeName() const override { return "EmoteWheelHoldButton"; }
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void OnInitializePotentialDrag(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnDisable() override;
    int HoldingPointer() const { return _pointerId; }

private:
    int _pointerId = NoPointer;
};

}  // namespace QELT::Guild
