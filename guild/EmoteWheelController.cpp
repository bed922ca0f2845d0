/*
 * Runs the emote wheel from two inputs: the Emote key, polled in Update, and the touch button,
 * which calls BeginHold, MoveHold and EndHold. Both meet in OpenAt, Point and Close, and _fromKey
 * records which of them opened the ring. OpenAt must run Layout before PlaceAt, because placing
 * reads the size and extents that the layout computes. Point turns the pointer's offset from
 * _origin into _hover, and Close plays that slot when told to commit. Icons, hover marks and the
 * hint are drawn from EmoteClientState and the emote catalogue.
 */
#include "guild/EmoteWheelController.h"

#include <algorithm>
#include <cmath>

#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "guild/EmoteDatabase.h"
#include "guild/EmoteWheelLayout.h"
#include "hud/HudRestriction.h"
#include "input/WorldActionInput.h"
#include "state/EmoteClientState.h"
#include "ui/Loc.h"
#include "ui/UIManager.h"
#include "ui/UiHoverFx.h"

namespace QELT::Guild {

namespace {

using Network::EmoteClientState;

// Holds the one shared wheel: EnsureExists or Awake fills it and OnDestroy empties it.
engine::Ref<EmoteWheelController>& Slot() {
    static engine::Ref<EmoteWheelController> wheel;
    return wheel;
}

std::function<bool()>& InWorldSource() {
    static std::function<bool()> source;
    return source;
}

// Tests the source before calling it, since calling an empty std::function throws.
bool InWorld() {
    return InWorldSource() && InWorldSource()();
}

}  // namespace

EmoteWheelController* EmoteWheelController::Instance() {
    return Slot().Get();
}

void EmoteWheelController::SetInWorldSource(std::function<bool()> source) {
    InWorldSource() = std::move(source);
}

// Safe to repeat: an existing wheel ends the call at once, and when there is no UI manager nothing
// is stored, so a later call can still create the wheel.
void EmoteWheelController::EnsureExists() {
    if (Slot().Get()) return;
    UI::UIManager* ui = UI::UIManager::Instance();
    if (!ui) return;
    const auto source = engine::Resources::LoadTemplate(ResourcePath);
    if (!source) {
        engine::Log::Error("[EmoteWheel] Missing template \"UI/EmoteWheel\" — no emote wheel");
        return;
    }
    auto* wheel = ui->ShowPrefab<EmoteWheelController>(source.get(), UI::UILayer::Scoreboard);
    if (!wheel) return;
    wheel->GetObject().SetName(std::string(ResourcePath));
    Slot() = wheel;
}

bool EmoteWheelController::IsOpen() {
    const EmoteWheelController* wheel = Instance();
    return wheel && wheel->_open;
}

// Leaves a wheel that is already open alone, including one opened by the key. The finger's later
// MoveHold and EndHold then do nothing, because _fromKey is set.
void EmoteWheelController::BeginHold(engine::Vector2 screenPoint) {
    EmoteWheelController* wheel = Instance();
    if (wheel && !wheel->_open) wheel->OpenAt(screenPoint, false);
}

void EmoteWheelController::MoveHold(engine::Vector2 screenPoint) {
    EmoteWheelController* wheel = Instance();
    if (wheel && wheel->_open && !wheel->_fromKey) wheel->Point(screenPoint);
}

void EmoteWheelController::EndHold(bool commit) {
    EmoteWheelController* wheel = Instance();
    if (wheel && wheel->_open && !wheel->_fromKey) wheel->Close(commit);
}

// Gathers each slot's scale effects once, so that ShowHover need not search the hierarchy at every
// change. Only the ring is hidden here.
void EmoteWheelController::Awake() {
    if (!Slot().Get()) Slot() = this;
    for (SlotView& slot : _slots) {
        slot.fx.clear();
        if (engine::ui::RectTransform* root = slot.root.Get()) {
            for (UI::UiGlyphScaleFx* fx : root->GetObject().GetComponentsInChildren<UI::UiGlyphScaleFx>(true))
                slot.fx.emplace_back(fx);
        }
    }
    if (engine::ui::RectTransform* ring = _ring.Get()) ring->GetObject().SetActive(false);
    // The handlers capture a Ref and test it before use instead of relying on a bare this. This
    // subscription lasts from Awake to OnDestroy, while those made in OnEnable end in OnDisable.
    engine::Ref<EmoteWheelController> self(this);
    _restrictionToken = Hud::HudRestriction::Changed().Subscribe([self] {
        EmoteWheelController* wheel = self.Get();
        if (wheel && Hud::HudRestriction::Active() && wheel->_open) wheel->Close(false);
    });
}

void EmoteWheelController::OnDestroy() {
    Hud::HudRestriction::Changed().Unsubscribe(_restrictionToken);
    // Only the registered wheel clears the slot, so destroying a second instance leaves the first
    // one reachable.
    if (Slot().Get() == this) Slot().Reset();
}

void EmoteWheelController::OnEnable() {
    engine::Ref<EmoteWheelController> self(this);
    _emoteToken = EmoteClientState::Changed.Subscribe([self] {
        EmoteWheelController* wheel = self.Get();
        if (wheel && wheel->_open) wheel->ShowSlots();
    });
    _localeToken = engine::Localisation::Instance().OnLocaleChanged.Subscribe([self](const std::string&) {
        EmoteWheelController* wheel = self.Get();
        if (wheel && wheel->_open) wheel->RefreshHint();
    });
}

void EmoteWheelController::OnDisable() {
    EmoteClientState::Changed.Unsubscribe(_emoteToken);
    engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    // Drops an undecided press, so that it cannot play or open anything once the component is
    // enabled again.
    _tapPending = false;
    if (_open) Close(false);
}

void EmoteWheelController::Update() {
    const bool held = EmoteInput::IsHeld();
    engine::Vector2 pointer{};
    const bool hasPointer = Input::WorldActionInput::TryGetPointerPosition(pointer);
    const float now = engine::Time::UnscaledTime();
    // The press is still undecided between tap and hold. Release is tested first, so a key let go
    // in the very frame in which _tapSeconds runs out still counts as a tap.
    if (_tapPending) {
        if (!held) {
            _tapPending = false;
            if (InWorld()) {
                if (const std::int32_t emote = EmoteClientState::Wheel()[0]; emote > 0) EmoteClientState::SendPlay(emote);
            }
        } else if (hasPointer && std::hypot(pointer.x - _origin.x, pointer.y - _origin.y) / CanvasScale() >= _deadZone) {
            // The pointer travel is divided by the canvas scale: at scale 2 a _deadZone of 44
            // takes 88 screen pixels. The ring opens at the press point, not at the pointer, so
            // the flick's direction picks a slot at once. OpenAt may refuse, hence the test of
            // _open before pointing.
            _tapPending = false;
            OpenAt(_origin, true);
            if (_open) Point(pointer);
        } else if (now - _pressedAt >= _tapSeconds) {
            _tapPending = false;
            OpenAt(_origin, true);
        }
    } else if (_open && _fromKey) {
        // Without a pointer position the last hovered slot stays, and releasing the key plays that
        // one.
        if (!held) {
            Close(true);
        } else if (hasPointer) {
            Point(pointer);
        }
    } else if (held && !_keyWasDown && hasPointer) {
        // Starts only on the frame in which the key goes down, and remembers the place and time
        // from which the travel and the delay are measured.
        _tapPending = true;
        _pressedAt = now;
        _origin = pointer;
    }
    // Stored whichever branch ran. A key still held after a refused opening or a forced close
    // therefore starts nothing new until it is released and pressed again.
    _keyWasDown = held;
    if (_open) RefreshCooldown();
}

// A refusal returns before any state is changed. The ring's form comes from the platform, not from
// the input that opened it, and the ring is activated last, once it is sized, placed and filled.
void EmoteWheelController::OpenAt(engine::Vector2 screenPoint, bool fromKey) {
    if (!_ring.Get() || !InWorld() || Hud::HudRestriction::Active()) return;
    _open = true;
    _fromKey = fromKey;
    _hover = -1;
    _origin = screenPoint;
    GetObject().SetAsLastSibling();
    Layout(EmoteInput::HalfRing());
    PlaceAt(screenPoint);
    ShowSlots();
    _cooldownShown = !EmoteClientState::CanPlay();
    RefreshCooldown();
    _ring->GetObject().SetActive(true);
}

// Reads the emote before _hover is reset. A release inside the dead zone (_hover -1) or on a slot
// without an emote sends nothing.
void EmoteWheelController::Close(bool commit) {
    _open = false;
    if (engine::ui::RectTransform* ring = _ring.Get()) ring->GetObject().SetActive(false);
    if (commit && _hover >= 0) {
        if (const std::int32_t emote = EmoteClientState::Wheel()[static_cast<std::size_t>(_hover)]; emote > 0)
            EmoteClientState::SendPlay(emote);
    }
    _hover = -1;
}

// Sizes everything from the slot radius and w, half the width of the widest slot. With slots 80
// wide the full ring gets w = 40 and outer = 126 + 40 + 10 = 176, so the disc is 352 across. It
// also sets _top and _cut for PlaceAt.
void EmoteWheelController::Layout(bool half) {
    _halfRing = half;
    const float radius = half ? _halfRadius : _crossRadius;
    float w = 0.0f;
    for (int i = 0; i < 5; ++i) {
        engine::ui::RectTransform* root = _slots[static_cast<std::size_t>(i)].root.Get();
        if (!root) continue;
        const engine::Vector2 d = EmoteWheelLayout::SlotDirection(i, half);
        root->SetAnchoredPosition({d.x * radius, d.y * radius});
        w = std::max(w, root->GetRect().width * 0.5f);
    }
    const float outer = radius + w + _discMargin;
    for (engine::ui::RectTransform* square :
         {_ring.Get(), _disc ? _disc->GetObject().GetComponent<engine::ui::RectTransform>() : nullptr,
          _rim ? _rim->GetObject().GetComponent<engine::ui::RectTransform>() : nullptr}) {
        if (square) square->SetSizeDelta({2 * outer, 2 * outer});
    }
    for (engine::ui::Image* image : {_disc.Get(), _rim.Get()}) {
        if (!image) continue;
        image->SetType(half ? engine::ui::Image::Type::Filled : engine::ui::Image::Type::Simple);
        image->SetFillMethod(engine::ui::Image::FillMethod::Vertical);
        image->SetFillOrigin(1);  // from the top: the half disc ends _halfCut below the centre
        // For the half ring with w = 40, outer is 190 and the fill is (190 + 56) / 380, about
        // 0.65. The clamp keeps unusual tunables within 0 to 1.
        image->SetFillAmount(half ? std::clamp((outer + _halfCut) / (2 * outer), 0.0f, 1.0f) : 1.0f);
    }
    if (engine::Object* mark = _deadZoneMark.Get()) mark->SetActive(half);
    if (engine::Object* mark = _cancelMark.Get()) mark->SetActive(half);
    const auto& angles = EmoteWheelLayout::SeparatorAngles(half);
    // The full ring has a slot in its centre whose corner lies w times the square root of 2 out
    // along the diagonal, so the separators start 6 units past it. The half ring has no centre
    // slot, so its separators start 12 units outside the dead zone.
    const float inner = half ? _deadZone + 12.0f : w * 1.4142135f + 6.0f;
    for (std::size_t i = 0; i < _separators.size(); ++i) {
        engine::ui::RectTransform* bar = _separators[i].Get();
        if (!bar) continue;
        bar->GetObject().SetActive(i < angles.size());
        const float radians = angles[i] * 3.14159265f / 180.0f;
        // Halfway between the bar's inner end and the outer edge of the slots, to match the length
        // set below.
        const float mid = (inner + radius + w) / 2;
        bar->SetAnchoredPosition({std::cos(radians) * mid, std::sin(radians) * mid});
        bar->SetSizeDelta({radius + w - inner, bar->SizeDelta().y});
        bar->GetObject().SetLocalEulerAngles({0, 0, angles[i]});
    }
    float hintHalf = 0.0f;
    if (engine::ui::Text* hint = _hint.Get()) {
        auto* rt = hint->GetObject().GetComponent<engine::ui::RectTransform>();
        rt->SetAnchoredPosition({0, half ? outer + _hintGap : -(outer + _hintGap)});
        hintHalf = rt->GetRect().height * 0.5f;
    }
    const float hinted = _hint ? outer + _hintGap + hintHalf : outer;
    // How far the wheel reaches above and below its centre, counting the hint on the side where it
    // stands. With w = 40 and a hint 20 high, the half ring needs 230 above and 56 below, the full
    // ring 176 above and 216 below.
    _top = half ? hinted : outer;
    _cut = half ? _halfCut : hinted;
}

// Moves the ring inside its parent but leaves _origin alone, so near a screen edge picking still
// measures from the press point. If the point cannot be converted, the ring keeps its former
// position.
void EmoteWheelController::PlaceAt(engine::Vector2 screenPoint) {
    engine::ui::RectTransform* ring = _ring.Get();
    engine::Object* parentObject = ring ? ring->GetObject().Parent() : nullptr;
    auto* parent = parentObject ? parentObject->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!parent) return;
    engine::Vector2 local{};
    if (!engine::ui::RectTransform::ScreenPointToLocalPoint(*parent, screenPoint, local)) return;
    const engine::ui::Rect area = parent->GetRect();
    const float outer = ring->SizeDelta().x * 0.5f;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. In a parent too narrow for the ring, the ring is held to the left edge.
    const float x = std::clamp(local.x, area.XMin() + outer, std::max(area.XMin() + outer, area.XMax() - outer));
    const float y = std::clamp(local.y, area.YMin() + _cut, std::max(area.YMin() + _cut, area.YMax() - _top));
    ring->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // The local point is relative to the parent's pivot, the anchored position to its centre. In a
    // parent running from 0 to 1920, x = 500 becomes -460.
    const engine::Vector2 centre{area.x + area.width * 0.5f, area.y + area.height * 0.5f};
    ring->SetAnchoredPosition({x - centre.x, y - centre.y});
}

