#pragma once
// Reads of the live chat for tests: the texts and entries a tab holds, oldest first.
#include <string>
#include <vector>

#include "hud/ChatController.h"

namespace QELT::Testing {

inline std::vector<Hud::ChatEntry> ChatEntries(const Hud::ChatController& chat, Hud::ChatTab tab = Hud::ChatTab::All) {
    const Hud::ChatQueue& queue = chat.History(tab);
    std::vector<Hud::ChatEntry> out;
    for (std::size_t i = 0; i < queue.Size(); ++i) out.push_back(queue[i]);
    return out;
}

// The texts of the System tab (system and feedback lines, whispers).
inline std::vector<std::string> SystemTexts(const Hud::ChatController& chat) {
    std::vector<std::string> out;
    for (const Hud::ChatEntry& e : ChatEntries(chat, Hud::ChatTab::System))
        if (e.Category == Network::Packets::ChatCategory::System) out.push_back(e.VisibleText);
    return out;
}

}  // namespace QELT::Testing
