#pragma once
// The key binding service: only the key labels that interface texts show so far.
#include <map>
#include <string>

#include "engine/Component.h"
#include "engine/input/Key.h"
#include "input/GameAction.h"

namespace QELT::Input {

class KeybindManager : public engine::Component {
public:
    std::string_view TypeName() const override { return "KeybindManager"; }

    // The scene's service, or nullptr.
    static KeybindManager* Instance();
    void Awake() override;
    void OnDestroy() override;

    // The display label of the key bound to the action ("" when unbound).
    std::string GetKeyLabel(GameAction action) const;
    // Binds a label to an action (until the binding table is built here).
    void SetKeyLabel(GameAction action, std::string label) { _labels[action] = std::move(label); }

    // The action's key went down in this frame; held down now. Until the
    // binding table is built here, OpenChat is Enter and Emote is T, and a
    // test may bind another key.
    bool IsKeyDown(GameAction action) const;
    bool IsKeyPressed(GameAction action) const;
    void SetKey(GameAction action, engine::Key key) { _keys[action] = key; }

private:
    engine::Key KeyOf(GameAction action) const;

    std::map<GameAction, std::string> _labels;
    std::map<GameAction, engine::Key> _keys;
};

}  // namespace QELT::Input