float EmoteWheelController::CanvasScale() const {
    const auto* canvas = GetObject().GetComponentInParent<engine::ui::Canvas>();
    if (!canvas) return 1.0f;
    const engine::ui::Canvas* root = canvas->RootCanvas();
    // The result is used as a divisor, so it is kept above zero.
    return std::max(0.01f, (root ? root : canvas)->ScaleFactor());
}

void EmoteWheelController::Point(engine::Vector2 screenPoint) {
    const float scale = CanvasScale();
    const int slot = EmoteWheelLayout::Pick((screenPoint.x - _origin.x) / scale, (screenPoint.y - _origin.y) / scale,
                                            _deadZone, _halfRing);
    // Pointing runs on every update or drag, and the marks and hint are redrawn only when the slot
    // changes.
    if (slot == _hover) return;
    _hover = slot;
    ShowHover();
}

// An empty slot, an id the catalogue lacks and a missing catalogue all end the same way: no icon,
// and the empty marker shown. The hover is redrawn too, since the hovered slot may now hold
// another emote.
void EmoteWheelController::ShowSlots() {
    const EmoteDatabase* table = EmoteDatabase::Instance();
    const auto& wheel = EmoteClientState::Wheel();
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        const std::int32_t id = wheel[i];
        const std::string* sprite = id > 0 && table ? table->SpriteOf(id) : nullptr;
        if (engine::ui::Image* icon = _slots[i].icon.Get()) {
            icon->SetSprite(sprite ? engine::ui::MakeSprite(*sprite, {64, 64}) : nullptr);
            icon->SetEnabled(sprite != nullptr);
        }
        if (engine::Object* empty = _slots[i].empty.Get()) empty->SetActive(sprite == nullptr);
    }
    ShowHover();
}

