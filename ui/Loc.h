#pragma once
// Display text of a text key from the "UI" string table of the selected locale.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Format.h"

namespace QELT::UI {

class Loc {
public:
    static constexpr std::string_view Table = "UI";

    // The key's text; the key itself when it has no entry, resolves to an empty
    // text or the lookup fails (warned once per locale and key); "" for an empty key.
    static std::string L(std::string_view key);
    template <typename... Args>
    static std::string L(std::string_view key, const Args&... args) {
        const engine::FormatArg list[] = {engine::FormatArg(args)...};
        return LArgs(key, list);
    }
    // As L, but the fallback instead of the key when the lookup fails.
    static std::string LOr(std::string_view key, std::string_view fallback);
    template <typename... Args>
    static std::string LOr(std::string_view key, std::string_view fallback, const Args&... args) {
        const engine::FormatArg list[] = {engine::FormatArg(args)...};
        return LOrArgs(key, fallback, list);
    }

    static std::string LArgs(std::string_view key, std::span<const engine::FormatArg> args);
    static std::string LOrArgs(std::string_view key, std::string_view fallback, std::span<const engine::FormatArg> args);

    // Forgets which misses were already warned (tests).
    static void ResetWarnings();
};

}  // namespace QELT::UI
