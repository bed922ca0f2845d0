/*
 * Clicks and hotkeys meet in the same press handlers, which read the own ship, its targeting
 * system and the state stores, then send a request or call the ship. A press does not repaint
 * anything: Update polls the keys and then recomputes the look from the same sources, so the bar
 * shows what they report. The slot icons are event driven instead and change with the skill tree
 * store. Start has to record the buttons and their icon states before anything looks one up, and
 * the two ship references are replaced together at each spawn.
 */
#include "hud/HUDController.h"

#include <string>
#include <utility>

#include "economy/SkillTreeText.h"
#include "economy/TomeText.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "guidance/TutorialAnchor.h"
#include "hud/ChatController.h"
#include "hud/HudSkillTooltip.h"
#include "hud/SkillBadges.h"
#include "hud/SkillIconState.h"
#include "input/KeybindManager.h"
#include "input/ShipTargetingSystem.h"
#include "protocol/CombatPackets.h"
#include "session/GameplaySceneContext.h"
#include "state/BookClientState.h"
#include "state/CombatClientState.h"
#include "state/InvisibilityClientState.h"
#include "state/LocalPlayerCache.h"
#include "state/SelfHealClientState.h"
#include "state/SkillTreeClientState.h"
#include "ui/Loc.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace QELT::Hud {

namespace {

using Input::GameAction;
using Network::Packets::BuyItemId;
using State::InvisibilityClientState;
using State::SkillTreeClientState;

// Values for SendInvisibility: cancel goes out when auto attack is switched on while invisible,
// activate on the invisibility press.
constexpr std::uint8_t InvisibilityCancel = 0;
constexpr std::uint8_t InvisibilityActivate = 1;

// The stamp of the last invisibility request and the check against it must both read this clock,
// or their difference would not be a duration.
float RealNow() {
    return engine::Time::RealtimeSinceStartup();
}

// In this bar an entitlement decides how bright an icon is, not whether its button can be pressed.
bool Entitled(BuyItemId item) {
    return State::LocalPlayerCache::IsEntitlementActive(static_cast<std::uint8_t>(item));
}

// Turns an absent button into a null object, so a reference that was never set is not dereferenced
// on the way to Ensure.
engine::Object* ObjectOf(engine::ui::Button* button) {
    return button ? &button->GetObject() : nullptr;
}

}  // namespace

// --- wiring ---------------------------------------------------------------------------

void HUDController::Start() {
    if (World::NetworkEntityManager* entities = Network::GameplaySceneContext::ResolveEntityManager(sceneContext)) {
        _entityManager = entities;
        _spawnToken = entities->OnLocalPlayerSpawned.Subscribe(
            [this](World::NetworkShipController* ship) { OnLocalPlayerSpawned(ship); });
        _spawnSubscribed = true;
    }
    // The ship may have spawned before this component started. The event would not report it
    // again, so the current one is picked up here.
    FindPlayerShip();

    if (!attackToggleIndicator && attackButton) {
        attackToggleIndicator = attackButton->GetComponent<SkillToggleIndicator>();
    }
    if (!repairToggleIndicator && repairButton) {
        repairToggleIndicator = repairButton->GetComponent<SkillToggleIndicator>();
    }
    // Takes the first badge found below the button and ignores further ones.
    if (!attackKeyBadge && attackButton) {
        for (SkillKeybindBadge* badge : attackButton->GetObject().GetComponentsInChildren<SkillKeybindBadge>(true)) {
            attackKeyBadge = badge;
            break;
        }
    }

    // The order must match the Slot enum and the actions in SetupButtonListeners, because one
    // index links a button, its icon state and its click token.
    _buttons = {attackButton, repairButton, speedButton, abilitySlotFButton, abilitySlotVButton, bookRangeButton,
                bookDamageButton};
    for (int i = 0; i < ButtonCount; ++i) {
        if (engine::ui::Button* button = _buttons[i].Get()) _iconStates[i] = button->GetComponent<SkillIconState>();
    }

    // An icon left unset falls back to the sprite its button shows now. This needs the icon states
    // recorded above and must run before ApplySlotIcons, which replaces the sprites of both slots.
    const auto shownSprite = [this](engine::ui::Button* button) -> engine::ui::SpriteRef {
        SkillIconState* state = IconStateOf(button);
        return state ? state->IconSprite() : nullptr;
    };
    if (!slowFieldIcon) slowFieldIcon = shownSprite(abilitySlotFButton.Get());
    if (!invisibilityIcon) invisibilityIcon = shownSprite(abilitySlotVButton.Get());
    if (!selfHealIcon) selfHealIcon = shownSprite(repairButton.Get());

    SetupButtonListeners();
    SetupTutorialAnchors();
    SetupTooltips();

    _invisibilityToken = InvisibilityClientState::Changed.Subscribe([this] { OnInvisibilityChanged(); });
    _skillTreeToken = SkillTreeClientState::Changed.Subscribe([this] { ApplySlotIcons(); });
    _storesSubscribed = true;
    // The store may have been filled before the subscription, so the icons are applied once
    // without waiting for a change.
    ApplySlotIcons();
}

