#pragma once
// The receive handlers of the chat: delivered lines, report answers and
// moderation updates, each passed to the bound scene's chat controller. Before
// the gameplay scene is bound there is none: the message is logged and lost.
#include "protocol/ChatPackets.h"
#include "handlers/HandlerSupport.h"

namespace QELT::Network::Handlers {

#define QELT_CHAT_HANDLER(Name)                                      \
    class Name final : public ContextHandler {                       \
    public:                                                          \
        using ContextHandler::ContextHandler;                        \
        void Handle(engine::transport::ByteReader& reader) override; \
    };

// 52 -> ChatController::ReceiveMessage.
QELT_CHAT_HANDLER(ChatMessageBroadcastHandler)
// 64 -> ChatController::ReceiveReportAck.
QELT_CHAT_HANDLER(ChatMessageReportAckHandler)
// 65 -> ChatController::ApplyModerationUpdate.
QELT_CHAT_HANDLER(ChatModerationStateUpdateHandler)

#undef QELT_CHAT_HANDLER

void RegisterChatHandlers(NetworkHandlerContext& context, const HandlerSink& sink);

}  // namespace QELT::Network::Handlers
