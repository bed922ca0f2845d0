/*
 * Keeps an image's pixels in one row-major array, with every read and write passing through the
 * Readable check, which logs the refusal. Apply counts uploads and can free the array; SetReadable
 * brings it back at the current size.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

Texture2D::Texture2D(std::string name, int width, int height, bool readable)
    : Texture(std::move(name), std::max(width, 0), std::max(height, 0)), _readable(readable) {
    // The base class is built first, so Width() and Height() already hold the sizes clamped to 0,
    // and the casts cannot turn a negative into a huge count.
    _pixels.resize(static_cast<size_t>(Width()) * static_cast<size_t>(Height()));
}

void Texture2D::SetReadable(bool readable) {
    _readable = readable;
    if (readable) _pixels.resize(static_cast<size_t>(Width()) * static_cast<size_t>(Height()));
}

bool Texture2D::Readable(const char* what) const {
    if (_readable) return true;
    Log::Error(std::string("[Texture2D] ") + what + " on the image '" + Name() + "', which is not readable");
    return false;
}

Color32 Texture2D::GetPixel32(int x, int y) const {
    // The empty test must precede the clamps: with a width of 0 the upper bound would be -1, below
    // the lower one, which std::clamp does not allow.
    if (!Readable("pixel read") || _pixels.empty()) return {};
    x = std::clamp(x, 0, Width() - 1);
    y = std::clamp(y, 0, Height() - 1);
    return _pixels[static_cast<size_t>(y) * static_cast<size_t>(Width()) + static_cast<size_t>(x)];
}

Color Texture2D::GetPixel(int x, int y) const {
    Color32 c = GetPixel32(x, y);
    return Color::FromBytes(c.r, c.g, c.b, c.a);
}

std::span<const Color32> Texture2D::GetPixels32() const {
    if (!Readable("pixel read")) return {};
    return _pixels;
}

bool Texture2D::SetPixel32(int x, int y, Color32 c) {
    if (!Readable("pixel write")) return false;
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return false;
    _pixels[static_cast<size_t>(y) * static_cast<size_t>(Width()) + static_cast<size_t>(x)] = c;
    return true;
}

bool Texture2D::SetPixels32(std::span<const Color32> pixels) {
    if (!Readable("pixel write")) return false;
    if (pixels.size() != _pixels.size()) return false;
    std::copy(pixels.begin(), pixels.end(), _pixels.begin());
    return true;
}

void Texture2D::Apply(bool makeNoLongerReadable) {
    ++_applied;
    if (makeNoLongerReadable) {
        _readable = false;
        // Swapping with an empty vector releases the memory, which clear() need not do. Spans from
        // GetPixels32 dangle afterwards.
        std::vector<Color32>().swap(_pixels);
    }
}

}  // namespace engine
