/*
 * Draws a whole window frame with OpenGL: the main camera's world, the passes its render pipeline
 * recorded, the canvases and last the immediate interface. World geometry collects in _vertices
 * until a change of mode, texture, matrix or depth writes makes Flush send it. Canvas items go
 * another way: DrawItem makes their triangles, AddSegment sorts them into batches that keep
 * overlaps in order, and SendBatches copies these to the buffers; a canvas that has not changed is
 * resent from its kept copy. Several members mirror GL state, so code that calls GL directly must
 * put the state back or correct the mirror.
 */
#include "engine/window/FrameRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "engine/render/Color32.h"
#include "engine/render/Material.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MaskPictures.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/Shading.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldMatrix.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/window/Gl.h"
#include "engine/window/PngFile.h"
#include "engine/window/SeaChartPicture.h"

namespace engine::window {

namespace {

// The side of the cells of the grid that finds overlapping interface items, in pixels.
constexpr int CellSize = 32;

// The three locations must agree with the attribute pointers set in the constructor: 0 position, 1
// colour, 2 texture coordinates. Every program, the outline's too, is linked with this one vertex
// shader, so all of them take their matrix from uMatrix.
constexpr const char* VertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uMatrix;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// By Mode: plain colours, coverage from the atlas's red channel, a picture's texels.
constexpr const char* FragmentShaders[] = {R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)",
                                           R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
}
)",
                                           R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)"};

// The outline of a mask: where the mask is empty, the strongest mask texel within
// uWidth pixels (uTexel: one pixel in mask coordinates), in the vertex colour.
constexpr const char* OutlineShader = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec2 uTexel;
uniform float uWidth;
out vec4 fragColor;
void main() {
    float near = 0.0;
    for (int dy = -8; dy <= 8; ++dy) {
        for (int dx = -8; dx <= 8; ++dx) {
            float reach = step(float(dx * dx + dy * dy), uWidth * uWidth);
            near = max(near, reach * texture(uTexture, vUv + vec2(dx, dy) * uTexel).r);
        }
    }
    float inside = step(0.5, texture(uTexture, vUv).r);
    fragColor = vec4(vColor.rgb, vColor.a * near * (1.0 - inside));
}
)";

// _OutlineRect does double duty: it gives the area to draw, and ReplayPasses knows an outline
// material by its having this property.
const int OutlineRectId = Shader::PropertyToID("_OutlineRect");
const int OutlineWidthId = Shader::PropertyToID("_OutlineWidth");
const int OutlineMutedId = Shader::PropertyToID("_OutlineMuted");
const int OutlineColorId = Shader::PropertyToID("_OutlineColor");
const int OutlineMutedColorId = Shader::PropertyToID("_OutlineMutedColor");

// Returns 0 on a failure, after logging the driver's message (cut at 1023 characters) and deleting
// the shader, so a caller has nothing to clean up.
unsigned Compile(unsigned kind, const char* source) {
    unsigned shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    int ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error(std::string("[Window] A shader did not compile: ") + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Links vs with fs (fs is deleted either way) and points the program's texture at
// unit 0; on a failure the program is deleted, failure logged and 0 returned.
unsigned Link(unsigned vs, unsigned fs, const char* failure) {
    const unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A shader attached to a program lives on until the program goes, so the fragment shader can
    // be given up right after linking. The vertex shader is left alone: the caller links it with
    // the next fragment shader.
    glDeleteShader(fs);
    int ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::Error(failure);
        glDeleteProgram(program);
        return 0;
    }
    // glUniform1i writes to the program in use, so this one has to be made current first. It stays
    // current on return.
    glUseProgram(program);
    if (const int texLoc = glGetUniformLocation(program, "uTexture"); texLoc >= 0) glUniform1i(texLoc, 0);
    return program;
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

const int ColorId = Shader::PropertyToID("_Color");

// The material's colour with the property blocks on top; none when neither the
// material nor its shader has one.
bool RendererColor(const Renderer& renderer, int index, Color& out) {
    // Read in place: no shared owner taken (and given back) per renderer and frame.
    const auto& materials = renderer.SharedMaterials();
    // An index outside the list and an empty slot both end as "no material"; the property blocks
    // below may still give a colour.
    const Material* material =
        index >= 0 && index < static_cast<int>(materials.size()) ? materials[static_cast<std::size_t>(index)].get()
                                                                 : nullptr;
    bool found = false;
    if (material && (material->HasProperty(ColorId) || material->Values().Find(ColorId, PropertyValueType::Color))) {
        out = material->GetColor(ColorId);
        found = true;
    }
    // The renderer's general block comes first and the one for this material index second, so the
    // more specific colour wins. When nothing is found, out keeps what the caller put there, and
    // callers rely on that for their fallback colour.
    for (const MaterialPropertyBlock* block : {renderer.PropertyBlock(), renderer.PropertyBlock(index)}) {
        if (block && block->HasColor(ColorId)) {
            out = block->GetColor(ColorId);
            found = true;
        }
    }
    return found;
}

const std::shared_ptr<Mesh>& FallbackBox() {
    static const std::shared_ptr<Mesh> box = MakeBoxMesh();
    return box;
}

Vector3 Lerp3(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}
Color LerpColor(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Matrix4x4 PixelMatrix(int width, int height) {
    // Screen pixels (origin bottom left) to clip space.
    Matrix4x4 m = Matrix4x4::Identity();
    // With a width of 1920, x = 0 lands on -1, x = 960 on 0 and x = 1920 on 1. The offsets sit in
    // the last column because the matrices are stored row by row.
    m.m[0][0] = 2.0f / static_cast<float>(width);
    m.m[1][1] = 2.0f / static_cast<float>(height);
    m.m[0][3] = -1.0f;
    m.m[1][3] = -1.0f;
    return m;
}

}  // namespace

Color FrameRenderer::FallbackColor(RendererKind kind) {
    switch (kind) {
    case RendererKind::Mesh:
        return {0.85f, 0.35f, 0.85f, 1.0f};  // magenta: a hull without its asset
    case RendererKind::SkinnedMesh:
        return {0.85f, 0.55f, 0.25f, 1.0f};  // orange
    case RendererKind::Sprite:
        return {0.25f, 0.85f, 0.85f, 1.0f};  // cyan
    case RendererKind::Line:
        return {0.95f, 0.95f, 0.3f, 1.0f};  // yellow
    case RendererKind::Trail:
        return {0.7f, 0.9f, 1.0f, 1.0f};  // pale blue
    case RendererKind::Particle:
        return {1.0f, 0.6f, 0.2f, 1.0f};  // amber
    }
    return Color::White();
}

// Needs a current GL context. The programs are built first; if one of them fails, the loop stops
// and no buffers or atlas are made, which is why Draw asks Valid() before it does more than clear.
FrameRenderer::FrameRenderer() {
    const unsigned vs = Compile(GL_VERTEX_SHADER, VertexShader);
    for (int m = 0; m < ModeCount && vs; ++m) {
        const unsigned fs = Compile(GL_FRAGMENT_SHADER, FragmentShaders[m]);
        if (!fs) break;
        const unsigned program = Link(vs, fs, "[Window] The drawing program did not link");
        if (!program) break;
        _programs[m].id = program;
        _programs[m].matrixLoc = glGetUniformLocation(program, "uMatrix");
    }
    // The outline program is optional. Without it _outline.id is not set, DrawOutline returns at
    // once and everything else is still drawn.
    if (const unsigned fs = Valid() ? Compile(GL_FRAGMENT_SHADER, OutlineShader) : 0) {
        if (const unsigned program = Link(vs, fs, "[Window] The outline program did not link: outlines are not drawn")) {
            _outline.id = program;
            _outline.matrixLoc = glGetUniformLocation(program, "uMatrix");
            _outlineTexelLoc = glGetUniformLocation(program, "uTexel");
            _outlineWidthLoc = glGetUniformLocation(program, "uWidth");
        }
    }
    // Link leaves its last program current; none should stay in use after construction.
    glUseProgram(0);
    if (vs) glDeleteShader(vs);
    if (!Valid()) return;
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ebo);
    // The vertex array remembers the attribute pointers, the buffer each one reads and the element
    // buffer. It does not remember the GL_ARRAY_BUFFER binding itself, so Draw binds _vbo again
    // before anything is written to it.
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ebo);  // kept by the vertex array
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glBindVertexArray(0);
    _atlas = std::make_unique<GlyphAtlas>();
    // A full atlas empties itself while vertices with coordinates into its old picture may still
    // be waiting. The callback draws those first, or they would show other glyphs.
    _atlas->SetBeforeStartingOver([this] { DrawBeforeTheAtlasStartsOver(); });
    // A dot picture already registered under this name is kept, so a second renderer does not
    // replace it and raise no new version for the canvases to notice.
    if (!MaskPictures::Find(ParticleDotName)) {
        // A disc whose edge fades out over its outer third.
        constexpr int Size = 32;
        std::vector<std::uint8_t> dot(Size * Size);
        for (int y = 0; y < Size; ++y) {
            for (int x = 0; x < Size; ++x) {
                // Takes the centre of the pixel into -1..1: for x = 0 this is 0.5 / 32 * 2 - 1 =
                // -0.96875, and x = 31 gives the same with a plus sign, so the disc is symmetric.
                const float dx = (static_cast<float>(x) + 0.5f) / Size * 2.0f - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / Size * 2.0f - 1.0f;
                const float d = std::sqrt(dx * dx + dy * dy);
                // Coverage is full up to two thirds of the radius, then falls in a straight line
                // to zero at the rim: d = 0.5 gives 1.5, cut to 1 and stored as 255; d = 0.8 gives
                // 0.6, stored as 153; corners beyond the rim give 0.
                dot[static_cast<std::size_t>(y) * Size + x] =
                    static_cast<std::uint8_t>(std::lround(std::clamp((1.0f - d) * 3.0f, 0.0f, 1.0f) * 255.0f));
            }
        }
        MaskPictures::Register(std::string(ParticleDotName), Size, Size, std::move(dot));
    }
    // Both vectors are cleared rather than freed between batches, so this room is reused and most
    // growth is avoided.
    _vertices.reserve(1 << 16);
    _indices.reserve(1 << 17);
}

// Everything here is a GL call or leads to one, so the context the objects were made in must still
// be current when the renderer goes.
FrameRenderer::~FrameRenderer() {
    for (auto& [name, texture] : _images)
        if (texture) glDeleteTextures(1, &texture);
    for (auto& [owner, chart] : _charts)
        if (chart.texture) glDeleteTextures(1, &chart.texture);
    // Released here by hand, not left to the member's own destruction after this body, so that it
    // goes together with the other GL objects.
    _atlas.reset();
    if (_vbo) glDeleteBuffers(1, &_vbo);
    if (_ebo) glDeleteBuffers(1, &_ebo);
    if (_vao) glDeleteVertexArrays(1, &_vao);
    for (const Program& p : _programs)
        if (p.id) glDeleteProgram(p.id);
    if (_outline.id) glDeleteProgram(_outline.id);
    for (const PassTarget& t : _passTargets) {
        if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
        if (t.texture) glDeleteTextures(1, &t.texture);
    }
}

