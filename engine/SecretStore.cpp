#include "engine/SecretStore.h"

#include <vector>

#include "engine/KeyValueFile.h"
#include "engine/Log.h"
#include "engine/ServiceInstance.h"

namespace engine {

// --- MemorySecretStore -------------------------------------------------------------

bool MemorySecretStore::Write(std::string_view key, std::string_view text) {
    std::lock_guard lock(mutex_);
    if (failWrites_) return false;
    values_.insert_or_assign(std::string(key), std::string(text));
    ++writeCount_;
    return true;
}

std::optional<std::string> MemorySecretStore::Read(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool MemorySecretStore::Delete(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    return true;
}

void MemorySecretStore::SetFailWrites(bool fail) {
    std::lock_guard lock(mutex_);
    failWrites_ = fail;
}

size_t MemorySecretStore::Size() const {
    std::lock_guard lock(mutex_);
    return values_.size();
}

int MemorySecretStore::WriteCount() const {
    std::lock_guard lock(mutex_);
    return writeCount_;
}

// --- FileSecretStore -----------------------------------------------------------------

std::string FileSecretStore::DefaultPath() {
    std::string base = kvfile::DataHome();
    if (base.empty()) base = ".";
    return base + "/qelt/secrets";
}

FileSecretStore::FileSecretStore(std::string path) : path_(std::move(path)) { Load(); }

void FileSecretStore::Load() {
    kvfile::LoadResult loaded = kvfile::Load(path_, kMagic, true);
    if (loaded.modeFixed)
        Log::Warning("[SecretStore] " + path_ + " could be read by other users; its mode is now 0600.");
    values_.clear();
    std::size_t otherKinds = 0;
    for (auto& e : loaded.entries) {
        if (e.type != 's') {
            ++otherKinds;
            continue;
        }
        values_.emplace(std::move(e.key), std::move(e.value));
    }
    if (otherKinds != 0 && loaded.ok) {
        loaded.ok = false;
        loaded.error = "entry of a kind other than text";
    }
    loaded_ = loaded.ok;
    if (!loaded.present) {
        Log::Warning("[SecretStore] Starting with no stored secrets (" + path_ + ": " + loaded.error + ").");
    } else if (!loaded.ok) {
        damaged_.MarkWithWarning(path_, "[SecretStore]", loaded.error, std::to_string(values_.size()) + " secrets",
                                 "change");
    }
}

bool FileSecretStore::Store(const Map& values, std::string_view key) {
    std::vector<kvfile::Entry> entries;
    entries.reserve(values.size());
    for (const auto& [k, v] : values) entries.push_back({'s', k, v});
    std::string error;
    if (!damaged_.KeepAside("[SecretStore]", &error) ||
        !kvfile::WriteFileAtomically(path_, kvfile::Serialize(kMagic, entries), &error)) {
        // Names the key, never the secret.
        Log::Warning("[SecretStore] Could not store the secret '" + std::string(key) + "': " + error);
        return false;
    }
    return true;
}

bool FileSecretStore::Write(std::string_view key, std::string_view text) {
    std::lock_guard lock(mutex_);
    Map next = values_;
    next.insert_or_assign(std::string(key), std::string(text));
    if (!Store(next, key)) return false;
    values_ = std::move(next);
    return true;
}

std::optional<std::string> FileSecretStore::Read(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool FileSecretStore::Delete(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return true;
    Map next = values_;
    next.erase(std::string(key));
    if (!Store(next, key)) return false;
    values_ = std::move(next);
    return true;
}

// --- SecretStore -----------------------------------------------------------------------

ISecretStore& SecretStore::Instance() { return ServiceInstance<ISecretStore, FileSecretStore>::Get(); }

void SecretStore::SetInstance(std::shared_ptr<ISecretStore> store) {
    ServiceInstance<ISecretStore, FileSecretStore>::Set(std::move(store));
}

}  // namespace engine