// The subscribed handlers capture this, so each one has to be removed before the component goes
// away.
void HUDController::OnDestroy() {
    if (_spawnSubscribed) {
        if (World::NetworkEntityManager* entities = _entityManager.Get()) {
            entities->OnLocalPlayerSpawned.Unsubscribe(_spawnToken);
        }
    }
    if (_storesSubscribed) {
        InvisibilityClientState::Changed.Unsubscribe(_invisibilityToken);
        SkillTreeClientState::Changed.Unsubscribe(_skillTreeToken);
    }
    for (int i = 0; i < ButtonCount; ++i) {
        // A token of zero means that Start found no button at this index and subscribed nothing.
        if (engine::ui::Button* button = _buttons[i].Get(); button && _clickTokens[i]) {
            button->Clicked.Unsubscribe(_clickTokens[i]);
        }
    }
    _spawnSubscribed = _storesSubscribed = false;
}

void HUDController::FindPlayerShip() {
    World::NetworkEntityManager* entities = _entityManager.Get();
    World::NetworkShipController* own = entities ? entities->LocalPlayer() : nullptr;
    if (own && own->isLocalPlayer) OnLocalPlayerSpawned(own);
}

// Serves both the spawn event and the lookup at start. A null ship clears both references, so the
// targeting system is never left over from a previous ship.
void HUDController::OnLocalPlayerSpawned(World::NetworkShipController* ship) {
    _playerShip = ship;
    _targetingSystem = ship ? ship->GetComponent<Input::ShipTargetingSystem>() : nullptr;
}

void HUDController::SetupButtonListeners() {
    // Indexed like _buttons: index 4 is SlotV, for example, and its click runs UseSlot(1).
    const std::array<std::function<void()>, ButtonCount> actions = {
        [this] { OnAttackButtonClick(); },
        [this] { OnRepairButtonClick(); },
        [this] { OnSpeedButtonClick(); },
        [this] { UseSlot(0); },
        [this] { UseSlot(1); },
        [this] { OnBookButtonClick(BookStance::Range); },
        [this] { OnBookButtonClick(BookStance::Damage); },
    };
    for (int i = 0; i < ButtonCount; ++i) {
        if (engine::ui::Button* button = _buttons[i].Get()) _clickTokens[i] = button->Clicked.Subscribe(actions[i]);
    }
}

void HUDController::SetupTutorialAnchors() {
    const auto anchor = [](engine::ui::Button* button, std::string_view id) {
        return Guidance::TutorialAnchor::Ensure(ObjectOf(button), id, true);
    };
    if (auto* a = anchor(attackButton.Get(), "skill.attack")) {
        a->PendingProvider = [this] {
            const Input::ShipTargetingSystem* targeting = _targetingSystem.Get();
            return targeting && targeting->IsAutoAttackEnabled();
        };
    }
    if (auto* a = anchor(bookDamageButton.Get(), "skill.book_damage")) {
        // Stays pending until this book is the active one. The cache is read at each call, so the
        // anchor follows later changes without being set up again.
        a->PendingProvider = [] {
            return State::LocalPlayerCache::ActiveBook() != static_cast<std::uint8_t>(BookStance::Damage);
        };
    }
    if (auto* a = anchor(bookRangeButton.Get(), "skill.book_range")) {
        a->PendingProvider = [] {
            return State::LocalPlayerCache::ActiveBook() != static_cast<std::uint8_t>(BookStance::Range);
        };
    }
    anchor(abilitySlotFButton.Get(), "skill.slot_f");
    anchor(abilitySlotVButton.Get(), "skill.slot_v");
}