// Adds one corner to the waiting batch. In a mask pass the colour is replaced by white; fog and
// the scene's colour adjustment apply only while _world is set, which DrawWorld does. The passes
// are replayed after it has been cleared, so the white of a mask stays pure.
void FrameRenderer::Push(Vector3 p, Color c, Vector2 uv) {
    if (_maskPass) c = {1.0f, 1.0f, 1.0f, 1.0f};
    if (_world) c = _shading.Adjust(_shading.Fog(c, (p - _eye).Magnitude()));
    // One corner with alpha below 1 is enough to make the whole batch blend. Flush sets the flag
    // back to true for the next batch.
    _opaque = _opaque && c.a >= 1.0f;
    // Once a mesh has switched the batch to indices, only indexed corners are drawn. Anything
    // pushed afterwards, such as a fallback for a sprite in the same batch, must name its own
    // vertex or it would be missing.
    if (_worldIndexed) _worldIndices.push_back(static_cast<std::uint32_t>(_vertices.size()));
    _vertices.push_back({p.x, p.y, p.z, c.r, c.g, c.b, c.a, uv.x, uv.y});
}

// Two triangles, a b c and a c d, as six separate corners. uvMin belongs to the lower-left corner
// and uvMax to the upper-right; a caller whose picture runs top down swaps the two v values.
void FrameRenderer::Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color, Vector2 uvMin, Vector2 uvMax) {
    // a lower-left, b upper-left, c upper-right, d lower-right.
    Push(a, color, {uvMin.x, uvMin.y});
    Push(b, color, {uvMin.x, uvMax.y});
    Push(c, color, {uvMax.x, uvMax.y});
    Push(a, color, {uvMin.x, uvMin.y});
    Push(c, color, {uvMax.x, uvMax.y});
    Push(d, color, {uvMax.x, uvMin.y});
}

// Makes room for count vertices behind _bufferUsed, and expects _vbo to be bound. A full buffer is
// replaced, not enlarged: with 65536 slots and 60000 used, a wish for 10000 makes a store of
// 131072 and sets _bufferUsed to 0. Callers must therefore read _bufferUsed after this call, not
// before it.
void FrameRenderer::Reserve(std::size_t count) {
    if (_bufferUsed + count <= _bufferCapacity) return;
    // What this frame wrote before is drawn already: the new store starts empty.
    _bufferCapacity = std::max({_bufferCapacity * 2, count, std::size_t{1} << 16});
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_bufferCapacity * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    _bufferUsed = 0;
}

// The same for indices, counted on their own. The element buffer is reached through the bound
// vertex array, so _vao must be bound here.
void FrameRenderer::ReserveIndices(std::size_t count) {
    if (_indexUsed + count <= _indexCapacity) return;
    _indexCapacity = std::max({_indexCapacity * 2, count, std::size_t{1} << 16});
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indexCapacity * sizeof(std::uint32_t)), nullptr,
                 GL_STREAM_DRAW);
    _indexUsed = 0;
}

// Returns the place of the first vertex in the buffer, which a draw call needs as its start or
// must add to its indices. It does not bind or draw anything.
int FrameRenderer::WriteVertices(const Vertex* vertices, std::size_t count) {
    Reserve(count);
    const int first = static_cast<int>(_bufferUsed);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(_bufferUsed * sizeof(Vertex)),
                    static_cast<GLsizeiptr>(count * sizeof(Vertex)), vertices);
    _bufferUsed += count;
    return first;
}

// Uniforms belong to a program, not to the context, so a new matrix has to reach each program
// separately. The serial does this on demand: after SetMatrix each program differs from
// _matrixSerial and gets the matrix the next time it is used, and a program that is not used costs
// nothing.
void FrameRenderer::UseProgram(Mode mode) {
    Program& p = _programs[static_cast<int>(mode)];
    if (_currentProgram != static_cast<int>(mode)) {
        glUseProgram(p.id);
        _currentProgram = static_cast<int>(mode);
    }
    if (p.matrixSerial != _matrixSerial) {
        // GL_TRUE has GL transpose the matrix: ours lies in memory row by row, while GLSL reads
        // column by column.
        glUniformMatrix4fv(p.matrixLoc, 1, GL_TRUE, &_matrix.m[0][0]);
        p.matrixSerial = _matrixSerial;
    }
}

// Skips the GL call when the texture is already bound, which holds only as long as _boundTexture
// tells the truth. Code that binds a texture by itself must bind _boundTexture again or change it;
// 0 means "unknown", and the next real texture is then bound in any case. Asking for texture 0
// changes nothing.
void FrameRenderer::BindTexture(unsigned texture) {
    if (!texture || texture == _boundTexture) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    _boundTexture = texture;
}

void FrameRenderer::UploadAtlas() {
    _atlas->Upload();
    _boundTexture = 0;  // the upload may have bound the atlas
}

// Draws all waiting vertices in one call, under the mode, texture and matrix that were set while
// they were gathered. Whatever changes one of these, or the depth mask, the clip or the
// framebuffer, must flush before the change, or earlier vertices are drawn in the new state. It
// does not upload the atlas; whoever adds new glyphs does that.
void FrameRenderer::Flush() {
    if (_vertices.empty()) {
        _worldIndices.clear();
        _worldIndexed = false;
        return;
    }
    const int first = WriteVertices(_vertices.data(), _vertices.size());
    UseProgram(_mode);
    if (_mode != Mode::Solid) BindTexture(_texture);
    // Blending may go off only when the alpha is known to be full everywhere. Glyphs and pictures
    // get theirs from a texture, so they blend even when every vertex is opaque.
    SetBlending(!(_mode == Mode::Solid && _opaque));
    if (_worldIndexed) {
        // The same triangles in the same order, each vertex a mesh's faces
        // share (alike to the bit) sent once.
        const std::size_t count = _worldIndices.size();
        ReserveIndices(count);
        // The list counts from the start of _vertices, the buffer from its own start. If the
        // vertices were written from 500 on, index 3 becomes 503.
        for (std::uint32_t& i : _worldIndices) i += static_cast<std::uint32_t>(first);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(_indexUsed * sizeof(std::uint32_t)),
                        static_cast<GLsizeiptr>(count * sizeof(std::uint32_t)), _worldIndices.data());
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(_indexUsed * sizeof(std::uint32_t)));
        _indexUsed += count;
        _worldIndices.clear();
        _worldIndexed = false;
    } else {
        glDrawArrays(GL_TRIANGLES, first, static_cast<GLsizei>(_vertices.size()));
    }
    ++_stats.drawCalls;
    _vertices.clear();
    _opaque = true;
}

void FrameRenderer::SetBlending(bool on) {
    // Plain colours at full alpha cover what lies below them: the same pixels
    // without reading the picture back.
    if (on == _blending) return;
    if (on) {
        glEnable(GL_BLEND);
    } else {
        glDisable(GL_BLEND);
    }
    _blending = on;
}

// The texture is ignored in Solid mode, so it is set to 0 before the comparison; otherwise two
// solid draws with different left-over textures would be split into two batches.
void FrameRenderer::SetState(Mode mode, unsigned texture) {
    if (mode == Mode::Solid) texture = 0;
    if (mode == _mode && texture == _texture) return;
    // Must come before the assignments: Flush reads _mode and _texture for the vertices gathered
    // so far.
    Flush();
    _mode = mode;
    _texture = texture;
}

// The vertices that wait belong to the old matrix and go out with it. The raised serial then marks
// the copy in every program as outdated.
void FrameRenderer::SetMatrix(const Matrix4x4& m) {
    Flush();
    _matrix = m;
    ++_matrixSerial;
}

