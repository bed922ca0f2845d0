#pragma once
// Fonts through FreeType: glyph advances, kerning and boxes read from the font
// file in font units and scaled to any size, so measurement does not depend on
// a rasterised size and matches what the window draws with the same file.
//
// The font files are a setting (FontSettings); the default is DejaVu Sans from
// the system's font folder, with its bold, oblique and bold oblique faces.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine::ui {

enum class FontStyle : std::uint8_t { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

class FontSettings {
public:
    static constexpr const char* DefaultRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* DefaultBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr const char* DefaultItalic = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";
    static constexpr const char* DefaultBoldItalic = "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";

    static const std::string& Path(FontStyle style);
    // Changing a path makes the default font load it at its next use.
    static void SetPath(FontStyle style, std::string path);
    static void ResetForTests();
};

struct GlyphBox {
    float bearingX = 0.0f;  // from the pen to the box's left edge
    float bearingY = 0.0f;  // from the baseline up to the box's top
    float width = 0.0f;
    float height = 0.0f;
};

// One face of one file.
class FontFace {
public:
    // Loaded once per path through the regular-file reader (a pipe or a device
    // in its place is refused, never waited on) and handed to FreeType as bytes;
    // an unreadable file gives an invalid face (logged once) that measures
    // every glyph as empty.
    static std::shared_ptr<FontFace> Load(const std::string& path);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool Valid() const { return _face != nullptr; }
    const std::string& Path() const { return _path; }
    std::string FamilyName() const;
    int UnitsPerEm() const { return _unitsPerEm; }
    bool HasKerning() const { return _hasKerning; }
    bool HasGlyph(char32_t cp) const;

    // At a size in canvas units (the em size).
    float Ascender(float size) const { return _ascender * size / _unitsPerEm; }
    float Descender(float size) const { return _descender * size / _unitsPerEm; }  // negative
    float LineHeight(float size) const { return _lineHeight * size / _unitsPerEm; }
    float Advance(char32_t cp, float size) const;
    float Kerning(char32_t left, char32_t right, float size) const;
    GlyphBox Box(char32_t cp, float size) const;

private:
    struct Metrics {
        std::uint32_t index = 0;
        int advance = 0;
        int bearingX = 0, bearingY = 0, width = 0, height = 0;
    };
    FontFace() = default;
    const Metrics& Glyph(char32_t cp) const;

    void* _face = nullptr;  // FT_Face
    std::string _bytes;     // the file's bytes, which the face reads from while it lives
    std::string _path;
    int _unitsPerEm = 1000;
    int _ascender = 0, _descender = 0, _lineHeight = 0;
    bool _hasKerning = false;
    mutable std::unordered_map<char32_t, Metrics> _glyphs;
    mutable std::unordered_map<std::uint64_t, int> _kerning;
};

// The four faces of a family.
class Font {
public:
    // The font of the current settings.
    static std::shared_ptr<Font> Default();
    const FontFace& Face(FontStyle style) const;
    bool Valid() const { return _faces[0] && _faces[0]->Valid(); }

private:
    std::shared_ptr<FontFace> _faces[4];
};

}  // namespace engine::ui
