#pragma once
// Text: a graphic that lays out (rich) text in its rect with a real font, so
// that its size, wrapping, cut and glyph positions are what the window draws.
//
// Layout: lines break at '\n'; with wrapping on, also before a word that does
// not fit (after the last space), and inside a word longer than the line.
// Advances and kerning come from the font at each character's size. Overflow
// decides what happens to text past the rect: it runs past (Overflow), or is cut
// (Truncate) or cut with an ellipsis "…" (Ellipsis) at the rect's width (one
// line) or after the last line that fits its height. With auto size the largest
// whole size between the bounds at which everything fits is used.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/render/Material.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace engine::ui {

enum class TextOverflow : std::int32_t { Overflow = 0, Ellipsis = 1, Truncate = 2 };

struct GlyphInfo {
    char32_t cp = 0;
    Vector2 position{};  // pen position on the baseline, rect space
    float advance = 0.0f;
    float size = 0.0f;
    FontStyle style = FontStyle::Regular;
    Color color{};
    bool underline = false;
    int link = -1;
    int line = 0;
    int sourceIndex = -1;  // index among the parsed code points; -1 for the ellipsis
};

struct LineInfo {
    float baseline = 0.0f;
    float ascender = 0.0f;
    float descender = 0.0f;  // negative
    float x = 0.0f;          // left edge after alignment
    float width = 0.0f;
    int firstGlyph = 0;
    int glyphCount = 0;
};

struct TextLayout {
    std::vector<GlyphInfo> glyphs;
    std::vector<LineInfo> lines;
    float size = 0.0f;   // the size used (after auto size)
    float width = 0.0f;  // widest line
    float height = 0.0f;
    bool truncated = false;
};

// One laid-out character as drawn: corners of its glyph quad in the text's rect
// space, and where its four vertices (bottom-left, top-left, top-right,
// bottom-right) start in the mesh of its material. Spaces are not visible and
// have no vertices (vertexIndex -1).
struct CharacterInfo {
    char32_t character = 0;
    int index = -1;  // among the parsed code points; -1 for the ellipsis
    bool isVisible = false;
    Vector3 bottomLeft{};
    Vector3 topLeft{};
    Vector3 topRight{};
    Vector3 bottomRight{};
    Vector2 origin{};  // pen position on the baseline
    float xAdvance = 0.0f;
    float pointSize = 0.0f;
    int lineNumber = 0;
    int vertexIndex = -1;
    int materialReferenceIndex = 0;
    Color color{};
};

// The mesh of one material of a text (a text has one: its font's).
struct TextMeshInfo {
    UiMesh* mesh = nullptr;
    int vertexCount = 0;
};

struct TextInfo {
    int characterCount = 0;
    int lineCount = 0;
    std::vector<CharacterInfo> characterInfo;
    std::vector<TextMeshInfo> meshInfo;
};