// One frame from the first clear to the last interface item. The order is fixed: the world needs
// the depth buffer, the recorded passes draw over the finished world, and the interface covers
// both without a depth test.
void FrameRenderer::Draw(int width, int height) {
    _stats = {};
    ++_frame;
    glViewport(0, 0, width, height);
    // glClear obeys the scissor, so a box left on would limit the clear to a part of the window.
    glDisable(GL_SCISSOR_TEST);
    // A main camera that clears the whole window clears it once, in its own colour.
    Camera* camera = Camera::Main();
    bool cameraClearsAll = false;
    if (camera && Valid() &&
        (camera->ClearFlags() == CameraClearFlags::Skybox || camera->ClearFlags() == CameraClearFlags::SolidColor)) {
        // True only when the camera's rectangle reaches every edge. A camera on the left half of a
        // 1920 wide window ends at 960, so the window is cleared in EmptyColor first and DrawWorld
        // then clears its own half.
        const RenderRect r = camera->PixelRect();
        cameraClearsAll = r.x <= 0.0f && r.y <= 0.0f && r.x + r.width >= static_cast<float>(width) &&
                          r.y + r.height >= static_cast<float>(height);
    }
    glClearDepth(1.0);
    if (!cameraClearsAll) {
        glClearColor(EmptyColor.r, EmptyColor.g, EmptyColor.b, EmptyColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (!Valid()) return;
    _width = width;
    _height = height;
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // The buffers are filled from the start again each frame but keep their size. Reserve can set
    // the counters back once more within the frame.
    _bufferUsed = 0;
    _indexUsed = 0;
    // From here to the second clip reset the members mirror the GL state. Code outside Draw may
    // have changed that state in the meantime, so both sides are brought to known values.
    _currentProgram = -1;
    _mode = Mode::Solid;
    _texture = 0;
    _boundTexture = 0;
    glEnable(GL_BLEND);
    _blending = true;
    // Colour is mixed by the source's alpha, but the alpha channel adds up with a factor of one:
    // half-transparent over empty gives 0.5, where GL_SRC_ALPHA for both would give 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    _clipOn = false;

    if (camera) {
        DrawWorld(*camera);
        ReplayPasses(*camera);
        // The software renderer starts shading the world on its own threads
        // while the interface's vertices are gathered here.
        glFlush();
    }

    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    // Depth is cleared only while depth writes are on, so they must be on when the next frame
    // begins.
    glDepthMask(GL_TRUE);
    _worldMatrices.Reset();  // transforms may have moved since the last frame
    const Matrix4x4 pixels = PixelMatrix(width, height);
    // Without a camera a world-space canvas has no view of its own and is laid out in window
    // pixels like the rest.
    const Matrix4x4 world = camera ? camera->ProjectionMatrix() * camera->WorldToCameraMatrix() : pixels;
    // The list runs highest sorting order first: the lowest is drawn first, below the rest.
    const auto& roots = ui::Canvas::DrawingRootsByOrder();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) DrawCanvas(**it, pixels, world);
    DrawImmediateGui(width, height);
    Flush();
    // Only now has every canvas had its chance to mark what it uses with this frame's number.
    // Whatever still carries an older number was not drawn.
    DropUnusedCharts();
    DropUnusedGathered();
    SetClip(nullptr);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
    _currentProgram = -1;
}

// --- world -------------------------------------------------------------------

void FrameRenderer::DrawWorld(Camera& camera) {
    // Draws the active renderers the camera sees into its own rectangle of the window. Sets _eye,
    // the camera's axes and _shading, which ReplayPasses still uses when it draws renderers after
    // this has returned.
    const RenderRect r = camera.PixelRect();
    glViewport(static_cast<int>(r.x), static_cast<int>(r.y), std::max(1, static_cast<int>(r.width)),
               std::max(1, static_cast<int>(r.height)));
    if (camera.ClearFlags() == CameraClearFlags::Skybox || camera.ClearFlags() == CameraClearFlags::SolidColor) {
        // The viewport does not limit glClear; only the scissor keeps it inside the camera's
        // rectangle.
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width), static_cast<int>(r.height));
        // Captured before the clear because the background goes through the same colour adjustment
        // as the objects in front of it.
        _shading = SceneShading::Capture(camera);
        const Color bg = _shading.Adjust(camera.BackgroundColor());
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    } else if (camera.ClearFlags() == CameraClearFlags::Depth) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    if (camera.ClearFlags() != CameraClearFlags::Skybox && camera.ClearFlags() != CameraClearFlags::SolidColor)
        _shading = SceneShading::Capture(camera);
    _cameraRight = camera.Right();
    _cameraUp = camera.Up();
    _eye = camera.GetObject().Position();
    // Turns on fog and colour adjustment in Push and in the mesh path. It must be off again before
    // the interface is gathered, since that uses Push too.
    _world = true;
    SetMatrix(camera.ProjectionMatrix() * camera.WorldToCameraMatrix());

    // Every renderer of the loaded scenes, gathered again only when the tree changed.
    if (_renderersVersion != StructureVersion() || !_renderersKnown) {
        // The list holds plain pointers. They are good only as long as the structure version
        // stands still, so any change to the tree must raise it before the next frame.
        _allRenderers = FindObjectsOfType<Renderer>(true);
        _renderersVersion = StructureVersion();
        _renderersKnown = true;
    }
    _renderers.clear();
    for (Renderer* renderer : _allRenderers) {
        // Activity and layer are asked anew each frame. A layer outside 0..31 has no bit in the
        // mask: it is not filtered, and the shift is not reached.
        if (!renderer->IsActiveAndEnabled()) continue;
        const int layer = renderer->GetObject().Layer();
        if (layer >= 0 && layer < 32 && !(camera.CullingMask() & (1u << layer))) continue;
        _renderers.push_back(renderer);
    }
    // In (sorting layer, sorting order, render queue); among equals the hulls
    // first, so that hulls and the blended rest each make one batch.
    _sortKeys.clear();
    for (const Renderer* r : _renderers) {
        // Only the first material decides the place in the queue, however many the renderer has; a
        // renderer with none counts as 2000.
        const Material* m = r->SharedMaterials().empty() ? nullptr : r->SharedMaterials()[0].get();
        // The last field is the renderer's place in _renderers. Sorting moves the keys alone, and
        // this number then leads back to the pointer.
        _sortKeys.push_back({r->SortingLayerId(), r->SortingOrder(), m ? m->RenderQueue() : 2000, r->IsSolid() ? 0 : 1,
                             static_cast<int>(_sortKeys.size())});
    }
    std::sort(_sortKeys.begin(), _sortKeys.end());
    for (std::size_t i = 0; i < _sortKeys.size(); ++i)
        _sorted.push_back(_renderers[static_cast<std::size_t>(_sortKeys[i].index)]);
    // A swap instead of an assignment, so both vectors keep their storage from frame to frame.
    _renderers.swap(_sorted);
    _sorted.clear();
    glEnable(GL_DEPTH_TEST);
    // At equal depth the later one wins, so a renderer sorted behind another can lie exactly on
    // its surface and still show.
    glDepthFunc(GL_LEQUAL);
    bool depthWrites = true;
    glDepthMask(GL_TRUE);
    for (Renderer* renderer : _renderers) {
        // Hulls write depth; sprites, lines and particles are blended over them.
        const bool solid = renderer->IsSolid();
        if (solid != depthWrites) {
            // The waiting triangles were gathered under the old depth mask and must be drawn with
            // it.
            Flush();
            depthWrites = solid;
            glDepthMask(solid ? GL_TRUE : GL_FALSE);
        }
        DrawRenderer(*renderer, camera);
        ++_stats.worldRenderers;
    }
    Flush();
    glDepthMask(GL_TRUE);
    _world = false;
}

