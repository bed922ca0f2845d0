#pragma once
// The chat's templates, built in code: the panel (icon, ghost lines, the open
// chat with its tabs, list, input and send button) and the message row.
namespace QELT::Hud {
class ChatController;
}

namespace QELT::Content {

// Registers each template of the family that is absent.
void RegisterChatTemplates();
// The panel made under the Hud layer's safe-area root; nullptr when it cannot be made.
Hud::ChatController* MakeChatPanel();

}  // namespace QELT::Content
