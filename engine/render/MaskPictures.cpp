/*
 * Keeps a process-wide table of named coverage pictures behind one mutex, and computes the
 * coverage of rounded rectangles and rings. Register() checks the size, then moves the bytes into
 * the entry of that name; Find() hands out a pointer into the same table.
 */
#include "engine/render/MaskPictures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace engine {

namespace {
struct Store {
    std::mutex mutex;
    // std::less<> lets Find() search by string_view without building a std::string.
    std::map<std::string, MaskPicture, std::less<>> pictures;
    // Shared by all names and not reset by ResetForTests(), so a version number is not handed out
    // twice.
    std::uint64_t version = 0;
};
Store& Pictures() {
    static Store store;
    return store;
}
}  // namespace

bool MaskPictures::Register(std::string name, int width, int height, std::vector<std::uint8_t> coverage) {
    if (width <= 0 || height <= 0 || coverage.size() != static_cast<std::size_t>(width) * height) return false;
    Store& s = Pictures();
    std::lock_guard lock(s.mutex);
    MaskPicture& p = s.pictures[std::move(name)];
    p.width = width;
    p.height = height;
    p.coverage = std::move(coverage);
    p.version = ++s.version;
    return true;
}

// Map nodes do not move when others are added, so the pointer outlasts later Register() calls;
// registering the same name changes the picture behind it, and ResetForTests() ends it.
const MaskPicture* MaskPictures::Find(std::string_view name) {
    Store& s = Pictures();
    std::lock_guard lock(s.mutex);
    auto it = s.pictures.find(name);
    return it == s.pictures.end() ? nullptr : &it->second;
}

void MaskPictures::ResetForTests() {
    Store& s = Pictures();
    std::lock_guard lock(s.mutex);
    s.pictures.clear();
}

std::vector<std::uint8_t> RoundedRectCoverage(int size, float radius, float ringWidth) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(std::max(0, size)) * std::max(0, size), 0);
    const float half = static_cast<float>(size) * 0.5f;
    radius = std::clamp(radius, 0.0f, half);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Signed distance from the pixel's centre to the rounded rectangle's edge (negative inside).
            const float px = std::abs(static_cast<float>(x) + 0.5f - half);
            const float py = std::abs(static_cast<float>(y) + 0.5f - half);
            const float qx = px - (half - radius), qy = py - (half - radius);
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            // With size 8 and radius 2, the corner pixel has qx = qy = 1.5, so d = 2.12 - 2 = 0.12
            // and its coverage is 0.38, stored as 97. Inside, outside is 0 and the nearer side
            // gives the negative distance.
            const float d = outside + std::min(std::max(qx, qy), 0.0f) - radius;
            float c = std::clamp(0.5f - d, 0.0f, 1.0f);
            // The second ramp fades out towards the inside: with ringWidth 1, d = -0.5 stays solid
            // and d = -1.5 becomes clear.
            if (ringWidth > 0.0f) c = std::min(c, std::clamp(d + ringWidth + 0.5f, 0.0f, 1.0f));
            out[static_cast<std::size_t>(y) * size + x] = static_cast<std::uint8_t>(std::lround(c * 255.0f));
        }
    }
    return out;
}

}  // namespace engine
