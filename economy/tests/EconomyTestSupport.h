#pragma once
// String tables for the economy windows' tests: every key the windows use
// shows as "key[arg0|arg1|...]" in the locales "en" (decimal point) and "pl"
// (decimal comma), so that a test reads both which text was chosen and how
// its numbers were written.
#include <string>
#include <string_view>

#include "engine/Localisation.h"

namespace QELT::Economy::Testing {

// Adds an echoing entry for key with count placeholders in both locales.
inline void Echo(std::string_view key, int count) {
    std::string text(key);
    if (count > 0) {
        text += "[";
        for (int i = 0; i < count; ++i) text += (i ? "|{" : "{") + std::to_string(i) + "}";
        text += "]";
    }
    for (const char* locale : {"en", "pl"}) engine::Localisation::Instance().AddEntry(locale, "UI", key, text);
}

inline void SelectLocale(std::string_view locale) {
    engine::Localisation::Instance().SetSelectedLocale(locale);
}

inline void ClearTables() {
    engine::Localisation::Instance().Clear();
}

}  // namespace QELT::Economy::Testing
