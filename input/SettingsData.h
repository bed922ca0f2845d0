#pragma once
// The user's preferences (only what the network session reads so far).
#include <optional>
#include <string>

#include "engine/Event.h"

namespace QELT::Input {

class SettingsData {
public:
    // Whether other battle participants are hidden (sent to the server).
    static bool HideBattleParticipants();
    // Sets it and raises HideBattleParticipantsChanged when it changes.
    static void SetHideBattleParticipants(bool hide);
    static engine::Event<>& HideBattleParticipantsChanged();

    // Whether controls show tooltips ("Sett_ShowTooltips", on by default).
    static bool ShowTooltips();
    static void SetShowTooltips(bool show);

    // The salvo setting: how many balls a ship fires per hit (the ship limits it to 1..6).
    static int SalvoCount();
    static void SetSalvoCount(int count);
    // Extra effects such as wakes, frost flakes and sink foam ("Sett_ExtraVfx", on by default).
    static bool ExtraVfxEnabled();
    static void SetExtraVfxEnabled(bool on);
    // The area-of-interest fog ("Sett_AoiFog", on by default).
    static bool AoiFogEnabled();
    static void SetAoiFogEnabled(bool on);
    // Hull bobbing poses (on by default).
    static bool ShipBobbingEnabled();
    static void SetShipBobbingEnabled(bool on);

    // The selected language code, or none.
    static const std::optional<std::string>& Language();
    static void SetLanguage(std::optional<std::string> language);

    // Whether the own ship's ring pulses (on by default); SelfMarkerPulseChanged
    // is raised when it changes.
    static bool SelfMarkerPulse();
    static void SetSelfMarkerPulse(bool pulse);
    static engine::Event<>& SelfMarkerPulseChanged();

    // The chat's channel and ghost-line switches ("Sett_ChatShowGlobal",
    // "Sett_ChatShowFaction", "Sett_ChatShowGuild", "Sett_ChatGhost"), each on by
    // default. Save raises ChatVisibilityChanged when any of the four differs
    // from the values at the previous save.
    static bool ChatShowGlobal();
    static bool ChatShowFaction();
    static bool ChatShowGuild();
    static bool ChatGhostEnabled();
    static void SetChatShowGlobal(bool on);
    static void SetChatShowFaction(bool on);
    static void SetChatShowGuild(bool on);
    static void SetChatGhostEnabled(bool on);
    static void Save();
    static engine::Event<>& ChatVisibilityChanged();

    // Back to the defaults, subscribers dropped (tests).
    static void ResetForTests();
};

}  // namespace QELT::Input