// Turns one renderer into triangles in world coordinates and adds them to the waiting batch; it
// does not draw them itself. DrawWorld calls it for the picture and ReplayPasses for masks, where
// only the shape matters. An object that has nothing to show simply adds nothing.
void FrameRenderer::DrawRenderer(Renderer& renderer, const Camera& camera) {
    const RendererKind kind = renderer.Kind();
    Color color = FallbackColor(kind);
    // The colour starts as the kind's fallback and is replaced only if the material or a block has
    // one. hasColor tells sprites, lines and particles to use white as their tint instead of that
    // fallback.
    const bool hasColor = RendererColor(renderer, 0, color);
    // Renderers come sorted by material, not by their place in the tree: the
    // cache would find no shared parents.
    const Matrix4x4 toWorld = LocalToWorldMatrix(renderer.GetObject());
    SetState(Mode::Solid, 0);

    if (kind == RendererKind::Mesh || kind == RendererKind::SkinnedMesh) {
        std::shared_ptr<Mesh> mesh = kind == RendererKind::Mesh
                                         ? static_cast<MeshRenderer&>(renderer).DrawnMesh()
                                         : static_cast<SkinnedMeshRenderer&>(renderer).SharedMesh();
        // No mesh at all: the box of the missing asset. A mesh emptied on purpose (a
        // ribbon rebuilt every frame, nothing to show yet) draws nothing.
        if (mesh && mesh->VertexCount() == 0) return;
        if (!mesh) {
            mesh = FallbackBox();
            // Set back on purpose after the material's colour was read: the box that stands for a
            // missing mesh shows in the kind's own colour.
            color = FallbackColor(kind);
        }
        const auto& vertices = mesh->Vertices();
        const auto& colors = mesh->Colors();
        // Vertex colours count only when there is exactly one per vertex; a list of another length
        // is ignored, so colors[i] below cannot run past its end.
        const bool vertexColors = colors.size() == vertices.size();
        // Every vertex is taken into the world once (and, under fog, its
        // distance to the eye found once), however many faces share it.
        const bool fogged = _world && _shading.fog;
        _meshPoints.resize(vertices.size());
        _meshDistances.resize(fogged ? vertices.size() : 0);
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            _meshPoints[i] = toWorld.MultiplyPoint3x4(vertices[i]);
            if (fogged) _meshDistances[i] = (_meshPoints[i] - _eye).Magnitude();
        }
        const Vector3* points = _meshPoints.data();
        const float* distances = _meshDistances.data();
        // The waiting vertices are drawn by a list of indices from here on, so
        // that a corner alike to the one pushed last for its mesh vertex (the
        // same place and, to the bit, the same colour) is not sent again.
        if (!_worldIndexed) {
            // Vertices gathered before this mesh were drawn in plain order. They get the indices
            // 0, 1, 2 and so on, which keeps exactly that order once the batch is drawn by index.
            _worldIndices.resize(_vertices.size());
            for (std::size_t i = 0; i < _worldIndices.size(); ++i) _worldIndices[i] = static_cast<std::uint32_t>(i);
            _worldIndexed = true;
        }
        // Holds places in _vertices, so it is valid only while nothing flushes. No state changes
        // between here and the mesh's last face, and the list is started afresh for the next mesh.
        _meshPushed.assign(vertices.size(), 0);
        for (int sub = 0; sub < mesh->SubMeshCount(); ++sub) {
            if (mesh->GetTopology(sub) != MeshTopology::Triangles && mesh->GetTopology(sub) != MeshTopology::Quads)
                continue;
            Color subColor = color;
            // A sub-mesh without a material of its own, or whose material has no colour, keeps the
            // colour of the first material.
            if (sub > 0 && sub < renderer.MaterialCount()) RendererColor(renderer, sub, subColor);
            const auto& indices = mesh->GetIndices(sub);
            // One face at a time: flat shaded by its own normal, turned towards the camera
            // (faces are drawn from both sides).
            auto face = [&](std::uint32_t i0, std::uint32_t i1, std::uint32_t i2) {
                // A face that names a missing vertex is left out as a whole; the rest of the mesh
                // is drawn.
                if (i0 >= vertices.size() || i1 >= vertices.size() || i2 >= vertices.size()) return;
                const Vector3 p[3] = {points[i0], points[i1], points[i2]};
                Vector3 n{0, 1, 0};
                if (_shading.lit) {
                    // The cross product of two edges stands at right angles to the face. A face
                    // without area gives a length near zero and takes the upward normal instead of
                    // dividing by it. If the normal points away from the eye it is turned round,
                    // so the back of a sheet is lit like a front.
                    n = Vector3::Cross(p[1] - p[0], p[2] - p[0]);
                    const float len = n.Magnitude();
                    n = len > 1e-12f ? n * (1.0f / len) : Vector3{0, 1, 0};
                    if (Vector3::Dot(n, _eye - p[0]) < 0.0f) n = n * -1.0f;
                }
                const std::uint32_t idx[3] = {i0, i1, i2};
                for (int k = 0; k < 3; ++k) {
                    const Color albedo = vertexColors ? Multiply(subColor, colors[idx[k]]) : subColor;
                    // As Push, with the vertex's distance found once.
                    Color c = _shading.Light(albedo, n);
                    if (_maskPass) c = {1.0f, 1.0f, 1.0f, 1.0f};
                    if (_world) c = _shading.Adjust(fogged ? _shading.Fog(c, distances[idx[k]]) : c);
                    // Reuse looks only at the last corner made for this mesh vertex. Two faces in
                    // one plane light it alike and share it; at the edge of a box the normals
                    // differ, so do the lit colours, and a new vertex is made. The place needs no
                    // test, since the same mesh vertex always has the same one.
                    std::uint32_t& pushed = _meshPushed[idx[k]];  // its last corner + 1, 0: none yet
                    if (pushed != 0) {
                        const Vertex& last = _vertices[pushed - 1];
                        const float was[4] = {last.r, last.g, last.b, last.a}, now[4] = {c.r, c.g, c.b, c.a};
                        // Compares bits rather than values, so a reused corner gives exactly the
                        // picture that separate corners would.
                        if (std::memcmp(was, now, sizeof was) == 0) {
                            _worldIndices.push_back(pushed - 1);
                            continue;
                        }
                    }
                    _opaque = _opaque && c.a >= 1.0f;
                    pushed = static_cast<std::uint32_t>(_vertices.size()) + 1;
                    _worldIndices.push_back(pushed - 1);
                    _vertices.push_back({p[k].x, p[k].y, p[k].z, c.r, c.g, c.b, c.a, 0.0f, 0.0f});
                }
            };
            if (mesh->GetTopology(sub) == MeshTopology::Triangles) {
                // Two indices left over at the end make no triangle and are dropped. The quads
                // below treat up to three spare ones the same way.
                for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
                    face(indices[i], indices[i + 1], indices[i + 2]);
            } else {
                for (std::size_t i = 0; i + 3 < indices.size(); i += 4) {
                    face(indices[i], indices[i + 1], indices[i + 2]);
                    face(indices[i], indices[i + 2], indices[i + 3]);
                }
            }
        }
        return;
    }

    if (kind == RendererKind::Sprite) {
        auto& sprite = static_cast<SpriteRenderer&>(renderer);
        Color c = Multiply(sprite.GetColor(), hasColor ? color : Color::White());
        Bounds b = sprite.GetSprite() ? sprite.GetSprite()->LocalBounds() : Bounds({0, 0, 0}, {1, 1, 0});
        // Without a picture the material's colour is left out too: the sprite's own colour tints
        // the fallback.
        if (!sprite.GetSprite()) c = Multiply(sprite.GetColor(), FallbackColor(kind));
        Vector3 mn = b.Min(), mx = b.Max();
        if (sprite.FlipX()) std::swap(mn.x, mx.x);
        if (sprite.FlipY()) std::swap(mn.y, mx.y);
        Quad(toWorld.MultiplyPoint3x4({mn.x, mn.y, 0}), toWorld.MultiplyPoint3x4({mn.x, mx.y, 0}),
             toWorld.MultiplyPoint3x4({mx.x, mx.y, 0}), toWorld.MultiplyPoint3x4({mx.x, mn.y, 0}), c);
        return;
    }

    if (kind == RendererKind::Line || kind == RendererKind::Trail) {
        std::vector<Vector3>& points = _points;
        points.clear();
        const RibbonStyle* style = nullptr;
        if (kind == RendererKind::Line) {
            auto& line = static_cast<LineRenderer&>(renderer);
            style = &line.Style();
            for (Vector3 p : line.Positions()) points.push_back(line.UseWorldSpace() ? p : toWorld.MultiplyPoint3x4(p));
            // A closed line gets its first point again at the end, which makes one more segment.
            // Two points are already joined, so only three or more are closed.
            if (line.Loop() && points.size() > 2) points.push_back(points.front());
        } else {
            auto& trail = static_cast<TrailRenderer&>(renderer);
            style = &trail.Style();
            for (const auto& p : trail.Points()) points.push_back(p.position);
            // The stored points end where the trail last set one; the object's present place is
            // added so that the ribbon reaches it.
            points.push_back(trail.GetObject().Position());
        }
        // A single point has no direction to build a ribbon along. This also keeps points.size() -
        // 1 below from being 0.
        if (points.size() < 2) return;
        const Color tint = hasColor ? color : Color::White();
        const Vector3 eye = camera.GetObject().Position();
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            // Places along the ribbon go by the number of points, not by their distance: with five
            // points the second segment runs from 0.25 to 0.5, whatever its length.
            const float t0 = static_cast<float>(i) / static_cast<float>(points.size() - 1);
            const float t1 = static_cast<float>(i + 1) / static_cast<float>(points.size() - 1);
            const Vector3 a = points[i], b = points[i + 1];
            // The direction to the eye is taken from the middle of the segment. Under an
            // orthographic camera all rays are parallel, so the reversed view direction serves for
            // every segment.
            const Vector3 toEye = camera.Orthographic() ? camera.Forward() * -1.0f : eye - Lerp3(a, b, 0.5f);
            // At right angles to both the segment and the view, so the strip turns its full width
            // to the camera. A segment of no length, or one that points straight at the eye, has
            // no such side and is skipped.
            Vector3 side = Vector3::Cross(b - a, toEye);
            const float len = side.Magnitude();
            if (len < 1e-6f) continue;
            side = side * (1.0f / len);
            // Half the width to either side: a width of 0.4 moves the corners 0.2 each way. The
            // start and the end use their own widths, so a ribbon can taper.
            const Vector3 sa = side * (style->WidthAt(t0) * 0.5f), sb = side * (style->WidthAt(t1) * 0.5f);
            const Color ca = Multiply(tint, LerpColor(style->startColor, style->endColor, t0));
            const Color cb = Multiply(tint, LerpColor(style->startColor, style->endColor, t1));
            Push(a - sa, ca);
            Push(a + sa, ca);
            Push(b + sb, cb);
            Push(a - sa, ca);
            Push(b + sb, cb);
            Push(b - sb, cb);
        }
        return;
    }

    if (kind == RendererKind::Particle) {
        auto& particleRenderer = static_cast<ParticleSystemRenderer&>(renderer);
        if (particleRenderer.RenderMode() == ParticleRenderMode::None) return;
        const ParticleSystem* system = renderer.GetObject().GetComponent<ParticleSystem>();
        if (!system) return;
        const bool local = system->Main().simulationSpace == ParticleSimulationSpace::Local;
        const Color tint = hasColor ? color : Color::White();
        const Vector3 right = _cameraRight, up = _cameraUp;
        // Each particle a soft round dot from the atlas, in the same batch as the rest.
        const GlyphRegion dot = _atlas->FindMask(ParticleDotName);
        if (!dot.empty) {
            // Flush does not upload, so a dot just placed in the atlas must reach the texture
            // before this batch is drawn.
            UploadAtlas();
            SetState(Mode::Glyph, _atlas->Texture());
        }
        // v1 goes to the bottom because the atlas keeps its rows top down. If there is no dot,
        // both corners name the solid texel and the mode stays Solid, so the particles appear as
        // plain squares.
        const Vector2 uvMin = dot.empty ? Vector2{GlyphAtlas::SolidU, GlyphAtlas::SolidV} : Vector2{dot.u0, dot.v1};
        const Vector2 uvMax = dot.empty ? uvMin : Vector2{dot.u1, dot.v0};
        const int count = system->ParticleCount();
        for (int i = 0; i < count; ++i) {
            const Particle p = system->ParticleAt(i);
            // Particles simulated in local space follow their object and go through its matrix;
            // the others are stored in world coordinates already.
            const Vector3 center = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
            const float half = std::max(0.01f, p.StartSize()) * 0.5f;
            const Vector3 r = right * half, u = up * half;
            const Color c = Multiply(tint, system->CurrentColor(p));
            // The corners are built from the camera's right and up axes, so every dot faces the
            // camera.
            Quad(center - r - u, center - r + u, center + r + u, center + r - u, c, uvMin, uvMax);
        }
        return;
    }
}

// --- recorded passes -----------------------------------------------------------

void FrameRenderer::ReplayPasses(Camera& camera) {
    // Has the render pipeline record its frame and repeats with GL the few commands known here:
    // clearing a texture, drawing a renderer into a mask, and an outline over the camera's
    // picture. Other commands are passed over. Without an active pipeline asset or a usable record
    // there is nothing to do.
    if (!RenderPipeline::ActiveAsset()) return;
    RenderPipeline::Render();
    const CameraFrameRecord* record = RenderPipeline::LastFrameOf(camera);
    if (!record || record->targetWidth < 1 || record->targetHeight < 1) return;
    const RenderRect view = camera.PixelRect();
    // The camera's target is the graph's first texture; the textures its passes made follow it.
    auto transient = [&](TextureHandle h) -> const TextureDesc* {
        // Id 0 is the camera's target and has no description here. The textures count from 1, so
        // id 3 is found at place 2 of the list.
        if (h.id < 1 || static_cast<std::size_t>(h.id) > record->transientTextures.size()) return nullptr;
        return &record->transientTextures[static_cast<std::size_t>(h.id - 1)];
    };
    // A mask is to show the whole shape, even where something stands in front of it, and its
    // framebuffer has no depth buffer to test against.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    for (const RecordedPass& pass : record->passes) {
        if (pass.writes.empty()) continue;
        // Only the first target a pass writes is served.
        const TextureHandle target = pass.writes.front();
        PassTarget* into = nullptr;
        if (target.id != 0) {
            const TextureDesc* desc = transient(target);
            if (!desc) continue;
            // This pointer leads into a vector that may grow when the next pass asks for a target.
            // It is fetched anew for each pass and must not be kept longer.
            into = &PassTargetFor(target.id, *desc);
            if (!into->framebuffer) continue;
            glBindFramebuffer(GL_FRAMEBUFFER, into->framebuffer);
            glViewport(0, 0, into->width, into->height);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(static_cast<int>(view.x), static_cast<int>(view.y), std::max(1, static_cast<int>(view.width)),
                       std::max(1, static_cast<int>(view.height)));
        }
        // Sub-meshes are recorded as separate commands, but DrawRenderer draws all of them at
        // once. Remembering the last renderer drops the repeats that follow each other; it starts
        // empty for every pass.
        const Renderer* last = nullptr;
        for (const RenderCommand& c : pass.commands) {
            switch (c.kind) {
                case RenderCommandKind::ClearRenderTarget:
                    // Only a texture of the graph: the camera's own picture is never wiped by a pass.
                    if (!into) break;
                    glClearColor(c.clearColor.r, c.clearColor.g, c.clearColor.b, c.clearColor.a);
                    glClear(GL_COLOR_BUFFER_BIT);
                    break;
                case RenderCommandKind::DrawRenderer: {
                    // Into a mask: the renderer's shape in white, once whatever its sub-meshes.
                    Renderer* r = c.renderer.Get();
                    if (!into || !r || r == last || !r->IsActiveAndEnabled()) break;
                    last = r;
                    // While this is set, each corner turns white. The flush must come before it is
                    // cleared and before another framebuffer is bound, or the shape would land in
                    // the wrong picture.
                    _maskPass = true;
                    SetMatrix(camera.ProjectionMatrix() * camera.WorldToCameraMatrix());
                    DrawRenderer(*r, camera);
                    Flush();
                    _maskPass = false;
                    break;
                }
                case RenderCommandKind::DrawFullScreen:
                    // Outlines go only onto the camera's own target, and only for a material that
                    // names an outline area.
                    if (!into && c.material && c.material->HasProperty(OutlineRectId)) DrawOutline(c, record);
                    break;
            }
        }
    }
    // The interface is drawn into the window, so its framebuffer and full viewport are put back
    // here.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, _width, _height);
    glDepthMask(GL_TRUE);
}

