#pragma once
// Graphics: what a canvas draws. Every graphic keeps the data a renderer needs
// (colour, its mesh in the object's own space, its place in the draw order, the
// clip of the masks above it) and answers the ray caster's hit test.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Material;
}

namespace engine::ui {

class Canvas;

// A picture from an atlas: its name and size in pixels, with a nine-slice border
// (left, bottom, right, top) for sliced images.
struct Sprite {
    std::string name;
    Vector2 size{};
    Vector4 border{};
    float pixelsPerUnit = 100.0f;
};
using SpriteRef = std::shared_ptr<const Sprite>;
SpriteRef MakeSprite(std::string name, Vector2 size, Vector4 border = {});
// The interface's picture of a world sprite: the same atlas image by name, at its pixel size.
SpriteRef MakeSprite(const engine::Sprite& picture);

struct UiVertex {
    Vector3 position;  // the graphic's own space
    Color color;
    Vector2 uv0;
    Vector4 uv1;  // free for effects
};

struct UiMesh {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // Corners lower-left, upper-left, upper-right, lower-right.
    void AddQuad(Vector2 min, Vector2 max, Color color, Vector2 uvMin = {0, 0}, Vector2 uvMax = {1, 1});
    void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
};

// A component on a graphic's object that rewrites its mesh (effects writing uv1).
class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(UiMesh& mesh) = 0;
};

// A component on a graphic's object or an ancestor that can refuse a ray at a point.
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint) const = 0;
};

class Graphic : public UiBehaviour {
public:
    Color GetColor() const { return _color; }
    void SetColor(Color c);
    // Whether the pointer ray caster sees this graphic.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool v);
    // Grows (negative) or shrinks the hit area: left, bottom, right, top.
    Vector4 RaycastPadding() const { return _raycastPadding; }
    void SetRaycastPadding(Vector4 p) { _raycastPadding = p; }
    bool Maskable() const { return _maskable; }
    void SetMaskable(bool v);
    // A material of its own that the graphic is drawn with (an effect's shader
    // and its values); none: the toolkit's default.
    const std::shared_ptr<engine::Material>& GetMaterial() const { return _material; }
    void SetMaterial(std::shared_ptr<engine::Material> material) { _material = std::move(material); }

    RectTransform* Rect() const;
    // The nearest canvas above (or on) the object.
    Canvas* GetCanvas() const;
    // Place in its canvas's draw order (0 first), -1 when not drawn.
    int Depth() const { return _depth; }

    // The mesh in the object's own space, rebuilt when something changed.
    const UiMesh& Mesh();
    void SetVerticesDirty();
    // Mesh rebuilds so far (effects and tests read it).
    std::uint64_t MeshRebuilds() const { return _meshRebuilds; }

    // Hit test at a screen point (rect with padding); subclasses may refine it.
    virtual bool Raycast(Vector2 screenPoint) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }

    // Set by the canvas when it orders its graphics.
    void SetDepth(int d) { _depth = d; }

protected:
    virtual void PopulateMesh(UiMesh& mesh);
    // After every rebuild of the mesh, once the mesh modifiers ran.
    virtual void AfterMeshBuilt(UiMesh&) {}
    // Rebuilds the mesh now, changed or not.
    void RebuildMeshNow();
    void Changed();

    Color _color = Color::White();
    bool _raycastTarget = true;
    Vector4 _raycastPadding{};
    bool _maskable = true;
    std::shared_ptr<engine::Material> _material;
    int _depth = -1;
    bool _meshDirty = true;
    std::uint64_t _meshRebuilds = 0;
    UiMesh _mesh;
    mutable RectTransform* _rect = nullptr;
    mutable Canvas* _canvas = nullptr;
    mutable bool _canvasKnown = false;
};

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type : std::int32_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod : std::int32_t { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    const SpriteRef& GetSprite() const { return _sprite; }
    void SetSprite(SpriteRef sprite);
    Type GetType() const { return _type; }
    void SetType(Type t);
    FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod m);
    // 0..1 (clamped).
    float FillAmount() const { return _fillAmount; }
    void SetFillAmount(float v);
    bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool v);
    // Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left.
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int v);
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool v);
    // Scales the sprite's pixel density for tiling: a multiplier of 4 draws tiles a
    // quarter of the size (at least 0.01).
    float PixelsPerUnitMultiplier() const { return _pixelsPerUnitMultiplier; }
    void SetPixelsPerUnitMultiplier(float m);
    // Sprite pixels per canvas unit: the sprite's pixels per unit over the canvas
    // scaler's reference pixels per unit (100 without a scaler), times the multiplier.
    float PixelsPerUnit() const;
    // Size of one tile of a tiled image in the rect's units (zero without a sprite).
    Vector2 TileSize() const;
    // Sizes the rect to the sprite's pixel size.
    void SetNativeSize();
    // The drawn part of the rect (local space) after keeping the aspect ratio.
    engine::ui::Rect DrawRect() const;

    float PreferredWidth() const override { return _sprite ? _sprite->size.x : 0.0f; }
    float PreferredHeight() const override { return _sprite ? _sprite->size.y : 0.0f; }
    float MinWidth() const override { return 0.0f; }
    float MinHeight() const override { return 0.0f; }

protected:
    void PopulateMesh(UiMesh& mesh) override;

private:
    void AddRadial(UiMesh& mesh, engine::ui::Rect r) const;
    void AddTiles(UiMesh& mesh, engine::ui::Rect r) const;
    void AddSlices(UiMesh& mesh, engine::ui::Rect r) const;
    SpriteRef _sprite;
    Type _type = Type::Simple;
    FillMethod _fillMethod = FillMethod::Radial360;
    float _fillAmount = 1.0f;
    bool _fillClockwise = true;
    int _fillOrigin = 0;
    bool _preserveAspect = false;
    float _pixelsPerUnitMultiplier = 1.0f;
};

// Draws a texture (not a sprite) over the rect; uvRect picks the part of the
// texture shown, in texture coordinates ((0, 0, 1, 1): all of it; values past 1
// repeat a repeating texture).
class RawImage : public Graphic {
public:
    const std::shared_ptr<engine::Texture>& GetTexture() const { return _texture; }
    void SetTexture(std::shared_ptr<engine::Texture> texture);
    engine::ui::Rect UvRect() const { return _uvRect; }
    void SetUvRect(engine::ui::Rect r);
    // Sizes the rect to the shown part of the texture in pixels.
    void SetNativeSize();

protected:
    void PopulateMesh(UiMesh& mesh) override;

private:
    std::shared_ptr<engine::Texture> _texture;
    engine::ui::Rect _uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

// Clips the drawing and the pointer hits of every descendant to this object's
// rect. The graphic on the same object is drawn only with ShowMaskGraphic.
class Mask : public UiBehaviour {
public:
    bool ShowMaskGraphic() const { return _showGraphic; }
    void SetShowMaskGraphic(bool v);
    void OnEnable() override { detail::MarkGraphicsChanged(); }
    void OnDisable() override { detail::MarkGraphicsChanged(); }

private:
    bool _showGraphic = true;
};

// Clips the drawing and the pointer hits of every descendant to this object's
// rect, like Mask, without a graphic of its own: the rectangular clip of scroll
// views and lists. The object's own graphic, if any, is drawn unclipped.
class RectClip : public UiBehaviour {
public:
    void OnEnable() override { detail::MarkGraphicsChanged(); }
    void OnDisable() override { detail::MarkGraphicsChanged(); }
};

}  // namespace engine::ui
