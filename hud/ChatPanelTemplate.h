#pragma once
// The chat's templates, built in code: the panel (icon, ghost lines, the open
// chat with its tabs, list, input and send button) and the message row.
#include <string_view>

namespace engine {
class Object;
}

namespace QELT::Hud {

class ChatController;

class ChatPanelTemplate {
public:
    static constexpr std::string_view PanelPath = "UI/ChatPanel";
    static constexpr std::string_view RowPath = "UI/ChatMessageRow";

    // Registers both templates once.
    static void Register();
    // The panel made under the Hud layer's safe-area root; nullptr when it cannot be made.
    static ChatController* Create();
};

}  // namespace QELT::Hud
