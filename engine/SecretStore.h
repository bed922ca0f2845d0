#pragma once
// Protected storage for secrets (device tokens): write, read and delete a text by key.
//
// Secrets never go to the log: log lines name keys and paths only. They never
// go to the preference store either.
//
// Game code reaches the store through SecretStore::Instance(). The program's
// default is a FileSecretStore at FileSecretStore::DefaultPath(); tests install
// a MemorySecretStore with SecretStore::SetInstance.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/KeyValueFile.h"

namespace engine {

class ISecretStore {
public:
    virtual ~ISecretStore() = default;

    // Stores text under key, durably; false when it could not be stored (the
    // previous value, if any, is then kept).
    virtual bool Write(std::string_view key, std::string_view text) = 0;
    // The stored text, or nullopt when the key holds none.
    virtual std::optional<std::string> Read(std::string_view key) const = 0;
    // Removes the key; true when it is gone afterwards (also when it never
    // existed), false when the removal could not be stored.
    virtual bool Delete(std::string_view key) = 0;
};

class MemorySecretStore : public ISecretStore {
public:
    bool Write(std::string_view key, std::string_view text) override;
    std::optional<std::string> Read(std::string_view key) const override;
    bool Delete(std::string_view key) override;

    // While set, Write stores nothing and returns false (a failed secret write).
    void SetFailWrites(bool fail);
    size_t Size() const;
    int WriteCount() const;  // successful writes

private:
    mutable std::mutex _mutex;
    std::map<std::string, std::string, std::less<>> _values;
    bool _failWrites = false;
    int _writeCount = 0;
};

// Secrets in a file readable only by the user (mode 0600), in the format of
// KeyValueFile.h with magic "qelt-secrets". The file is read once, at
// construction: a symbolic link or a file of another user is refused; a file
// that group or others could read is set to 0600 with a warning. A missing
// file loads as empty with one warning. A damaged or unreadable one loads the
// secrets that still read of it, with one warning, and is left as it is until
// the next Write or Delete: that first moves it aside under a dated name (the
// only copy of damaged secrets is never overwritten), then, like every Write
// and Delete, replaces the whole file atomically.
class FileSecretStore : public ISecretStore {
public:
    static constexpr std::string_view kMagic = "qelt-secrets";

    // $XDG_DATA_HOME/qelt/secrets, else ~/.local/share/qelt/secrets.
    static std::string DefaultPath();

    explicit FileSecretStore(std::string path = DefaultPath());

    bool Write(std::string_view key, std::string_view text) override;
    std::optional<std::string> Read(std::string_view key) const override;
    bool Delete(std::string_view key) override;

    const std::string& Path() const { return _path; }
    bool LoadedFromFile() const { return _loaded; }

private:
    using Map = std::map<std::string, std::string, std::less<>>;
    void Load();
    bool Store(const Map& values, std::string_view key);

    mutable std::mutex _mutex;
    std::string _path;
    Map _values;
    bool _loaded = false;
    kvfile::DamagedFile _damaged;
};

class SecretStore {
public:
    // The process-wide store; created on first use as a FileSecretStore at the
    // default path unless one was installed.
    static ISecretStore& Instance();
    // Installs a store (nullptr goes back to the default on next use).
    static void SetInstance(std::shared_ptr<ISecretStore> store);
};

}  // namespace engine
