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
// rest in another; a batch of plain colours all at full alpha is written
// without blending (the same pixels, nothing read back). Texts and mask
// pictures made in code (MaskPictures) lie in the glyph atlas; plain rects
// draw without a texture, pictures with their own.
// A screen-space canvas's items are gathered by what draws them (program,
// texture, masks) into as few batches as their overlaps allow: an item joins
// an earlier batch only past items it shares no pixel with, so the picture is
// the one drawn item by item. A canvas's gathered items and batches are kept:
// while its draw list was not built again, no item's transform moved and the
// atlas did not start over, the next frame sends them as they are instead of
// gathering them again. Each batch is one indexed draw. Each program has
// no branch: the software renderer shades every pixel of every draw, so a
// plain rect costs no texel. The vertex and index buffers live across frames;
// each frame writes its own stretch of them.
//
// The sea chart's image draws a picture painted from its material's room
// values (SeaChartPicture), kept until they change, with the ship marker over
// it as a few plain triangles of its own, placed afresh each frame (the ship
// moves; the picture stays). After the world, the
// passes the render pipeline records for the main camera are replayed: the
// hover outline's mask into a texture of its own, then its outline over the
// picture with a fourth program that only shades the outline's area.
//
// What has no asset still shows: a mesh renderer without a mesh draws a unit
// box (an empty mesh draws nothing), a material without a colour property, a sprite without a picture and a
// particle system each draw in the colour of their kind (FallbackColor).
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shading.h"
#include "engine/render/WorldMatrix.h"
#include "engine/window/GlyphAtlas.h"

namespace engine {
class Camera;
class Material;
struct CameraFrameRecord;
struct RenderCommand;
struct TextureDesc;
namespace ui {
class Canvas;
class Graphic;
struct DrawItem;
struct Rect;
}  // namespace ui
}  // namespace engine

namespace engine::window {

struct FrameStats {
    int worldRenderers = 0;
    int uiItems = 0;
    int uiItemsKept = 0;  // of them, sent as gathered in an earlier frame
    int drawCalls = 0;
};

class FrameRenderer {
public:
    // Needs a current GL 3.3 context.
    FrameRenderer();
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    bool Valid() const { return _programs[0].id != 0 && _programs[1].id != 0 && _programs[2].id != 0; }

    // Draws one frame into the default framebuffer of width x height pixels.
    void Draw(int width, int height);
    const FrameStats& Stats() const { return _stats; }
    // How many times a sea chart's picture was painted (its values changed).
    std::uint64_t ChartPaints() const { return _chartPaints; }
    // How many times the glyph atlas has filled up and started over.
    std::uint64_t AtlasStartOvers() const { return _atlas ? _atlas->Generation() : 0; }

