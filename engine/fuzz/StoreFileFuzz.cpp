// The preference, secret and string-table file loaders over a real file with
// the input's bytes: loading never crashes, what still reads is kept, and the
// first save keeps the damaged file aside byte for byte before writing a sound
// one that loads back whole.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/KeyValueFile.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/SecretStore.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern = "/tmp/qelt-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

void Write(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Clean() {
    for (const auto& name : engine::kvfile::ListFolder(Folder())) ::unlink((Folder() + "/" + name).c_str());
}

// The scratch folder goes when the run ends.
const bool removedAtExit = [] {
    Folder();  // made first, so that it is still there when the handler runs
    std::atexit([] {
        Clean();
        ::rmdir(Folder().c_str());
    });
    return true;
}();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Clean();
    const std::string prefsPath = Folder() + "/preferences";
    Write(prefsPath, bytes);
    {
        engine::FilePreferenceStore prefs(prefsPath);
        const std::size_t kept = prefs.Size();
        prefs.SetInt("fuzz", 1);
        if (!prefs.Save()) __builtin_trap();
        engine::FilePreferenceStore again(prefsPath);
        if (!again.LoadedFromFile() || again.Size() < kept || again.GetInt("fuzz") != 1) __builtin_trap();
        if (!prefs.LoadedFromFile()) {
            bool keptAside = false;
            for (const auto& name : engine::kvfile::ListFolder(Folder()))
                keptAside =
                    keptAside || (name.rfind("preferences.damaged-", 0) == 0 && Read(Folder() + "/" + name) == bytes);
            if (!keptAside) __builtin_trap();
        }
    }
    const std::string secretsPath = Folder() + "/secrets";
    Write(secretsPath, bytes);
    ::chmod(secretsPath.c_str(), 0600);
    {
        engine::FileSecretStore secrets(secretsPath);
        if (!secrets.Write("k", "v")) __builtin_trap();
        if (engine::FileSecretStore(secretsPath).Read("k") != "v") __builtin_trap();
    }
    engine::Localisation::ParseTable(bytes, "fuzz");
    return 0;
}