void HUDController::SetupTooltips() {
    AddTooltip(attackButton.Get(), "kb_auto_attack_on", "hud.skill_desc.attack");
    AddTooltip(repairButton.Get(), "kb_repair", "hud.skill_desc.repair");
    AddTooltip(speedButton.Get(), BuyItemId::Speed);
    AddTooltip(bookDamageButton.Get(), BuyItemId::TomeDamage);
    AddTooltip(bookRangeButton.Get(), BuyItemId::TomeRange);
    // The lambda captures only the slot number and looks up the tree when the text is asked for,
    // so a changed slot needs no new tooltip. An empty slot gives an empty pair.
    for (std::int32_t slot : {0, 1}) {
        HudSkillTooltip::Ensure(ObjectOf(SlotButton(slot)), [slot]() -> HudSkillTooltip::TextPair {
            const SkillTreeId tree = SkillTreeClientState::TreeInSlot(slot);
            if (tree == SkillTreeId::None) return {};
            return {UI::SkillTree::SkillTreeText::Name(tree),
                    UI::SkillTree::SkillTreeText::Summary(tree, SkillTreeClientState::Nodes())};
        });
    }
}

// The lambda keeps the bare pointers, so the keys must outlive the tooltip; string literals do.
// The lookup runs at each call and so uses the language selected then.
void HUDController::AddTooltip(engine::ui::Button* button, const char* nameKey, const char* descKey) {
    HudSkillTooltip::Ensure(ObjectOf(button), [nameKey, descKey]() -> HudSkillTooltip::TextPair {
        return {UI::Loc::L(nameKey), UI::Loc::L(descKey)};
    });
}

// The definition is copied into the lambda because the local one ends with this call. An item that
// the catalog does not know gets no tooltip.
void HUDController::AddTooltip(engine::ui::Button* button, BuyItemId item) {
    Network::Packets::BuyItemDef def;
    if (!button || !Network::Packets::BuyItemCatalog::TryGet(item, def)) return;
    HudSkillTooltip::Ensure(&button->GetObject(), [def]() -> HudSkillTooltip::TextPair {
        return {UI::Loc::L(def.NameLocKey), UI::Workshop::TomeText::Description(def)};
    });
}

// --- every frame ----------------------------------------------------------------------

void HUDController::Update() {
    if (!_playerShip) return;
    // ReadHotkeys dereferences the keybind manager without a test and relies on this check. Typing
    // in the chat stops the hotkeys but not the refresh of the look.
    if (Input::KeybindManager::Instance() && !ChatController::IsTyping()) ReadHotkeys();
    UpdateButtonStates();
}

// Hotkeys do not pass through the buttons, so a button that is not interactable does not stop
// them; what must hold for a press is tested in the handlers.
void HUDController::ReadHotkeys() {
    const Input::KeybindManager& keys = *Input::KeybindManager::Instance();
    if (_targetingSystem) {
        if (keys.IsKeyDown(GameAction::AutoAttackOn)) SetAutoAttack(true);
        if (keys.IsKeyDown(GameAction::AutoAttackOff)) SetAutoAttack(false);
    }
    if (keys.IsKeyDown(GameAction::SpeedBoost)) OnSpeedButtonClick();
    if (keys.IsKeyDown(GameAction::SlowField)) UseSlot(0);
    if (keys.IsKeyDown(GameAction::Invisibility)) UseSlot(1);
    if (keys.IsKeyDown(GameAction::Repair)) OnRepairButtonClick();
    if (keys.IsKeyDown(GameAction::BookDamage)) OnBookButtonClick(BookStance::Damage);
    if (keys.IsKeyDown(GameAction::BookRange)) OnBookButtonClick(BookStance::Range);
}

// --- presses --------------------------------------------------------------------------

void HUDController::SetAutoAttack(bool enable) {
    Input::ShipTargetingSystem* targeting = _targetingSystem.Get();
    if (!targeting) return;
    if (enable && InvisibilityClientState::Active()) State::CombatClientState::SendInvisibility(InvisibilityCancel);
    targeting->EnableAutoAttack(enable);
}

void HUDController::OnAttackButtonClick() {
    if (Input::ShipTargetingSystem* targeting = _targetingSystem.Get()) SetAutoAttack(!targeting->IsAutoAttackEnabled());
}

