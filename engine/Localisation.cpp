/*
 * Parses tab-separated string tables into a map of locale to table name to entries and answers
 * text lookups from it. Loading walks the locale folders, parses each table file and merges the
 * pairs into the table that TableFor finds or creates. Selecting a locale sets the culture as well
 * and then raises the change event, so a locale has to be loaded or added before it can be
 * selected. Lookups try each code from Chain in turn until a table holds the key, and the variant
 * with arguments then fills the placeholders using the selected culture.
 */
#include "engine/Localisation.h"

#include <algorithm>
#include <set>

#include "engine/KeyValueFile.h"
#include "engine/Log.h"

namespace engine {

namespace {

constexpr std::string_view kTableExtension = ".tsv";
// After this many bad lines in one file the rest are counted, not listed.
constexpr int kMaxLineWarnings = 20;

// The text after the key: escapes as in every table, and raw tabs kept as they are.
std::optional<std::string> UnescapeText(std::string_view text) {
    // Unescape refuses raw control bytes, so the text is cut at each raw tab, the pieces are
    // unescaped one by one, and the tabs are put back between them. One bad piece rejects the
    // whole text.
    std::string out;
    size_t start = 0;
    while (true) {
        size_t tab = text.find('\t', start);
        auto piece = kvfile::Unescape(text.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (!piece) return std::nullopt;
        out += *piece;
        if (tab == std::string_view::npos) return out;
        out.push_back('\t');
        start = tab + 1;
    }
}

}  // namespace

std::optional<std::string> StringTable::Get(std::string_view key) const {
    auto it = _entries.find(key);
    if (it == _entries.end()) return std::nullopt;
    return it->second;
}

Localisation& Localisation::Instance() {
    static Localisation instance;
    return instance;
}

std::vector<std::pair<std::string, std::string>> Localisation::ParseTable(std::string_view bytes,
                                                                          std::string_view source) {
    std::vector<std::pair<std::string, std::string>> entries;
    std::set<std::string, std::less<>> seen;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    int bad = 0;
    // Counts every bad line even when it is no longer listed: with 23 bad lines, 20 are logged
    // singly and the closing message reports 3 more.
    auto warn = [&](int line, const char* why) {
        ++bad;
        if (bad <= kMaxLineWarnings)
            Log::Warning("[Localisation] " + std::string(source) + " line " + std::to_string(line) + ": " + why +
                         "; line skipped.");
    };
    size_t pos = 0;
    int lineNumber = 0;
    while (pos < bytes.size()) {
        ++lineNumber;
        size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        // For a last line without a line feed, end is bytes.size(), so pos lands one past it and
        // the loop ends.
        pos = end + 1;
        // Has to come before the blank-line test, so that a CRLF blank line counts as empty; a
        // carriage return left in the text would fail as a raw control byte.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            warn(lineNumber, "no tab between key and text");
            continue;
        }
        std::string_view key = line.substr(0, tab);
        if (key.empty()) {
            warn(lineNumber, "empty key");
            continue;
        }
        // Unescaping happens after the split at the first raw tab, so an escaped tab inside a key
        // does not end the key.
        auto text = UnescapeText(line.substr(tab + 1));
        auto plainKey = kvfile::Unescape(key);
        if (!text || !plainKey) {
            warn(lineNumber, "bad escape or control character");
            continue;
        }
        // Compares unescaped keys, so two spellings of the same key count as duplicates. A line
        // rejected earlier does not reserve its key.
        if (!seen.insert(*plainKey).second) {
            warn(lineNumber, "key given twice (the first stays)");
            continue;
        }
        entries.emplace_back(std::move(*plainKey), std::move(*text));
    }
    if (bad > kMaxLineWarnings)
        Log::Warning("[Localisation] " + std::string(source) + ": " + std::to_string(bad - kMaxLineWarnings) +
                     " more bad lines skipped.");
    return entries;
}

int Localisation::LoadDirectory(const std::string& root) {
    if (!kvfile::IsFolder(root)) {
        Log::Warning("[Localisation] No string tables at " + root + ".");
        return 0;
    }
    int loaded = 0;
    for (const std::string& locale : kvfile::ListFolder(root)) {
        std::string folder = root + "/" + locale;
        if (!kvfile::IsFolder(folder)) continue;
        // Registered before any table is read, so a folder with no readable table still yields a
        // selectable locale.
        AddLocale(locale);
        for (const std::string& file : kvfile::ListFolder(folder)) {
            // The size test drops a file named just ".tsv", whose table name would be empty, and
            // keeps the subtraction from wrapping. The match is case-sensitive: "Menu.tsv" gives
            // table "Menu", "Menu.TSV" is skipped.
            if (file.size() <= kTableExtension.size() ||
                file.compare(file.size() - kTableExtension.size(), kTableExtension.size(), kTableExtension) != 0)
                continue;
            std::string table = file.substr(0, file.size() - kTableExtension.size());
            if (LoadTableFile(locale, table, folder + "/" + file)) ++loaded;
        }
    }
    return loaded;
}

bool Localisation::LoadTableFile(std::string_view locale, std::string_view table, const std::string& path) {
    kvfile::ReadResult read = kvfile::ReadFile(path, false);
    if (read.status != kvfile::ReadStatus::Ok) {
        Log::Warning("[Localisation] Cannot read " + path + ": " +
                     (read.status == kvfile::ReadStatus::Missing ? std::string("no such file") : read.error));
        return false;
    }
    // Reached only after a successful read, so an unreadable file creates no table, while an empty
    // file creates an empty one.
    StringTable& t = TableFor(locale, table);
    // Set replaces, so across files loaded into one table the later text wins, although within a
    // single file the first does.
    for (auto& [key, text] : ParseTable(read.bytes, path)) t.Set(std::move(key), std::move(text));
    return true;
}

// Creates the locale and the table when absent. Map nodes do not move, so the reference stays
// valid as more tables are added, until Clear.
StringTable& Localisation::TableFor(std::string_view locale, std::string_view table) {
    auto& tables = _locales[std::string(locale)];
    auto it = tables.find(table);
    if (it == tables.end())
        it = tables.emplace(std::string(table), StringTable(std::string(locale), std::string(table))).first;
    return it->second;
}

void Localisation::AddEntry(std::string_view locale, std::string_view table, std::string_view key,
                            std::string_view text) {
    TableFor(locale, table).Set(std::string(key), std::string(text));
}

void Localisation::AddLocale(std::string_view locale) {
    if (_locales.find(locale) == _locales.end())
        _locales.emplace(std::string(locale), decltype(_locales)::mapped_type{});
}

// Keeps the fallback locale and the event's handlers. Pointers obtained from GetTable dangle
// afterwards.
void Localisation::Clear() {
    _locales.clear();
    _selected.clear();
    _culture = Culture::Invariant();
}

std::vector<std::string> Localisation::AvailableLocales() const {
    std::vector<std::string> codes;
    for (const auto& [code, tables] : _locales) codes.push_back(code);
    return codes;
}

bool Localisation::HasLocale(std::string_view locale) const {
    return _locales.find(locale) != _locales.end();
}

bool Localisation::SetSelectedLocale(std::string_view locale) {
    if (!HasLocale(locale)) return false;
    // Selecting the current locale again succeeds without raising the event.
    if (_selected == locale) return true;
    _selected = std::string(locale);
    // Selection and culture are both updated before the event, so handlers that look up text
    // already get the new locale.
    _culture = Culture::ForLocale(_selected);
    std::string code = _selected;  // handlers may select again
    OnLocaleChanged.Raise(code);
    return true;
}

const StringTable* Localisation::GetTable(std::string_view table) const {
    if (_selected.empty()) return nullptr;
    return GetTable(table, _selected);
}

const StringTable* Localisation::GetTable(std::string_view table, std::string_view locale) const {
    auto l = _locales.find(locale);
    if (l == _locales.end()) return nullptr;
    auto t = l->second.find(table);
    return t == l->second.end() ? nullptr : &t->second;
}

// Lists codes in lookup order without blanks or repeats. Selected "pt-BR" with fallback "en" gives
// "pt-BR", "pt", "en"; selected "en-GB" gives "en-GB", "en". With nothing selected only the
// fallback remains.
std::vector<std::string> Localisation::Chain() const {
    std::vector<std::string> chain;
    auto add = [&](std::string code) {
        if (!code.empty() && std::find(chain.begin(), chain.end(), code) == chain.end())
            chain.push_back(std::move(code));
    };
    add(_selected);
    add(_selected.substr(0, _selected.find_first_of("-_")));
    add(_fallback);
    return chain;
}

std::optional<std::string> Localisation::Lookup(std::string_view table, std::string_view key) const {
    for (const std::string& code : Chain()) {
        if (const StringTable* t = GetTable(table, code)) {
            // An entry with empty text counts as found and ends the search; only a missing key
            // moves on to the next locale.
            if (auto text = t->Get(key)) return text;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Localisation::Lookup(std::string_view table, std::string_view key,
                                                std::span<const FormatArg> args) const {
    auto text = Lookup(table, key);
    if (!text) return std::nullopt;
    // The selected culture applies even when the text came from the fallback locale, so number
    // style and language can differ.
    auto formatted = TryFormatArgs(*text, args, _culture);
    return formatted ? std::move(*formatted) : std::string();
}

}  // namespace engine
