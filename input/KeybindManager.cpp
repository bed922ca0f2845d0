#include "input/KeybindManager.h"

#include "engine/Ref.h"
#include "engine/SceneGraph.h"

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

}  // namespace QELT::Input
