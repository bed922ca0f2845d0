// Fuzzes the server's argument tokens and the lookup with them: no input may
// crash or throw, and player text never escapes its inert block.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Localisation.h"
#include "engine/Log.h"
#include "ui/Loc.h"
#include "ui/LocArgTokens.h"

namespace {

// The inner text holds no closing tag in any letter case.
bool Inert(const std::string& value) {
    // The size test comes first: a block needs at least 9 + 10 = 19 characters, so the two tags
    // cannot overlap in a short value and the length passed to substr below cannot wrap around.
    static constexpr std::string_view Open = "<noparse>", Close = "</noparse>";
    if (value.size() < Open.size() + Close.size() || value.compare(0, Open.size(), Open) != 0 ||
        value.compare(value.size() - Close.size(), Close.size(), Close) != 0)
        return false;
    std::string inner = value.substr(Open.size(), value.size() - Open.size() - Close.size());
    for (char& c : inner) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The search leaves out the closing bracket, so a tag with a space or other text before its
    // bracket counts as well.
    return inner.find("</noparse") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The static initialiser runs once per process, so later inputs reuse the same entries and the
    // silent log sink.
    static bool ready = [] {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        auto& loc = engine::Localisation::Instance();
        loc.AddEntry("en", "UI", "line", "{0} / {1} / {2:F1}");
        loc.AddEntry("en", "UI", "map_label", "Map");
        loc.SetSelectedLocale("en");
        return true;
    }();
    (void)ready;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    size_t start = 0;
    // The bound includes size itself: empty input gives one empty argument and "a\n" gives "a" and
    // "". So args is never empty, which args.front() below relies on.
    while (start <= bytes.size()) {
        const size_t end = bytes.find('\n', start);
        args.emplace_back(bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    for (const std::string& arg : args) {
        const std::string value = QELT::UI::LocArgTokens::ResolveOne(arg);
        // The trap aborts the process, which is how the fuzzer learns that an input broke a rule.
        if (arg.rfind("txt:", 0) == 0 && !Inert(value)) __builtin_trap();
    }
    const auto values = QELT::UI::LocArgTokens::Resolve(args);
    if (values.size() != args.size()) __builtin_trap();
    (void)QELT::UI::Loc::LArgs("line", values);
    (void)QELT::UI::Loc::L(args.front());
    return 0;
}
