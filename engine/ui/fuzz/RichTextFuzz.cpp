// Rich-text markup from other players and the server: parsing never fails, and
// escaped text always shows exactly as given, with no tag taking effect.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/RichText.h"
#include "engine/ui/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<engine::ui::RichChar> chars;
    std::vector<std::string> links;
    engine::ui::RichText::Parse(input, true, chars, links);
    for (const auto& c : chars) {
        if (c.link >= static_cast<int>(links.size())) std::abort();
    }
    std::string escaped = engine::ui::RichText::Escape(input);
    engine::ui::RichText::Parse(escaped, true, chars, links);
    if (!links.empty()) std::abort();
    std::string shown;
    for (const auto& c : chars) {
        if (c.hasColor || c.bold || c.italic || c.underline || c.size >= 0.0f) std::abort();
        engine::ui::utf8::Append(shown, c.cp);
    }
    if (shown != engine::ui::utf8::Encode(engine::ui::utf8::Decode(input))) std::abort();
    return 0;
}