// Gives the texture and framebuffer for a graph texture, made on first use and kept from frame to
// frame. They are made again when the size changes. The id is the place in the list, so place 0,
// the camera's id, stays empty. The returned reference holds only until the next call, which may
// enlarge the list.
FrameRenderer::PassTarget& FrameRenderer::PassTargetFor(int id, const TextureDesc& desc) {
    if (static_cast<std::size_t>(id) >= _passTargets.size()) _passTargets.resize(static_cast<std::size_t>(id) + 1);
    PassTarget& t = _passTargets[static_cast<std::size_t>(id)];
    const int w = std::clamp(desc.width, 1, 8192), h = std::clamp(desc.height, 1, 8192);
    if (t.framebuffer && t.width == w && t.height == h) return t;
    if (!t.texture) glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    // Every target is kept as RGBA: a one-channel mask reads the same from its red channel.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    const int filter = desc.filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // This function binds a texture behind BindTexture's back, so the one the mirror names is
    // bound again.
    glBindTexture(GL_TEXTURE_2D, _boundTexture);
    if (!t.framebuffer) glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("[Window] A pass's texture cannot be drawn into");
        // A framebuffer of 0 is the sign of failure: ReplayPasses skips the pass and DrawOutline
        // the outline. It also fails the test for reuse above, so the next call tries again.
        glDeleteFramebuffers(1, &t.framebuffer);
        t.framebuffer = 0;
    }
    t.width = w;
    t.height = h;
    return t;
}

void FrameRenderer::DrawOutline(const RenderCommand& command, const CameraFrameRecord* record) {
    // The source is the mask an earlier pass drew. Id 0 is the camera's own target and cannot
    // serve as one, and an id beyond the list has had no target made.
    if (!_outline.id || command.source.id < 1 || static_cast<std::size_t>(command.source.id) >= _passTargets.size())
        return;
    const PassTarget& mask = _passTargets[static_cast<std::size_t>(command.source.id)];
    if (!mask.framebuffer) return;
    const Material& m = *command.material;
    // Its area in viewport units, at least nothing outside the viewport.
    const Vector4 rect = m.GetVector(OutlineRectId);
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    const float x1 = std::clamp(rect.z, 0.0f, 1.0f), y1 = std::clamp(rect.w, 0.0f, 1.0f);
    // Written as a negation so that an area with NaN in it is refused as well as an empty or
    // reversed one.
    if (!(x1 > x0 && y1 > y0)) return;
    const bool muted = m.GetFloat(OutlineMutedId) > 0.5f;
    const Color color = m.GetColor(muted ? OutlineMutedColorId : OutlineColorId);
    // The shader searches eight texels to each side, so a larger width would find nothing more and
    // its round reach would turn into a square.
    const float width = std::clamp(m.GetFloat(OutlineWidthId), 0.0f, 8.0f);
    // The quad is drawn at once, past the waiting batch; whatever was gathered before must be on
    // the picture first.
    Flush();
    const Vector4 so = command.scaleOffset;
    auto corner = [&](float x, float y) {
        // The corners are given directly in clip space, where viewport 0.25 becomes -0.5. The mask
        // coordinates come from the command's scale (x, y) and offset (z, w).
        return Vertex{x * 2.0f - 1.0f, y * 2.0f - 1.0f, 0.0f, color.r, color.g, color.b, color.a,
                      x * so.x + so.z, y * so.y + so.w};
    };
    const Vertex quad[6] = {corner(x0, y0), corner(x0, y1), corner(x1, y1),
                            corner(x0, y0), corner(x1, y1), corner(x1, y0)};
    const int first = WriteVertices(quad, 6);
    SetBlending(true);
    glUseProgram(_outline.id);
    // This program is not one of the modes. With -1 the next UseProgram is certain to bind its
    // own.
    _currentProgram = -1;
    const Matrix4x4 identity = Matrix4x4::Identity();
    // The corners need no matrix, but the shared vertex shader multiplies by one all the same.
    glUniformMatrix4fv(_outline.matrixLoc, 1, GL_TRUE, &identity.m[0][0]);
    // One pixel of the camera's target in the mask's coordinates.
    glUniform2f(_outlineTexelLoc, 1.0f / static_cast<float>(record->targetWidth),
                1.0f / static_cast<float>(record->targetHeight));
    glUniform1f(_outlineWidthLoc, width);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mask.texture);
    _boundTexture = mask.texture;
    glDrawArrays(GL_TRIANGLES, first, 6);
    ++_stats.drawCalls;
}

// --- interface ---------------------------------------------------------------

void FrameRenderer::DrawCanvas(ui::Canvas& canvas, const Matrix4x4& screenMatrix, const Matrix4x4& worldMatrix) {
    // Draws one root canvas, either from the batches kept from an earlier frame or by gathering
    // its items again. SetMatrix flushes first, so _vertices is empty when the gathering starts,
    // and the items' indices can count from its beginning.
    const ui::Canvas* root = canvas.RootCanvas();
    const bool world = root && root->GetRenderMode() == ui::RenderMode::WorldSpace;
    SetMatrix(world ? worldMatrix : screenMatrix);
    SetClip(nullptr);
    _snapGlyphs = !world;
    const float scale = std::max(0.01f, canvas.ScaleFactor());
    // Screen-space items lie in window pixels, so their overlaps are known; a
    // world-space canvas keeps its order.
    const int columns = (_width + CellSize - 1) / CellSize, rows = (_height + CellSize - 1) / CellSize;
    // The grid is rounded up to cover the window: 1920 x 1080 takes 60 x 34 cells. It is made
    // again only when that number changes; between canvases DrawBatches empties it.
    if (columns != _cellColumns || rows != _cellRows) {
        _cells.assign(static_cast<std::size_t>(columns) * rows, {});
        _cellColumns = columns;
        _cellRows = rows;
    }
    const std::vector<ui::DrawItem>& list = canvas.DrawList();
    GatheredCanvas& gathered = _gathered[&canvas];
    // Set for kept canvases too, or DropUnusedGathered would throw away an entry that is still in
    // use.
    gathered.frame = _frame;
    if (GatheredStillHolds(gathered, canvas, list, scale, world)) {
        SendGathered(gathered);
        return;
    }
    // Stays false until the gathering has come through whole, so an entry that was given up
    // half-way is not sent again.
    gathered.valid = false;
    gathered.matrices.clear();
    gathered.vertices.clear();
    gathered.indices.clear();
    gathered.segments.clear();
    gathered.batches.clear();
    const std::uint64_t generation = _atlas->Generation();
    _gatherEachFrame = false;
    _masksSeen.clear();
    _inCanvas = true;
    for (const ui::DrawItem& item : list) {
        // GatheredStillHolds skips items by the same test. The two must stay alike, or its count
        // of matrices no longer matches the one stored here.
        if (!item.visible || !item.graphic || item.alpha <= 0.0f) continue;
        int clip[4];
        if (item.clipped) ClipBox(item.clip, clip);
        _itemVertexBegin = static_cast<std::uint32_t>(_vertices.size());
        _itemIndexBegin = static_cast<std::uint32_t>(_indices.size());
        // Asked per item here, not per batch: AddSegment combines the answers of all items in a
        // batch.
        _opaque = true;
        const Matrix4x4 toScreen = _worldMatrices.LocalToWorld(item.graphic->GetObject());
        gathered.matrices.push_back(toScreen);
        const ItemState state = DrawItem(item, toScreen, scale);
        // The begins are read from the members after DrawItem has run, since the atlas may have
        // started over inside it and set both to 0.
        AddSegment(state, item.clipped ? clip : nullptr, _itemVertexBegin, _itemIndexBegin, world);
        // The marker is made after its image was added, so that it overlaps an item already in the
        // grid and is put in a later batch.
        if (_chartDrawn) AddChartMarker(item.clipped ? clip : nullptr, world);
        ++_stats.uiItems;
    }
    _inCanvas = false;
    // Kept for the next frames unless the atlas started over in the middle (the
    // batches hold only the items after it) or an item reads a material (a
    // chart's picture is painted from its values, checked every frame).
    if (_atlas->Generation() == generation && !_gatherEachFrame) {
        gathered.valid = true;
        gathered.drawListBuilds = canvas.DrawListBuilds();
        gathered.atlasGeneration = generation;
        gathered.imagesSerial = _imagesSerial;
        gathered.width = _width;
        gathered.height = _height;
        gathered.scale = scale;
        gathered.world = world;
        gathered.items = static_cast<int>(gathered.matrices.size());
        // The names noted while gathering become part of the entry; the next canvas clears what it
        // gets back before it notes its own.
        gathered.masks.swap(_masksSeen);
        // Copied, not swapped: each canvas's copy keeps room for its own items only.
        gathered.vertices.assign(_vertices.begin(), _vertices.end());
        gathered.indices.assign(_indices.begin(), _indices.end());
        gathered.segments.assign(_segments.begin(), _segments.end());
        gathered.batches.assign(_batches.begin(), _batches.end());
    }
    // Draws and empties the lists, so the copies above had to be taken first.
    DrawBatches();
}

bool FrameRenderer::GatheredStillHolds(const GatheredCanvas& gathered, const ui::Canvas& canvas,
                                       const std::vector<ui::DrawItem>& list, float scale, bool world) {
    // The draw list is built again whenever anything a graphic draws from
    // changes (its mesh, colour, rect, sprite, text, the groups' alpha, the
    // masks); what it does not see are the items' transforms, compared here.
    if (!gathered.valid || gathered.drawListBuilds != canvas.DrawListBuilds() ||
        gathered.atlasGeneration != _atlas->Generation() || gathered.imagesSerial != _imagesSerial ||
        gathered.width != _width || gathered.height != _height || gathered.scale != scale || gathered.world != world)
        return false;
    // Nor does it see a mask picture registered (again) under a sprite's name.
    for (const MaskSeen& m : gathered.masks) {
        const MaskPicture* picture = MaskPictures::Find(m.name);
        // Three changes count: a picture that appeared, one that went away, and one registered
        // again with a new version.
        if ((picture != nullptr) != m.found || (picture && picture->version != m.version)) return false;
    }
    std::size_t k = 0;
    for (const ui::DrawItem& item : list) {
        if (!item.visible || !item.graphic || item.alpha <= 0.0f) continue;
        // More items to draw than matrices kept; too few are found by the comparison after the
        // loop. Each visible item must match the matrix at its own place.
        if (k >= gathered.matrices.size()) return false;
        const Matrix4x4 toScreen = _worldMatrices.LocalToWorld(item.graphic->GetObject());
        if (std::memcmp(&toScreen.m[0][0], &gathered.matrices[k].m[0][0], sizeof toScreen.m) != 0) return false;
        ++k;
    }
    return k == gathered.matrices.size();
}

