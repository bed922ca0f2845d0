#pragma once
// Pictures made in code that are masks: one coverage byte per pixel (0 clear,
// 255 solid), drawn in the colour of whatever shows them. Registered by the name
// a sprite carries ("UI/Theme/Rounded"); the window draws a sprite whose name is
// registered here from these bytes instead of looking for a file. Registering a
// name again replaces its picture.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct MaskPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;  // rows from the top, width x height
    std::uint64_t version = 0;           // changes when the name is registered again
};

class MaskPictures {
public:
    // Pictures whose size does not match their bytes are refused (false).
    static bool Register(std::string name, int width, int height, std::vector<std::uint8_t> coverage);
    // None when the name is not registered.
    static const MaskPicture* Find(std::string_view name);
    static void ResetForTests();
};

// A rounded rectangle's coverage, size x size pixels, corners of the radius,
// edges smoothed over one pixel; with ringWidth > 0 only a ring of that width
// along the edge is covered.
std::vector<std::uint8_t> RoundedRectCoverage(int size, float radius, float ringWidth = 0.0f);

}  // namespace engine
