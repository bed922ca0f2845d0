#include "hud/ChatController.h"

#include "engine/Ref.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Utf8.h"
#include "net/NetworkClient.h"
#include "state/AdminCheatClientState.h"
#include "state/StoreNetwork.h"
#include "ui/Loc.h"
#include "ui/LocArgTokens.h"

namespace QELT::Hud {

namespace {
engine::Ref<ChatController>& InstanceRef() {
    static engine::Ref<ChatController> instance;
    return instance;
}

using Network::Packets::ChatCategory;

// The categories beyond the table are shown (a newer server's category is not lost).
std::size_t CategoryIndex(ChatCategory category) {
    return static_cast<std::size_t>(category);
}

// The first max code points; a cut never splits a UTF-8 sequence.
std::string CutToCodePoints(std::string_view text, std::size_t max) {
    return std::string(text.substr(0, engine::ui::utf8::ByteOffset(text, max)));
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

void ChatController::SetCategoryVisible(ChatCategory category, bool visible) {
    if (CategoryIndex(category) < _categoryVisible.size()) _categoryVisible[CategoryIndex(category)] = visible;
}

bool ChatController::IsCategoryVisible(ChatCategory category) const {
    return CategoryIndex(category) >= _categoryVisible.size() || _categoryVisible[CategoryIndex(category)];
}

void ChatController::ReceiveMessage(const Network::Packets::ChatMessageBroadcast& message) {
    if (!IsCategoryVisible(message.Category)) return;
    Line line;
    line.messageId = message.MessageId;
    line.category = message.Category;
    line.senderPlayerId = message.SenderPlayerId;
    line.sender = engine::ui::RichText::Escape(message.SenderName);
    line.text = message.LocKey.empty() ? engine::ui::RichText::Escape(message.VisibleText)
                                       : UI::Loc::LArgs(message.LocKey, UI::LocArgTokens::Resolve(message.LocArgs));
    line.guildTag = engine::ui::RichText::Escape(message.SenderGuildTag);
    line.factionId = message.SenderFactionId;
    line.senderIsAdmin = message.SenderIsAdmin;
    line.target = engine::ui::RichText::Escape(message.TargetName);
    line.serverTimestamp = message.ServerTimestamp;
    _lines.push_back(std::move(line));
    if (message.IsModeratedHidden) _hidden.insert(message.MessageId);
}

void ChatController::ReceiveReportAck(const Network::Packets::ChatMessageReportAck& ack) {
    if (ack.Accepted) _reported.insert(ack.MessageId);
    if (!ack.LocKey.empty()) ShowSystemMessage(UI::Loc::L(ack.LocKey));
}

void ChatController::ApplyModerationUpdate(std::uint64_t messageId, bool hidden) {
    if (hidden) {
        _hidden.insert(messageId);
    } else {
        _hidden.erase(messageId);
    }
}

bool ChatController::SendLine(std::string_view text, Network::Packets::ChatChannel channel, std::string_view target) {
    if (text.empty() || !State::CanReachServer()) return false;
    const std::size_t max = State::AdminCheatClientState::IsAdmin() ? MaxAdminLineLength : MaxLineLength;
    Network::Packets::ChatMessageRequest request;
    request.Text = CutToCodePoints(text, max);
    request.Channel = channel;
    if (channel == Network::Packets::ChatChannel::Whisper) request.Target = std::string(target);
    return State::SendToServer(Network::PacketType::ChatMessageRequest, request);
}

bool ChatController::ReportLine(std::uint64_t messageId) {
    if (!State::CanReachServer()) return false;
    return State::SendToServer(Network::PacketType::ChatMessageReportRequest,
                               Network::Packets::ChatMessageReportRequest{messageId});
}

}  // namespace QELT::Hud