void FrameRenderer::NoteMask(const std::string& name) {
    // A canvas names few pictures, most of its images the one before.
    if (!_masksSeen.empty() && _masksSeen.back().name == name) return;
    for (const MaskSeen& m : _masksSeen)
        if (m.name == name) return;
    // A name without a picture is noted as well. If one is registered under it later, the kept
    // batches no longer hold.
    const MaskPicture* picture = MaskPictures::Find(name);
    _masksSeen.push_back({name, picture != nullptr, picture ? picture->version : 0});
}

void FrameRenderer::SendGathered(GatheredCanvas& gathered) {
    // The kept lists trade places with the working ones, so nothing is copied. The working lists
    // are empty at this point, and SendBatches only rewrites the batches' start and fill counts;
    // after the second swap the entry can be sent again as it was.
    _vertices.swap(gathered.vertices);
    _indices.swap(gathered.indices);
    _segments.swap(gathered.segments);
    _batches.swap(gathered.batches);
    SendBatches();
    _vertices.swap(gathered.vertices);
    _indices.swap(gathered.indices);
    _segments.swap(gathered.segments);
    _batches.swap(gathered.batches);
    _stats.uiItems += gathered.items;
    _stats.uiItemsKept += gathered.items;
}

void FrameRenderer::DropUnusedGathered() {
    // Entries are found by the canvas's address. Dropping those not drawn in this frame also
    // removes the ones of destroyed canvases, before a new canvas at the same address could be
    // taken for the old one.
    std::erase_if(_gathered, [this](const auto& entry) { return entry.second.frame != _frame; });
}

void FrameRenderer::DrawBeforeTheAtlasStartsOver() {
    if (_inCanvas) {
        // The items before this one, in their batches; the item looks up its
        // glyphs before it makes a vertex, so it starts afresh after them.
        _vertices.resize(_itemVertexBegin);
        _indices.resize(_itemIndexBegin);
        DrawBatches();
        // The lists are empty now, so the item's vertices and triangles will begin at 0.
        _itemVertexBegin = _itemIndexBegin = 0;
        return;
    }
    // Outside a canvas the waiting vertices may use glyphs that have not reached the texture yet,
    // so the upload goes first.
    UploadAtlas();
    Flush();
}

// Puts the triangles an item just made into a batch. Items with the same state share one even when
// others were made between them, as long as no overlap changes: text A in batch 0, a panel B in
// batch 1 and text C that touches neither leave C in batch 0. If C lies over B it must come after
// batch 1 and opens batch 2.
void FrameRenderer::AddSegment(ItemState state, const int* clip, std::uint32_t begin, std::uint32_t indexBegin,
                               bool inOrder) {
    const auto count = static_cast<std::uint32_t>(_vertices.size()) - begin;
    const auto indexCount = static_cast<std::uint32_t>(_indices.size()) - indexBegin;
    if (indexCount == 0) {
        // Without triangles the vertices would never be drawn, so they are taken back.
        _vertices.resize(begin);
        return;
    }
    if (state.mode == Mode::Solid) state.texture = 0;
    auto sameState = [&](const Batch& b) {
        // Besides mode and texture the clip must agree, because a batch is drawn under a single
        // scissor box.
        return b.state.mode == state.mode && b.state.texture == state.texture && b.clipped == (clip != nullptr) &&
               (!clip || std::equal(clip, clip + 4, b.clip));
    };
    PixelBox box{0, 0, _width - 1, _height - 1};
    int lowest = 0;  // the first batch it may join
    if (inOrder) {
        // In order means that only the last batch can be joined. With another state, lowest is one
        // past the end and a new batch is opened.
        if (!_batches.empty()) lowest = static_cast<int>(_batches.size()) - (sameState(_batches.back()) ? 1 : 0);
    } else {
        // The pixels whose centres its triangles can reach (a margin for the
        // rasteriser's rounding), within the window and its masks.
        float minX = _vertices[begin].x, maxX = minX, minY = _vertices[begin].y, maxY = minY;
        for (std::uint32_t i = begin + 1; i < begin + count; ++i) {
            minX = std::min(minX, _vertices[i].x);
            maxX = std::max(maxX, _vertices[i].x);
            minY = std::min(minY, _vertices[i].y);
            maxY = std::max(maxY, _vertices[i].y);
        }
        constexpr float Margin = 1.0f / 16.0f;
        auto lo = [](float v) {
            // The first pixel whose centre lies at or beyond v: 10.2 gives ceil(9.6375) = 10,
            // whose centre is 10.5. Values that are not finite widen the box to the window's edge.
            return std::isfinite(v) ? static_cast<int>(std::max(-1e6f, std::ceil(v - 0.5f - Margin))) : 0;
        };
        auto hi = [](float v) {
            // The last pixel whose centre lies before v: 20.7 gives floor(20.2625) = 20.
            return std::isfinite(v) ? static_cast<int>(std::min(1e6f, std::floor(v - 0.5f + Margin))) : 1 << 20;
        };
        box = {std::max(0, lo(minX)), std::max(0, lo(minY)), std::min(_width - 1, hi(maxX)),
               std::min(_height - 1, hi(maxY))};
        if (clip) {
            box.x0 = std::max(box.x0, clip[0]);
            box.y0 = std::max(box.y0, clip[1]);
            // The clip is a start and a size, the box has both ends included: a start of 100 and a
            // width of 50 end at pixel 149.
            box.x1 = std::min(box.x1, clip[0] + clip[2] - 1);
            box.y1 = std::min(box.y1, clip[1] + clip[3] - 1);
        }
        if (box.x0 > box.x1 || box.y0 > box.y1) {
            _vertices.resize(begin);  // reaches no pixel
            _indices.resize(indexBegin);
            return;
        }
        // After every earlier item it shares a pixel with: in that item's batch
        // when the state is the same, else in a later one.
        for (int cy = box.y0 / CellSize; cy <= box.y1 / CellSize; ++cy) {
            for (int cx = box.x0 / CellSize; cx <= box.x1 / CellSize; ++cx) {
                for (int other : _cells[static_cast<std::size_t>(cy) * _cellColumns + cx]) {
                    const Segment& o = _segments[static_cast<std::size_t>(other)];
                    // Sharing a cell only makes an overlap possible; the boxes decide.
                    if (o.box.x0 > box.x1 || box.x0 > o.box.x1 || o.box.y0 > box.y1 || box.y0 > o.box.y1) continue;
                    // The largest demand among all overlapped items counts. One of equal state may
                    // be joined, since triangles inside a batch keep their order; any other must
                    // be passed by one.
                    lowest =
                        std::max(lowest, o.batch + (sameState(_batches[static_cast<std::size_t>(o.batch)]) ? 0 : 1));
                }
            }
        }
    }
    int batch = lowest;
    while (batch < static_cast<int>(_batches.size()) && !sameState(_batches[static_cast<std::size_t>(batch)])) ++batch;
    // No batch from lowest on has this state, so one is added at the end. Going to the end cannot
    // break an overlap, as it is drawn after everything so far.
    if (batch == static_cast<int>(_batches.size())) {
        Batch b{state, clip != nullptr, true, {}, 0, 0, 0, 0, 0, 0};
        if (clip) std::copy(clip, clip + 4, b.clip);
        _batches.push_back(b);
    }
    // A batch goes without blending only if every item in it is opaque.
    _batches[static_cast<std::size_t>(batch)].opaque &= _opaque;
    _batches[static_cast<std::size_t>(batch)].vertices += count;
    _batches[static_cast<std::size_t>(batch)].indices += indexCount;
    const int index = static_cast<int>(_segments.size());
    _segments.push_back({begin, count, indexBegin, indexCount, box, batch});
    // Items kept in order do not consult the grid, so they are not entered in it either.
    if (inOrder) return;
    for (int cy = box.y0 / CellSize; cy <= box.y1 / CellSize; ++cy) {
        for (int cx = box.x0 / CellSize; cx <= box.x1 / CellSize; ++cx) {
            const int cell = cy * _cellColumns + cx;
            auto& list = _cells[static_cast<std::size_t>(cell)];
            // Each cell is noted when it gets its first item, so that DrawBatches clears only the
            // cells in use and not the whole grid.
            if (list.empty()) _touchedCells.push_back(cell);
            list.push_back(index);
        }
    }
}

// Sends the batches and empties the lists and the grid. The cells hold places in _segments, so
// they have to be cleared along with it.
void FrameRenderer::DrawBatches() {
    SendBatches();
    _vertices.clear();
    _opaque = true;
    _indices.clear();
    _segments.clear();
    _batches.clear();
    for (int cell : _touchedCells) _cells[static_cast<std::size_t>(cell)].clear();
    _touchedCells.clear();
}

