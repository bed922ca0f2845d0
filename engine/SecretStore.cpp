/*
 * Keeps secrets as a map from key to text, held in memory alone or backed by a file. The
 * file-backed store reads its file once, while it is constructed, and answers reads from the map
 * after that. A change is made on a copy of the map, written out as a whole file, and swapped in
 * only once the write succeeded, so a failed write leaves the old values readable. A mutex in each
 * store guards its map and stays locked during the file write, so readers wait for it.
 */
#include "engine/SecretStore.h"

#include <vector>

#include "engine/KeyValueFile.h"
#include "engine/Log.h"
#include "engine/ServiceInstance.h"

namespace engine {

// --- MemorySecretStore -------------------------------------------------------------

bool MemorySecretStore::Write(std::string_view key, std::string_view text) {
    std::lock_guard lock(_mutex);
    // A simulated failure returns before the map or the counter is touched, so the old value
    // stays.
    if (_failWrites) return false;
    _values.insert_or_assign(std::string(key), std::string(text));
    ++_writeCount;
    return true;
}

std::optional<std::string> MemorySecretStore::Read(std::string_view key) const {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

// Unaffected by SetFailWrites, and not counted in WriteCount.
bool MemorySecretStore::Delete(std::string_view key) {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (it != _values.end()) _values.erase(it);
    return true;
}

void MemorySecretStore::SetFailWrites(bool fail) {
    std::lock_guard lock(_mutex);
    _failWrites = fail;
}

size_t MemorySecretStore::Size() const {
    std::lock_guard lock(_mutex);
    return _values.size();
}

int MemorySecretStore::WriteCount() const {
    std::lock_guard lock(_mutex);
    return _writeCount;
}

// --- FileSecretStore -----------------------------------------------------------------

std::string FileSecretStore::DefaultPath() {
    std::string base = kvfile::DataHome();
    // With no data home the path becomes "./qelt/secrets", relative to the working directory.
    if (base.empty()) base = ".";
    return base + "/qelt/secrets";
}

FileSecretStore::FileSecretStore(std::string path) : _path(std::move(path)) {
    // No lock is taken: no other thread can know the object yet.
    Load();
}

void FileSecretStore::Load() {
    kvfile::LoadResult loaded = kvfile::Load(_path, kMagic, true);
    if (loaded.modeFixed)
        Log::Warning("[SecretStore] " + _path + " could be read by other users; its mode is now 0600.");
    _values.clear();
    // Entries that are not text are left out of the map but counted. Since the next Store writes
    // only what the map holds, they would vanish from the file; marking the load as failed makes
    // Store move the original aside first.
    std::size_t otherKinds = 0;
    for (auto& e : loaded.entries) {
        if (e.type != 's') {
            ++otherKinds;
            continue;
        }
        _values.emplace(std::move(e.key), std::move(e.value));
    }
    // Checking ok here keeps the loader's own error when it has already reported one.
    if (otherKinds != 0 && loaded.ok) {
        loaded.ok = false;
        loaded.error = "entry of a kind other than text";
    }
    _loaded = loaded.ok;
    // A missing file is not marked as damaged, as there is nothing to move aside.
    if (!loaded.present) {
        Log::Warning("[SecretStore] Starting with no stored secrets (" + _path + ": " + loaded.error + ").");
    } else if (!loaded.ok) {
        _damaged.MarkWithWarning(_path, "[SecretStore]", loaded.error, std::to_string(_values.size()) + " secrets",
                                 "change");
    }
}

bool FileSecretStore::Store(const Map& values, std::string_view key) {
    std::vector<kvfile::Entry> entries;
    entries.reserve(values.size());
    for (const auto& [k, v] : values) entries.push_back({'s', k, v});
    std::string error;
    // The order matters: if the damaged file cannot be moved aside, the short circuit skips the
    // write and the file stays as it is. Either step leaves its reason in error.
    if (!_damaged.KeepAside("[SecretStore]", &error) ||
        !kvfile::WriteFileAtomically(_path, kvfile::Serialize(kMagic, entries), &error)) {
        // Names the key, never the secret.
        Log::Warning("[SecretStore] Could not store the secret '" + std::string(key) + "': " + error);
        return false;
    }
    return true;
}

bool FileSecretStore::Write(std::string_view key, std::string_view text) {
    std::lock_guard lock(_mutex);
    // Working on a copy means _values needs no undoing when Store fails.
    Map next = _values;
    next.insert_or_assign(std::string(key), std::string(text));
    if (!Store(next, key)) return false;
    _values = std::move(next);
    return true;
}

std::optional<std::string> FileSecretStore::Read(std::string_view key) const {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

bool FileSecretStore::Delete(std::string_view key) {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    // An absent key counts as deleted, and the file is not rewritten for it.
    if (it == _values.end()) return true;
    Map next = _values;
    // Erased by key, because the iterator found above belongs to _values and not to the copy.
    next.erase(std::string(key));
    if (!Store(next, key)) return false;
    _values = std::move(next);
    return true;
}

// --- SecretStore -----------------------------------------------------------------------

ISecretStore& SecretStore::Instance() {
    // The reference does not own the store: replacing it through SetInstance can destroy it, so
    // callers should fetch it again instead of keeping it.
    return ServiceInstance<ISecretStore, FileSecretStore>::Get();
}

void SecretStore::SetInstance(std::shared_ptr<ISecretStore> store) {
    ServiceInstance<ISecretStore, FileSecretStore>::Set(std::move(store));
}

}  // namespace engine