void HUDController::OnInvisibilityChanged() {
    const bool active = InvisibilityClientState::Active();
    // Only a flip of the active state passes. A repeated notification with the same state would
    // otherwise override the auto attack setting the player has chosen since.
    if (active == _wasInvisible) return;
    _wasInvisible = active;
    if (Input::ShipTargetingSystem* targeting = _targetingSystem.Get()) targeting->EnableAutoAttack(!active);
}

void HUDController::OnRepairButtonClick() {
    if (World::NetworkShipController* ship = _playerShip.Get()) {
        // The request carries the wanted state, not a flip: a second press before the ship's flag
        // has changed asks for the same state again.
        State::HealClientState::SendRegenToggle(!ship->IsRegenEnabled());
    }
}

void HUDController::OnSpeedButtonClick() {
    World::NetworkShipController* ship = _playerShip.Get();
    if (ship && ship->CanUseSpeedBoost()) ship->ActivateSpeedBoost();
}

// Resolves the skill at the moment of the press, so a button or key follows whatever tree its slot
// holds. An empty slot does nothing.
void HUDController::UseSlot(std::int32_t slot) {
    World::NetworkShipController* ship = _playerShip.Get();
    switch (SkillTreeClientState::TreeInSlot(slot)) {
        case SkillTreeId::SelfHeal:
            if (ship && !ship->IsDead()) State::SelfHealClientState::SendUse();
            break;
        case SkillTreeId::Invisibility:
            OnInvisibilityButtonClick();
            break;
        case SkillTreeId::SlowField:
            if (ship) ship->ActivateSlowField();
            break;
        default:
            break;
    }
}

void HUDController::OnInvisibilityButtonClick() {
    World::NetworkShipController* ship = _playerShip.Get();
    if (!ship || ship->IsDead() || !CanUseInvisibility()) return;
    // Stamped before sending, so further presses are held back until the store reports the new
    // state or the pending time runs out.
    _invisibilitySentAt = RealNow();
    State::CombatClientState::SendInvisibility(InvisibilityActivate);
}

// The pending time bridges the gap between the request and the store's change. A request at 20.0 s
// blocks at 20.3 s (0.3 < 0.5) and no longer at 20.5 s, so an unanswered one can be repeated. The
// initial stamp of -10 leaves the first press free even at time zero.
bool HUDController::CanUseInvisibility() const {
    if (InvisibilityClientState::Active() || InvisibilityClientState::CooldownLeft() > 0.0f) return false;
    return RealNow() - _invisibilitySentAt >= InvisibilityPendingSec;
}

bool HUDController::IsNetworkedOwnShip() const {
    const World::NetworkShipController* ship = _playerShip.Get();
    return ship && ship->networkPlayerId > 0;
}

void HUDController::OnBookButtonClick(BookStance stance) {
    if (!IsNetworkedOwnShip()) return;
    const std::int32_t playerId = _playerShip->networkPlayerId;
    const BookStance shown = State::BookClientState::DisplayedBook();
    // Pressing the book already shown deselects it: with Damage shown, Damage sends None while
    // Range sends Range.
    State::BookClientState::SendSelectBook(playerId, stance != shown ? stance : BookStance::None);
}

// --- the look -------------------------------------------------------------------------