// Copies the segments into the buffers, sorted by batch, and makes one draw call per batch. The
// lists themselves stay filled: DrawBatches clears them afterwards, while SendGathered keeps them
// for the next frame.
void FrameRenderer::SendBatches() {
    if (!_batches.empty()) {
        std::uint32_t vertices = 0, indices = 0;
        for (Batch& b : _batches) {
            // Running sums give every batch its own stretch: batches of 4, 8 and 4 vertices begin
            // at 0, 4 and 12. The fill counts start at 0 even when kept batches are sent again.
            b.firstVertex = vertices;
            b.firstIndex = indices;
            b.filledVertices = b.filledIndices = 0;
            vertices += b.vertices;
            indices += b.indices;
        }
        // The items' vertices and triangles in batch order, straight into the buffers.
        Reserve(vertices);
        ReserveIndices(indices);
        // Read after both reservations, either of which may have set its counter back to 0.
        const std::size_t vertexBase = _bufferUsed, indexBase = _indexUsed;
        // The old contents of the range may be thrown away, since the segments fill every element
        // of it.
        constexpr GLbitfield Write = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT;
        auto* vertexOut =
            static_cast<Vertex*>(glMapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(vertexBase * sizeof(Vertex)),
                                                  static_cast<GLsizeiptr>(vertices * sizeof(Vertex)), Write));
        auto* indexOut = static_cast<std::uint32_t*>(
            glMapBufferRange(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(indexBase * sizeof(std::uint32_t)),
                             static_cast<GLsizeiptr>(indices * sizeof(std::uint32_t)), Write));
        if (vertexOut && indexOut) {
            for (const Segment& s : _segments) {
                Batch& b = _batches[static_cast<std::size_t>(s.batch)];
                const std::uint32_t at = b.firstVertex + b.filledVertices;
                std::copy_n(_vertices.data() + s.vertexBegin, s.vertexCount, vertexOut + at);
                // The item's indices named its vertices where it made them: now where they lie.
                const auto shift = static_cast<std::uint32_t>(vertexBase + at) - s.vertexBegin;
                std::uint32_t* out = indexOut + b.firstIndex + b.filledIndices;
                for (std::uint32_t k = 0; k < s.indexCount; ++k) out[k] = _indices[s.indexBegin + k] + shift;
                b.filledVertices += s.vertexCount;
                b.filledIndices += s.indexCount;
            }
        }
        // GL does not draw from a buffer while it is mapped, so both are released before the first
        // draw call.
        if (vertexOut) glUnmapBuffer(GL_ARRAY_BUFFER);
        if (indexOut) glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
        if (vertexOut && indexOut) {
            _bufferUsed += vertices;
            _indexUsed += indices;
            // The glyphs found while gathering have to be in the texture before any batch reads
            // it.
            UploadAtlas();
            // Batch order is drawing order; all the overlaps AddSegment worked out depend on it.
            for (const Batch& b : _batches) {
                UseProgram(b.state.mode);
                if (b.state.mode != Mode::Solid) BindTexture(b.state.texture);
                SetBlending(!(b.state.mode == Mode::Solid && b.opaque));
                SetScissor(b.clipped ? b.clip : nullptr);
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indices), GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>((indexBase + b.firstIndex) * sizeof(std::uint32_t)));
                ++_stats.drawCalls;
            }
        }
    }
}

// Rounds outwards to whole pixels, so a pixel the clip only touches is still drawn: x = 10.4 with
// a width of 20.3 gives 10 and a width of 21. A negative size becomes 0, since glScissor refuses
// negative ones.
void FrameRenderer::ClipBox(const ui::Rect& clip, int box[4]) {
    const int x0 = static_cast<int>(std::floor(clip.x)), y0 = static_cast<int>(std::floor(clip.y));
    const int x1 = static_cast<int>(std::ceil(clip.x + clip.width));
    const int y1 = static_cast<int>(std::ceil(clip.y + clip.height));
    box[0] = x0;
    box[1] = y0;
    box[2] = std::max(0, x1 - x0);
    box[3] = std::max(0, y1 - y0);
}

// Changes the scissor without a flush, for use between the draw calls of SendBatches. Code with
// vertices still waiting goes through SetClip.
void FrameRenderer::SetScissor(const int* box) {
    if (!box) {
        if (!_clipOn) return;
        glDisable(GL_SCISSOR_TEST);
        _clipOn = false;
        return;
    }
    if (_clipOn && std::equal(box, box + 4, _clipBox)) return;
    if (!_clipOn) glEnable(GL_SCISSOR_TEST);
    glScissor(box[0], box[1], box[2], box[3]);
    std::copy(box, box + 4, _clipBox);
    _clipOn = true;
}

void FrameRenderer::SetClip(const ui::Rect* clip) {
    int box[4];
    if (clip) ClipBox(*clip, box);
    // With a clip the comparison needs it to be on and to have the same box; without one it only
    // needs to be off. An unchanged clip does not break the batch.
    if (clip ? _clipOn && std::equal(box, box + 4, _clipBox) : !_clipOn) return;
    Flush();
    SetScissor(clip ? box : nullptr);
}