class Text : public Graphic, public ILayoutElement {
public:
    ~Text() override;
    const std::string& GetText() const { return _text; }
    void SetText(std::string text);
    // A text that shows a secret (a password field's) overwrites every copy it
    // lets go of.
    void SetSecret(bool secret) { _secret = secret; }
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size);
    bool AutoSize() const { return _autoSize; }
    void SetAutoSize(bool on);
    float FontSizeMin() const { return _sizeMin; }
    float FontSizeMax() const { return _sizeMax; }
    void SetAutoSizeBounds(float min, float max);
    bool Wrapping() const { return _wrapping; }
    void SetWrapping(bool on);
    TextOverflow Overflow() const { return _overflow; }
    void SetOverflow(TextOverflow o);
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a);
    bool RichTextEnabled() const { return _rich; }
    void SetRichText(bool on);
    // Extra space between lines, units.
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float v);
    // Extra space between neighbouring letters of a line, in hundredths of the
    // letters' size (8 at size 50 adds 4 units).
    float CharacterSpacing() const { return _characterSpacing; }
    void SetCharacterSpacing(float v);
    FontStyle BaseStyle() const { return _baseStyle; }
    void SetBaseStyle(FontStyle s);
    // An outline around every glyph, drawn behind it; width in the text's
    // units, 0 for none. It does not change the layout.
    Color OutlineColor() const { return _outlineColor; }
    float OutlineWidth() const { return _outlineWidth; }
    void SetOutline(Color color, float width);
    // The text's own instance of its font's material, made on first use (a
    // world text's "_ZTest" and the like).
    Material& FontMaterial();
    // Shows every code point as this character (password fields), 0: off.
    char32_t MaskCharacter() const { return _mask; }
    void SetMaskCharacter(char32_t c);
    const Font& GetFont() const { return *_font; }
    void SetFont(std::shared_ptr<Font> font);

    // The layout for the current rect (computed when something changed).
    const TextLayout& Layout();
    float FontSizeUsed() { return Layout().size; }
    bool IsTruncated() { return Layout().truncated; }
    // What shows: the laid out code points as UTF-8 (ellipsis included, tags removed).
    std::string VisibleText();
    // The parsed code points (tags removed, before any cut).
    const std::vector<RichChar>& Characters();
    const std::vector<std::string>& LinkIds();

    // The link under a screen point: its index, or -1.
    int FindIntersectingLink(Vector2 screenPoint);
    // The link id under a screen point, "" when none.
    std::string LinkAt(Vector2 screenPoint);

    // Caret place before the character at index (0..count), rect space: x, the
    // line's baseline and its height.
    struct CaretPlace {
        float x = 0.0f;
        float baseline = 0.0f;
        float ascender = 0.0f;
        float descender = 0.0f;
    };
    CaretPlace CaretAt(int index);
    // The character index nearest a point in rect space.
    int IndexAt(Vector2 local);

    // Lays out again at the next use (a canvas whose scale settled asks every text).
    void MarkChanged();

    // The characters of the current layout with their glyph corners and vertices.
    const TextInfo& GetTextInfo();
    // Lays out and rebuilds the mesh now, so that the glyph geometry is known
    // (raises PreRender).
    void ForceMeshUpdate();
    // Raised after every rebuild of the mesh, before it goes to drawing, with the
    // character info and the mesh: handlers may rewrite per-vertex data (the
    // second texture-coordinate set, UiVertex::uv1, is free for them).
    Event<TextInfo&> PreRender;
    std::uint64_t LayoutBuilds() const { return _layoutBuilds; }

    // Sizes without a box: the unwrapped width, and the height at the rect's width.
    float PreferredWidth() const override;
    float PreferredHeight() const override;
    float MinWidth() const override { return 0.0f; }
    float MinHeight() const override { return 0.0f; }
    // Width and height the text needs at a given width (infinite: one line per paragraph).
    Vector2 PreferredValues(float width);

    void OnRectTransformDimensionsChange() override;

protected:
    void PopulateMesh(UiMesh& mesh) override;
    void AfterMeshBuilt(UiMesh& mesh) override;

private:
    void TextChanged();
    void BuildTextInfo();
    // The quad of a glyph in rect space; false for a glyph drawn without one (spaces).
    bool GlyphQuad(const GlyphInfo& g, Vector2& min, Vector2& max) const;
    void EnsureParsed() const;
    // wrapWidth: where lines wrap (infinite: never); box: the rect size for cuts and alignment.
    void LayoutAt(float size, float wrapWidth, Vector2 box, bool cut, TextLayout& out) const;
    bool Fits(float size, Vector2 box) const;
    float CharSize(const RichChar& c, float size) const;

    std::string _text;
    float _fontSize = 18.0f;
    bool _autoSize = false;
    float _sizeMin = 10.0f, _sizeMax = 72.0f;
    bool _wrapping = true;
    TextOverflow _overflow = TextOverflow::Overflow;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _rich = true;
    float _lineSpacing = 0.0f;
    float _characterSpacing = 0.0f;
    FontStyle _baseStyle = FontStyle::Regular;
    char32_t _mask = 0;
    bool _secret = false;
    std::shared_ptr<Font> _font = Font::Default();
    Color _outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float _outlineWidth = 0.0f;
    std::unique_ptr<Material> _fontMaterial;

    mutable bool _parsed = false;
    mutable std::vector<RichChar> _chars;
    mutable std::vector<std::string> _links;
    bool _layoutValid = false;
    Vector2 _layoutRectSize{};
    TextLayout _layout;
    mutable TextLayout _scratch;
    mutable TextLayout _raw;
    // Preferred sizes, kept until the text or its settings change.
    mutable bool _preferredWidthValid = false;
    mutable float _preferredWidth = 0.0f;
    mutable float _preferredHeightAt = -1.0f;
    mutable float _preferredHeight = 0.0f;
    std::uint64_t _layoutBuilds = 0;
    TextInfo _textInfo;
    std::uint64_t _textInfoBuild = 0;  // layout build the info was made from
};

}  // namespace engine::ui
