/*
 * Keeps typed preference values in a mutex-guarded map and, for the file store, carries them to
 * and from a key-value file. The file store adds only loading and saving: Load parses entries into
 * a new map and hands it to Replace, and Save works from a Snapshot, so neither touches the map
 * directly. The mutex is not recursive, so code that holds it must not call another method that
 * locks. Preferences passes the process-wide store through ServiceInstance.
 */
#include "engine/Preferences.h"

#include <charconv>

#include "engine/KeyValueFile.h"
#include "engine/Log.h"
#include "engine/ServiceInstance.h"

namespace engine {

// --- MemoryPreferenceStore -------------------------------------------------------

int MemoryPreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(_mutex);
    // The map's std::less<> comparator lets find take the string_view as it is, without building a
    // std::string for each read.
    auto it = _values.find(key);
    return it != _values.end() && it->second.kind == Kind::Int ? it->second.i : defaultValue;
}

void MemoryPreferenceStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(_mutex);
    Value v;
    v.kind = Kind::Int;
    v.i = value;
    // Replaces the whole Value, so a key that held a float or string before becomes an int and
    // keeps nothing of its old content.
    _values.insert_or_assign(std::string(key), std::move(v));
}

float MemoryPreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    return it != _values.end() && it->second.kind == Kind::Float ? it->second.f : defaultValue;
}

void MemoryPreferenceStore::SetFloat(std::string_view key, float value) {
    std::lock_guard lock(_mutex);
    Value v;
    v.kind = Kind::Float;
    v.f = value;
    _values.insert_or_assign(std::string(key), std::move(v));
}

std::string MemoryPreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    // Returns a copy made under the lock, so the caller's string is unaffected by a later
    // SetString or DeleteKey.
    return it != _values.end() && it->second.kind == Kind::String ? it->second.s : std::string(defaultValue);
}

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(_mutex);
    Value v;
    v.kind = Kind::String;
    v.s = std::string(value);
    _values.insert_or_assign(std::string(key), std::move(v));
}

bool MemoryPreferenceStore::HasKey(std::string_view key) const {
    std::lock_guard lock(_mutex);
    return _values.find(key) != _values.end();
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (it != _values.end()) _values.erase(it);
}

void MemoryPreferenceStore::DeleteAll() {
    std::lock_guard lock(_mutex);
    _values.clear();
}

bool MemoryPreferenceStore::Save() {
    std::lock_guard lock(_mutex);
    ++_saveCount;
    return true;
}

int MemoryPreferenceStore::SaveCount() const {
    std::lock_guard lock(_mutex);
    return _saveCount;
}

std::vector<std::string> MemoryPreferenceStore::Keys() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    // The sorted result comes from std::map's iteration order; an unordered container would break
    // it.
    for (const auto& [k, v] : _values) keys.push_back(k);
    return keys;
}

size_t MemoryPreferenceStore::Size() const {
    std::lock_guard lock(_mutex);
    return _values.size();
}

MemoryPreferenceStore::Map MemoryPreferenceStore::Snapshot() const {
    std::lock_guard lock(_mutex);
    // A full copy, so that the caller can go on working with the values after the lock is
    // released.
    return _values;
}

void MemoryPreferenceStore::Replace(Map values) {
    std::lock_guard lock(_mutex);
    _values = std::move(values);
}

// --- FilePreferenceStore -----------------------------------------------------------

std::string FilePreferenceStore::DefaultPath() {
    std::string base = kvfile::ConfigHome();
    // With no configuration directory known, the path becomes relative to the working directory:
    // ./qelt/preferences.
    if (base.empty()) base = ".";
    return base + "/qelt/preferences";
}

FilePreferenceStore::FilePreferenceStore(std::string path) : _path(std::move(path)) {
    // Runs in the body because Load uses _path, _loaded and _damaged, which are all initialised by
    // then.
    Load();
}

void FilePreferenceStore::Load() {
    kvfile::LoadResult loaded = kvfile::Load(_path, kMagic, false);
    Map values;
    {
        for (auto& e : loaded.entries) {
            Value v;
            // The entry's type character is the Kind value itself, and Save writes it back the
            // same way, so the enum's characters are part of the file format.
            v.kind = static_cast<Kind>(e.type);
            const char* end = e.value.data() + e.value.size();
            if (v.kind == Kind::Int) {
                std::from_chars(e.value.data(), end, v.i);
            } else if (v.kind == Kind::Float) {
                // from_chars here and to_chars in Save both ignore the locale, so a decimal comma
                // in the user's settings cannot change how a float reads back.
                std::from_chars(e.value.data(), end, v.f);
            } else {
                v.s = std::move(e.value);
            }
            // emplace keeps the first entry if a key occurs twice in the file.
            values.emplace(std::move(e.key), std::move(v));
        }
    }
    _loaded = loaded.ok;
    if (!loaded.present) {
        Log::Warning("[Preferences] Starting with no saved preferences (" + _path + ": " + loaded.error + ").");
    } else if (!loaded.ok) {
        // Only a file that is there but faulty is marked, which Save later acts on. The message
        // counts the values that could be read, so this must come before values is moved away
        // below.
        _damaged.MarkWithWarning(_path, "[Preferences]", loaded.error, std::to_string(values.size()) + " values",
                                 "save");
    }
    Replace(std::move(values));
}

bool FilePreferenceStore::Save() {
    // The file is written from this copy with the lock released; a value set by another thread
    // after this point waits for the next Save.
    Map values = Snapshot();
    std::vector<kvfile::Entry> entries;
    entries.reserve(values.size());
    for (auto& [key, v] : values) {
        kvfile::Entry e;
        e.type = static_cast<char>(v.kind);
        e.key = key;
        if (v.kind == Kind::Int) {
            e.value = std::to_string(v.i);
        } else if (v.kind == Kind::Float) {
            char buf[32];
            // Gives the shortest text that reads back as the same float: 0.1f is written as 0.1.
            // That fits well within 32 characters.
            auto r = std::to_chars(buf, buf + sizeof buf, v.f);
            e.value.assign(buf, r.ptr);
        } else {
            e.value = std::move(v.s);
        }
        entries.push_back(std::move(e));
    }
    std::string error;
    // The order matters: if KeepAside fails, && skips the write, so the file at _path is not
    // replaced.
    bool ok = _damaged.KeepAside("[Preferences]", &error) &&
              kvfile::WriteFileAtomically(_path, kvfile::Serialize(kMagic, entries), &error);
    {
        std::lock_guard lock(_mutex);
        // Counts attempts, so a failed save raises it too.
        ++_saveCount;
    }
    if (!ok) Log::Warning("[Preferences] Could not save the preferences: " + error);
    return ok;
}

// --- Preferences -----------------------------------------------------------------

IPreferenceStore& Preferences::Instance() {
    return ServiceInstance<IPreferenceStore, FilePreferenceStore>::Get();
}

void Preferences::SetInstance(std::shared_ptr<IPreferenceStore> store) {
    ServiceInstance<IPreferenceStore, FilePreferenceStore>::Set(std::move(store));
}

void Preferences::ResetForTests() {
    ServiceInstance<IPreferenceStore, FilePreferenceStore>::ReplaceDefault(std::make_shared<MemoryPreferenceStore>());
}

}  // namespace engine
