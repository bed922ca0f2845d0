/*
 * Turns the bank's text into entries and music clips, and answers lookups by sound id. Parse cuts
 * the text into lines and words, checks each record with the small readers and stores it only when
 * the whole line is good, so one bad line costs no other. Clips come from the maker passed in;
 * their names and lengths are checked here first. Get relies on an index that it builds itself
 * from the stored entries.
 */
#include "input/audio/SfxBank.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace QELT::Audio {

// The returned pointer points into _entries, so adding or removing entries can leave it dangling;
// look the id up again after an edit.
const SfxBank::Entry* SfxBank::Get(SfxId id) const {
    if (!_indexBuilt) {
        int size = 0;
        for (const Entry& e : _entries) size = std::max(size, static_cast<int>(e.id) + 1);
        // Slots start at -1 so that gaps between ids read as missing: entries with ids 1 and 5
        // give six slots, of which 0, 2, 3 and 4 stay -1.
        _index.assign(static_cast<size_t>(std::max(size, 0)), -1);
        for (size_t i = 0; i < _entries.size(); ++i) {
            const int key = static_cast<int>(_entries[i].id);
            // A negative id has no slot, so its entry is stored but can't be found by Get.
            if (key >= 0) _index[static_cast<size_t>(key)] = static_cast<int>(i);
        }
        _indexBuilt = true;
    }
    const int key = static_cast<int>(id);
    if (key < 0 || key >= static_cast<int>(_index.size())) return nullptr;
    const int at = _index[static_cast<size_t>(key)];
    return at < 0 ? nullptr : &_entries[static_cast<size_t>(at)];
}

namespace {

// The words are views into the line, valid only while the text behind them lives. '\r' counts as a
// separator, so files with Windows line ends parse the same.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // Trailing blanks leave i equal to start at the end of the line; without this test they
        // would add an empty word and upset the word counts in Parse.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool ReadFloat(std::string_view text, float& out) {
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "0.5x" fails. from_chars also accepts "inf" and "nan",
    // which isfinite turns away. out is untouched on failure.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

bool ReadInt(std::string_view text, int& out) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

// Matches the exact, case-sensitive name by trying each value from 0 up, so the categories must
// stay numbered without gaps.
std::optional<AudioCategory> ParseCategory(std::string_view name) {
    for (int c = 0; c < AudioCategoryCount; ++c) {
        if (EnumName(static_cast<AudioCategory>(c)) == name) return static_cast<AudioCategory>(c);
    }
    return std::nullopt;
}

// "a:0.5,b:1.2"; false on a malformed item or a length that is not positive.
bool ReadClips(std::string_view list, const SfxBank::ClipMaker& make, std::vector<ClipRef>& out) {
    size_t start = 0;
    // The <= lets an empty item after the last comma be seen and refused: "a:0.5," has size 6, the
    // second round starts at 6, finds no colon and fails. An empty list fails the same way.
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string_view::npos) comma = list.size();
        const std::string_view item = list.substr(start, comma - start);
        // The last colon splits the item, so a name may itself hold colons: "a:b:0.5" is the name
        // "a:b" with 0.5 seconds.
        const size_t colon = item.rfind(':');
        float seconds = 0.0f;
        if (colon == std::string_view::npos || colon == 0 || !ReadFloat(item.substr(colon + 1), seconds) ||
            !(seconds > 0.0f) || seconds > 600.0f)
            return false;
        // Without a maker, or when it returns null, the item is still valid but adds no clip, so a
        // good line can end with an empty list.
        ClipRef clip = make ? make(std::string(item.substr(0, colon)), seconds) : nullptr;
        if (clip) out.push_back(std::move(clip));
        start = comma + 1;
    }
    return true;
}

}  // namespace

