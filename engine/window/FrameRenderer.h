#pragma once
// Draws the engine's state with OpenGL 3.3 core: the world through the main
// camera, then the interface canvases from the lowest sorting order up. It reads
// the same objects the headless layer keeps (renderers, meshes, materials,
// particle lists, canvas draw lists, text layouts) and keeps only GL caches.
//
// World: renderers on the camera's culling mask, in ascending (sorting layer,
// sorting order, render queue); meshes in their material's "_Color" (a property
// block's on top) times their vertex colours, sprites as quads, lines and trails
// as ribbons facing the camera, particles as camera-facing quads. Interface:
// each draw item's mesh in its vertex colours times the canvas groups' alpha,
// clipped to its masks (scissor); texts from glyph bitmaps of the same font
// files and sizes that laid them out; images from "<image folder>/<sprite
// name>.png" when that file exists.
//
// Meshes are flat shaded by the scene's sun and ambient colour (SceneShading;
// unlit without a shining directional light); the world's colours then take the
// fog and the camera's colour adjustments. Hulls draw in one batch, the blended
// rest in another; interface items share one batch per run of equal masks, with
// texts, plain rects and mask pictures made in code (MaskPictures) all in the
// glyph atlas.
//
// What has no asset still shows: a mesh renderer without a mesh draws a unit
// box (an empty mesh draws nothing), a material without a colour property, a sprite without a picture and a
// particle system each draw in the colour of their kind (FallbackColor).
#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shading.h"
#include "engine/window/GlyphAtlas.h"

namespace engine {
class Camera;
namespace ui {
class Canvas;
struct DrawItem;
struct Rect;
}  // namespace ui
}  // namespace engine

namespace engine::window {

struct FrameStats {
    int worldRenderers = 0;
    int uiItems = 0;
    int drawCalls = 0;
};

class FrameRenderer {
public:
    // Needs a current GL 3.3 context.
    FrameRenderer();
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    bool Valid() const { return _program != 0; }

    // Draws one frame into the default framebuffer of width x height pixels.
    void Draw(int width, int height);
    const FrameStats& Stats() const { return _stats; }

    // Where interface sprites' pictures are looked up ("" : none).
    void SetImageFolder(std::string folder) {
        _imageFolder = std::move(folder);
        _images.clear();
    }

    // The plain colour of a renderer kind with no colour of its own.
    static Color FallbackColor(RendererKind kind);
    // The mask every particle is drawn through (made here unless registered before).
    static constexpr std::string_view ParticleDotName = "Particles/Dot";
    // Cleared to this colour where no camera clears.
    static constexpr Color EmptyColor{0.0f, 0.0f, 0.0f, 1.0f};

private:
    struct Vertex {
        float x, y, z;
        float r, g, b, a;
        float u, v;
    };
    enum class Mode : int { Solid = 0, Glyph = 1, Picture = 2 };

    void DrawWorld(Camera& camera);
    void DrawRenderer(Renderer& renderer, const Camera& camera);
    void DrawCanvas(ui::Canvas& canvas, const Matrix4x4& screenMatrix, const Matrix4x4& worldMatrix);
    void DrawItem(const ui::DrawItem& item, float scale);
    // The immediate-mode interface's pass of this frame, over the canvases (ImmediateGuiDrawer.cpp).
    void DrawImmediateGui(int width, int height);
    // Scissors to the clip (none: no scissor), flushing only when it changes.
    void SetClip(const ui::Rect* clip);

    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color, Vector2 uvMin = {0, 0}, Vector2 uvMax = {1, 1});
    void Push(Vector3 p, Color c, Vector2 uv = {});
    // Sends the vertices collected so far as triangles in the current state.
    void Flush();
    void SetState(Mode mode, unsigned texture);
    void SetMatrix(const Matrix4x4& m);
    unsigned ImageTexture(const std::string& spriteName);

    unsigned _program = 0;
    unsigned _vao = 0, _vbo = 0;
    int _matrixLoc = -1, _modeLoc = -1, _texLoc = -1;
    std::vector<Vertex> _vertices;
    Mode _mode = Mode::Solid;
    unsigned _boundTexture = 0;
    std::unique_ptr<GlyphAtlas> _atlas;
    std::string _imageFolder;
    std::unordered_map<std::string, unsigned> _images;  // 0: no file
    std::vector<Renderer*> _allRenderers, _renderers, _sorted;
    std::uint64_t _renderersVersion = 0;
    bool _renderersKnown = false;
    struct SortKey {
        int layer, order, queue, blended, index;
        auto operator<=>(const SortKey&) const = default;
    };
    std::vector<SortKey> _sortKeys;
    std::vector<Vector3> _points;
    std::vector<GlyphRegion> _glyphRegions;
    SceneShading _shading;
    bool _world = false;
    bool _snapGlyphs =
        false;  // screen-space canvases: glyphs start on whole pixels  // world vertices take fog and the colour adjustments
    Vector3 _eye;
    bool _clipOn = false;
    int _clipBox[4] = {};
    Vector3 _cameraRight, _cameraUp;
    FrameStats _stats;
};

}  // namespace engine::window