// Adds an item's vertices and triangles to the lists and returns the state they need; AddSegment
// finds them by where the lists stood before. An item that makes none returns an empty state, and
// AddSegment then leaves no trace of it.
FrameRenderer::ItemState FrameRenderer::DrawItem(const ui::DrawItem& item, const Matrix4x4& toScreen, float scale) {
    ui::Graphic& graphic = *item.graphic;
    const ui::UiMesh& mesh = graphic.Mesh();
    if (mesh.indices.empty()) return {};
    bool white = false;  // the picture carries the colour
    auto vertex = [&](std::uint32_t i, Vector2 uv) {
        const ui::UiVertex& v = mesh.vertices[i];
        Color c = white ? Color{1, 1, 1, v.color.a} : v.color;
        c.a *= item.alpha;
        Push(toScreen.MultiplyPoint3x4(v.position), c, uv);
    };
    // The two triangles of a quad whose four corners were pushed last.
    auto quadIndices = [&] {
        const auto b = static_cast<std::uint32_t>(_vertices.size()) - 4;
        _indices.insert(_indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    };
    // Whole triangles [from, end) of the mesh, each vertex they name pushed once with uvOf(vertex).
    auto triangles = [&](std::size_t from, auto&& uvOf) {
        if (from >= mesh.indices.size()) return;
        // Rounds down to whole triangles: eight indices from 0 on end at 6.
        const std::size_t end = from + (mesh.indices.size() - from) / 3 * 3;
        std::uint32_t lo = UINT32_MAX, hi = 0;
        bool named = true;
        for (std::size_t k = from; k < end && named; ++k) {
            named = mesh.indices[k] < mesh.vertices.size();
            lo = std::min(lo, mesh.indices[k]);
            hi = std::max(hi, mesh.indices[k]);
        }
        if (end == from) return;
        if (!named) {
            // Indices past the vertices: the vertices that exist, in index order, three a triangle.
            const std::size_t first = _vertices.size();
            for (std::size_t k = from; k < end; ++k) {
                const std::uint32_t i = mesh.indices[k];
                if (i < mesh.vertices.size()) vertex(i, uvOf(i));
            }
            _vertices.resize(first + (_vertices.size() - first) / 3 * 3);
            for (std::size_t i = first; i < _vertices.size(); ++i) _indices.push_back(static_cast<std::uint32_t>(i));
            return;
        }
        const auto base = static_cast<std::uint32_t>(_vertices.size());
        // All vertices between the lowest and the highest named one are pushed, so the mesh's
        // indices need only be moved. With lo = 4 and base = 20, index 6 becomes 22.
        for (std::uint32_t i = lo; i <= hi; ++i) vertex(i, uvOf(i));
        for (std::size_t k = from; k < end; ++k) _indices.push_back(base + mesh.indices[k] - lo);
    };
    const Vector2 solid{GlyphAtlas::SolidU, GlyphAtlas::SolidV};
    auto solidUv = [&](std::uint32_t) { return solid; };

    const GraphicKinds kinds = KindsOf(graphic);
    if (kinds.text) {
        // Glyphs are looked up before the first vertex is pushed. A lookup can make the atlas
        // start over, which cuts the lists back to where this item began.
        auto* text = static_cast<ui::Text*>(&graphic);
        // The text's mesh holds one quad (4 vertices, 6 indices) per visible glyph
        // in layout order, then its underlines: the glyphs take their bitmaps, the
        // underlines are solid.
        const ui::TextLayout& layout = text->Layout();
        std::size_t quad = 0;
        std::vector<GlyphRegion>& regions = _glyphRegions;
        auto findGlyphs = [&] {
            regions.clear();
            for (const ui::GlyphInfo& g : layout.glyphs) {
                // The same spaces the text's mesh leaves out.
                if (g.cp == U' ' || g.cp == U'\t' || g.cp == 0x00A0) continue;
                // The size is taken in real pixels, so that the bitmap is not stretched: size 14
                // at a scale of 1.5 is looked up as 21. A glyph without a bitmap is entered all
                // the same, because the place in regions must match the quad in the mesh.
                regions.push_back(_atlas->Find(g.style, static_cast<int>(std::lround(g.size * scale)), g.cp));
            }
        };
        const std::uint64_t generation = _atlas->Generation();
        findGlyphs();
        // The atlas started over under the text's first glyphs: found again in the new one.
        if (_atlas->Generation() != generation) findGlyphs();
        // Taken after the lookups, so that it names the texture the regions belong to.
        const ItemState glyphs{Mode::Glyph, _atlas->Texture()};
        if (const float w = text->OutlineWidth(); w > 0.0f) {
            // The outline: every glyph eight times around its place, in the outline colour, behind the glyphs.
            const Color outline = text->OutlineColor();
            static constexpr float Around[8][2] = {{-1, 0},        {1, 0},        {0, -1},       {0, 1},
                                                   {-0.7f, -0.7f}, {0.7f, -0.7f}, {-0.7f, 0.7f}, {0.7f, 0.7f}};
            for (const auto& d : Around) {
                const Vector3 shift{d[0] * w, d[1] * w, 0.0f};
                // The second condition stops at the last whole quad if the mesh holds fewer of
                // them than the layout has glyphs.
                for (std::size_t q = 0; q < regions.size() && q * 4 + 3 < mesh.vertices.size(); ++q) {
                    const GlyphRegion& r = regions[q];
                    if (r.empty) continue;
                    const std::uint32_t b = static_cast<std::uint32_t>(q * 4);
                    const Vector2 uv[4] = {{r.u0, r.v1}, {r.u0, r.v0}, {r.u1, r.v0}, {r.u1, r.v1}};
                    for (int k = 0; k < 4; ++k) {
                        const ui::UiVertex& v = mesh.vertices[b + static_cast<std::uint32_t>(k)];
                        Color c = outline;
                        c.a *= v.color.a * item.alpha;
                        // The shift is added before the matrix, in the text's own units, so the
                        // outline grows and turns with the canvas. The corners are not rounded to
                        // pixels as the glyphs below are.
                        Push(toScreen.MultiplyPoint3x4(v.position + shift), c, uv[k]);
                    }
                    quadIndices();
                }
            }
        }
        for (; quad < regions.size() && quad * 4 + 3 < mesh.vertices.size(); ++quad) {
            const GlyphRegion& r = regions[quad];
            if (r.empty) continue;
            const std::uint32_t b = static_cast<std::uint32_t>(quad * 4);
            // Corners lower-left, upper-left, upper-right, lower-right; the bitmap's rows run top down.
            const Vector2 uv[4] = {{r.u0, r.v1}, {r.u0, r.v0}, {r.u1, r.v0}, {r.u1, r.v1}};
            if (!_snapGlyphs) {
                for (int k = 0; k < 4; ++k) vertex(b + static_cast<std::uint32_t>(k), uv[k]);
                quadIndices();
                continue;
            }
            // On the screen a glyph starts on a whole pixel: thin stems stay one sharp pixel
            // wide instead of two faint halves.
            const Vector3 corner = toScreen.MultiplyPoint3x4(mesh.vertices[b].position);
            // One shift for all four corners moves the glyph without changing its size: a corner
            // at x = 100.4 moves the quad by -0.4.
            const Vector3 shift{std::round(corner.x) - corner.x, std::round(corner.y) - corner.y, 0.0f};
            for (int k = 0; k < 4; ++k) {
                const ui::UiVertex& v = mesh.vertices[b + static_cast<std::uint32_t>(k)];
                Color c = v.color;
                c.a *= item.alpha;
                Push(toScreen.MultiplyPoint3x4(v.position) + shift, c, uv[k]);
            }
            quadIndices();
        }
        // Six indices per glyph lie before the underlines: after ten glyphs they begin at index
        // 60. They use the solid texel and so stay in the same batch.
        triangles(regions.size() * 6, solidUv);
        return glyphs;
    }

    unsigned picture = 0;
    if (auto* image = kinds.image ? static_cast<ui::Image*>(&graphic) : nullptr; image && image->GetSprite()) {
        // A mask made in code lies in the atlas: the same batch as texts.
        const GlyphRegion mask = _atlas->FindMask(image->GetSprite()->name);
        // Noted whether or not a mask was found, since a change in either direction calls for
        // gathering the canvas again.
        NoteMask(image->GetSprite()->name);
        if (!mask.empty) {
            triangles(0, [&](std::uint32_t i) {
                const Vector2 uv = mesh.vertices[i].uv0;
                // Picture rows run top down in the atlas: uv v = 0 is the picture's bottom row.
                return Vector2{mask.u0 + (mask.u1 - mask.u0) * uv.x, mask.v1 - (mask.v1 - mask.v0) * uv.y};
            });
            return {Mode::Glyph, _atlas->Texture()};
        }
        picture = ImageTexture(image->GetSprite()->name);
    }
    // A material's values change without the draw list seeing it (a chart's rooms).
    if (kinds.rawImage && static_cast<ui::RawImage*>(&graphic)->GetMaterial()) _gatherEachFrame = true;
    if (auto* raw = kinds.rawImage ? static_cast<ui::RawImage*>(&graphic) : nullptr;
        raw && raw->GetMaterial() && SeaChartPicture::IsChart(*raw->GetMaterial())) {
        // The chart's picture holds the image's colour: the vertices keep only its alpha.
        picture = ChartTexture(*raw->GetMaterial(), raw->GetColor());
        white = true;
        // Left for AddChartMarker, which DrawCanvas calls right after this item and which clears
        // it.
        _chartDrawn = raw->GetMaterial().get();
    }
    if (picture) {
        triangles(0, [&](std::uint32_t i) { return mesh.vertices[i].uv0; });
        return {Mode::Picture, picture};
    }
    // Neither a mask nor a picture was found: the mesh appears in its vertex colours alone.
    triangles(0, solidUv);
    return {};
}

FrameRenderer::GraphicKinds FrameRenderer::KindsOf(const ui::Graphic& graphic) {
    // What a graphic is depends on its type alone: asked once per type.
    const std::type_info* type = &typeid(graphic);
    for (const auto& [known, kinds] : _graphicKinds)
        if (known == type) return kinds;
    // The casts also accept types derived from these three. A type_info lives as long as the
    // program, so its address can serve as the key; the list is searched from the front, which is
    // enough for a handful of types.
    const GraphicKinds kinds{dynamic_cast<const ui::Text*>(&graphic) != nullptr,
                             dynamic_cast<const ui::Image*>(&graphic) != nullptr,
                             dynamic_cast<const ui::RawImage*>(&graphic) != nullptr};
    _graphicKinds.emplace_back(type, kinds);
    return kinds;
}

// Gives the texture with a chart's picture and paints it only when the key made from the
// material's values differs from the last one. An unchanged chart costs one key per call.
unsigned FrameRenderer::ChartTexture(const Material& material, Color sea) {
    // One picture per material and colour: within a frame each one's values stand still.
    const Color32 c = Color32::FromColor(sea);
    // Red, green and blue are packed into one number: 255, 128, 0 becomes 0xFF8000. Alpha is left
    // out, because it stays in the vertices and does not change the picture.
    ChartPicture& chart = _charts[{&material, (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b}];
    chart.frame = _frame;
    SeaChartPicture::Key(material, sea, _chartKey);
    if (chart.texture && chart.key == _chartKey) return chart.texture;
    chart.key = _chartKey;
    SeaChartPicture::Paint(chart.key, _chartPixels);
    if (!chart.texture) {
        glGenTextures(1, &chart.texture);
        glBindTexture(GL_TEXTURE_2D, chart.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        // Draws sent earlier read the old picture: GL keeps the order.
        glBindTexture(GL_TEXTURE_2D, chart.texture);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SeaChartPicture::Size, SeaChartPicture::Size, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, _chartPixels.data());
    ++_chartPaints;
    // The binding goes back to what the mirror says, since earlier lines changed it directly.
    glBindTexture(GL_TEXTURE_2D, _boundTexture);
    return chart.texture;
}

// Draws the ship's marker over a chart's image, as a segment of its own with the same clip. It
// works from the vertices the image has just left at the end of the lists, so nothing else may be
// added in between.
void FrameRenderer::AddChartMarker(const int* clip, bool inOrder) {
    const Material& material = *_chartDrawn;
    // Cleared before any early return, so that the next item is not taken for a chart.
    _chartDrawn = nullptr;
    // The image's vertices and triangles, unless it reaches no pixel.
    const auto begin = static_cast<std::uint32_t>(_vertices.size()),
               indexBegin = static_cast<std::uint32_t>(_indices.size());
    // AddSegment takes back an image that reaches no pixel. Then there is no triangle to measure
    // by, and nothing to mark.
    if (indexBegin < _itemIndexBegin + 3 || begin <= _itemVertexBegin) return;
    // The range of texture coordinates the image shows, which tells which part of the chart is in
    // view.
    Vector2 lo{_vertices[_itemVertexBegin].u, _vertices[_itemVertexBegin].v}, hi = lo;
    for (std::uint32_t i = _itemVertexBegin + 1; i < begin; ++i) {
        lo = {std::min(lo.x, _vertices[i].u), std::min(lo.y, _vertices[i].v)};
        hi = {std::max(hi.x, _vertices[i].u), std::max(hi.y, _vertices[i].v)};
    }
    SeaChartPicture::Marker marker;
    if (!SeaChartPicture::ShipMarker(material, lo, hi, marker)) return;
    // The image's first triangle carries texture coordinates onto places: p = a + (b - a) s + (c - a) t.
    const Vertex a = _vertices[_indices[_itemIndexBegin]], b = _vertices[_indices[_itemIndexBegin + 1]],
                 c = _vertices[_indices[_itemIndexBegin + 2]];
    const float bu = b.u - a.u, bv = b.v - a.v, cu = c.u - a.u, cv = c.v - a.v;
    // The area the triangle spans in texture coordinates, with a sign. Near zero, or NaN, the
    // equations below have no usable answer and the marker is left out.
    const float det = bu * cv - cu * bv;
    if (!(std::abs(det) > 1e-12f)) return;
    for (const SeaChartPicture::Polygon& p : marker) {
        const auto first = static_cast<std::uint32_t>(_vertices.size());
        for (int i = 0; i < p.count; ++i) {
            const Vector2 q = p.points[static_cast<std::size_t>(i)];
            // Solves for s and t by Cramer's rule. With a at (0, 0), b at (0, 1) and c at (1, 1),
            // det is -1; the point (0.5, 0.5) gives s = 0 and t = 0.5, half-way from a to c.
            const float s = ((q.x - a.u) * cv - cu * (q.y - a.v)) / det,
                        t = (bu * (q.y - a.v) - (q.x - a.u) * bv) / det;
            // In the image's alpha: its canvas groups fade the marker with it.
            _vertices.push_back({a.x + (b.x - a.x) * s + (c.x - a.x) * t, a.y + (b.y - a.y) * s + (c.y - a.y) * t,
                                 a.z + (b.z - a.z) * s + (c.z - a.z) * t, p.color.r, p.color.g, p.color.b, a.a,
                                 GlyphAtlas::SolidU, GlyphAtlas::SolidV});
        }
        // A fan around the first corner, right for convex shapes: four corners give 0 1 2 and 0 2
        // 3.
        for (int i = 1; i + 1 < p.count; ++i)
            _indices.insert(_indices.end(),
                            {first, first + static_cast<std::uint32_t>(i), first + static_cast<std::uint32_t>(i) + 1});
    }
    AddSegment({Mode::Solid, 0}, clip, begin, indexBegin, inOrder);
}

// Deletes the charts that were not asked for in this frame. The key holds a material's address, so
// an entry must not outlive the material's use; a chart hidden for one frame is painted again when
// it returns.
void FrameRenderer::DropUnusedCharts() {
    for (auto it = _charts.begin(); it != _charts.end();) {
        if (it->second.frame == _frame) {
            ++it;
            continue;
        }
        if (it->second.texture) glDeleteTextures(1, &it->second.texture);
        // erase returns the entry after the removed one, so the loop must not step on as well.
        it = _charts.erase(it);
    }
}

// Gives the texture of a sprite's PNG file, read when the name is first asked for, or 0 when there
// is none. The file is not looked at again after that.
unsigned FrameRenderer::ImageTexture(const std::string& spriteName) {
    if (_imageFolder.empty() || spriteName.empty()) return 0;
    if (auto it = _images.find(spriteName); it != _images.end()) return it->second;
    unsigned texture = 0;
    // A sprite name is a resource path ("UI/Icons/Gold"): never one that climbs out of the folder.
    const bool safe = spriteName.find("..") == std::string::npos && spriteName.front() != '/';
    RgbaImage picture;
    if (safe && ReadPng(_imageFolder + "/" + spriteName + ".png", picture)) {
        // GL's rows run bottom up: the picture's last row is uv 0.
        std::vector<std::uint8_t> flipped(picture.pixels.size());
        const std::size_t row = static_cast<std::size_t>(picture.width) * 4;
        for (int y = 0; y < picture.height; ++y) {
            // The row at y goes to height - 1 - y: in a picture of four rows, row 0 becomes row 3.
            std::copy_n(picture.pixels.data() + static_cast<std::size_t>(y) * row, row,
                        flipped.data() + static_cast<std::size_t>(picture.height - 1 - y) * row);
        }
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // Rows follow each other without gaps, so GL must not expect padding between them.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     flipped.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // If no texture is noted, the new one may stay bound: the mirror says 0, and the next
        // BindTexture binds its own in any case.
        if (_boundTexture) glBindTexture(GL_TEXTURE_2D, _boundTexture);
    }
    // A failure is stored as 0 too, so a missing file is tried once and not in every frame.
    _images.emplace(spriteName, texture);
    return texture;
}

}  // namespace engine::window
