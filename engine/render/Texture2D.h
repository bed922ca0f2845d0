#pragma once
// Images with pixels: RGBA, 8 bits a channel, rows from the bottom (y = 0 is the
// bottom row). Pixels can be read only while the image is readable; an image
// loaded for drawing only is not, and a read then gives transparent black and
// logs an error (check IsReadable first).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Color32.h"
#include "engine/render/Texture.h"

namespace engine {

class Texture2D : public Texture {
public:
    // Sizes below 0 count as 0. Pixels start transparent black; readable.
    Texture2D(std::string name, int width, int height, bool readable = true);

    bool IsReadable() const { return _readable; }
    // Turning it readable again after Apply(true) gives transparent black pixels.
    void SetReadable(bool readable);

    // (x, y) outside the image are clamped to its edge.
    Color32 GetPixel32(int x, int y) const;
    Color GetPixel(int x, int y) const;
    // Row after row from the bottom; empty when not readable.
    std::span<const Color32> GetPixels32() const;
    // Writes are refused (false) on an image that is not readable or outside it.
    bool SetPixel32(int x, int y, Color32 c);
    // Needs width x height pixels; false otherwise.
    bool SetPixels32(std::span<const Color32> pixels);
    // Hands the pixels to the drawing side; optionally the copy here is dropped
    // and the image stops being readable.
    void Apply(bool makeNoLongerReadable = false);
    std::uint64_t ApplyCount() const { return _applied; }

private:
    bool Readable(const char* what) const;
    std::vector<Color32> _pixels;
    bool _readable = true;
    std::uint64_t _applied = 0;
};

}  // namespace engine