void EmoteWheelController::ShowHover() {
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        const bool hovered = static_cast<int>(i) == _hover;
        if (engine::Object* highlight = _slots[i].highlight.Get()) highlight->SetActive(hovered);
        for (const auto& fx : _slots[i].fx)
            if (UI::UiGlyphScaleFx* effect = fx.Get()) effect->SetHovered(hovered);
    }
    RefreshHint();
}

// The cooldown text wins over the rest, then the prompt to pick, then the hovered emote's name. An
// id without a catalogue entry reads as an empty slot.
void EmoteWheelController::RefreshHint() {
    engine::ui::Text* hint = _hint.Get();
    if (!hint) return;
    if (_cooldownShown) return hint->SetText(UI::Loc::L("emote.wheel.cooldown"));
    if (_hover < 0) return hint->SetText(UI::Loc::L("emote.wheel.pick"));
    const std::int32_t id = EmoteClientState::Wheel()[static_cast<std::size_t>(_hover)];
    const EmoteDatabase* table = EmoteDatabase::Instance();
    const std::string* key = id > 0 && table ? table->NameKeyOf(id) : nullptr;
    hint->SetText(UI::Loc::L(key ? std::string_view(*key) : std::string_view("emote.wheel.empty_slot")));
}

void EmoteWheelController::RefreshCooldown() {
    const bool on = !EmoteClientState::CanPlay();
    const bool changed = on != _cooldownShown;
    _cooldownShown = on;
    if (engine::ui::CanvasGroup* group = _ringGroup.Get()) group->SetAlpha(on ? _cooldownAlpha : 1.0f);
    // When the cooldown ends on an open wheel, on is false but changed is true, so the hint is
    // rewritten that once.
    if (changed || on) RefreshHint();
}

