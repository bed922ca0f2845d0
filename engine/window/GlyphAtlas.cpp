/*
 * Packs glyph bitmaps rendered by FreeType and mask pictures made in code into one single-channel
 * texture, and hands out their texture coordinates. A lookup first tries its cache; on a miss it
 * reserves a spot, copies the coverage into a pixel array in main memory and marks that array
 * dirty. The texture itself changes only at the next upload, so that must come before drawing with
 * new regions. When no room is left, everything is dropped and packing begins again, which makes
 * regions handed out earlier invalid.
 */
#include "engine/window/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

#include "engine/Log.h"
#include "engine/render/MaskPictures.h"
#include "engine/window/Gl.h"

namespace engine::window {

// Needs a current GL context. Without FreeType the atlas still serves masks, while each glyph
// lookup yields an empty region.
GlyphAtlas::GlyphAtlas() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        Log::Error("[Window] FreeType could not start: text is not drawn");
        lib = nullptr;
    }
    _library = lib;
    _pixels = new unsigned char[Size * Size]();
    _pixels[0] = 255;  // the solid texel; glyphs start at (1, 1)
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Size, Size, 0, GL_RED, GL_UNSIGNED_BYTE, _pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    _dirty = false;
}

GlyphAtlas::~GlyphAtlas() {
    // Faces belong to the library, so they are released before it.
    for (auto& [path, face] : _faces)
        if (face) FT_Done_Face(static_cast<FT_Face>(face));
    if (_library) FT_Done_FreeType(static_cast<FT_Library>(_library));
    if (_texture) glDeleteTextures(1, &_texture);
    delete[] _pixels;
}

void* GlyphAtlas::FaceFor(ui::FontStyle style) {
    const std::string& path = ui::FontSettings::Path(style);
    auto it = _faces.find(path);
    if (it != _faces.end()) return it->second;
    FT_Face face = nullptr;
    if (!_library || FT_New_Face(static_cast<FT_Library>(_library), path.c_str(), 0, &face) != 0) {
        Log::Error("[Window] Font file \"" + path + "\" could not be opened: its text is not drawn");
        face = nullptr;
    }
    // A failed open is stored as null too, so each path is tried and logged once.
    _faces.emplace(path, face);
    return face;
}

void GlyphAtlas::StartOver() {
    // Runs before anything is wiped, so geometry already using the old regions can still be drawn
    // with them.
    if (_beforeStartingOver) _beforeStartingOver();
    // Lets holders of kept regions notice that their coordinates no longer apply.
    ++_generation;
    _regions.clear();
    _masks.clear();
    std::memset(_pixels, 0, static_cast<std::size_t>(Size) * Size);
    _pixels[0] = 255;
    _penX = _penY = 1;
    _rowHeight = 0;
    _dirty = true;
}

GlyphRegion GlyphAtlas::Find(ui::FontStyle style, int pixelSize, char32_t cp) {
    pixelSize = std::clamp(pixelSize, 1, 256);
    // The clamped size needs nine bits and a code point at most 21, so the three parts never
    // overlap.
    const std::uint64_t key = (static_cast<std::uint64_t>(style) << 56) |
                              (static_cast<std::uint64_t>(pixelSize) << 40) | static_cast<std::uint64_t>(cp);
    if (auto it = _regions.find(key); it != _regions.end()) return it->second;
    GlyphRegion region;
    auto face = static_cast<FT_Face>(FaceFor(style));
    if (!face || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
        FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) {
        // Failures are cached as well, so the glyph is not tried again until the atlas starts
        // over.
        _regions.emplace(key, region);
        return region;
    }
    const FT_Bitmap& bm = face->glyph->bitmap;
    const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
    if (w > 0 && h > 0 && w + 2 < Size && h + 2 < Size) {
        int x = 0, y = 0;
        if (!Place(w, h, x, y)) {
            StartOver();
            // Recurses once at most: the size check above ensures the bitmap fits an empty atlas.
            return Find(style, pixelSize, cp);
        }
        for (int row = 0; row < h; ++row) {
            // Source rows are pitch bytes apart, which can exceed the width.
            const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
            std::memcpy(_pixels + static_cast<std::size_t>(y + row) * Size + x, src, static_cast<std::size_t>(w));
        }
        // Rows run top down in the bitmap; v0 is the glyph's top.
        region.u0 = static_cast<float>(x) / Size;
        region.v0 = static_cast<float>(y) / Size;
        region.u1 = static_cast<float>(x + w) / Size;
        region.v1 = static_cast<float>(y + h) / Size;
        region.empty = false;
        _dirty = true;
    }
    _regions.emplace(key, region);
    return region;
}

// Fills rows left to right, leaving one texel between neighbours: a width of 10 at pen 1 covers
// texels 1 to 10 and moves the pen to 12. On failure the pen may already have moved to a new row,
// which StartOver resets.
bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    if (_penX + w + 1 > Size) {
        _penX = 1;
        _penY += _rowHeight + 1;
        _rowHeight = 0;
    }
    if (_penY + h + 1 > Size) return false;
    x = _penX;
    y = _penY;
    _penX += w + 1;
    _rowHeight = std::max(_rowHeight, h);
    return true;
}

GlyphRegion GlyphAtlas::FindMask(std::string_view name) {
    const MaskPicture* picture = MaskPictures::Find(name);
    if (!picture) return {};
    auto it = _masks.find(std::string(name));
    // A changed version is packed again in a new spot; the old one stays occupied until the atlas
    // starts over.
    if (it != _masks.end() && it->second.version == picture->version) return it->second.region;
    const int w = picture->width, h = picture->height;
    GlyphRegion region;
    if (w + 2 < Size && h + 2 < Size) {
        int x = 0, y = 0;
        if (!Place(w, h, x, y)) {
            StartOver();
            return FindMask(name);
        }
        for (int row = 0; row < h; ++row) {
            std::memcpy(_pixels + static_cast<std::size_t>(y + row) * Size + x,
                        picture->coverage.data() + static_cast<std::size_t>(row) * w, static_cast<std::size_t>(w));
        }
        // Half a texel inward, so linear filtering at the edges never mixes in the gap: 16 texels
        // from x = 1 span 1.5 to 16.5.
        region.u0 = (static_cast<float>(x) + 0.5f) / Size;
        region.v0 = (static_cast<float>(y) + 0.5f) / Size;
        region.u1 = (static_cast<float>(x + w) - 0.5f) / Size;
        region.v1 = (static_cast<float>(y + h) - 0.5f) / Size;
        region.empty = false;
        _dirty = true;
    }
    _masks[std::string(name)] = {picture->version, region};
    return region;
}

// Sends the whole array if anything changed, and then leaves the atlas texture bound.
void GlyphAtlas::Upload() {
    if (!_dirty) return;
    glBindTexture(GL_TEXTURE_2D, _texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, Size, Size, GL_RED, GL_UNSIGNED_BYTE, _pixels);
    _dirty = false;
}

}  // namespace engine::window
