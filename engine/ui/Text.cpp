/*
 * Turns a string into placed glyphs and quads, and answers questions about them such as size,
 * caret place and the link under a point. Setters that affect the layout go through TextChanged,
 * which only drops caches; the work waits until Layout is asked. The string is then parsed into
 * characters, LayoutAt breaks them into lines in _raw, cuts and aligns them into its output, and
 * PopulateMesh makes quads from that. Measuring uses the same LayoutAt but writes to _scratch, so
 * the kept _layout survives it. Both buffers are overwritten by the next run, so results must be
 * read before another call.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/WipeText.h"
#include "engine/ui/Utf8.h"

namespace engine::ui {

namespace {
// Slack for comparing summed advances with the box, so that a line that fits exactly is not
// wrapped or cut because of float rounding.
constexpr float Epsilon = 0.001f;
constexpr char32_t Ellipsis = U'\u2026';
constexpr float Infinite = std::numeric_limits<float>::infinity();

// '\n' is not listed because LayoutAt ends the line on it before any space test, so it never
// becomes a glyph.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\u00A0';
}
}  // namespace

// Nothing is laid out here. A negative _preferredHeightAt stands for "no height kept", as
// PreferredHeight compares it with the rect's width. _parsed is left alone, so a setter that
// alters the parser's input must clear it itself, as SetText and SetRichText do.
void Text::TextChanged() {
    _layoutValid = false;
    _preferredWidthValid = false;
    _preferredHeightAt = -1.0f;
    SetVerticesDirty();
    detail::MarkGraphicsChanged();
    if (auto* rt = Rect()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}

Text::~Text() {
    if (!_secret) return;
    WipeText(_text);
    // The parsed characters are a second copy of the text. Writing through a volatile pointer
    // keeps the compiler from dropping stores to memory that is about to be freed.
    volatile char* chars = reinterpret_cast<volatile char*>(_chars.data());
    for (std::size_t i = 0; i < _chars.size() * sizeof(RichChar); ++i) chars[i] = 0;
}

void Text::SetText(std::string text) {
    if (text == _text) {
        // The argument is this function's own copy, so it is wiped as well when it is not kept.
        if (_secret) WipeText(text);
        return;
    }
    // Must come before the assignment, which may free or reuse the old buffer.
    if (_secret) WipeText(_text);
    _text = std::move(text);
    _parsed = false;
    TextChanged();
}
void Text::SetFontSize(float size) {
    if (_fontSize == size) return;
    _fontSize = size;
    TextChanged();
}
void Text::SetAutoSize(bool on) {
    if (_autoSize == on) return;
    _autoSize = on;
    TextChanged();
}
void Text::SetAutoSizeBounds(float min, float max) {
    if (_sizeMin == min && _sizeMax == max) return;
    _sizeMin = min;
    _sizeMax = max;
    TextChanged();
}
void Text::SetWrapping(bool on) {
    if (_wrapping == on) return;
    _wrapping = on;
    TextChanged();
}
void Text::SetOverflow(TextOverflow o) {
    if (_overflow == o) return;
    _overflow = o;
    TextChanged();
}
void Text::SetAlignment(TextAnchor a) {
    if (_alignment == a) return;
    _alignment = a;
    TextChanged();
}
void Text::SetRichText(bool on) {
    if (_rich == on) return;
    _rich = on;
    // The parser takes this flag as input, so the characters have to be made anew.
    _parsed = false;
    TextChanged();
}
void Text::SetLineSpacing(float v) {
    if (_lineSpacing == v) return;
    _lineSpacing = v;
    TextChanged();
}
void Text::SetCharacterSpacing(float v) {
    if (_characterSpacing == v) return;
    _characterSpacing = v;
    TextChanged();
}
void Text::SetBaseStyle(FontStyle s) {
    if (_baseStyle == s) return;
    _baseStyle = s;
    TextChanged();
}
void Text::SetOutline(Color color, float width) {
    // Only the vertices are marked: LayoutAt reads neither value, so glyph positions stay the
    // same.
    if (_outlineWidth == width && _outlineColor == color) return;
    _outlineColor = color;
    _outlineWidth = width;
    SetVerticesDirty();
}
Material& Text::FontMaterial() {
    if (!_fontMaterial) _fontMaterial = std::make_unique<Material>(nullptr);
    return *_fontMaterial;
}
void Text::SetMaskCharacter(char32_t c) {
    if (_mask == c) return;
    // LayoutAt applies the mask glyph by glyph. The parsed characters keep the real text and need
    // no new parse.
    _mask = c;
    TextChanged();
}
void Text::SetFont(std::shared_ptr<Font> font) {
    // Ignoring null keeps _font usable for GetFont and LayoutAt, which dereference it without a
    // check.
    if (!font || font == _font) return;
    _font = std::move(font);
    TextChanged();
}
// Drops the caches even though no setting differs, where the setters would return early on an
// equal value.
void Text::MarkChanged() {
    TextChanged();
}

// The kept layout needs no flag here: Layout compares the rect's size with the one it was built
// for and lays out again when they differ.
void Text::OnRectTransformDimensionsChange() {
    SetVerticesDirty();
}

// The results are mutable members, so that const measuring methods can fill them on first use.
void Text::EnsureParsed() const {
    if (_parsed) return;
    _parsed = true;
    RichText::Parse(_text, _rich, _chars, _links);
}

const std::vector<RichChar>& Text::Characters() {
    EnsureParsed();
    return _chars;
}
const std::vector<std::string>& Text::LinkIds() {
    EnsureParsed();
    return _links;
}

// A size of zero or more on the character wins and ignores the text's size, so auto size does not
// scale it. Otherwise the percentage applies: 80 percent at size 50 gives 40.
float Text::CharSize(const RichChar& c, float size) const {
    return c.size >= 0.0f ? c.size : size * c.sizePercent / 100.0f;
}

// Keeps x relative to each line's start and baselines relative to a top of 0 until the last step,
// where alignment moves both into rect space. out must not be _raw, which is cleared and filled
// here.
void Text::LayoutAt(float size, float wrapWidth, Vector2 box, bool cut, TextLayout& out) const {
    EnsureParsed();
    TextLayout& raw = _raw;
    raw.glyphs.clear();
    raw.lines.clear();
    const Font& font = *_font;
    int base = static_cast<int>(_baseStyle);

    // 1. Glyphs in lines, pen positions from each line's start.
    float x = 0.0f;
    int lineStart = 0;
    // Like lineStart an index into raw.glyphs; -1 means the current line has no space to break at.
    int lastSpace = -1;
    auto finishLine = [&](int end) {
        LineInfo line;
        line.firstGlyph = lineStart;
        line.glyphCount = end - lineStart;
        raw.lines.push_back(line);
        lineStart = end;
        lastSpace = -1;
        x = 0.0f;
    };
    for (size_t i = 0; i < _chars.size(); ++i) {
        const RichChar& c = _chars[i];
        // Tested on the source character, so a mask does not swallow line breaks.
        if (c.cp == U'\n') {
            finishLine(static_cast<int>(raw.glyphs.size()));
            continue;
        }
        // From here on the shown character counts. Under a mask such as '*' spaces offer no place
        // to break, and the text wraps wherever the line is full.
        char32_t cp = _mask ? _mask : c.cp;
        float s = CharSize(c, size);
        auto style = static_cast<FontStyle>(base | static_cast<int>(c.Style()));
        const FontFace& face = font.Face(style);
        int count = static_cast<int>(raw.glyphs.size());
        // Kerning and letter spacing after the previous glyph of the line.
        auto kerning = [&] {
            // The first glyph of a line gets neither spacing nor kerning. Kerning also needs both
            // glyphs in the same style and size, since it is looked up in one face at one size.
            if (static_cast<int>(raw.glyphs.size()) <= lineStart) return 0.0f;
            const GlyphInfo& prev = raw.glyphs.back();
            float spacing = _characterSpacing * s / 100.0f;
            return spacing + (prev.style == style && prev.size == s ? face.Kerning(prev.cp, cp, s) : 0.0f);
        };
        float kern = kerning();
        float adv = cp == U'\t' ? face.Advance(U' ', s) * 4.0f : face.Advance(cp, s);
        // A line takes at least one glyph before it may break, so a box narrower than a letter
        // still makes progress. Spaces never start a new line this way; they may run past the
        // edge.
        if (_wrapping && count > lineStart && !IsSpace(cp) && x + kern + adv > wrapWidth + Epsilon) {
            if (lastSpace >= lineStart) {
                // Break after the last space: the space goes, the word moves down.
                int moveFrom = lastSpace + 1;
                // With advances of 10, no kerning and a wrap width of 50, "ab cdef" overflows at
                // 'e'. The space (glyph 2) is erased, the first line ends at glyph 2, and 'c' and
                // 'd' shift left by 30 to 0 and 10, leaving x at 20 for 'e'. If the space was the
                // last glyph, nothing moves and x stays 0.
                raw.glyphs.erase(raw.glyphs.begin() + lastSpace);
                --moveFrom;
                finishLine(moveFrom);
                float shift = moveFrom < static_cast<int>(raw.glyphs.size()) ? raw.glyphs[moveFrom].position.x : 0.0f;
                for (int k = moveFrom; k < static_cast<int>(raw.glyphs.size()); ++k) {
                    raw.glyphs[k].position.x -= shift;
                    x = raw.glyphs[k].position.x + raw.glyphs[k].advance;
                }
            } else {
                // A word longer than the line breaks inside.
                finishLine(count);
            }
            // The previous glyph is now the end of the moved word, or there is none on a fresh
            // line, so the earlier value no longer holds.
            kern = kerning();
        }
        x += kern;
        GlyphInfo g;
        g.cp = cp;
        g.position = {x, 0.0f};
        g.advance = adv;
        g.size = s;
        g.style = style;
        // A character's own colour replaces the text's, but the text's alpha still multiplies in,
        // so fading the text fades coloured parts too.
        g.color = c.hasColor ? Color{c.color.r, c.color.g, c.color.b, c.color.a * _color.a} : _color;
        g.underline = c.underline;
        g.link = c.link;
        // Indexes _chars, not the glyphs: dropped spaces and line breaks leave gaps in the
        // sequence, and Fits relies on those gaps.
        g.sourceIndex = static_cast<int>(i);
        raw.glyphs.push_back(g);
        if (IsSpace(cp)) lastSpace = static_cast<int>(raw.glyphs.size()) - 1;
        x += adv;
    }
    // Runs for an empty text as well, so there is at least one line and CaretAt finds a baseline
    // and height.
    finishLine(static_cast<int>(raw.glyphs.size()));

    // 2. Line metrics and baselines (from the top, downwards).
    const FontFace& regular = font.Face(static_cast<FontStyle>(base));
    float baseline = 0.0f;
    float prevDescender = 0.0f, prevGap = 0.0f;
    for (size_t li = 0; li < raw.lines.size(); ++li) {
        LineInfo& line = raw.lines[li];
        float asc = 0.0f, desc = 0.0f, height = 0.0f, width = 0.0f;
        for (int k = line.firstGlyph; k < line.firstGlyph + line.glyphCount; ++k) {
            const GlyphInfo& g = raw.glyphs[k];
            const FontFace& face = font.Face(g.style);
            asc = std::max(asc, face.Ascender(g.size));
            desc = std::min(desc, face.Descender(g.size));
            height = std::max(height, face.LineHeight(g.size));
            // Ends at the last glyph that is not a space, so trailing spaces affect neither the
            // width nor the alignment.
            if (!IsSpace(g.cp)) width = g.position.x + g.advance;
        }
        // With no glyph to measure, the line takes its height from the base style at the layout's
        // size.
        if (line.glyphCount == 0) {
            asc = regular.Ascender(size);
            desc = regular.Descender(size);
            height = regular.LineHeight(size);
        }
        // Descenders are negative, so adding one moves down. With ascender 15, descender -5 and
        // line height 24 the gap is 4: the first baseline is -15, the second -15 - 5 - 4 - 15 =
        // -39, one line height lower.
        baseline = li == 0 ? -asc : baseline + prevDescender - prevGap - _lineSpacing - asc;
        line.baseline = baseline;
        line.ascender = asc;
        line.descender = desc;
        line.width = width;
        prevDescender = desc;
        prevGap = std::max(0.0f, height - (asc - desc));
    }

    // 3. Cuts, then alignment, into out.
    out.glyphs.clear();
    out.lines.clear();
    out.size = size;
    out.truncated = false;
    size_t keptLines = raw.lines.size();
    bool cutting = cut && _overflow != TextOverflow::Overflow;
    if (cutting && keptLines > 1) {
        // The first line is kept even when it is taller than the box. A further line stays only if
        // its bottom is inside: with the bottom of line two at 44 and a box 43 high, one line
        // remains.
        size_t fit = 1;
        while (fit < raw.lines.size() && -(raw.lines[fit].baseline + raw.lines[fit].descender) <= box.y + Epsilon)
            ++fit;
        if (fit < keptLines) {
            keptLines = fit;
            out.truncated = true;
        }
    }
    for (size_t li = 0; li < keptLines; ++li) {
        LineInfo line = raw.lines[li];
        // Cuts shorten earlier lines, so the index into raw no longer holds and is taken from out.
        line.firstGlyph = static_cast<int>(out.glyphs.size());
        const LineInfo& src = raw.lines[li];
        for (int k = src.firstGlyph; k < src.firstGlyph + src.glyphCount; ++k) {
            GlyphInfo g = raw.glyphs[k];
            g.line = static_cast<int>(li);
            out.glyphs.push_back(g);
        }
        bool tooWide = line.width > box.x + Epsilon;
        bool lastKeptOfCut = out.truncated && li + 1 == keptLines;
        if (cutting && (tooWide || lastKeptOfCut)) {
            out.truncated = true;
            auto end = [&] { return out.glyphs.back().position.x + out.glyphs.back().advance; };
            auto count = [&] { return static_cast<int>(out.glyphs.size()) - line.firstGlyph; };
            if (_overflow == TextOverflow::Ellipsis) {
                FontStyle es = count() > 0 ? out.glyphs.back().style : static_cast<FontStyle>(base);
                float esz = count() > 0 ? out.glyphs.back().size : size;
                float ell = font.Face(es).Advance(Ellipsis, esz);
                // Makes room for the ellipsis and strips spaces before it. With advances of 10, an
                // ellipsis of 10 and a box of 50, "abcdefg" loses three letters and ends as
                // "abcd…", 50 wide. In a box too narrow for any letter the ellipsis stands alone
                // at 0.
                while (count() > 0 && (end() + ell > box.x + Epsilon || IsSpace(out.glyphs.back().cp)))
                    out.glyphs.pop_back();
                // sourceIndex and link keep their default of -1, so the ellipsis maps to no
                // character and belongs to no link.
                GlyphInfo e;
                e.cp = Ellipsis;
                e.position = {count() > 0 ? end() : 0.0f, 0.0f};
                e.advance = ell;
                e.size = esz;
                e.style = es;
                e.color = count() > 0 ? out.glyphs.back().color : _color;
                e.line = static_cast<int>(li);
                out.glyphs.push_back(e);
            } else {
                while (count() > 0 && end() > box.x + Epsilon) out.glyphs.pop_back();
            }
            line.width = count() > 0 ? end() : 0.0f;
        }
        line.glyphCount = static_cast<int>(out.glyphs.size()) - line.firstGlyph;
        out.lines.push_back(line);
    }
    float totalHeight = out.lines.empty() ? 0.0f : -(out.lines.back().baseline + out.lines.back().descender);
    float widest = 0.0f;
    for (const auto& l : out.lines) widest = std::max(widest, l.width);
    // Both sizes are set before alignment, so callers that only measure can pass an infinite box.
    out.width = widest;
    out.height = totalHeight;

    // The live rect places the text, and box stands in only when there is none. The type is
    // written in full because Rect alone names the member function here.
    engine::ui::Rect r = Rect() ? Rect()->GetRect() : engine::ui::Rect{0, 0, box.x, box.y};
    // y grows upwards. With the rect's top at 50, its height 100, a text height of 44 and a
    // fraction of 0.5, top is 50 - 28 = 22, leaving 28 free above and below. For a text taller
    // than the rect the difference is negative and it sticks out.
    float top = r.YMax() - (r.height - totalHeight) * VerticalFractionFromTop(_alignment);
    for (auto& line : out.lines) {
        line.x = r.x + (r.width - line.width) * HorizontalFraction(_alignment);
        line.baseline += top;
        for (int k = line.firstGlyph; k < line.firstGlyph + line.glyphCount; ++k) {
            out.glyphs[k].position.x += line.x;
            out.glyphs[k].position.y = line.baseline;
        }
    }
}

bool Text::Fits(float size, Vector2 box) const {
    // Cuts are off, because a cut text would hide the very overflow this looks for.
    LayoutAt(size, _wrapping ? box.x : Infinite, box, false, _scratch);
    if (_scratch.height > box.y + Epsilon) return false;
    for (const auto& l : _scratch.lines) {
        if (l.width > box.x + Epsilon) return false;
    }
    // A word broken inside counts as not fitting.
    for (size_t li = 1; li < _scratch.lines.size(); ++li) {
        const LineInfo& prev = _scratch.lines[li - 1];
        const LineInfo& line = _scratch.lines[li];
        if (prev.glyphCount == 0 || line.glyphCount == 0) continue;
        int a = _scratch.glyphs[prev.firstGlyph + prev.glyphCount - 1].sourceIndex;
        int b = _scratch.glyphs[line.firstGlyph].sourceIndex;
        // A break at a space or '\n' skips that character's index: "ab cd" gives a = 1 and b = 3.
        // Adjacent indices therefore mean the break fell between two characters of a run.
        if (b == a + 1 && !IsSpace(_chars[a].cp) && _chars[a].cp != U'\n') return false;
    }
    return true;
}

const TextLayout& Text::Layout() {
    Vector2 box = Rect() ? Rect()->Size() : Vector2{};
    if (_layoutValid && box.x == _layoutRectSize.x && box.y == _layoutRectSize.y) return _layout;
    _layoutValid = true;
    _layoutRectSize = box;
    // Tells BuildTextInfo that its character info is out of date.
    ++_layoutBuilds;
    float size = _fontSize;
    if (_autoSize) {
        int lo = static_cast<int>(std::ceil(_sizeMin));
        int hi = static_cast<int>(std::floor(_sizeMax));
        // Stands when the smallest whole size does not fit, or when the bounds hold no whole
        // number, as with 10.2 to 10.8. The cut in the final LayoutAt then deals with what runs
        // over.
        size = _sizeMin;
        if (hi >= lo && Fits(static_cast<float>(lo), box)) {
            // Largest whole size that fits.
            while (lo < hi) {
                // Rounds up, as otherwise hi = lo + 1 would give mid = lo and the loop would never
                // end. lo is always a size that fits. With bounds 10 to 72 and 30 the largest fit,
                // it tries 41, 25, 33, 29, 31 and 30.
                int mid = lo + (hi - lo + 1) / 2;
                if (Fits(static_cast<float>(mid), box))
                    lo = mid;
                else
                    hi = mid - 1;
            }
            size = static_cast<float>(lo);
        }
    }
    LayoutAt(size, _wrapping ? box.x : Infinite, box, true, _layout);
    return _layout;
}

std::string Text::VisibleText() {
    const TextLayout& l = Layout();
    std::string out;
    for (size_t li = 0; li < l.lines.size(); ++li) {
        // Written for wraps as well as for breaks in the text; at a wrap after a word it takes the
        // place of the dropped space.
        if (li > 0) out.push_back('\n');
        const LineInfo& line = l.lines[li];
        for (int k = line.firstGlyph; k < line.firstGlyph + line.glyphCount; ++k) utf8::Append(out, l.glyphs[k].cp);
    }
    return out;
}

// Measures at the set font size even with auto size on, while PreferredWidth and PreferredHeight
// then use the upper bound. Nothing is cached here.
Vector2 Text::PreferredValues(float width) {
    float w = _wrapping ? width : Infinite;
    LayoutAt(_fontSize, w, {width, Infinite}, false, _scratch);
    return {_scratch.width, _scratch.height};
}

float Text::PreferredWidth() const {
    if (!_preferredWidthValid) {
        LayoutAt(_autoSize ? _sizeMax : _fontSize, Infinite, {Infinite, Infinite}, false, _scratch);
        _preferredWidth = _scratch.width;
        _preferredWidthValid = true;
    }
    return _preferredWidth;
}

float Text::PreferredHeight() const {
    float width = Rect() ? Rect()->Size().x : Infinite;
    // The height is kept per width, since a wrapped text grows taller as its rect narrows.
    if (_preferredHeightAt != width) {
        LayoutAt(_autoSize ? _sizeMax : _fontSize, _wrapping ? width : Infinite, {width, Infinite}, false, _scratch);
        _preferredHeight = _scratch.height;
        _preferredHeightAt = width;
    }
    return _preferredHeight;
}

int Text::FindIntersectingLink(Vector2 screenPoint) {
    RectTransform* rt = Rect();
    if (!rt) return -1;
    Vector2 p;
    if (!RectTransform::ScreenPointToLocalPoint(*rt, screenPoint, p)) return -1;
    const TextLayout& l = Layout();
    for (const auto& g : l.glyphs) {
        if (g.link < 0) continue;
        const LineInfo& line = l.lines[g.line];
        // Tests the advance and the full height of the line, not the drawn shape, so gaps in and
        // around letters count as part of the link.
        if (p.x >= g.position.x && p.x <= g.position.x + g.advance && p.y >= line.baseline + line.descender &&
            p.y <= line.baseline + line.ascender)
            return g.link;
    }
    return -1;
}

std::string Text::LinkAt(Vector2 screenPoint) {
    int i = FindIntersectingLink(screenPoint);
    return i >= 0 && i < static_cast<int>(_links.size()) ? _links[i] : std::string();
}

Text::CaretPlace Text::CaretAt(int index) {
    const TextLayout& l = Layout();
    CaretPlace c;
    if (l.lines.empty()) return c;
    for (const auto& g : l.glyphs) {
        if (g.sourceIndex >= index) {
            const LineInfo& line = l.lines[g.line];
            return {g.position.x, line.baseline, line.ascender, line.descender};
        }
    }
    // No glyph at or after index: the caret goes behind the last glyph, or to the aligned start of
    // the last line when that is empty.
    const LineInfo& last = l.lines.back();
    float x = last.x;
    if (last.glyphCount > 0) {
        const GlyphInfo& g = l.glyphs[last.firstGlyph + last.glyphCount - 1];
        x = g.position.x + g.advance;
    }
    return {x, last.baseline, last.ascender, last.descender};
}

int Text::IndexAt(Vector2 p) {
    const TextLayout& l = Layout();
    if (l.lines.empty()) return 0;
    size_t best = 0;
    for (size_t i = 0; i < l.lines.size(); ++i) {
        // Lines run downwards, so the last one whose top is at or above the point wins. A point
        // above the text gives the first line, one below it the last.
        if (p.y <= l.lines[i].baseline + l.lines[i].ascender) best = i;
    }
    const LineInfo& line = l.lines[best];
    int last = -1;
    for (int k = line.firstGlyph; k < line.firstGlyph + line.glyphCount; ++k) {
        const GlyphInfo& g = l.glyphs[k];
        if (g.sourceIndex < 0) continue;
        // The middle of the glyph decides the side: for one at x 20 with advance 10, a point at 24
        // gives its own index and one at 26 goes on to the next glyph.
        if (p.x < g.position.x + g.advance * 0.5f) return g.sourceIndex;
        last = g.sourceIndex;
    }
    if (last >= 0) return last + 1;
    // An empty line: the index after the previous line's glyphs.
    for (size_t k = static_cast<size_t>(line.firstGlyph); k-- > 0;) {
        if (l.glyphs[k].sourceIndex >= 0) return l.glyphs[k].sourceIndex + 1;
    }
    return 0;
}

// bearingY leads from the baseline up to the top of the box. With the baseline at 7, bearingY 12
// and height 15, the quad spans 4 to 19, reaching 3 below the baseline.
bool Text::GlyphQuad(const GlyphInfo& g, Vector2& min, Vector2& max) const {
    if (IsSpace(g.cp)) return false;
    GlyphBox b = _font->Face(g.style).Box(g.cp, g.size);
    min = {g.position.x + b.bearingX, g.position.y + b.bearingY - b.height};
    max = {min.x + b.width, min.y + b.height};
    return true;
}

void Text::BuildTextInfo() {
    const TextLayout& l = Layout();
    // Colours and corners are kept until Layout counts another build.
    if (_textInfoBuild == _layoutBuilds && !_textInfo.meshInfo.empty()) return;
    _textInfoBuild = _layoutBuilds;
    _textInfo.characterInfo.clear();
    int vertex = 0;
    for (const auto& g : l.glyphs) {
        CharacterInfo c;
        c.character = g.cp;
        c.index = g.sourceIndex;
        c.origin = g.position;
        c.xAdvance = g.advance;
        c.pointSize = g.size;
        c.lineNumber = g.line;
        c.color = g.color;
        Vector2 min, max;
        if (GlyphQuad(g, min, max)) {
            c.isVisible = true;
            c.bottomLeft = {min.x, min.y, 0.0f};
            c.topLeft = {min.x, max.y, 0.0f};
            c.topRight = {max.x, max.y, 0.0f};
            c.bottomRight = {max.x, min.y, 0.0f};
            // Must match the order in which PopulateMesh adds quads. For "a b" the letters start
            // at 0 and 4, and the space keeps -1.
            c.vertexIndex = vertex;
            vertex += 4;
        } else {
            c.bottomLeft = c.topLeft = c.topRight = c.bottomRight = {g.position.x, g.position.y, 0.0f};
        }
        _textInfo.characterInfo.push_back(c);
    }
    _textInfo.characterCount = static_cast<int>(_textInfo.characterInfo.size());
    _textInfo.lineCount = static_cast<int>(l.lines.size());
    _textInfo.meshInfo.assign(1, TextMeshInfo{});
}

const TextInfo& Text::GetTextInfo() {
    BuildTextInfo();
    // The one material's mesh is the graphic's own.
    _textInfo.meshInfo[0].mesh = &_mesh;
    // Taken on each call, because the mesh can be rebuilt while the layout and the character info
    // stay the same.
    _textInfo.meshInfo[0].vertexCount = static_cast<int>(_mesh.vertices.size());
    return _textInfo;
}

void Text::ForceMeshUpdate() {
    RebuildMeshNow();
}

void Text::AfterMeshBuilt(UiMesh&) {
    // Comes before the event, so that handlers get vertex indices and a count that belong to the
    // mesh just built.
    GetTextInfo();
    PreRender.Raise(_textInfo);
}

void Text::PopulateMesh(UiMesh& mesh) {
    const TextLayout& l = Layout();
    for (const auto& g : l.glyphs) {
        Vector2 min, max;
        if (GlyphQuad(g, min, max)) mesh.AddQuad(min, max, g.color);
    }
    // Underlines below the glyphs, one quad per underlined glyph.
    for (const auto& g : l.glyphs) {
        if (!g.underline) continue;
        // Scales with the glyph: at size 50 the bar runs from 5 to 8 units below the baseline.
        // Spaces get one too, which keeps the line unbroken between words.
        float y = g.position.y - g.size * 0.1f;
        mesh.AddQuad({g.position.x, y - g.size * 0.06f}, {g.position.x + g.advance, y}, g.color);
    }
}

}  // namespace engine::ui
