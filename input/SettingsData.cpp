#include "input/SettingsData.h"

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
};
State& S() {
    static State state;
    return state;
}
}  // namespace

bool SettingsData::HideBattleParticipants() {
    return S().hideBattleParticipants;
}

void SettingsData::SetHideBattleParticipants(bool hide) {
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
}

}  // namespace QELT::Input
