#include "hud/ChatController.h"

#include "engine/Ref.h"
#include "engine/ui/InputField.h"
#include "net/NetworkClient.h"

namespace QELT::Hud {

namespace {
engine::Ref<ChatController>& InstanceRef() {
    static engine::Ref<ChatController> instance;
    return instance;
}
}  // namespace

ChatController* ChatController::Instance() {
    return InstanceRef().Get();
}

void ChatController::Awake() {
    InstanceRef() = engine::Ref<ChatController>(this);
    if (auto* client = Network::NetworkClient::Instance()) client->RegisterChatController(this);
}

void ChatController::OnDestroy() {
    if (InstanceRef().Get() == this) InstanceRef().Reset();
}

bool ChatController::IsTyping() {
    if (const ChatController* chat = Instance(); chat && chat->_isTyping) return true;
    for (const engine::ui::Selectable* s : engine::ui::Selectable::AllSelectables()) {
        if (const auto* field = dynamic_cast<const engine::ui::InputField*>(s); field && field->IsFocused())
            return true;
    }
    return false;
}

void ChatController::ShowSystemMessage(const std::string& text) {
    _systemLines.push_back(text);
}

}  // namespace QELT::Hud