    // Where interface sprites' pictures are looked up ("" : none).
    void SetImageFolder(std::string folder) {
        _imageFolder = std::move(folder);
        _images.clear();
        ++_imagesSerial;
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
    // Plain vertex colours; coverage from the glyph atlas; a picture's texels.
    enum class Mode : int { Solid = 0, Glyph = 1, Picture = 2 };
    static constexpr int ModeCount = 3;
    struct Program {
        unsigned id = 0;
        int matrixLoc = -1;
        std::uint64_t matrixSerial = 0;  // the matrix it holds
    };
    // What draws an interface item: its program and texture.
    struct ItemState {
        Mode mode = Mode::Solid;
        unsigned texture = 0;
    };
    // The window pixels an item's triangles can reach, inclusive.
    struct PixelBox {
        int x0, y0, x1, y1;
    };
    // One interface item's vertices and triangles in _vertices and _indices, and the batch that draws them.
    struct Segment {
        std::uint32_t vertexBegin, vertexCount, indexBegin, indexCount;
        PixelBox box;
        int batch;
    };
    // Items of one state drawn with one call; batches are drawn in their order.
    struct Batch {
        ItemState state;
        bool clipped;
        bool opaque;  // every item in it has full alpha
        int clip[4];
        std::uint32_t vertices, indices;
        std::uint32_t firstVertex, firstIndex, filledVertices, filledIndices;
    };

    void DrawWorld(Camera& camera);
    // Replays the passes the render pipeline records for the camera this frame:
    // clears and renderer shapes into the passes' own textures, and outline
    // composites (a material with "_OutlineRect") from a mask onto the picture.
    void ReplayPasses(Camera& camera);
    struct PassTarget {
        unsigned framebuffer = 0, texture = 0;
        int width = 0, height = 0;
    };
    // The texture (made or resized now) that stands for the graph's texture id.
    PassTarget& PassTargetFor(int id, const TextureDesc& desc);
    void DrawOutline(const RenderCommand& command, const CameraFrameRecord* record);
    void DrawRenderer(Renderer& renderer, const Camera& camera);
    void DrawCanvas(ui::Canvas& canvas, const Matrix4x4& screenMatrix, const Matrix4x4& worldMatrix);
    // Pushes an item's vertices and triangles and says what draws them.
    ItemState DrawItem(const ui::DrawItem& item, const Matrix4x4& toScreen, float scale);
    // Which of the graphics the window draws in its own way an item's graphic is.
    struct GraphicKinds {
        bool text, image, rawImage;
    };
    GraphicKinds KindsOf(const ui::Graphic& graphic);
    // Puts the segment just made into the first batch of its state that is drawn
    // after everything it overlaps (inOrder: after every item before it).
    void AddSegment(ItemState state, const int* clip, std::uint32_t vertexBegin, std::uint32_t indexBegin,
                    bool inOrder);
    // Sends the canvas's batches: one upload of vertices and one of indices, one
    // call per batch, and forgets them.
    void DrawBatches();
    // Sends them and keeps them.
    void SendBatches();
    // A sprite name an image looked up among the mask pictures, and what it found.
    struct MaskSeen {
        std::string name;
        bool found;
        std::uint64_t version;
    };
    // Notes the name for the canvas being gathered.
    void NoteMask(const std::string& name);
    // A canvas's items as gathered in an earlier frame: while nothing they were
    // made from has changed, the frame sends them again instead of gathering.
    struct GatheredCanvas {
        bool valid = false;
        std::uint64_t drawListBuilds = 0, atlasGeneration = 0, imagesSerial = 0;
        int width = 0, height = 0;
        float scale = 0.0f;
        bool world = false;
        int items = 0;
        std::vector<Matrix4x4> matrices;  // each drawn item's world matrix, in draw-list order
        std::vector<MaskSeen> masks;
        std::vector<Vertex> vertices;
        std::vector<std::uint32_t> indices;
        std::vector<Segment> segments;
        std::vector<Batch> batches;
        std::uint64_t frame = 0;  // the last frame that drew the canvas
    };
    bool GatheredStillHolds(const GatheredCanvas& gathered, const ui::Canvas& canvas,
                            const std::vector<ui::DrawItem>& list, float scale, bool world);
    void SendGathered(GatheredCanvas& gathered);
    // Forgets the gathered items of canvases this frame did not draw.
    void DropUnusedGathered();
    // Draws everything gathered so far, while the full atlas still holds what it names.
    void DrawBeforeTheAtlasStartsOver();
    // The immediate-mode interface's pass of this frame, over the canvases (ImmediateGuiDrawer.cpp).
    void DrawImmediateGui(int width, int height);
    // Scissors to the clip (none: no scissor), flushing only when it changes.
    void SetClip(const ui::Rect* clip);
    static void ClipBox(const ui::Rect& clip, int box[4]);
    void SetScissor(const int* box);

    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color, Vector2 uvMin = {0, 0}, Vector2 uvMax = {1, 1});
    void Push(Vector3 p, Color c, Vector2 uv = {});
    // Sends the vertices collected so far as triangles in the current state.
    void Flush();
    void SetState(Mode mode, unsigned texture);
    // Blends what is drawn next over the picture, or writes it (cached).
    void SetBlending(bool on);
    void SetMatrix(const Matrix4x4& m);
    void UseProgram(Mode mode);
    void BindTexture(unsigned texture);
    // Copies vertices into the frame's stretch of the vertex buffer; the first one's index.
    int WriteVertices(const Vertex* vertices, std::size_t count);
    // Room for count more vertices (indices) in the buffer (grown, never shrunk).
    void Reserve(std::size_t count);
    void ReserveIndices(std::size_t count);
    void UploadAtlas();
    unsigned ImageTexture(const std::string& spriteName);
    // The sea chart's picture for a chart material, painted again only when its values change.
    unsigned ChartTexture(const Material& material, Color sea);
    // Deletes the pictures of charts this frame did not draw.
    void DropUnusedCharts();
    // Adds the ship marker of the chart just drawn (_chartDrawn) over its picture, as an item of its own.
    void AddChartMarker(const int* clip, bool inOrder);

