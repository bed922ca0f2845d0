#pragma once
// PNG files of RGBA pixels (8 bits a channel, rows top down), through libpng.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::window {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4, top row first
};

// False (and an error log) when the file cannot be written.
bool WritePng(const std::string& path, const RgbaImage& image);
// False when the file is missing or not a PNG; any colour type is read as RGBA.
bool ReadPng(const std::string& path, RgbaImage& out);

}  // namespace engine::window
