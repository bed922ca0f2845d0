// Fuzzes the parser of the preference and secret files and of the text tables:
// no input may crash, and whatever parses must survive a write and a re-read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/KeyValueFile.h"
#include "engine/Localisation.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The initialiser runs once per process and installs a sink that drops the log messages, which
    // damaged inputs would otherwise repeat run after run.
    static bool quiet = [] {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);

    for (std::string_view magic : {std::string_view("qelt-preferences"), std::string_view("qelt-secrets")}) {
        engine::kvfile::ParseResult parsed = engine::kvfile::Parse(bytes, magic);
        if (!parsed.ok) continue;
        std::string written = engine::kvfile::Serialize(magic, parsed.entries);
        engine::kvfile::ParseResult again = engine::kvfile::Parse(written, magic);
        // The sizes are compared first, so the loop below can index both lists with the same i.
        if (!again.ok || again.entries.size() != parsed.entries.size()) __builtin_trap();
        for (std::size_t i = 0; i < parsed.entries.size(); ++i) {
            const auto& a = parsed.entries[i];
            const auto& b = again.entries[i];
            if (a.type != b.type || a.key != b.key || a.value != b.value) __builtin_trap();
        }
    }

    // Unescape can refuse its input, so this direction is checked only for bytes it accepts. A
    // refusal on the way back also counts as a difference from raw.
    if (auto raw = engine::kvfile::Unescape(bytes)) {
        if (engine::kvfile::Unescape(engine::kvfile::Escape(*raw)) != raw) __builtin_trap();
    }
    // In this direction every input must come back unchanged, whatever its bytes.
    if (engine::kvfile::Unescape(engine::kvfile::Escape(bytes)) != std::string(bytes)) __builtin_trap();

    engine::Localisation::ParseTable(bytes, "fuzz");
    return 0;
}
