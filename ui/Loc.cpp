#include "ui/Loc.h"

#include <optional>
#include <set>
#include <utility>

#include "engine/Localisation.h"
#include "engine/Log.h"

namespace QELT::UI {

namespace {

std::set<std::pair<std::string, std::string>>& Warned() {
    static std::set<std::pair<std::string, std::string>> warned;
    return warned;
}

std::string CurrentLocale() { return engine::Localisation::Instance().SelectedLocale(); }

// The raw text of the key in the selected locale's table, or nothing.
std::optional<std::string> Lookup(std::string_view key) {
    return engine::Localisation::Instance().Lookup(Loc::Table, key);
}

void WarnOnce(std::string_view key) {
    auto entry = std::make_pair(CurrentLocale(), std::string(key));
    if (!Warned().insert(entry).second) return;
    engine::Log::Warning("[Loc] Missing key '" + std::string(key) + "' in table UI (locale " + entry.first + ")");
}

std::optional<std::string> Resolve(std::string_view key, std::span<const engine::FormatArg> args) {
    std::optional<std::string> text = Lookup(key);
    if (!text || text->empty()) {
        WarnOnce(key);
        return std::nullopt;
    }
    if (args.empty()) return text;
    return engine::FormatArgs(*text, args, engine::Localisation::Instance().SelectedCulture());
}

}  // namespace

std::string Loc::L(std::string_view key) { return LArgs(key, {}); }

std::string Loc::LArgs(std::string_view key, std::span<const engine::FormatArg> args) {
    if (key.empty()) return std::string();
    std::optional<std::string> text = Resolve(key, args);
    return text ? *text : std::string(key);
}

std::string Loc::LOr(std::string_view key, std::string_view fallback) { return LOrArgs(key, fallback, {}); }

std::string Loc::LOrArgs(std::string_view key, std::string_view fallback, std::span<const engine::FormatArg> args) {
    if (key.empty()) return std::string(fallback);
    std::optional<std::string> text = Resolve(key, args);
    return text ? *text : std::string(fallback);
}

void Loc::ResetWarnings() { Warned().clear(); }

}  // namespace QELT::UI
