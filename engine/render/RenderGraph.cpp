/*
 * Records a frame as passes over numbered textures, then turns each pass into a list of commands.
 * Setup code creates textures, adds passes and, through the builder it gets back, declares reads,
 * writes and a callback; Execute later runs the callbacks in the order the passes were added. A
 * pass and its callback share one index in two parallel lists, so both must grow together.
 */
#include "engine/render/RenderGraph.h"

#include "engine/render/Renderer.h"

namespace engine {

void RasterCommandBuffer::ClearRenderTarget(Color color) {
    RenderCommand c;
    c.kind = RenderCommandKind::ClearRenderTarget;
    c.clearColor = color;
    _out.push_back(std::move(c));
}

void RasterCommandBuffer::DrawRenderer(const Renderer& renderer, int subMesh, std::shared_ptr<Material> material,
                                       int shaderPass) {
    RenderCommand c;
    c.kind = RenderCommandKind::DrawRenderer;
    // The command keeps a bare pointer, not ownership, so the renderer must outlive the recorded
    // commands.
    c.renderer = const_cast<Renderer*>(&renderer);
    c.subMesh = subMesh;
    c.material = std::move(material);
    c.shaderPass = shaderPass;
    _out.push_back(std::move(c));
}

void RasterCommandBuffer::DrawFullScreen(TextureHandle source, Vector4 scaleOffset, std::shared_ptr<Material> material,
                                         int shaderPass) {
    RenderCommand c;
    c.kind = RenderCommandKind::DrawFullScreen;
    c.source = source;
    c.scaleOffset = scaleOffset;
    c.material = std::move(material);
    c.shaderPass = shaderPass;
    _out.push_back(std::move(c));
}

void RasterPassBuilder::UseTexture(TextureHandle texture) {
    // An invalid handle is dropped silently, so a caller may pass an optional texture unchecked.
    if (texture.IsValid()) _graph._passes[_index].reads.push_back(texture);
}
void RasterPassBuilder::SetRenderAttachment(TextureHandle texture) {
    if (texture.IsValid()) _graph._passes[_index].writes.push_back(texture);
}
void RasterPassBuilder::AllowPassCulling(bool allow) {
    _graph._passes[_index].allowCulling = allow;
}
void RasterPassBuilder::SetRenderFunc(std::function<void(RasterCommandBuffer&)> fn) {
    _graph._functions[_index] = std::move(fn);
}

RenderGraph::RenderGraph(int targetWidth, int targetHeight) {
    // A target with either side below 1 adds no texture, so the first created one then gets id 0.
    if (targetWidth >= 1 && targetHeight >= 1) {
        TextureDesc color;
        color.name = "_CameraColorTarget";
        color.width = targetWidth;
        color.height = targetHeight;
        color.imported = true;
        _textures.push_back(color);
        _color = {0};
    }
}

const TextureDesc& RenderGraph::Describe(TextureHandle texture) const {
    static const TextureDesc none;
    if (!texture.IsValid() || texture.id >= static_cast<int>(_textures.size())) return none;
    return _textures[texture.id];
}

TextureHandle RenderGraph::CreateTexture(TextureDesc desc) {
    desc.imported = false;
    _textures.push_back(std::move(desc));
    // The id is the index in _textures: after the camera target at 0, the first created texture
    // gets 1.
    return {static_cast<int>(_textures.size()) - 1};
}

RasterPassBuilder RenderGraph::AddRasterPass(std::string name) {
    RecordedPass p;
    p.name = std::move(name);
    _passes.push_back(std::move(p));
    // The empty slot keeps the indices aligned; Execute skips the pass until SetRenderFunc fills
    // it.
    _functions.emplace_back();
    return RasterPassBuilder(*this, static_cast<int>(_passes.size()) - 1);
}

void RenderGraph::Execute() {
    for (size_t i = 0; i < _passes.size(); ++i) {
        if (!_functions[i]) continue;
        RasterCommandBuffer cmd(_passes[i].commands);
        _functions[i](cmd);
    }
}

std::vector<TextureDesc> RenderGraph::TransientTextures() const {
    std::vector<TextureDesc> out;
    for (const auto& t : _textures) {
        if (!t.imported) out.push_back(t);
    }
    return out;
}

}  // namespace engine
