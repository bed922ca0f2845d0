// Fuzzes the composite formatter: any format text and any format of a value
// must produce text without faults, and TryFormat must agree with Format.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/Format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    double d;
    std::int64_t i;
    std::memcpy(&d, data, sizeof d);
    std::memcpy(&i, data, sizeof i);
    std::string_view text(reinterpret_cast<const char*>(data + 8), size - 8);

    static const engine::Culture pl = engine::Culture::ForLocale("pl");
    std::string out = engine::Format(text, d, i, static_cast<float>(d), true, "str", engine::DateTimeUtc{i});
    std::string localised = engine::FormatWithCulture(pl, text, d, i);
    auto tried = engine::TryFormat(text, d, i, static_cast<float>(d), true, "str", engine::DateTimeUtc{i});
    if (tried && *tried != out) __builtin_trap();

    // The text as the format of single values.
    if (text.size() <= 64) {
        engine::FormatValue(d, text);
        engine::FormatValue(static_cast<float>(d), text, pl);
        engine::FormatValue(i, text);
        engine::FormatValue(static_cast<std::uint64_t>(i), text);
        engine::FormatUtc(i, text);
    }
    return 0;
}
