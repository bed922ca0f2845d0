#pragma once
// The emote templates built in code: the wheel "UI/EmoteWheel" (ring, disc and
// rim, five slots, four separators, the half ring's marks, the hint), the popup
// over a ship, and the catalogue "EmoteDatabase".
namespace QELT::Guild {

class EmoteTemplates {
public:
    EmoteTemplates() = delete;
    // Registers each once.
    static void Register();
};

}  // namespace QELT::Guild
