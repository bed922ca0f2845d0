#pragma once
// Localisation: string tables per locale, the selected locale and its culture,
// a locale-changed event, and lookup with positional arguments.
//
// Files: <root>/<locale>/<Table>.tsv, UTF-8 (an initial byte-order mark is
// skipped), one entry per line as key, a tab, then the text. The text may use
// the escapes \n, \t, \r, \\ and \xHH (a raw tab in the text is kept as it
// is; other raw control bytes are not allowed); lines that are blank or start with '#'
// are skipped. A line without a tab, with an empty key, with a bad escape, or
// repeating a key already given is skipped with a warning (the first entry
// stays). The game's tables live under assets/Localization/.
//
// Lookups go from the selected locale to its language ("pt-BR" -> "pt"), then
// to the fallback locale ("en" unless set). Main thread only.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Event.h"
#include "engine/Format.h"

namespace engine {

class StringTable {
public:
    StringTable() = default;
    StringTable(std::string locale, std::string name) : _locale(std::move(locale)), _name(std::move(name)) {}

    const std::string& Locale() const { return _locale; }
    const std::string& Name() const { return _name; }
    bool HasEntry(std::string_view key) const { return _entries.find(key) != _entries.end(); }
    // The raw text of a key (placeholders unfilled).
    std::optional<std::string> Get(std::string_view key) const;
    void Set(std::string key, std::string text) { _entries.insert_or_assign(std::move(key), std::move(text)); }
    size_t Size() const { return _entries.size(); }

private:
    std::string _locale;
    std::string _name;
    std::map<std::string, std::string, std::less<>> _entries;
};

class Localisation {
public:
    Localisation() = default;
    Localisation(const Localisation&) = delete;
    Localisation& operator=(const Localisation&) = delete;

    // The process-wide service.
    static Localisation& Instance();

    // Pure parse of a table file's bytes into (key, text) pairs in file order;
    // bad lines are skipped with a warning naming source and line number.
    static std::vector<std::pair<std::string, std::string>> ParseTable(std::string_view bytes, std::string_view source);

    // Loads every <root>/<locale>/<Table>.tsv; returns the number of tables
    // read. A missing root loads nothing with a warning.
    int LoadDirectory(const std::string& root);
    // Loads one file as the given table of the given locale (merged into a
    // table already there); false with a warning when it cannot be read.
    bool LoadTableFile(std::string_view locale, std::string_view table, const std::string& path);
    // Adds or replaces one entry (tests, built-in texts); makes the locale available.
    void AddEntry(std::string_view locale, std::string_view table, std::string_view key, std::string_view text);
    // Makes a locale available without entries.
    void AddLocale(std::string_view locale);
    // Forgets every table and locale and the selection (no event is raised).
    void Clear();

    // Locale codes with at least an empty set of tables, sorted.
    std::vector<std::string> AvailableLocales() const;
    bool HasLocale(std::string_view locale) const;

    // Selects an available locale; false (and no change) for an unknown one.
    // Raises OnLocaleChanged with the new code when the selection changes.
    bool SetSelectedLocale(std::string_view locale);
    bool HasSelectedLocale() const { return !_selected.empty(); }
    // "" when none is selected.
    const std::string& SelectedLocale() const { return _selected; }
    // The selected locale's culture; the invariant culture when none is selected.
    const Culture& SelectedCulture() const { return _culture; }

    void SetFallbackLocale(std::string_view locale) { _fallback = std::string(locale); }
    const std::string& FallbackLocale() const { return _fallback; }

    Event<const std::string&> OnLocaleChanged;

    // The table of the selected locale (or of a given locale); nullptr when not loaded.
    const StringTable* GetTable(std::string_view table) const;
    const StringTable* GetTable(std::string_view table, std::string_view locale) const;

    // The text of a key along the fallback chain; nullopt when no locale of the
    // chain has it.
    std::optional<std::string> Lookup(std::string_view table, std::string_view key) const;
    // The text with its placeholders filled from args, numbers in the selected
    // culture. nullopt when no entry exists; the empty text when the entry's
    // placeholders do not fit the arguments (a bad placeholder or an index
    // with no argument).
    std::optional<std::string> Lookup(std::string_view table, std::string_view key,
                                      std::span<const FormatArg> args) const;

    template <typename... Args>
    std::optional<std::string> LookupFormat(std::string_view table, std::string_view key, const Args&... args) const {
        const FormatArg list[] = {FormatArg(args)..., FormatArg()};
        return Lookup(table, key, std::span<const FormatArg>(list, sizeof...(Args)));
    }

private:
    std::vector<std::string> Chain() const;
    StringTable& TableFor(std::string_view locale, std::string_view table);

    // locale -> table name -> table
    std::map<std::string, std::map<std::string, StringTable, std::less<>>, std::less<>> _locales;
    std::string _selected;
    Culture _culture;
    std::string _fallback = "en";
};

}  // namespace engine
