#include "engine/SecretStore.h"

#include <vector>

#include "engine/KeyValueFile.h"
#include "engine/Log.h"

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
    kvfile::ReadResult read = kvfile::ReadFile(path_, true);
    if (read.modeFixed)
        Log::Warning("[SecretStore] " + path_ + " could be read by other users; its mode is now 0600.");
    std::string problem;
    if (read.status == kvfile::ReadStatus::Missing) {
        problem = "no file yet";
    } else if (read.status == kvfile::ReadStatus::Failed) {
        problem = read.error;
    } else {
        kvfile::ParseResult parsed = kvfile::Parse(read.bytes, kMagic);
        if (parsed.ok) {
            for (auto& e : parsed.entries) {
                if (e.type != 's') {
                    parsed.ok = false;
                    parsed.error = "entry of a kind other than text";
                    break;
                }
            }
        }
        if (parsed.ok) {
            Map values;
            for (auto& e : parsed.entries) values.emplace(std::move(e.key), std::move(e.value));
            values_ = std::move(values);
            loaded_ = true;
            return;
        }
        problem = parsed.error;
    }
    values_.clear();
    Log::Warning("[SecretStore] Starting with no stored secrets (" + path_ + ": " + problem +
                 "); the file is left as it is until the next change.");
}

bool FileSecretStore::Store(const Map& values, std::string_view key) {
    std::vector<kvfile::Entry> entries;
    entries.reserve(values.size());
    for (const auto& [k, v] : values) entries.push_back({'s', k, v});
    std::string error;
    if (!kvfile::WriteFileAtomically(path_, kvfile::Serialize(kMagic, entries), &error)) {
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

namespace {
std::mutex& InstanceMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<ISecretStore>& InstanceSlot() {
    static std::shared_ptr<ISecretStore> slot;
    return slot;
}
}  // namespace

ISecretStore& SecretStore::Instance() {
    std::lock_guard lock(InstanceMutex());
    auto& slot = InstanceSlot();
    if (!slot) slot = std::make_shared<FileSecretStore>();
    return *slot;
}

void SecretStore::SetInstance(std::shared_ptr<ISecretStore> store) {
    std::lock_guard lock(InstanceMutex());
    InstanceSlot() = std::move(store);
}

}  // namespace engine