    Program _programs[ModeCount];
    Program _outline;  // outside the modes: drawn only by DrawOutline
    int _outlineTexelLoc = -1, _outlineWidthLoc = -1;
    std::vector<PassTarget> _passTargets;  // by the graph's texture id
    bool _maskPass = false;                // renderers draw their shape in white
    int _currentProgram = -1;
    unsigned _vao = 0, _vbo = 0, _ebo = 0;
    std::size_t _bufferCapacity = 0, _bufferUsed = 0;  // in vertices; used: this frame's
    std::size_t _indexCapacity = 0, _indexUsed = 0;
    std::vector<Vertex> _vertices;
    std::vector<std::uint32_t> _indices;  // an interface canvas's triangles, into _vertices
    Mode _mode = Mode::Solid;             // of the vertices waiting in _vertices
    bool _opaque = true;                  // every vertex waiting in _vertices has full alpha
    bool _blending = true;
    unsigned _texture = 0;
    unsigned _boundTexture = 0;
    Matrix4x4 _matrix = Matrix4x4::Identity();
    std::uint64_t _matrixSerial = 1;
    std::unique_ptr<GlyphAtlas> _atlas;
    std::string _imageFolder;
    std::unordered_map<std::string, unsigned> _images;  // 0: no file
    std::uint64_t _imagesSerial = 0;                     // rises when _images is emptied
    std::unordered_map<const ui::Canvas*, GatheredCanvas> _gathered;
    bool _gatherEachFrame = false;  // the canvas being gathered has a raw image with a material
    std::vector<MaskSeen> _masksSeen;  // by the canvas being gathered
    struct ChartPicture {
        unsigned texture = 0;
        std::vector<float> key;  // what it was painted from
        std::uint64_t frame = 0;  // the last frame that drew it
    };
    std::map<std::pair<const Material*, std::uint32_t>, ChartPicture> _charts;  // by material and colour
    const Material* _chartDrawn = nullptr;  // the chart image DrawItem has just drawn
    std::vector<float> _chartKey;
    std::vector<std::uint8_t> _chartPixels;
    std::uint64_t _frame = 0;
    std::uint64_t _chartPaints = 0;
    std::vector<Renderer*> _allRenderers, _renderers, _sorted;
    std::uint64_t _renderersVersion = 0;
    bool _renderersKnown = false;
    struct SortKey {
        int layer, order, queue, blended, index;
        auto operator<=>(const SortKey&) const = default;
    };
    std::vector<SortKey> _sortKeys;
    std::vector<Vector3> _points;
    // The drawn mesh's vertices in the world and their distances to the eye.
    std::vector<Vector3> _meshPoints;
    std::vector<float> _meshDistances;
    std::vector<std::uint32_t> _meshPushed;  // per mesh vertex: where its last corner went, + 1
    // The waiting world vertices are drawn by this list (from the first mesh
    // drawn since the last flush), not in their order.
    std::vector<std::uint32_t> _worldIndices;
    bool _worldIndexed = false;
    std::vector<GlyphRegion> _glyphRegions;
    WorldMatrixCache _worldMatrices;  // this frame's interface items', each parent's taken once
    std::vector<std::pair<const std::type_info*, GraphicKinds>> _graphicKinds;  // by the graphic's own type
    // The canvas being drawn: its items, batches, and which items lie in each
    // cell of a coarse grid over the window (to find overlaps).
    std::vector<Segment> _segments;
    std::vector<Batch> _batches;
    std::vector<std::vector<int>> _cells;
    std::vector<int> _touchedCells;
    bool _inCanvas = false;  // gathering a canvas's items into batches
    // Where the item being gathered starts in _vertices and _indices.
    std::uint32_t _itemVertexBegin = 0, _itemIndexBegin = 0;
    int _cellColumns = 0, _cellRows = 0;
    int _width = 0, _height = 0;
    SceneShading _shading;
    bool _world = false;       // world vertices take fog and the colour adjustments
    bool _snapGlyphs = false;  // screen-space canvases: glyphs start on whole pixels
    Vector3 _eye;
    bool _clipOn = false;
    int _clipBox[4] = {};
    Vector3 _cameraRight, _cameraUp;
    FrameStats _stats;
};

}  // namespace engine::window
