/*
 * Turns marked-up UTF-8 text into a flat list of characters that carry their resolved style, in
 * one pass. Parse finds the tags, ApplyTag updates a StyleState of counters and stacks, and each
 * emitted character copies the state of that moment. What is not a known well-formed tag stays
 * visible as text instead of raising an error. Escape wraps text so that Parse shows it literally,
 * and Plain keeps only the characters.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/ui/Utf8.h"

namespace engine::ui {

namespace {

bool IEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values, which bytes above 127 are where char is
        // signed.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        return v.substr(1, v.size() - 2);
    return v;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseColor(std::string_view v, Color& out) {
    v = Unquote(v);
    if (v.empty() || v[0] != '#' || (v.size() != 7 && v.size() != 9)) return false;
    // Alpha stays 255 for the six-digit form: #FF8000 runs the loop three times and gives 255,
    // 128, 0, 255.
    int bytes[4] = {0, 0, 0, 255};
    for (size_t k = 0; k < (v.size() - 1) / 2; ++k) {
        int hi = Hex(v[1 + 2 * k]), lo = Hex(v[2 + 2 * k]);
        if (hi < 0 || lo < 0) return false;
        bytes[k] = hi * 16 + lo;
    }
    out = Color::FromBytes(static_cast<std::uint8_t>(bytes[0]), static_cast<std::uint8_t>(bytes[1]),
                           static_cast<std::uint8_t>(bytes[2]), static_cast<std::uint8_t>(bytes[3]));
    return true;
}

bool ParseNumber(std::string_view v, float& out) {
    v = Unquote(v);
    if (v.empty()) return false;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // The whole value must be a number: 12px fails on the leftover, and the range test also turns
    // away NaN and infinity. out may be overwritten even when the result is false.
    return ec == std::errc() && p == v.data() + v.size() && out >= 0.0f && out < 10000.0f;
}

// Counters suffice for on/off styles; the stacks bring back the outer value when an inner tag
// closes. links holds indices into the link table.
struct StyleState {
    int bold = 0, italic = 0, underline = 0;
    std::vector<Color> colors;
    std::vector<std::pair<float, float>> sizes;  // absolute, percent
    std::vector<int> links;
};

// Applies one tag; false when it is not a known well-formed tag.
bool ApplyTag(std::string_view tag, StyleState& st, std::vector<std::string>& links) {
    // Failing paths return before st or links is touched, since the caller then shows the tag as
    // text. A closing tag with nothing open is still accepted and vanishes.
    bool closing = !tag.empty() && tag[0] == '/';
    if (closing) tag.remove_prefix(1);
    size_t eq = tag.find('=');
    std::string_view name = tag.substr(0, eq);
    std::string_view value = eq == std::string_view::npos ? std::string_view{} : tag.substr(eq + 1);
    bool hasValue = eq != std::string_view::npos;
    auto flag = [&](int& counter) {
        if (hasValue) return false;
        if (closing)
            counter = std::max(0, counter - 1);
        else
            ++counter;
        return true;
    };
    if (IEquals(name, "b")) return flag(st.bold);
    if (IEquals(name, "i")) return flag(st.italic);
    if (IEquals(name, "u")) return flag(st.underline);
    if (IEquals(name, "color")) {
        if (closing) {
            if (hasValue) return false;
            if (!st.colors.empty()) st.colors.pop_back();
            return true;
        }
        Color c;
        if (!hasValue || !ParseColor(value, c)) return false;
        st.colors.push_back(c);
        return true;
    }
    if (IEquals(name, "size")) {
        if (closing) {
            if (hasValue) return false;
            if (!st.sizes.empty()) st.sizes.pop_back();
            return true;
        }
        if (!hasValue) return false;
        std::string_view v = Unquote(value);
        float n = 0.0f;
        if (!v.empty() && v.back() == '%') {
            if (!ParseNumber(v.substr(0, v.size() - 1), n)) return false;
            // -1 stands for no absolute size: size=50% stores (-1, 50), size=24 stores (24, 100).
            st.sizes.emplace_back(-1.0f, n);
        } else {
            if (!ParseNumber(v, n)) return false;
            st.sizes.emplace_back(n, 100.0f);
        }
        return true;
    }
    if (IEquals(name, "link")) {
        if (closing) {
            if (hasValue) return false;
            if (!st.links.empty()) st.links.pop_back();
            return true;
        }
        if (!hasValue) return false;
        links.emplace_back(Unquote(value));
        // The table only grows during a parse, so the index stays valid after the tag closes; the
        // same target opened twice gets two entries.
        st.links.push_back(static_cast<int>(links.size()) - 1);
        return true;
    }
    return false;
}

}  // namespace

void RichText::Parse(std::string_view text, bool rich, std::vector<RichChar>& out, std::vector<std::string>& links) {
    out.clear();
    links.clear();
    StyleState st;
    bool noparse = false;
    auto emit = [&](char32_t cp) {
        RichChar c;
        c.cp = cp;
        c.bold = st.bold > 0;
        c.italic = st.italic > 0;
        c.underline = st.underline > 0;
        if (!st.colors.empty()) {
            c.hasColor = true;
            c.color = st.colors.back();
        }
        if (!st.sizes.empty()) {
            c.size = st.sizes.back().first;
            c.sizePercent = st.sizes.back().second;
        }
        c.link = st.links.empty() ? -1 : st.links.back();
        out.push_back(c);
    };
    size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == '<') {
            size_t close = text.find('>', i + 1);
            // A tag holds no '<' and no line break.
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                // In 1 < 2 followed by a bold tag, the first '<' reaches as far as the tag's '>',
                // but the span holds another '<'. It is therefore shown as text, and the real tag
                // is tried on its own.
                bool plausible =
                    !tag.empty() && tag.find('<') == std::string_view::npos && tag.find('\n') == std::string_view::npos;
                if (plausible) {
                    // Styles opened before the block still apply inside it; only the reading of
                    // tags stops.
                    if (noparse) {
                        if (IEquals(tag, "/noparse")) {
                            noparse = false;
                            i = close + 1;
                            continue;
                        }
                    } else if (IEquals(tag, "noparse")) {
                        noparse = true;
                        i = close + 1;
                        continue;
                    } else if (IEquals(tag, "br")) {
                        emit(U'\n');
                        i = close + 1;
                        continue;
                    } else if (ApplyTag(tag, st, links)) {
                        i = close + 1;
                        continue;
                    }
                }
            }
        }
        // Also takes a '<' that began no tag, so scanning resumes right behind it. Next must move
        // i forward, or the loop would not end.
        emit(utf8::Next(text, i));
    }
}

std::string RichText::Escape(std::string_view text) {
    std::string out;
    AppendEscaped(out, text);
    return out;
}

// Appends to what out already holds, which must not end inside an open noparse block, or the
// opening tag would show as text.
void RichText::AppendEscaped(std::string& out, std::string_view text) {
    // Inside <noparse> only </noparse> is a tag; every occurrence of it in the
    // text is broken up so that it shows literally: the block is closed, "</"
    // follows outside any block (a '<' that starts no valid tag shows as is), and
    // a new block carries the rest.
    out += "<noparse>";
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<' && i + 10 <= text.size() && IEquals(text.substr(i, 10), "</noparse>")) {
            out += "</noparse></<noparse>";
            // Copies the tail from the text to keep its letter case. Parse then emits '<' and '/'
            // outside the block and the remaining eight characters inside the new one, which
            // together read as they did in the text.
            out.append(text.substr(i + 2, 8));
            i += 10;
            continue;
        }
        out.push_back(text[i]);
        ++i;
    }
    out += "</noparse>";
}

std::string RichText::Plain(std::string_view text) {
    std::vector<RichChar> chars;
    std::vector<std::string> links;
    // Undoes Escape for well-formed UTF-8; a br tag comes out as a line break.
    Parse(text, true, chars, links);
    std::string out;
    for (const auto& c : chars) utf8::Append(out, c.cp);
    return out;
}

}  // namespace engine::ui