// --- the hold button -------------------------------------------------------------

void EmoteWheelHoldButton::OnPointerDown(engine::ui::PointerEventData& e) {
    // The first finger owns the button until it lifts, and other fingers are ignored.
    if (_pointerId != NoPointer) return;
    _pointerId = e.pointerId;
    const auto* rect = GetComponent<engine::ui::RectTransform>();
    // The origin is the button's centre rather than the touch, so directions do not depend on
    // where the finger landed.
    EmoteWheelController::BeginHold(rect ? rect->ScreenCenter() : e.position);
}

void EmoteWheelHoldButton::OnInitializePotentialDrag(engine::ui::PointerEventData& e) {
    // Without the threshold, small finger movements reach OnDrag too.
    e.useDragThreshold = false;
}

void EmoteWheelHoldButton::OnDrag(engine::ui::PointerEventData& e) {
    if (e.pointerId == _pointerId) EmoteWheelController::MoveHold(e.position);
}

void EmoteWheelHoldButton::OnPointerUp(engine::ui::PointerEventData& e) {
    if (e.pointerId != _pointerId) return;
    _pointerId = NoPointer;
    // Takes the final position first, so a finger that lifts without a drag event still picks the
    // slot it points at.
    EmoteWheelController::MoveHold(e.position);
    EmoteWheelController::EndHold(true);
}

// Cancels without playing when the button is disabled under a finger. Clearing the pointer also
// makes a late release do nothing.
void EmoteWheelHoldButton::OnDisable() {
    if (_pointerId == NoPointer) return;
    _pointerId = NoPointer;
    EmoteWheelController::EndHold(false);
}

}  // namespace QELT::Guild
