/*
 * Resolves text keys and reports misses without flooding the log. The L and LOr forms end in
 * TryResolve, which turns a missing entry, an empty text or a standard exception into no value;
 * the caller then substitutes the key or the fallback. Each miss except an empty key goes through
 * WarnOnce, which shares a bounded set and an overflow counter across the program. Start loads the
 * tables before it picks a locale, since that choice depends on which tables exist. The shared
 * state has no locking here.
 */
#include "ui/Loc.h"

#include <cctype>
#include <cstdlib>
#include <exception>
#include <set>
#include <typeinfo>

#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/LogThrottle.h"
#include "engine/ui/Utf8.h"

namespace QELT::UI {

namespace {

// Entries have the form "locale/cut key", so the same key missing in two locales is warned twice.
// The transparent comparator lets the set be searched without building a string.
std::set<std::string, std::less<>>& Warned() {
    static std::set<std::string, std::less<>> warned;
    return warned;
}

// Misses past the full list of warned keys.
engine::LogThrottle& Overflow() {
    static engine::LogThrottle overflow;
    return overflow;
}

std::string LocaleCode() {
    const std::string& code = engine::Localisation::Instance().SelectedLocale();
    return code.empty() ? std::string("?") : code;
}

// Logs a miss the first time its locale and cut key are seen. The reason isn't part of the entry,
// so a key that later fails for another reason stays quiet. Two long keys with the same first 80
// code points also count as one.
void WarnOnce(std::string_view key, std::string_view reason) {
    const std::string locale = LocaleCode();
    // Keys come from the server too: both the list and the line hold a cut key.
    const std::string_view cut = key.substr(0, engine::ui::utf8::ByteOffset(key, Loc::MaxLoggedKeyLength));
    std::string line = "[Loc] '" + engine::LogSafeText(cut) + (cut.size() < key.size() ? "...' (" : "' (") +
                       engine::LogSafeText(locale) + "): " + engine::LogSafeText(reason);
    // The entry holds the raw cut key; only the log line needs the log-safe form.
    std::string entry = locale + "/" + std::string(cut);
    auto& warned = Warned();
    if (warned.contains(entry)) return;
    if (warned.size() < Loc::MaxWarnedKeys) {
        warned.insert(std::move(entry));
        engine::Log::Warning(line);
        return;
    }
    // Past the limit keys are no longer remembered, so repeated misses of one key each count, and
    // the throttle decides which are logged.
    if (!Overflow().Count()) return;
    engine::Log::Warning(line + " (" + std::to_string(Overflow().Total()) + " misses past the first " +
                         std::to_string(Loc::MaxWarnedKeys) + " keys)");
}

// The short name of an exception's type ("std::out_of_range" -> "out_of_range").
std::string ShortTypeName(const std::exception& e) {
    std::string name = typeid(e).name();
    while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.front()))) name.erase(name.begin());
    const size_t colon = name.rfind(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

bool HasTable(std::string_view locale) {
    return engine::Localisation::Instance().GetTable(Loc::Table, locale) != nullptr;
}

}  // namespace

// Gives the formatted text or nothing. An empty key returns at once without a warning, since there
// would be no key to name.
std::optional<std::string> Loc::TryResolve(std::string_view key, std::span<const engine::FormatArg> args) {
    if (key.empty()) return std::nullopt;
    try {
        const engine::Localisation& service = engine::Localisation::Instance();
        const engine::StringTable* table = service.GetTable(Table);
        // Asked first so that a missing entry gets its own reason. Without a table the check is
        // skipped and Lookup decides the result.
        if (table && !table->HasEntry(key)) {
            WarnOnce(key, MissingEntryReason);
            return std::nullopt;
        }
        std::optional<std::string> text = service.Lookup(Table, key, args);
        // An entry that formats to an empty text counts as a miss, so a caller with a fallback
        // shows that instead of a blank.
        if (!text || text->empty()) {
            WarnOnce(key, EmptyResultReason);
            return std::nullopt;
        }
        return text;
    } catch (const std::exception& e) {
        // Formatting errors end here too, so a bad placeholder costs one text and not the caller.
        WarnOnce(key, ShortTypeName(e) + ": " + e.what());
        return std::nullopt;
    }
}

std::string Loc::L(std::string_view key) {
    return LArgs(key, {});
}

std::string Loc::LArgs(std::string_view key, std::span<const engine::FormatArg> args) {
    std::optional<std::string> text = TryResolve(key, args);
    return text ? *text : std::string(key);
}

std::string Loc::LOr(std::string_view key, std::string_view fallback) {
    return LOrArgs(key, fallback, {});
}

std::string Loc::LOrArgs(std::string_view key, std::string_view fallback, std::span<const engine::FormatArg> args) {
    std::optional<std::string> text = TryResolve(key, args);
    return text ? *text : std::string(fallback);
}

// The first candidate that has a table wins: with tables for en and pl, a chosen "de" and system
// language "pl" give "pl". English is returned without checking for its table.
std::string Loc::StartingLocale(const std::optional<std::string>& chosen, std::string_view systemLanguage) {
    if (chosen && !chosen->empty() && HasTable(*chosen)) return *chosen;
    if (!systemLanguage.empty() && HasTable(systemLanguage)) return std::string(systemLanguage);
    return "en";
}

std::string Loc::Start(const std::string& root, const std::optional<std::string>& chosen,
                       std::string_view systemLanguage) {
    engine::Localisation& service = engine::Localisation::Instance();
    // Must come before StartingLocale, which finds a table only once it is loaded.
    service.LoadDirectory(root);
    service.SetFallbackLocale("en");
    const std::string locale = StartingLocale(chosen, systemLanguage);
    // A failed selection is only logged, and the locale code is returned all the same.
    if (!service.SetSelectedLocale(locale))
        engine::Log::Warning("[Loc] No string tables for '" + locale + "' - texts show their keys");
    return locale;
}

// Clears the set and the overflow counter together, so the first miss afterwards is logged again.
void Loc::ResetWarnings() {
    Warned().clear();
    Overflow().Reset();
}

std::size_t Loc::WarnedKeyCount() {
    return Warned().size();
}

}  // namespace QELT::UI
