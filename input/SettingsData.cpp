#include "input/SettingsData.h"

namespace QELT::Input {

namespace {
struct State {
    bool hideBattleParticipants = false;
    bool showTooltips = true;
    std::optional<std::string> language;
    engine::Event<> hideChanged;
    bool shipBobbing = true;
    bool extraVfx = true;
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

const std::optional<std::string>& SettingsData::Language() {
    return S().language;
}

void SettingsData::SetLanguage(std::optional<std::string> language) {
    S().language = std::move(language);
}

bool SettingsData::ShipBobbingEnabled() {
    return S().shipBobbing;
}

void SettingsData::SetShipBobbingEnabled(bool enabled) {
    S().shipBobbing = enabled;
}

bool SettingsData::ExtraVfxEnabled() {
    return S().extraVfx;
}

void SettingsData::SetExtraVfxEnabled(bool enabled) {
    S().extraVfx = enabled;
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
    S().shipBobbing = true;
    S().extraVfx = true;
    S().selfMarkerPulse = true;
    S().pulseChanged.Clear();
    S().hideBattleParticipants = false;
    S().language.reset();
    S().showTooltips = true;
    S().hideChanged.Clear();
}

}  // namespace QELT::Input
