/*
 * Loads font faces through FreeType and measures glyphs in unscaled font units, which are scaled
 * to the wanted size on each request. Font::Default builds a set of four faces from the paths in
 * the settings and rebuilds it when their version number has moved. Faces are cached by path, and
 * each face caches its glyph metrics and kerning pairs as they are first asked for.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>

#include "engine/KeyValueFile.h"
#include "engine/Log.h"

namespace engine::ui {

namespace {

// Larger than any face the client ships or the system offers.
constexpr std::size_t MaxFontBytes = 64u << 20;

// Started once, at first use. If that fails the result stays null, and every later Load gives an
// invalid face.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            Log::Error("[Font] FreeType failed to start");
            return static_cast<FT_Library>(nullptr);
        }
        return l;
    }();
    return lib;
}

struct Settings {
    // The order must match the FontStyle values, which index this array.
    std::string paths[4] = {FontSettings::DefaultRegular, FontSettings::DefaultBold, FontSettings::DefaultItalic,
                            FontSettings::DefaultBoldItalic};
    std::uint64_t version = 0;
};
Settings& S() {
    static Settings s;
    return s;
}

}  // namespace

const std::string& FontSettings::Path(FontStyle style) {
    return S().paths[static_cast<int>(style) & 3];
}
void FontSettings::SetPath(FontStyle style, std::string path) {
    S().paths[static_cast<int>(style) & 3] = std::move(path);
    ++S().version;
}
void FontSettings::ResetForTests() {
    std::uint64_t v = S().version;
    S() = Settings{};
    // The version goes on counting instead of returning to 0: after 2 it becomes 3, so
    // Font::Default notices the reset.
    S().version = v + 1;
}

std::shared_ptr<FontFace> FontFace::Load(const std::string& path) {
    static std::map<std::string, std::shared_ptr<FontFace>> cache;
    // Failed faces are cached too, so a bad path is read and logged once and not tried again, even
    // if the file appears later.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::shared_ptr<FontFace> f(new FontFace());
    f->_path = path;
    kvfile::ReadResult read = kvfile::ReadFile(path, false, MaxFontBytes);
    // Moved into the face before FreeType opens it, because FreeType reads from this buffer
    // without copying it.
    if (read.status == kvfile::ReadStatus::Ok) f->_bytes = std::move(read.bytes);
    FT_Face face = nullptr;
    if (read.status != kvfile::ReadStatus::Ok) {
        const std::string why = read.status == kvfile::ReadStatus::Missing ? "no such file" : read.error;
        Log::Error("[Font] Cannot read the font file " + LogSafeText(path) + " (" + LogSafeText(why) +
                   "); texts measure as empty");
    } else if (!Library() || FT_New_Memory_Face(Library(), reinterpret_cast<const FT_Byte*>(f->_bytes.data()),
                                                static_cast<FT_Long>(f->_bytes.size()), 0, &face) != 0) {
        f->_bytes.clear();
        Log::Error("[Font] Cannot read the font file " + LogSafeText(path) + "; texts measure as empty");
    } else {
        f->_face = face;
        // A face that is not scalable can report 0 here; 1000 keeps the later divisions valid.
        f->_unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000;
        f->_ascender = face->ascender;
        f->_descender = face->descender;
        f->_lineHeight = face->height;
        f->_hasKerning = FT_HAS_KERNING(face);
    }
    cache.emplace(path, f);
    return f;
}

FontFace::~FontFace() {
    // Runs before the members are destroyed, so _bytes is still there while FreeType closes the
    // face.
    if (_face) FT_Done_Face(static_cast<FT_Face>(_face));
}

std::string FontFace::FamilyName() const {
    auto* face = static_cast<FT_Face>(_face);
    return face && face->family_name ? face->family_name : "";
}

bool FontFace::HasGlyph(char32_t cp) const {
    return _face && FT_Get_Char_Index(static_cast<FT_Face>(_face), cp) != 0;
}

const FontFace::Metrics& FontFace::Glyph(char32_t cp) const {
    auto it = _glyphs.find(cp);
    if (it != _glyphs.end()) return it->second;
    Metrics m;
    if (auto* face = static_cast<FT_Face>(_face)) {
        // A character the font lacks gets index 0, the font's missing-glyph shape, and is measured
        // as that. On an invalid face, or if loading fails, the sizes stay 0, and that result is
        // cached as well.
        m.index = FT_Get_Char_Index(face, cp);
        if (FT_Load_Glyph(face, m.index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
            const FT_Glyph_Metrics& gm = face->glyph->metrics;
            m.advance = static_cast<int>(gm.horiAdvance);
            m.bearingX = static_cast<int>(gm.horiBearingX);
            m.bearingY = static_cast<int>(gm.horiBearingY);
            m.width = static_cast<int>(gm.width);
            m.height = static_cast<int>(gm.height);
        }
    }
    return _glyphs.emplace(cp, m).first->second;
}

float FontFace::Advance(char32_t cp, float size) const {
    // With 1000 units per em, an advance of 600 at size 20 gives 12.
    return static_cast<float>(Glyph(cp).advance) * size / static_cast<float>(_unitsPerEm);
}

float FontFace::Kerning(char32_t left, char32_t right, float size) const {
    if (!_hasKerning) return 0.0f;
    // The left character fills the upper 32 bits, so the pairs AV and VA have separate entries.
    std::uint64_t key = (static_cast<std::uint64_t>(left) << 32) | right;
    auto it = _kerning.find(key);
    if (it == _kerning.end()) {
        FT_Vector v{0, 0};
        FT_Get_Kerning(static_cast<FT_Face>(_face), Glyph(left).index, Glyph(right).index, FT_KERNING_UNSCALED, &v);
        it = _kerning.emplace(key, static_cast<int>(v.x)).first;
    }
    return static_cast<float>(it->second) * size / static_cast<float>(_unitsPerEm);
}

GlyphBox FontFace::Box(char32_t cp, float size) const {
    const Metrics& m = Glyph(cp);
    float k = size / static_cast<float>(_unitsPerEm);
    return {m.bearingX * k, m.bearingY * k, m.width * k, m.height * k};
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font;
    static std::uint64_t seen = ~0ULL;
    if (!font || seen != S().version) {
        // Starts at a value the version does not have at first use. Callers that hold the previous
        // font keep it alive and unchanged after a rebuild.
        seen = S().version;
        auto f = std::make_shared<Font>();
        for (int i = 0; i < 4; ++i) f->_faces[i] = FontFace::Load(S().paths[i]);
        // A missing style falls back to the regular face.
        for (int i = 1; i < 4; ++i) {
            // Load returns a face object even on failure, so Valid can be called without a null
            // check. If the regular face is invalid too, the style measures as empty.
            if (!f->_faces[i]->Valid()) f->_faces[i] = f->_faces[0];
        }
        font = std::move(f);
    }
    return font;
}

const FontFace& Font::Face(FontStyle style) const {
    return *_faces[static_cast<int>(style) & 3];
}

}  // namespace engine::ui
