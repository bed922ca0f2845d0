/*
 * Holds the user's settings in one static State that starts from its member initialisers; nothing
 * here reads or writes storage. Hiding battle participants and the marker pulse raise their events
 * straight from the setter, the four chat switches wait for Save, and the remaining setters just
 * store, so their readers have to ask again.
 */
#include "input/SettingsData.h"

#include <array>

namespace QELT::Input {

namespace {
struct State {
    bool hideBattleParticipants = false;
    bool showTooltips = true;
    int salvoCount = 1;
    bool extraVfx = true;
    bool aoiFog = true;
    bool shipBobbing = true;
    std::optional<std::string> language;
    engine::Event<> hideChanged;
    bool selfMarkerPulse = true;
    engine::Event<> pulseChanged;
    std::array<bool, 4> chat{true, true, true, true};       // global, faction, guild, ghost
    std::array<bool, 4> chatSaved{true, true, true, true};  // as at the previous save
    engine::Event<> chatVisibilityChanged;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

bool SettingsData::ChatShowGlobal() {
    return S().chat[0];
}
bool SettingsData::ChatShowFaction() {
    return S().chat[1];
}
bool SettingsData::ChatShowGuild() {
    return S().chat[2];
}
bool SettingsData::ChatGhostEnabled() {
    return S().chat[3];
}
void SettingsData::SetChatShowGlobal(bool on) {
    S().chat[0] = on;
}
void SettingsData::SetChatShowFaction(bool on) {
    S().chat[1] = on;
}
void SettingsData::SetChatShowGuild(bool on) {
    S().chat[2] = on;
}
void SettingsData::SetChatGhostEnabled(bool on) {
    S().chat[3] = on;
}
void SettingsData::Save() {
    // Compares all four switches with the last snapshot: turning guild chat off and on again
    // before Save raises nothing.
    if (S().chat == S().chatSaved) return;
    // The snapshot is taken before raising, so a listener that calls Save again returns at the
    // comparison instead of raising in a loop.
    S().chatSaved = S().chat;
    S().chatVisibilityChanged.Raise();
}
engine::Event<>& SettingsData::ChatVisibilityChanged() {
    return S().chatVisibilityChanged;
}

bool SettingsData::HideBattleParticipants() {
    return S().hideBattleParticipants;
}

void SettingsData::SetHideBattleParticipants(bool hide) {
    // Setting the present value raises nothing, so listeners hear of real changes only.
    if (S().hideBattleParticipants == hide) return;
    S().hideBattleParticipants = hide;
    S().hideChanged.Raise();
}

engine::Event<>& SettingsData::HideBattleParticipantsChanged() {
    return S().hideChanged;
}

bool SettingsData::ShowTooltips() {
    return S().showTooltips;
}

void SettingsData::SetShowTooltips(bool show) {
    S().showTooltips = show;
}

int SettingsData::SalvoCount() {
    return S().salvoCount;
}

void SettingsData::SetSalvoCount(int count) {
    // Stored as given: 0 or 50 comes back from SalvoCount unchanged, and limiting is left to the
    // reader.
    S().salvoCount = count;
}

bool SettingsData::ExtraVfxEnabled() {
    return S().extraVfx;
}

void SettingsData::SetExtraVfxEnabled(bool on) {
    S().extraVfx = on;
}

bool SettingsData::AoiFogEnabled() {
    return S().aoiFog;
}

void SettingsData::SetAoiFogEnabled(bool on) {
    S().aoiFog = on;
}

bool SettingsData::ShipBobbingEnabled() {
    return S().shipBobbing;
}

void SettingsData::SetShipBobbingEnabled(bool on) {
    S().shipBobbing = on;
}

// The reference is to the stored value and shows later SetLanguage calls; copy it to keep an old
// choice.
const std::optional<std::string>& SettingsData::Language() {
    return S().language;
}

void SettingsData::SetLanguage(std::optional<std::string> language) {
    S().language = std::move(language);
}

bool SettingsData::SelfMarkerPulse() {
    return S().selfMarkerPulse;
}

void SettingsData::SetSelfMarkerPulse(bool pulse) {
    if (S().selfMarkerPulse == pulse) return;
    S().selfMarkerPulse = pulse;
    S().pulseChanged.Raise();
}

engine::Event<>& SettingsData::SelfMarkerPulseChanged() {
    return S().pulseChanged;
}

void SettingsData::ResetForTests() {
    S().selfMarkerPulse = true;
    S().pulseChanged.Clear();
    S().hideBattleParticipants = false;
    S().language.reset();
    S().showTooltips = true;
    S().salvoCount = 1;
    S().extraVfx = true;
    S().aoiFog = true;
    S().shipBobbing = true;
    S().hideChanged.Clear();
    // Both arrays are reset together; otherwise the next Save could see a difference and raise the
    // event.
    S().chat = S().chatSaved = {true, true, true, true};
    S().chatVisibilityChanged.Clear();
}

}  // namespace QELT::Input
