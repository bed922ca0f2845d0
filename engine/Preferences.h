#pragma once
// The persistent key-value preference store: int, float and string values by key.
//
// Each key holds one value of one kind; reading it as another kind gives the
// default (as does a missing key). Changes live in memory until Save.
//
// Game code reaches the store through Preferences::Instance(). The program's
// default is a FilePreferenceStore at FilePreferenceStore::DefaultPath(); tests
// install a MemoryPreferenceStore with Preferences::SetInstance. Main thread
// only, like the rest of the frame loop (the stores lock internally, but
// SetInstance while others hold the reference is not safe).
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/KeyValueFile.h"

namespace engine {

class IPreferenceStore {
public:
    virtual ~IPreferenceStore() = default;

    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Writes the values to lasting storage; false when that failed (the values
    // stay in memory and a later Save may succeed).
    virtual bool Save() = 0;
};

// The values in memory; the base of both stores.
class MemoryPreferenceStore : public IPreferenceStore {
public:
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    void SetInt(std::string_view key, int value) override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    void SetFloat(std::string_view key, float value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    // Counts the call and succeeds (tests read SaveCount to see that a save happened).
    bool Save() override;

    int SaveCount() const;
    std::vector<std::string> Keys() const;  // sorted
    size_t Size() const;

protected:
    enum class Kind : char { Int = 'i', Float = 'f', String = 's' };
    struct Value {
        Kind kind = Kind::String;
        int i = 0;
        float f = 0.0f;
        std::string s;
    };
    using Map = std::map<std::string, Value, std::less<>>;

    Map Snapshot() const;
    void Replace(Map values);

    mutable std::mutex _mutex;
    Map _values;
    int _saveCount = 0;
};

// The values in a file (format in KeyValueFile.h, magic "qelt-preferences").
// The file is read once, at construction. A missing file loads as an empty
// store with one warning. A damaged or unreadable one loads what still reads
// of it (KeyValueFile.h), with one warning, and is left exactly as it is until
// the next Save, which first moves it aside under a dated name (never
// overwriting the only copy of damaged data) and then writes a new file
// atomically.
class FilePreferenceStore : public MemoryPreferenceStore {
public:
    static constexpr std::string_view kMagic = "qelt-preferences";

    // $XDG_CONFIG_HOME/qelt/preferences, else ~/.config/qelt/preferences.
    static std::string DefaultPath();

    explicit FilePreferenceStore(std::string path = DefaultPath());

    bool Save() override;

    const std::string& Path() const { return _path; }
    // True when the file existed and was read without fault.
    bool LoadedFromFile() const { return _loaded; }

private:
    void Load();

    std::string _path;
    bool _loaded = false;
    kvfile::DamagedFile _damaged;
};

class Preferences {
public:
    // The process-wide store; created on first use as a FilePreferenceStore at
    // the default path unless one was installed.
    static IPreferenceStore& Instance();
    // Installs a store (nullptr goes back to the default on next use).
    static void SetInstance(std::shared_ptr<IPreferenceStore> store);
    // A test engine never reads or writes the player's file: where no store was
    // installed, an empty MemoryPreferenceStore stands in for the default.
    static void ResetForTests();
};

}  // namespace engine
