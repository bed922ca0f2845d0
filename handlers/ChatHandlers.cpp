/*
 * Passes chat packets to the chat controller of the scene. The three Handle methods differ only in
 * record type, warning text and the controller method they call; ToChat holds the shared steps of
 * decoding, looking up the controller and warning when there is none. No message is queued here,
 * so one that arrives without a controller does not show up later.
 */
#include "handlers/ChatHandlers.h"

#include "engine/Log.h"
#include "hud/ChatController.h"

namespace QELT::Network::Handlers {

using engine::transport::ByteReader;

namespace {

// Decodes the record, then hands it to the chat; without one, the handler's warning.
template <class Record, class Apply>
void ToChat(const NetworkHandlerContext& context, ByteReader& reader, const char* missingWarning, Apply apply) {
    // Decoding comes before the controller check, so the record is read from the reader even when
    // it is then dropped.
    const auto record = ReadRecord<Record>(reader);
    // The controller is looked up anew for each message instead of being kept, since it comes and
    // goes with the scene.
    Hud::ChatController* chat = context.ChatController.Get();
    if (!chat) {
        engine::Log::Warning(missingWarning);
        return;
    }
    // The callback runs only with a controller present, which is why the lambdas can take it by
    // reference without a test of their own.
    apply(*chat, record);
}

}  // namespace

void ChatMessageBroadcastHandler::Handle(ByteReader& reader) {
    ToChat<Packets::ChatMessageBroadcast>(
        _context, reader, "[ChatMessageBroadcastHandler] ChatController not available",
        [](Hud::ChatController& chat, const auto& message) { chat.ReceiveMessage(message); });
}

void ChatMessageReportAckHandler::Handle(ByteReader& reader) {
    ToChat<Packets::ChatMessageReportAck>(
        _context, reader, "[ChatMessageReportAckHandler] ChatController not available",
        [](Hud::ChatController& chat, const auto& ack) { chat.ReceiveReportAck(ack); });
}

void ChatModerationStateUpdateHandler::Handle(ByteReader& reader) {
    ToChat<Packets::ChatModerationStateUpdate>(_context, reader,
                                               "[ChatModerationStateUpdateHandler] ChatController not available",
                                               [](Hud::ChatController& chat, const auto& update) {
                                                   // Only the id and the flag go on; the controller has
                                                   // to find the line by its MessageId.
                                                   chat.ApplyModerationUpdate(update.MessageId, update.IsHidden);
                                               });
}

void RegisterChatHandlers(NetworkHandlerContext& context, const HandlerSink& sink) {
    sink(PacketType::ChatMessageBroadcast, std::make_unique<ChatMessageBroadcastHandler>(context));
    sink(PacketType::ChatMessageReportAck, std::make_unique<ChatMessageReportAckHandler>(context));
    sink(PacketType::ChatModerationStateUpdate, std::make_unique<ChatModerationStateUpdateHandler>(context));
}

}  // namespace QELT::Network::Handlers
