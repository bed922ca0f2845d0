/*
 * Maps player actions to inputs and answers whether an action's input went down or is held. Awake
 * claims the single instance and fills _bindings from the preference store and the defaults;
 * IsKeyDown and IsKeyPressed look the input up there and ask InputBinding, unless capture mode or
 * suppression blocks it. Rebind, Unbind and RestoreDefaults change the table, store all of it and
 * raise OnBindingsChanged, in that order. Update has to run for suppressed inputs to come back, as
 * it is the one place that drops them.
 */
#include "input/KeybindManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/Ref.h"
#include "engine/SceneGraph.h"

namespace QELT::Input {

namespace {

using engine::Key;
using engine::MouseButton;

engine::Ref<KeybindManager>& Current() {
    static engine::Ref<KeybindManager> instance;
    return instance;
}

// Repair is stored under "KB_Repair"; as the name is part of the key, renaming an action makes
// LoadBindings treat its stored binding as absent.
std::string PrefKey(GameAction action) {
    return std::string(KeybindManager::PrefPrefix) + std::string(EnumName(action));
}

// Indexed by the action's numeric value, so the order must follow the enumeration, and a value
// without a text (0 and 17) needs its empty entry to keep the later ones in place.
constexpr std::array<std::string_view, 33> LocalizationKeys = {
    "",
    "kb_auto_attack_on",
    "kb_auto_attack_off",
    "kb_repair",
    "kb_speed_boost",
    "kb_ability_slot_f",
    "kb_camera_lock",
    "kb_camera_pan_up",
    "kb_camera_pan_down",
    "kb_camera_pan_left",
    "kb_camera_pan_right",
    "kb_world_map",
    "kb_map_jump",
    "kb_move_to_position",
    "kb_book_damage",
    "kb_book_range",
    "kb_open_profile",
    "",
    "kb_open_chat",
    "kb_open_shop",
    "kb_open_guild",
    "kb_ib_scoreboard",
    "kb_open_settings",
    "kb_enemies_only",
    "kb_move",
    "kb_select_target",
    "kb_clear_target",
    "kb_ability_slot_v",
    "kb_open_calendar",
    "kb_open_missions",
    "kb_open_ranking",
    "kb_open_journal",
    "kb_emote",
};

}  // namespace

const std::array<KeybindManager::DefaultEntry, 31> KeybindManager::DefaultBindings = {{
    {GameAction::AutoAttackOn, InputBinding::FromKey(Key::E)},
    {GameAction::AutoAttackOff, InputBinding::FromKey(Key::Q)},
    {GameAction::Repair, InputBinding::FromKey(Key::C)},
    {GameAction::SpeedBoost, InputBinding::FromKey(Key::LeftShift)},
    {GameAction::SlowField, InputBinding::FromKey(Key::R)},
    {GameAction::CameraLock, InputBinding::FromKey(Key::Space)},
    {GameAction::CameraPanUp, InputBinding::FromKey(Key::W)},
    {GameAction::CameraPanDown, InputBinding::FromKey(Key::S)},
    {GameAction::CameraPanLeft, InputBinding::FromKey(Key::A)},
    {GameAction::CameraPanRight, InputBinding::FromKey(Key::D)},
    {GameAction::WorldMap, InputBinding::FromKey(Key::M)},
    {GameAction::MapJump, InputBinding::FromKey(Key::Z)},
    {GameAction::MoveToPosition, InputBinding::FromKey(Key::LeftCtrl)},
    {GameAction::BookDamage, InputBinding::FromKey(Key::Digit1)},
    {GameAction::BookRange, InputBinding::FromKey(Key::Digit2)},
    {GameAction::OpenProfile, InputBinding::FromKey(Key::P)},
    {GameAction::OpenChat, InputBinding::FromKey(Key::Enter)},
    {GameAction::OpenShop, InputBinding::FromKey(Key::B)},
    {GameAction::OpenGuild, InputBinding::FromKey(Key::G)},
    {GameAction::IslandBattleScoreboard, InputBinding::FromKey(Key::Tab)},
    {GameAction::OpenSettings, InputBinding::FromKey(Key::O)},
    {GameAction::ToggleAllyTargetBlock, InputBinding::FromKey(Key::X)},
    {GameAction::Move, InputBinding::FromMouse(MouseButton::Left)},
    {GameAction::SelectTarget, InputBinding::FromMouse(MouseButton::Left)},
    {GameAction::ClearTarget, InputBinding::FromMouse(MouseButton::Right)},
    {GameAction::Invisibility, InputBinding::FromKey(Key::F)},
    {GameAction::OpenCalendar, InputBinding::FromKey(Key::K)},
    {GameAction::OpenMissions, InputBinding::FromKey(Key::H)},
    {GameAction::OpenRanking, InputBinding::FromKey(Key::L)},
    {GameAction::OpenJournal, InputBinding::FromKey(Key::J)},
    {GameAction::Emote, InputBinding::FromKey(Key::T)},
}};

// GetConflicts searches only these actions: one with a default but no place here would never be
// reported as a conflict.
const std::array<GameAction, 31> KeybindManager::BindableActions = {
    GameAction::Move,           GameAction::SelectTarget,   GameAction::ClearTarget,
    GameAction::CameraPanUp,    GameAction::CameraPanDown,  GameAction::CameraPanLeft,
    GameAction::CameraPanRight, GameAction::AutoAttackOn,   GameAction::AutoAttackOff,
    GameAction::Repair,         GameAction::BookDamage,     GameAction::BookRange,
    GameAction::SpeedBoost,     GameAction::SlowField,      GameAction::Invisibility,
    GameAction::CameraLock,     GameAction::MoveToPosition, GameAction::ToggleAllyTargetBlock,
    GameAction::MapJump,        GameAction::OpenProfile,    GameAction::OpenShop,
    GameAction::OpenGuild,      GameAction::OpenCalendar,   GameAction::OpenMissions,
    GameAction::OpenRanking,    GameAction::OpenJournal,    GameAction::OpenSettings,
    GameAction::WorldMap,       GameAction::OpenChat,       GameAction::IslandBattleScoreboard,
    GameAction::Emote,
};

KeybindManager* KeybindManager::Instance() {
    return Current().Get();
}

void KeybindManager::Awake() {
    // The first instance wins; a later one destroys its own object and returns before it loads or
    // writes any binding.
    if (Current().Get() && Current().Get() != this) {
        engine::Destroy(&GetObject());
        return;
    }
    Current() = engine::Ref<KeybindManager>(this);
    engine::DontDestroyOnLoad(&GetObject());
    IsRebinding = false;
#ifndef NDEBUG
    for (const std::string& error : DuplicateDefaultErrors(DefaultBindings.data(), DefaultBindings.size()))
        engine::Log::Error(error);
#endif
    LoadBindings();
}

void KeybindManager::OnDestroy() {
    // A rejected duplicate is destroyed too, and without this test it would clear the registration
    // of the surviving manager.
    if (Current().Get() == this) Current() = engine::Ref<KeybindManager>();
}

void KeybindManager::Update() {
    if (_suppressedUntilRelease.empty()) return;
    // Released inputs are gathered first and erased afterwards, because erasing from an
    // unordered_set invalidates the iterator the range loop stands on.
    _suppressPrune.clear();
    for (InputBinding input : _suppressedUntilRelease)
        if (!input.IsPressed()) _suppressPrune.push_back(input);
    for (InputBinding input : _suppressPrune) _suppressedUntilRelease.erase(input);
}

// Works in two passes: stored codes go in first, then actions without a stored code take their
// default if no incompatible action already holds it, else they stay unbound. With Repair stored
// as E and nothing stored for AutoAttackOn, whose default is E, Repair keeps E and AutoAttackOn
// becomes None.
void KeybindManager::LoadBindings() {
    engine::IPreferenceStore& prefs = engine::Preferences::Instance();
    _unsaved.clear();
    bool anySaved = false;
    for (const auto& [action, input] : DefaultBindings) {
        const std::string key = PrefKey(action);
        if (prefs.HasKey(key)) {
            // A stored 0 counts as saved, so an action the player unbound stays unbound instead of
            // getting its default back.
            _bindings[action] = InputBinding(prefs.GetInt(key, 0));
            anySaved = true;
        } else {
            // Removing the old entry matters for the second pass, which compares against _bindings
            // and must see only stored or already settled inputs.
            _bindings.erase(action);
            _unsaved.push_back(action);
        }
    }
    std::sort(_unsaved.begin(), _unsaved.end());
    for (GameAction action : _unsaved) {
        InputBinding chosen;
        for (const auto& [defaultAction, input] : DefaultBindings)
            if (defaultAction == action) chosen = input;
        if (!chosen.IsNone()) {
            for (const auto& [other, input] : _bindings) {
                if (other != action && !AreCompatible(other, action) && input == chosen) {
                    chosen = InputBinding::None;
                    break;
                }
            }
        }
        _bindings[action] = chosen;
    }
    // With nothing stored at all, the defaults stay in memory only. Once some binding is stored,
    // the gaps are written too, so a default dropped for a clash is kept as 0 and not tried again
    // on the next load.
    if (!_unsaved.empty() && anySaved) {
        for (GameAction action : _unsaved) prefs.SetInt(PrefKey(action), _bindings[action].Code);
        prefs.Save();
    }
}

void KeybindManager::SaveAll() const {
    engine::IPreferenceStore& prefs = engine::Preferences::Instance();
    for (const auto& [action, input] : _bindings) prefs.SetInt(PrefKey(action), input.Code);
    prefs.Save();
}

// Virtual holds are not consulted here: an on-screen button makes IsKeyPressed true but not
// IsKeyDown.
bool KeybindManager::IsKeyDown(GameAction action) const {
    if (IsRebinding) return false;
    const InputBinding input = GetBinding(action);
    if (_suppressedUntilRelease.contains(input)) return false;
    return input.WasPressedThisFrame();
}

bool KeybindManager::IsKeyPressed(GameAction action) const {
    if (IsRebinding) return false;
    // Checked before suppression, so an on-screen hold counts even while the bound input waits for
    // its release.
    if (_virtualHeld.contains(action)) return true;
    const InputBinding input = GetBinding(action);
    if (_suppressedUntilRelease.contains(input)) return false;
    return input.IsPressed();
}

InputBinding KeybindManager::GetBinding(GameAction action) const {
    const auto it = _bindings.find(action);
    return it == _bindings.end() ? InputBinding::None : it->second;
}

std::string KeybindManager::GetKeyLabel(GameAction action) const {
    return KeyLabel(GetBinding(action));
}

std::string KeybindManager::KeyLabel(InputBinding binding) {
    if (binding.Code < InputBinding::MouseBase) return KeyLabel(static_cast<Key>(binding.Code));
    switch (binding.Code) {
    case 10000:
        return "LMB";
    case 10001:
        return "RMB";
    case 10002:
        return "MMB";
    // Forward (10003) is labelled M5 and back (10004) M4; the formula below serves higher codes,
    // so 10005 gives M6.
    case 10003:
        return "M5";
    case 10004:
        return "M4";
    default:
        return "M" + std::to_string(static_cast<std::int64_t>(binding.Code) - 9999);
    }
}

std::string KeybindManager::KeyLabel(Key key) {
    switch (key) {
    case Key::None:
        return "";
    case Key::Space:
        return "Space";
    case Key::Enter:
        return "Enter";
    case Key::Tab:
        return "Tab";
    case Key::LeftShift:
    case Key::RightShift:
        return "Shift";
    case Key::LeftAlt:
    case Key::RightAlt:
        return "Alt";
    case Key::LeftCtrl:
    case Key::RightCtrl:
        return "Ctrl";
    case Key::Escape:
        return "Esc";
    case Key::LeftArrow:
        return "Left";
    case Key::RightArrow:
        return "Right";
    case Key::UpArrow:
        return "Up";
    case Key::DownArrow:
        return "Down";
    case Key::CapsLock:
        return "Caps";
    default:
        break;
    }
    std::string_view name = engine::KeyName(key);
    // Digit1 becomes "1" and a name such as Numpad7 becomes "Num7", which keeps the two sets of
    // digits apart.
    if (name.starts_with("Digit")) return std::string(name.substr(5));
    if (name.starts_with("Numpad")) return "Num" + std::string(name.substr(6));
    return std::string(name);
}

std::string_view KeybindManager::LocalizationKey(GameAction action) {
    const auto i = static_cast<std::int32_t>(action);
    return i >= 1 && i <= 32 ? LocalizationKeys[static_cast<size_t>(i)] : std::string_view();
}

bool KeybindManager::AreCompatible(GameAction a, GameAction b) {
    return (a == GameAction::Move && b == GameAction::SelectTarget) ||
           (a == GameAction::SelectTarget && b == GameAction::Move);
}

void KeybindManager::GetConflicts(GameAction action, InputBinding input, std::vector<GameAction>& out) const {
    out.clear();
    // Unbound actions hold None as well, so without this return they would be listed as
    // conflicting with each other.
    if (input.IsNone()) return;
    for (GameAction other : BindableActions) {
        if (other == action || AreCompatible(other, action)) continue;
        if (GetBinding(other) == input) out.push_back(other);
    }
}

// Does not look for conflicts: an input another action holds ends up on both, unless the caller
// asks GetConflicts first and unbinds the other. A none input is refused here; clearing goes
// through Unbind.
void KeybindManager::Rebind(GameAction action, InputBinding input) {
    if (action == GameAction::None || input.IsNone() || GetBinding(action) == input) return;
    _bindings[action] = input;
    SaveAll();
    OnBindingsChanged.Raise();
}

void KeybindManager::Unbind(GameAction action) {
    if (action == GameAction::None || GetBinding(action).IsNone()) return;
    _bindings[action] = InputBinding::None;
    SaveAll();
    OnBindingsChanged.Raise();
}

void KeybindManager::RestoreDefaults() {
    for (const auto& [action, input] : DefaultBindings) _bindings[action] = input;
    SaveAll();
    OnBindingsChanged.Raise();
}

// The entry stays until Update sees the input up. It is keyed by input, not by action, so with the
// defaults suppressing the left button blocks both Move and SelectTarget.
void KeybindManager::SuppressUntilReleased(InputBinding input) {
    if (!input.IsNone()) _suppressedUntilRelease.insert(input);
}

// Membership in a set, not a count: one call with false ends the hold however often true was sent.
void KeybindManager::SetVirtualHeld(GameAction action, bool held) {
    if (held)
        _virtualHeld.insert(action);
    else
        _virtualHeld.erase(action);
}

std::vector<std::string> KeybindManager::DuplicateDefaultErrors(const DefaultEntry* defaults, size_t count) {
    std::vector<std::string> errors;
    for (size_t i = 0; i < count; ++i) {
        // Starting at i + 1 visits each pair once, so three mutually incompatible actions on one
        // key give three errors.
        for (size_t j = i + 1; j < count; ++j) {
            const auto& [earlier, a] = defaults[i];
            const auto& [later, b] = defaults[j];
            if (a.IsNone() || !(a == b) || AreCompatible(earlier, later)) continue;
            errors.push_back("[KeybindManager] Duplikat domyślnego klawisza " + a.ToString() + ": " +
                             std::string(EnumName(earlier)) + " i " + std::string(EnumName(later)) +
                             ". DefaultBindings musi mieć unikalne klawisze (wyjątek: pary z AreCompatible).");
        }
    }
    return errors;
}

}  // namespace QELT::Input
