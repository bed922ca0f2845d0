#pragma once
// Display text of a text key from the "UI" string table of the selected locale.
//
// Lookups never throw and never give nothing useful: on a miss L gives the key,
// LOr the fallback. Each miss is warned once per locale and key as
// "[Loc] 'key' (locale): reason", the locale "?" when none is selected, the
// key log-safe and cut (see MaxWarnedKeys).
//
// String tables: assets/Localization/<locale>/UI.tsv (en and pl), one line per
// key: the key, a tab, the text, placeholders {0}, {1} by position (see
// engine/Localisation.h for escapes). Every key that code passes here needs a
// text in both files: ui/tests/StringTableTests.cpp scans the sources for them.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Format.h"

namespace QELT::UI {

class Loc {
public:
    static constexpr std::string_view Table = "UI";
    static constexpr std::string_view MissingEntryReason = "brak wpisu w tabeli";
    static constexpr std::string_view EmptyResultReason = "pusty wynik (zły placeholder albo pusty wpis)";

    // The key's text; the key itself when it has no entry, resolves to an empty
    // text or the lookup fails (warned once per locale and key); "" for an empty key.
    static std::string L(std::string_view key);
    template <typename... Args>
    static std::string L(std::string_view key, const Args&... args) {
        const engine::FormatArg list[] = {engine::FormatArg(args)...};
        return LArgs(key, list);
    }
    // As L, but the fallback instead of the key when the lookup fails.
    static std::string LOr(std::string_view key, std::string_view fallback);
    template <typename... Args>
    static std::string LOr(std::string_view key, std::string_view fallback, const Args&... args) {
        const engine::FormatArg list[] = {engine::FormatArg(args)...};
        return LOrArgs(key, fallback, list);
    }

    static std::string LArgs(std::string_view key, std::span<const engine::FormatArg> args);
    static std::string LOrArgs(std::string_view key, std::string_view fallback,
                               std::span<const engine::FormatArg> args);
    // The text or nothing: the form under L and LOr (a fallback that may be null).
    static std::optional<std::string> TryResolve(std::string_view key, std::span<const engine::FormatArg> args);

    // Loads the string tables under root (<root>/<locale>/UI.tsv) and selects the
    // starting locale: the chosen language when it has a table, else the system
    // language when it has one, else English. Returns the selected code.
    static std::string Start(const std::string& root, const std::optional<std::string>& chosen,
                             std::string_view systemLanguage);
    // The locale the client starts in among the available ones (same rule as Start).
    static std::string StartingLocale(const std::optional<std::string>& chosen, std::string_view systemLanguage);

    // Forgets which misses were already warned (tests).
    static void ResetWarnings();

    // Keys arrive from the server as well, so the list of warned keys is
    // bounded: past it, misses are warned at the 1st, 2nd, 4th ... one. A key is
    // cut to MaxLoggedKeyLength code points in the log and in the list.
    static constexpr std::size_t MaxWarnedKeys = 512;
    static constexpr std::size_t MaxLoggedKeyLength = 80;
    static std::size_t WarnedKeyCount();
};

}  // namespace QELT::UI
