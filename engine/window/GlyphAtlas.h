#pragma once
// Glyph bitmaps of the interface's fonts, rendered by FreeType from the same
// files the text model measures (FontSettings) and packed into one
// single-channel texture. A glyph is rendered once per (face, pixel size).
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/ui/Font.h"

namespace engine::window {

struct GlyphRegion {
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;  // texture coordinates; equal when the glyph is empty
    bool empty = true;
};

class GlyphAtlas {
public:
    static constexpr int Size = 1024;

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The glyph of a face at a pixel size (1..256), rendered on first use. A full
    // atlas starts over (the caller's regions of this frame stay valid until Upload).
    GlyphRegion Find(ui::FontStyle style, int pixelSize, char32_t cp);
    // Sends new glyphs to the texture; binds nothing.
    void Upload();
    unsigned Texture() const { return _texture; }
    // A texel that is always fully set: solid shapes drawn through the atlas
    // (so that interface rects and texts share one batch).
    static constexpr float SolidU = 0.5f / Size;
    static constexpr float SolidV = 0.5f / Size;
    std::size_t GlyphCount() const { return _regions.size(); }

private:
    void* FaceFor(ui::FontStyle style);
    void Clear();

    void* _library = nullptr;                       // FT_Library
    std::unordered_map<std::string, void*> _faces;  // by path: FT_Face
    std::unordered_map<std::uint64_t, GlyphRegion> _regions;
    unsigned char* _pixels = nullptr;
    unsigned _texture = 0;
    bool _dirty = true;
    int _penX = 1, _penY = 1, _rowHeight = 0;
};

}  // namespace engine::window
