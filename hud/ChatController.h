#pragma once
// The chat: the game-wide sink of system lines and the typing test.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace QELT::Hud {

class ChatController : public engine::Component {
public:
    std::string_view TypeName() const override { return "ChatController"; }

    // The live chat, or nullptr.
    static ChatController* Instance();

    // Becomes the instance and registers with the network client when it exists.
    void Awake() override;
    void OnDestroy() override;

    // Appends an already localised text as a system line.
    void ShowSystemMessage(const std::string& text);
    // Whether the player is typing: the chat's input accepts input, or any text
    // field has the keyboard focus (readers of hotkeys ignore keys then).
    static bool IsTyping();
    void SetTyping(bool typing) { _isTyping = typing; }

    const std::vector<std::string>& SystemLines() const { return _systemLines; }

private:
    std::vector<std::string> _systemLines;
    bool _isTyping = false;
};

}  // namespace QELT::Hud
