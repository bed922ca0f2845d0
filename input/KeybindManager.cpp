#include "input/KeybindManager.h"

#include "engine/Ref.h"
#include "engine/SceneGraph.h"
#include "engine/input/Keyboard.h"

namespace QELT::Input {

namespace {
engine::Ref<KeybindManager>& Current() {
    static engine::Ref<KeybindManager> instance;
    return instance;
}
}  // namespace

KeybindManager* KeybindManager::Instance() {
    return Current().Get();
}

void KeybindManager::Awake() {
    if (Current().Get() && Current().Get() != this) {
        engine::Destroy(&GetObject());
        return;
    }
    Current() = engine::Ref<KeybindManager>(this);
}

void KeybindManager::OnDestroy() {
    if (Current().Get() == this) Current() = engine::Ref<KeybindManager>();
}

std::string KeybindManager::GetKeyLabel(GameAction action) const {
    const auto it = _labels.find(action);
    return it == _labels.end() ? std::string() : it->second;
}

engine::Key KeybindManager::KeyOf(GameAction action) const {
    if (const auto it = _keys.find(action); it != _keys.end()) return it->second;
    if (action == GameAction::OpenChat) return engine::Key::Enter;
    if (action == GameAction::Emote) return engine::Key::T;
    return engine::Key::None;
}

bool KeybindManager::IsKeyDown(GameAction action) const {
    const engine::Keyboard* keyboard = engine::Keyboard::Current();
    return keyboard && keyboard->WasPressedThisFrame(KeyOf(action));
}

bool KeybindManager::IsKeyPressed(GameAction action) const {
    const engine::Keyboard* keyboard = engine::Keyboard::Current();
    return keyboard && keyboard->IsPressed(KeyOf(action));
}

}  // namespace QELT::Input
