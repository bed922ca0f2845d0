// Fills the preference and secret stores with what the input says (the "Acc_"
// keys of an earlier or damaged store: any version, count, field kinds and
// texts), then runs the remembered-accounts operations. Nothing may crash,
// every listed entry must have an e-mail (its token may be missing: such an
// account logs in with its password), and once a load has gone through no
// token may be left as a preference value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/SecretStore.h"
#include "session/RememberedAccountsStore.h"

namespace {

using QELT::Network::RememberedAccountsStore;

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) {}
    bool Empty() const { return _pos >= _size; }
    std::uint8_t Byte() { return Empty() ? 0 : _data[_pos++]; }
    std::string Text() {
        const std::size_t length = Byte() % 24;
        std::string text;
        for (std::size_t i = 0; i < length && !Empty(); ++i) text.push_back(static_cast<char>(Byte()));
        return text;
    }

private:
    const std::uint8_t* _data;
    std::size_t _size;
    std::size_t _pos = 0;
};

void Fail(const char* what) {
    engine::Log::Error(what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;

    auto prefs = std::make_shared<engine::MemoryPreferenceStore>();
    auto secrets = std::make_shared<engine::MemorySecretStore>();
    engine::Preferences::SetInstance(prefs);
    engine::SecretStore::SetInstance(secrets);

    Input in(data, size);
    if (in.Byte() & 1) prefs->SetInt("Acc_Ver", static_cast<int>(in.Byte() % 4));
    prefs->SetInt("Acc_Count", static_cast<int>(in.Byte() % 12));
    constexpr std::string_view fields[] = {"Email", "Token", "Server", "Used", "Nick", "Level", "Design"};
    while (!in.Empty()) {
        const std::uint8_t op = in.Byte();
        const int index = op % 12;
        const std::string_view field = fields[(op >> 4) % 7];
        const std::string key = RememberedAccountsStore::IndexedKey(index, field);
        switch (in.Byte() % 4) {
        case 0:
            prefs->SetString(key, in.Text());
            break;
        case 1:
            prefs->SetInt(key, static_cast<int>(in.Byte()) - 128);
            break;
        case 2:
            secrets->Write(RememberedAccountsStore::IndexedKey(index, "Token"), in.Text());
            break;
        default:
            secrets->SetFailWrites((in.Byte() & 1) != 0);
            break;
        }
    }

    for (const auto& entry : RememberedAccountsStore::All()) {
        if (entry.Email.empty()) Fail("listed entry without an e-mail");
    }
    secrets->SetFailWrites(false);
    RememberedAccountsStore::Remember("fuzz@example.com", "fuzz-token", "s");
    RememberedAccountsStore::UpdateProfile("fuzz@example.com", "s", "Nick", 1, 2);
    if (!RememberedAccountsStore::IsRemembered("fuzz@example.com", "s")) Fail("remembered account missing");
    for (const std::string& key : prefs->Keys()) {
        if (key.find("Token") != std::string::npos) Fail("token key left in the preference store");
    }
    RememberedAccountsStore::Remove("fuzz@example.com", "s");
    if (RememberedAccountsStore::IsRemembered("fuzz@example.com", "s")) Fail("removed account still listed");

    engine::Preferences::SetInstance(nullptr);
    engine::SecretStore::SetInstance(nullptr);
    return 0;
}
