#pragma once
// Glyph bitmaps of the interface's fonts, rendered by FreeType from the same
// files the text model measures (FontSettings) and packed into one
// single-channel texture. A glyph is rendered once per (face, pixel size).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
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
    // atlas starts over: first the hook draws what the regions handed out so far
    // name, then every earlier region is void (Generation moves on).
    GlyphRegion Find(ui::FontStyle style, int pixelSize, char32_t cp);
    // A mask picture made in code (MaskPictures) by name, copied in on first use
    // and again when it is registered anew; empty when no such name is registered.
    // The region is inset by half a texel so that stretched edges never sample
    // beside it.
    GlyphRegion FindMask(std::string_view name);
    // Sends new glyphs to the texture; binds nothing.
    void Upload();
    unsigned Texture() const { return _texture; }
    // A texel that is always fully set: solid shapes drawn through the atlas
    // (so that interface rects and texts share one batch).
    static constexpr float SolidU = 0.5f / Size;
    static constexpr float SolidV = 0.5f / Size;
    std::size_t GlyphCount() const { return _regions.size(); }
    // Called while the old contents are still there, just before a full atlas starts over.
    void SetBeforeStartingOver(std::function<void()> hook) { _beforeStartingOver = std::move(hook); }
    // Raised each time the atlas starts over: regions found before another value name other texels.
    std::uint64_t Generation() const { return _generation; }

private:
    void* FaceFor(ui::FontStyle style);
    // Draws what names the old contents (the hook), then empties the atlas.
    void StartOver();

    void* _library = nullptr;                       // FT_Library
    std::unordered_map<std::string, void*> _faces;  // by path: FT_Face
    std::unordered_map<std::uint64_t, GlyphRegion> _regions;
    struct MaskRegion {
        std::uint64_t version = 0;
        GlyphRegion region;
    };
    std::unordered_map<std::string, MaskRegion> _masks;
    // A free place of w x h texels (pen moved past it); false when the atlas is full.
    bool Place(int w, int h, int& x, int& y);
    unsigned char* _pixels = nullptr;
    unsigned _texture = 0;
    bool _dirty = true;
    int _penX = 1, _penY = 1, _rowHeight = 0;
    std::function<void()> _beforeStartingOver;
    std::uint64_t _generation = 0;
};

}  // namespace engine::window
