#include <gtest/gtest.h>

#include <vector>

#include "engine/Log.h"
#include "engine/render/Texture2D.h"

namespace {

using namespace engine;

// A 4 x 3 test image: pixel (x, y) holds r = 10 x, g = 20 y, b = 7, a = 60 x + y
// (rows counted from the bottom).
Texture2D MakeTestImage() {
    Texture2D image("Test", 4, 3);
    std::vector<Color32> pixels;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x)
            pixels.push_back({static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(20 * y), 7,
                              static_cast<std::uint8_t>(60 * x + y)});
    }
    EXPECT_TRUE(image.SetPixels32(pixels));
    return image;
}

TEST(TextureTest, PixelReadsOfATestImage) {
    Texture2D image = MakeTestImage();
    struct Case {
        int x, y;
        Color32 expected;
    };
    const Case cases[] = {
        {0, 0, {0, 0, 7, 0}},     {3, 0, {30, 0, 7, 180}},  {0, 2, {0, 40, 7, 2}},
        {3, 2, {30, 40, 7, 182}}, {2, 1, {20, 20, 7, 121}}, {-5, 1, {0, 20, 7, 1}},  // outside: clamped to the edge
        {9, 9, {30, 40, 7, 182}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(image.GetPixel32(c.x, c.y), c.expected) << c.x << "," << c.y;
    }
    EXPECT_FLOAT_EQ(image.GetPixel(3, 0).a, 180.0f / 255.0f);
    ASSERT_EQ(image.GetPixels32().size(), 12u);
    EXPECT_EQ(image.GetPixels32()[4 * 2 + 1], (Color32{10, 40, 7, 62}));  // row after row from the bottom
    EXPECT_FALSE(image.SetPixels32(std::vector<Color32>(11)));            // wrong count
    EXPECT_FALSE(image.SetPixel32(4, 0, {}));
}

TEST(TextureTest, AnImageThatIsNotReadableGivesNoPixels) {
    Texture2D image = MakeTestImage();
    image.Apply(true);
    EXPECT_FALSE(image.IsReadable());
    EXPECT_EQ(image.ApplyCount(), 1u);
    LogCapture log;
    EXPECT_EQ(image.GetPixel32(1, 1), Color32{});
    EXPECT_TRUE(image.GetPixels32().empty());
    EXPECT_FALSE(image.SetPixel32(1, 1, {1, 2, 3, 4}));
    EXPECT_EQ(log.Count(LogLevel::Error), 3u);
    // Readable again: transparent pixels of the same size, writable.
    image.SetReadable(true);
    EXPECT_TRUE(image.SetPixel32(3, 2, {1, 2, 3, 4}));
    EXPECT_EQ(image.GetPixel32(3, 2), (Color32{1, 2, 3, 4}));
    EXPECT_EQ(image.GetPixel32(0, 0), Color32{});

    Texture2D empty("Empty", -3, 0);
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.GetPixel32(0, 0), Color32{});
}

}  // namespace
