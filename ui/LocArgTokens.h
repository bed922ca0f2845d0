#pragma once
// Argument strings sent by the server with a text key, turned into display
// values by their prefix (tested in this order):
//   "txt:" player text, made inert for rich text (NoParse)
//   "key:" a GameAction name or number -> the label of its bound key
//   "loc:" a text key -> its text
//   "pct:" an integer of hundredths -> exact decimal "0.00" in the selected culture
//   "rarity:" a rune rarity 0..3 -> its name in its colour
//   "map:" comma-separated map ids -> their display names joined by ", "
//   "utc:" Unix milliseconds -> "dd.MM HH:mm UTC" (invariant; "" out of range)
// Anything else is used unchanged. Never throws: an argument that cannot be
// used becomes "" (with a warning for an unknown action or rarity).
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Format.h"

namespace QELT::UI {

class LocArgTokens {
public:
    // One display value per argument, in order; empty for no arguments.
    static std::vector<engine::FormatArg> Resolve(std::span<const std::string> args);
    // One argument's display value.
    static std::string ResolveOne(std::string_view arg);
    // The text wrapped in <noparse>...</noparse>, every "</noparse" inside it (any
    // case) broken by a zero-width space after "</".
    static std::string NoParse(std::string_view text);
    // A decimal integer with optional surrounding white space and sign.
    static std::optional<std::int64_t> ParseInteger(std::string_view text);
};

}  // namespace QELT::UI
