/*
 * Writes and reads RGBA pictures with libpng, using its row-by-row interface for writing and its
 * simplified png_image interface for reading. Both directions report failure by returning false,
 * and only writing logs some of its errors.
 */
#include "engine/window/PngFile.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "engine/Log.h"

namespace engine::window {

namespace {
// Lets unique_ptr close the file on every return path; it does not call the deleter for a null
// pointer.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

bool WritePng(const std::string& path, const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        Log::Error("[Window] No picture to write to " + path);
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        Log::Error("[Window] Cannot write " + path);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Reached when either structure could not be allocated; the destroy call accepts a null png.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports errors by jumping back here. A jump skips destructors, so objects that own
    // something must be created before this point, as the file is.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        Log::Error("[Window] Writing " + path + " failed");
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        // Rows are width * 4 bytes apart without padding: at width 100, row 2 starts at byte 800.
        png_write_row(png, image.pixels.data() + static_cast<std::size_t>(y) * image.width * 4);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool ReadPng(const std::string& path, RgbaImage& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Must be set before PNG_IMAGE_SIZE and the final read, since both go by this format.
    image.format = PNG_FORMAT_RGBA;
    // Bounded: a picture larger than 8192 x 8192 is refused rather than allocated.
    if (image.width == 0 || image.height == 0 || image.width > 8192 || image.height > 8192) {
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.pixels.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        // A failed decode leaves an empty picture rather than a partial one; the earlier failures
        // leave the caller's picture untouched.
        out = {};
        return false;
    }
    return true;
}

}  // namespace engine::window
