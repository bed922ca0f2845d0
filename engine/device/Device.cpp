/*
 * Holds the device facts as one process-wide record, created on first use and reached by every
 * accessor through State(). Setters overwrite single fields and getters return what was last set,
 * or the defaults. Language detection runs from the environment through LanguageOfLocale into the
 * same record.
 */
#include "engine/device/Device.h"

#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

struct DeviceState {
    bool mobile = false;
    std::string language = "en";
    float batteryLevel = -1.0f;
    BatteryStatus batteryStatus = BatteryStatus::Unknown;
};

DeviceState& State() {
    static DeviceState* state = new DeviceState();  // read until process exit
    return *state;
}

// Plain range checks keep the answer independent of the C locale and well defined for negative
// char values.
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

bool Device::IsMobile() {
    return State().mobile;
}
void Device::SetMobile(bool mobile) {
    State().mobile = mobile;
}

const std::string& Device::SystemLanguage() {
    return State().language;
}
void Device::SetSystemLanguage(std::string code) {
    State().language = std::move(code);
}

std::string Device::LanguageOfLocale(std::string_view locale) {
    size_t letters = 0;
    while (letters < locale.size() && IsAsciiLetter(locale[letters])) ++letters;
    if (letters < 2 || letters > 3) return {};
    if (letters < locale.size()) {
        const char next = locale[letters];
        // "pl_PL.UTF-8" stops after 2 letters at '_' and passes; "de1" stops at '1' and gives "".
        if (next != '_' && next != '-' && next != '.' && next != '@') return {};
    }
    std::string code(locale.substr(0, letters));
    for (char& c : code) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // "C" is one letter; "POSIX" five: neither is a language.
    return code;
}

void Device::DetectSystemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first non-empty variable decides even if it names no language: LC_ALL=C with
        // LANG=pl_PL gives "", not "pl".
        if (value && *value) {
            SetSystemLanguage(LanguageOfLocale(value));
            return;
        }
    }
    SetSystemLanguage({});
}

float Device::BatteryLevel() {
    return State().batteryLevel;
}
BatteryStatus Device::GetBatteryStatus() {
    return State().batteryStatus;
}

void Device::SetBattery(float level, BatteryStatus status) {
    DeviceState& st = State();
    // Finiteness is tested first because NaN would fail both range comparisons and be stored;
    // infinity becomes -1, not 1.
    if (!std::isfinite(level) || level < 0.0f)
        level = -1.0f;
    else if (level > 1.0f)
        level = 1.0f;
    st.batteryLevel = level;
    st.batteryStatus = status;
}

void Device::ResetForTests() {
    State() = DeviceState();
}

}  // namespace engine
