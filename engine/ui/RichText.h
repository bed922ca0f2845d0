#pragma once
// The rich-text markup of texts: <b>, <i>, <u>, <color=#RRGGBB> (or
// #RRGGBBAA), <size=N> (units) or <size=N%>, <link="id"> (or <link=id>), <br>
// and <noparse>; each with its closing tag. Tag names are matched without
// regard to case; anything that is not a well-formed known tag shows as
// written. Parsing turns the markup into styled code points and the link ids.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/Font.h"

namespace engine::ui {

struct RichChar {
    char32_t cp = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool hasColor = false;
    Color color{};
    float size = -1.0f;          // absolute size, -1: the text's size
    float sizePercent = 100.0f;  // when size is -1: percent of the text's size
    int link = -1;               // index into the link ids, -1: none

    FontStyle Style() const { return static_cast<FontStyle>((bold ? 1 : 0) | (italic ? 2 : 0)); }
};

class RichText {
public:
    // Parses markup (or, with rich false, takes every code point as written).
    static void Parse(std::string_view text, bool rich, std::vector<RichChar>& out, std::vector<std::string>& links);

    // Makes untrusted text (other players' names, chat, server arguments) show
    // literally inside markup: no tag in it can take effect.
    static std::string Escape(std::string_view text);
    // Escape's text added to out (which keeps its buffer: nothing is allocated once it is large enough).
    static void AppendEscaped(std::string& out, std::string_view text);

    // The text without its tags, as it shows.
    static std::string Plain(std::string_view text);
};

}  // namespace engine::ui
