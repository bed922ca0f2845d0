#pragma once
// The frame graph of one camera's frame, recorded as data: the textures the
// passes make (name, size, format) and, per pass, its name, the textures it
// reads and writes, and the commands its render function issued when the graph
// ran (clears, renderer draws and full-screen draws, each with its material and
// shader pass). Headless nothing is drawn; the window backend replays it.
//
//   TextureHandle mask = graph.CreateTexture({"_Mask", w, h, GraphicsFormat::R8_UNorm});
//   auto& pass = graph.AddRasterPass("Mask");
//   pass.SetRenderAttachment(mask);
//   pass.AllowPassCulling(false);
//   pass.SetRenderFunc([snapshot](RasterCommandBuffer& cmd) { cmd.ClearRenderTarget(Color::clear()); ... });
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

class Material;
class Renderer;

enum class GraphicsFormat { R8_UNorm, R8G8B8A8_UNorm, R8G8B8A8_SRGB, R16G16B16A16_SFloat, D24_UNorm_S8_UInt };

struct TextureDesc {
    std::string name;
    int width = 0;
    int height = 0;
    GraphicsFormat format = GraphicsFormat::R8G8B8A8_UNorm;
    int depthBits = 0;
    int msaaSamples = 1;
    FilterMode filter = FilterMode::Bilinear;
    TextureWrapMode wrap = TextureWrapMode::Clamp;
    bool clearOnCreate = false;
    Color clearColor = Color::Clear();
    // The camera's own target (not made by the graph).
    bool imported = false;
};

// A texture of the graph; invalid (id -1) when there is none.
struct TextureHandle {
    int id = -1;
    bool IsValid() const { return id >= 0; }
    friend bool operator==(TextureHandle a, TextureHandle b) { return a.id == b.id; }
};

enum class RenderCommandKind { ClearRenderTarget, DrawRenderer, DrawFullScreen };

struct RenderCommand {
    RenderCommandKind kind = RenderCommandKind::ClearRenderTarget;
    Color clearColor = Color::Clear();
    Ref<Renderer> renderer;  // DrawRenderer
    int subMesh = 0;
    std::shared_ptr<Material> material;
    int shaderPass = 0;
    TextureHandle source;                         // DrawFullScreen
    Vector4 scaleOffset{1.0f, 1.0f, 0.0f, 0.0f};  // DrawFullScreen: scale x, y, offset x, y of the source
};

// What a render function may do.
class RasterCommandBuffer {
public:
    explicit RasterCommandBuffer(std::vector<RenderCommand>& out) : _out(out) {}
    void ClearRenderTarget(Color color);
    void DrawRenderer(const Renderer& renderer, int subMesh, std::shared_ptr<Material> material, int shaderPass);
    // The source over the whole target with the material's pass.
    void DrawFullScreen(TextureHandle source, Vector4 scaleOffset, std::shared_ptr<Material> material, int shaderPass);

private:
    std::vector<RenderCommand>& _out;
};

struct RecordedPass {
    std::string name;
    std::vector<TextureHandle> reads;
    std::vector<TextureHandle> writes;
    bool allowCulling = true;
    std::vector<RenderCommand> commands;
};

class RenderGraph;

class RasterPassBuilder {
public:
    void UseTexture(TextureHandle texture);           // read
    void SetRenderAttachment(TextureHandle texture);  // written
    void AllowPassCulling(bool allow);
    void SetRenderFunc(std::function<void(RasterCommandBuffer&)> fn);

private:
    friend class RenderGraph;
    RasterPassBuilder(RenderGraph& graph, int index) : _graph(graph), _index(index) {}
    RenderGraph& _graph;
    int _index;
};

class RenderGraph {
public:
    // The graph of a camera whose colour target is width x height (a target
    // below 1 x 1 is not valid: ActiveColorTexture is then invalid).
    RenderGraph(int targetWidth, int targetHeight);

    TextureHandle ActiveColorTexture() const { return _color; }
    // The texture's description (an empty one for an invalid handle).
    const TextureDesc& Describe(TextureHandle texture) const;
    TextureHandle CreateTexture(TextureDesc desc);
    // A new raster pass; the builder is used before the next AddRasterPass.
    RasterPassBuilder AddRasterPass(std::string name);

    // Runs every pass's render function in order, recording its commands.
    void Execute();

    const std::vector<TextureDesc>& Textures() const { return _textures; }
    const std::vector<RecordedPass>& Passes() const { return _passes; }
    // The textures the graph made (the camera's target left out).
    std::vector<TextureDesc> TransientTextures() const;

private:
    friend class RasterPassBuilder;
    std::vector<TextureDesc> _textures;
    std::vector<RecordedPass> _passes;
    std::vector<std::function<void(RasterCommandBuffer&)>> _functions;
    TextureHandle _color;
};

}  // namespace engine