SfxBank SfxBank::Parse(std::string_view text, const ClipMaker& makeClip, std::vector<std::string>* problems) {
    SfxBank bank;
    int number = 0;
    auto problem = [&](std::string what) {
        if (problems) problems->push_back("line " + std::to_string(number) + ": " + std::move(what));
    };
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Blank and comment lines are counted too, so a reported number matches the one an editor
        // shows.
        ++number;
        // The cut falls at the first '#' anywhere in the line, so a clip name can't contain one.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string_view> words = Words(line);
        if (words.empty()) continue;
        if (words[0] == "entry") {
            if (words.size() < 3) {
                problem("an entry needs an id and a category");
                continue;
            }
            const std::optional<SfxId> id = ParseSfxId(words[1]);
            const std::optional<AudioCategory> category = ParseCategory(words[2]);
            if (!id || !category) {
                problem("unknown sound id or category");
                continue;
            }
            Entry entry;
            entry.id = *id;
            entry.category = *category;
            bool ok = true;
            // The loop stops at the first bad field, so an entry gives at most one problem. A
            // repeated number field overwrites the earlier one, while a repeated clips field
            // appends.
            for (size_t w = 3; w < words.size() && ok; ++w) {
                const size_t eq = words[w].find('=');
                const std::string_view key = words[w].substr(0, eq);
                // A word without '=' becomes a key with an empty value, which then fails in the
                // reader for that key.
                const std::string_view value = eq == std::string_view::npos ? std::string_view() : words[w].substr(eq + 1);
                int flag = 0;
                if (key == "volume") {
                    // The reader writes straight into the entry before the range is checked; that
                    // does no harm, as a failed entry is dropped whole.
                    ok = ReadFloat(value, entry.volume) && entry.volume >= 0.0f && entry.volume <= 1.0f;
                } else if (key == "positional") {
                    ok = ReadInt(value, flag) && (flag == 0 || flag == 1);
                    entry.positional = flag == 1;
                } else if (key == "maxVoices") {
                    ok = ReadInt(value, entry.maxVoices) && entry.maxVoices >= 1;
                } else if (key == "mergeMs") {
                    ok = ReadInt(value, entry.mergeMs) && entry.mergeMs >= 0;
                } else if (key == "pitchJitter") {
                    ok = ReadFloat(value, entry.pitchJitter) && entry.pitchJitter >= 0.0f && entry.pitchJitter < 1.0f;
                } else if (key == "clips") {
                    ok = ReadClips(value, makeClip, entry.clips);
                } else {
                    ok = false;
                }
            }
            if (!ok) {
                problem("bad field in the entry of " + std::string(words[1]));
                continue;
            }
            bank._entries.push_back(std::move(entry));
        } else if (words[0] == "music" && words.size() == 3) {
            std::vector<ClipRef> clips;
            if (!ReadClips(words[2], makeClip, clips)) {
                problem("bad music clip list");
                continue;
            }
            const std::string_view track = words[1];
            // Copied before the list is moved from below. Only Sea keeps the whole list; the other
            // tracks take the first clip, or null if none was made.
            ClipRef first = clips.empty() ? nullptr : clips.front();
            if (track == "Sea") {
                bank.musicSea = std::move(clips);
            } else if (track == "Login") {
                bank.musicLogin = first;
            } else if (track == "Port") {
                bank.musicPort = first;
            } else if (track == "Combat") {
                bank.musicCombat = first;
            } else if (track == "IslandBattle") {
                bank.musicIslandBattle = first;
            } else if (track == "Event") {
                bank.musicEvent = first;
            } else {
                problem("unknown music track");
            }
        } else if (words[0] == "musicVolume" && words.size() == 2) {
            // Read into a local first, so a bad line leaves the volume set so far in place.
            float volume = 0.0f;
            if (!ReadFloat(words[1], volume) || volume < 0.0f || volume > 1.0f) {
                problem("bad music volume");
                continue;
            }
            bank.musicVolume = volume;
        } else {
            // A music or musicVolume line with the wrong number of words also ends here.
            problem("not an entry, music or musicVolume line");
        }
    }
    return bank;
}

}  // namespace QELT::Audio
