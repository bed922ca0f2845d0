#pragma once
// The table from player action to input: defaults, the player's bindings kept in
// the preference store ("KB_" + action name = code), the per-frame questions
// (went down this frame, held now), and what the key-capture rows need:
// conflicts, rebind, unbind, restore, labels, suppression of a just-captured
// input until it is released, a capture mode in which no action fires, and
// actions held by on-screen buttons.
//
// The manager knows nothing of typing: readers of hotkeys ask the chat first.
// One instance, kept across scene loads; readers tolerate its absence.
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "input/GameAction.h"
#include "input/InputBinding.h"

namespace QELT::Input {

class KeybindManager : public engine::Component {
public:
    using DefaultEntry = std::pair<GameAction, InputBinding>;

    static constexpr std::string_view PrefPrefix = "KB_";
    // Every action with a default input; all distinct but Move and SelectTarget.
    static const std::array<DefaultEntry, 31> DefaultBindings;
    // The actions the settings window offers, in its order.
    static const std::array<GameAction, 31> BindableActions;

    std::string_view TypeName() const override { return "KeybindManager"; }

    // The manager, or nullptr.
    static KeybindManager* Instance();

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Capture mode of the settings window: no action fires while it is on.
    bool IsRebinding = false;

    // The action's input went down this frame (false while capturing or suppressed).
    bool IsKeyDown(GameAction action) const;
    // The action's input is held now, or the action is virtually held (false while capturing).
    bool IsKeyPressed(GameAction action) const;

    InputBinding GetBinding(GameAction action) const;
    std::string GetKeyLabel(GameAction action) const;
    static std::string KeyLabel(InputBinding binding);
    static std::string KeyLabel(engine::Key key);
    // The settings row's text key; "" for None, RetiredOpenInventory and values without a member.
    static std::string_view LocalizationKey(GameAction action);
    // Only Move with SelectTarget (either order) may share an input unasked.
    static bool AreCompatible(GameAction a, GameAction b);

    // The bindable actions other than the action and its compatible partner whose
    // input is the given one, in BindableActions order (empty for a none input).
    void GetConflicts(GameAction action, InputBinding input, std::vector<GameAction>& out) const;
    void Rebind(GameAction action, InputBinding input);
    void Unbind(GameAction action);
    void RestoreDefaults();

    void BeginRebindCapture() { IsRebinding = true; }
    void EndRebindCapture() { IsRebinding = false; }
    // The input does not fire until it has been seen released.
    void SuppressUntilReleased(InputBinding input);
    void SetVirtualHeld(GameAction action, bool held);

    // Raised after every rebind, unbind and restore.
    engine::Event<> OnBindingsChanged;

    // The errors of the development check: one line for each pair of defaults that
    // shares an input and is not the compatible pair.
    static std::vector<std::string> DuplicateDefaultErrors(const DefaultEntry* defaults, size_t count);

private:
    void LoadBindings();
    void SaveAll() const;

    std::map<GameAction, InputBinding> _bindings;
    std::unordered_set<InputBinding> _suppressedUntilRelease;
    std::vector<InputBinding> _suppressPrune;
    std::vector<GameAction> _unsaved;
    std::unordered_set<GameAction> _virtualHeld;
};

}  // namespace QELT::Input
