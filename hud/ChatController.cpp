#include "hud/ChatController.h"

#include "engine/Ref.h"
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

void ChatController::ShowSystemMessage(const std::string& text) {
    _systemLines.push_back(text);
}

}  // namespace QELT::Hud
