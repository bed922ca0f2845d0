#pragma once
// Textures and sprites as the renderer will bind them: a name and a size here
// (pixels stay with the window backend's loader).
#include <memory>
#include <string>

#include "engine/Math.h"

namespace engine {

// A rectangle by corner and size (pixels for sprites, 0..1 for camera viewports).
struct RenderRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };

class Texture {
public:
    Texture() = default;
    virtual ~Texture() = default;
    Texture(const Texture&) = default;
    Texture& operator=(const Texture&) = default;
    Texture(std::string name, int width, int height) : _name(std::move(name)), _width(width), _height(height) {}

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int Width() const { return _width; }
    int Height() const { return _height; }
    void SetSize(int width, int height) {
        _width = width;
        _height = height;
    }
    TextureWrapMode WrapMode() const { return _wrap; }
    void SetWrapMode(TextureWrapMode mode) { _wrap = mode; }
    FilterMode Filter() const { return _filter; }
    void SetFilter(FilterMode mode) { _filter = mode; }

private:
    std::string _name;
    int _width = 0;
    int _height = 0;
    TextureWrapMode _wrap = TextureWrapMode::Repeat;
    FilterMode _filter = FilterMode::Bilinear;
};

// A rectangle of a texture drawn as a quad: rect in pixels, pivot as a fraction
// of the rect, pixels per world unit.
class Sprite {
public:
    Sprite() = default;
    Sprite(std::string name, std::shared_ptr<Texture> texture, RenderRect rect, Vector2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = 100.0f)
        : _name(std::move(name)),
          _texture(std::move(texture)),
          _rect(rect),
          _pivot(pivot),
          _pixelsPerUnit(pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f) {}

    const std::string& Name() const { return _name; }
    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    RenderRect GetRect() const { return _rect; }
    Vector2 Pivot() const { return _pivot; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    // The quad in local units: centred on the pivot's offset, z thickness 0.
    Bounds LocalBounds() const {
        Vector2 size{_rect.width / _pixelsPerUnit, _rect.height / _pixelsPerUnit};
        Vector3 center{(0.5f - _pivot.x) * size.x, (0.5f - _pivot.y) * size.y, 0.0f};
        return Bounds(center, {size.x, size.y, 0.0f});
    }

private:
    std::string _name;
    std::shared_ptr<Texture> _texture;
    RenderRect _rect;
    Vector2 _pivot{0.5f, 0.5f};
    float _pixelsPerUnit = 100.0f;
};

}  // namespace engine