void HUDController::UpdateButtonStates() {
    World::NetworkShipController* ship = _playerShip.Get();
    const Input::ShipTargetingSystem* targeting = _targetingSystem.Get();
    // Without a ship or its targeting system the buttons keep the look of the last full refresh.
    if (!ship || !targeting) return;

    const bool dead = ship->IsDead();
    const bool hasTarget = targeting->GetCurrentTarget() != nullptr;
    const bool inRange = hasTarget && targeting->IsTargetInRange();
    const bool autoAttack = targeting->IsAutoAttackEnabled();
    const bool regenOn = ship->IsRegenEnabled();
    const bool canBoost = ship->CanUseSpeedBoost();
    const bool speedEntitled = Entitled(BuyItemId::Speed);

    // Attack and repair stay pressable even when dimmed, so auto attack can be toggled without a
    // target in range.
    if (engine::ui::Button* b = attackButton.Get()) b->SetInteractable(true);
    if (engine::ui::Button* b = repairButton.Get()) b->SetInteractable(true);
    if (engine::ui::Button* b = speedButton.Get()) b->SetInteractable(canBoost);

    SetAvailable(attackButton.Get(), hasTarget && inRange && !dead);
    SetAvailable(repairButton.Get(), ship->CanRepair());
    // Speed can be pressed as soon as the ship can boost, but is bright only with the entitlement
    // as well.
    SetAvailable(speedButton.Get(), speedEntitled && canBoost);

    UpdateSlotState(abilitySlotFButton.Get(), SkillTreeClientState::TreeInSlot(0), dead);
    UpdateSlotState(abilitySlotVButton.Get(), SkillTreeClientState::TreeInSlot(1), dead);

    if (SkillToggleIndicator* indicator = attackToggleIndicator.Get()) indicator->SetOn(autoAttack);
    // A dead ship shows repair as off even if its regeneration flag is still set.
    if (SkillToggleIndicator* indicator = repairToggleIndicator.Get()) indicator->SetOn(!dead && regenOn);
    if (SkillKeybindBadge* badge = attackKeyBadge.Get()) {
        // The badge names the key that would change the state: with auto attack on, it shows the
        // one that turns it off.
        badge->SetAction(autoAttack ? GameAction::AutoAttackOff : GameAction::AutoAttackOn);
    }

    // For the books, bright means selected rather than usable, so at most one of the two is
    // bright.
    const BookStance book = State::BookClientState::DisplayedBook();
    SetAvailable(bookRangeButton.Get(), book == BookStance::Range);
    SetAvailable(bookDamageButton.Get(), book == BookStance::Damage);
}

// Works out two separate answers: whether the button takes a press, and whether its icon is
// bright. A tree without a case here, such as that of an empty slot, leaves both false.
void HUDController::UpdateSlotState(engine::ui::Button* button, SkillTreeId tree, bool isDead) {
    if (!button) return;
    bool interactable = false;
    bool bright = false;
    switch (tree) {
        case SkillTreeId::SelfHeal: {
            interactable = State::SelfHealClientState::Ready() && !isDead;
            bright = interactable && Entitled(BuyItemId::SelfHeal);
            break;
        }
        case SkillTreeId::Invisibility: {
            interactable = CanUseInvisibility() && !isDead;
            bright = interactable && Entitled(BuyItemId::Invisibility);
            break;
        }
        case SkillTreeId::SlowField: {
            const World::NetworkShipController* ship = _playerShip.Get();
            const bool ready = ship && ship->SlowFieldReady();
            // A slow field that is not ready stays pressable while map mode is what blocks it, so
            // the press still reaches ActivateSlowField. Its icon is dim, since bright needs
            // ready.
            interactable = ready || (!isDead && ship && ship->SlowFieldBlockedByMapMode());
            bright = ready && Entitled(BuyItemId::SlowField);
            break;
        }
        default:
            break;
    }
    button->SetInteractable(interactable);
    SetAvailable(button, bright);
}

void HUDController::SetAvailable(engine::ui::Button* button, bool available) {
    if (SkillIconState* state = IconStateOf(button)) state->SetAvailable(available, false);
}

// Searches the buttons recorded in Start, so one assigned to a field later is not found and gives
// null, as an absent one does.
SkillIconState* HUDController::IconStateOf(const engine::ui::Button* button) const {
    if (!button) return nullptr;
    for (int i = 0; i < ButtonCount; ++i) {
        if (_buttons[i].Get() == button) return _iconStates[i].Get();
    }
    return nullptr;
}

void HUDController::ApplySlotIcons() {
    for (std::int32_t slot : {0, 1}) {
        if (SkillIconState* state = IconStateOf(SlotButton(slot))) {
            // IconFor gives null for an empty slot, which clears the sprite of the tree that was
            // there before.
            state->SetIconSprite(IconFor(SkillTreeClientState::TreeInSlot(slot)));
        }
    }
}

// Any slot other than 0 means V; the callers here pass 0 or 1.
engine::ui::Button* HUDController::SlotButton(std::int32_t slot) const {
    return slot == 0 ? abilitySlotFButton.Get() : abilitySlotVButton.Get();
}

engine::ui::SpriteRef HUDController::IconFor(SkillTreeId tree) const {
    switch (tree) {
        case SkillTreeId::SlowField:
            return slowFieldIcon;
        case SkillTreeId::Invisibility:
            return invisibilityIcon;
        case SkillTreeId::SelfHeal:
            return selfHealIcon;
        default:
            return nullptr;
    }
}

}  // namespace QELT::Hud
