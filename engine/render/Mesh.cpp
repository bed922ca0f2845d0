/*
 * Holds a mesh's vertex streams and index lists, checks indices as they are set, and derives
 * bounds and normals. Work may be deferred to a MeshBuilder; methods therefore settle pending work
 * before they touch the data, and even const reads can trigger a build. Indices are checked
 * against the current vertices, so vertices must be set before the triangles that use them.
 * Changes raise _version, which tells that something changed but not how many times. Per sub-mesh,
 * the highest index and a quad-strip count let repeated updates skip checked or already written
 * parts.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/Log.h"

namespace engine {

namespace {
// Converts element by element, so source and target types may differ; resizing keeps the vector's
// storage for lists that are no longer than before.
template <typename T, typename U>
void Assign(std::vector<T>& out, std::span<const U> in) {
    out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i) out[i] = in[i];
}
}  // namespace

void Mesh::SetVertices(std::span<const Vector3> vertices) {
    SettleBuild();
    Assign(_vertices, vertices);
    ++_version;
}

void Mesh::SetNormals(std::span<const Vector3> normals) {
    SettleBuild();
    Assign(_normals, normals);
    ++_version;
}

void Mesh::SetTangents(std::span<const Vector4> tangents) {
    SettleBuild();
    Assign(_tangents, tangents);
    ++_version;
}

void Mesh::SetColors(std::span<const Color> colors) {
    SettleBuild();
    Assign(_colors, colors);
    ++_version;
}

void Mesh::SetColors(std::span<const Color32> colors) {
    SettleBuild();
    _colors.resize(colors.size());
    for (size_t i = 0; i < colors.size(); ++i) _colors[i] = colors[i].ToColor();
    ++_version;
}

std::vector<Color32> Mesh::Colors32() const {
    SettleBuild();
    std::vector<Color32> out(_colors.size());
    for (size_t i = 0; i < _colors.size(); ++i) out[i] = Color32::FromColor(_colors[i]);
    return out;
}

bool Mesh::SetUVs(int channel, std::span<const Vector2> uvs) {
    // Settled before writing: UVs still pending for channel 0 would otherwise be filled in later,
    // over the values set here.
    Settle();
    if (channel < 0 || channel >= MaxUvChannels) {
        Log::Error("[Mesh] UV channel " + std::to_string(channel) + " out of range in '" + _name + "'");
        return false;
    }
    auto& out = _uvs[channel];
    out.resize(uvs.size());
    // Every channel is stored as four floats; _uvDims remembers that only two of them carry data.
    for (size_t i = 0; i < uvs.size(); ++i) out[i] = {uvs[i].x, uvs[i].y, 0.0f, 0.0f};
    _uvDims[channel] = uvs.empty() ? 0 : 2;
    ++_version;
    return true;
}

bool Mesh::SetUVs(int channel, std::span<const Vector4> uvs) {
    Settle();
    if (channel < 0 || channel >= MaxUvChannels) {
        Log::Error("[Mesh] UV channel " + std::to_string(channel) + " out of range in '" + _name + "'");
        return false;
    }
    Assign(_uvs[channel], uvs);
    _uvDims[channel] = uvs.empty() ? 0 : 4;
    ++_version;
    return true;
}

// Hands out the vertex storage for writing in place. Existing values survive the resize up to the
// new count. The version rises before the caller writes, so the writes should be done before the
// mesh is next used, and the span ends at the next resize. Bounds are not updated; call
// RecalculateBounds() afterwards.
std::span<Vector3> Mesh::EditVertices(int count) {
    SettleBuild();
    _vertices.resize(static_cast<size_t>(count < 0 ? 0 : count));
    ++_version;
    return _vertices;
}

std::span<Color> Mesh::EditColors(int count) {
    SettleBuild();
    _colors.resize(static_cast<size_t>(count < 0 ? 0 : count));
    ++_version;
    return _colors;
}

std::span<Vector4> Mesh::EditUVs(int channel, int count) {
    Settle();
    if (channel < 0 || channel >= MaxUvChannels) {
        Log::Error("[Mesh] UV channel " + std::to_string(channel) + " out of range in '" + _name + "'");
        return {};
    }
    auto& out = _uvs[channel];
    out.resize(static_cast<size_t>(count < 0 ? 0 : count));
    _uvDims[channel] = out.empty() ? 0 : 4;
    ++_version;
    return out;
}

int Mesh::UvDimension(int channel) const {
    // DeferUVs() sets size and dimension at once, so pending UV values need not be filled to
    // answer this.
    SettleBuild();
    return channel >= 0 && channel < MaxUvChannels ? _uvDims[channel] : 0;
}

// A bad channel gives a shared empty list, so the returned reference is valid in either case.
const std::vector<Vector4>& Mesh::Uvs(int channel) const {
    Settle();
    static const std::vector<Vector4> empty;
    return channel >= 0 && channel < MaxUvChannels ? _uvs[channel] : empty;
}

std::vector<Vector2> Mesh::Uvs2(int channel) const {
    const auto& uv = Uvs(channel);
    std::vector<Vector2> out(uv.size());
    for (size_t i = 0; i < uv.size(); ++i) out[i] = {uv[i].x, uv[i].y};
    return out;
}

namespace detail {
// As a base of Mesh this runs before Mesh's own members are initialised, so the source is complete
// by the time its data is copied.
DeferredMeshBuild::DeferredMeshBuild(const DeferredMeshBuild& other) {
    static_cast<const Mesh&>(other).Settle();
}

DeferredMeshBuild& DeferredMeshBuild::operator=(const DeferredMeshBuild& other) {
    // The target is settled too: a build left pending on it could later overwrite the assigned
    // data.
    static_cast<const Mesh&>(*this).Settle();
    static_cast<const Mesh&>(other).Settle();
    return *this;
}
}  // namespace detail

// Only notes the builder, which must stay alive until the build has run. A second call before that
// replaces the first builder without running it. The version rises now, as the contents are
// already out of date.
void Mesh::DeferBuild(MeshBuilder& builder) {
    _deferred = &builder;
    ++_version;
}

void Mesh::RunDeferredBuild() const {
    MeshBuilder* builder = _deferred;
    // Cleared before the call: the setters a builder uses start by settling, and must not find
    // this same build still pending.
    _deferred = nullptr;
    _deferredUvs = nullptr;  // the build sets channel 0 again
    // A mesh with a builder is never a const object: only DeferBuild sets one.
    builder->BuildMesh(const_cast<Mesh&>(*this));
}

// Sizes channel 0 now and leaves only its values to the builder, so counts and dimensions can be
// read without filling them. A count of zero or less leaves nothing pending. The builder must
// outlive the fill.
void Mesh::DeferUVs(MeshBuilder& builder, int count) {
    SettleBuild();
    _uvs[0].resize(static_cast<size_t>(count < 0 ? 0 : count));
    _uvDims[0] = _uvs[0].empty() ? 0 : 4;
    _deferredUvs = _uvs[0].empty() ? nullptr : &builder;
    ++_version;
}

void Mesh::RunDeferredUVs() const {
    MeshBuilder* builder = _deferredUvs;
    _deferredUvs = nullptr;
    // Filling what DeferUVs sized is no change: the version stays.
    builder->BuildUVs(const_cast<Mesh&>(*this)._uvs[0]);
}

// Indices are held as 32-bit values in both formats; the format sets the limit they are checked
// against. Index 65535 still fits UInt16 and 65536 does not, in which case the old format stays.
bool Mesh::SetIndexFormat(IndexFormat format) {
    SettleBuild();
    if (format == IndexFormat::UInt16) {
        for (const auto& sm : _subMeshes) {
            for (auto i : sm.indices) {
                if (i > 65535u) {
                    Log::Error("[Mesh] '" + _name + "' has indices above 65535; it stays 32-bit");
                    return false;
                }
            }
        }
    }
    _indexFormat = format;
    ++_version;
    return true;
}

void Mesh::SetSubMeshCount(int count) {
    SettleBuild();
    // At least one sub-mesh is kept, so sub-mesh 0 can be used at all times.
    _subMeshes.resize(static_cast<size_t>(count < 1 ? 1 : count));
    ++_version;
}

// Accepts indices from 0 to below the vertex count that also fit the index format. The highest one
// is written even when the check fails, so use it only after true.
bool Mesh::CheckIndices(std::span<const int> indices, std::uint32_t& highest) const {
    const long long vertexCount = static_cast<long long>(_vertices.size());
    const long long limit = _indexFormat == IndexFormat::UInt16 ? 65535 : 0xFFFFFFFFll;
    // The range first (one branch-free pass); only a list that leaves it is
    // walked for the first index to name.
    int lo = 0, hi = 0;
    if (!indices.empty()) lo = hi = indices[0];
    for (int i : indices) {
        lo = i < lo ? i : lo;
        hi = i > hi ? i : hi;
    }
    highest = static_cast<std::uint32_t>(hi < 0 ? 0 : hi);
    if (lo >= 0 && hi < vertexCount && hi <= limit) return true;
    for (int i : indices) {
        if (i < 0 || i >= vertexCount || i > limit) {
            Log::Error("[Mesh] '" + _name + "': index " + std::to_string(i) + " out of bounds (" +
                       std::to_string(vertexCount) + " vertices" +
                       (_indexFormat == IndexFormat::UInt16 ? ", 16-bit indices)" : ")"));
            return false;
        }
    }
    // Reached by an empty list on a mesh without vertices: 0 < 0 fails above, yet there is no
    // index to object to.
    return true;
}

bool Mesh::SetTriangles(std::span<const int> triangles, int subMesh, bool calculateBounds) {
    if (triangles.size() % 3 != 0) {
        Log::Error("[Mesh] '" + _name + "': triangle list length is not a multiple of 3");
        return false;
    }
    return SetIndices(triangles, MeshTopology::Triangles, subMesh, calculateBounds);
}

// Replaces one sub-mesh's list, checking and converting only what differs from a matching start.
// With 0 1 2 2 1 3 held and four more quads appended behind it, those six indices are kept and
// just the new ones are walked. A refused list leaves the held one untouched.
bool Mesh::SetIndices(std::span<const int> indices, MeshTopology topology, int subMesh, bool calculateBounds) {
    SettleBuild();
    if (subMesh < 0 || subMesh >= SubMeshCount()) {
        Log::Error("[Mesh] '" + _name + "': sub-mesh " + std::to_string(subMesh) + " out of range");
        return false;
    }
    auto& sm = _subMeshes[static_cast<size_t>(subMesh)];
    // The stretch that repeats the held list was checked and converted when it
    // was set; it still holds while its highest index names a vertex. Equal
    // bytes are equal values: the held indices are below the vertex count. The
    // held highest bounds a cut list too (not always exactly).
    static_assert(sizeof(int) == sizeof(std::uint32_t));
    const std::size_t shared = std::min(indices.size(), sm.indices.size());
    const std::uint32_t limit = _indexFormat == IndexFormat::UInt16 ? 65535u : 0xFFFFFFFFu;
    std::size_t kept = 0;
    std::uint32_t keptHighest = sm.highest;
    if (shared > 0 && std::memcmp(indices.data(), sm.indices.data(), shared * sizeof(int)) == 0) {
        // A cut list may fit fewer vertices than the whole held one did: its own highest.
        if (shared < sm.indices.size() && sm.highest >= _vertices.size()) {
            // Example: 0 1 2 2 1 3 is held, and both the vertices and the new list are cut to
            // three. The held highest 3 no longer fits, but the first three indices reach only 2,
            // so they can be kept.
            keptHighest = 0;
            for (std::size_t i = 0; i < shared; ++i) keptHighest = std::max(keptHighest, sm.indices[i]);
        }
        // If the kept part no longer fits, kept stays 0 and the whole list goes through
        // CheckIndices(), which reports the error. This also catches -1, whose bytes equal a held
        // 0xFFFFFFFF.
        if (keptHighest < _vertices.size() && keptHighest <= limit) kept = shared;
    }
    const std::span<const int> added = indices.subspan(kept);
    std::uint32_t highest = 0;
    if (!CheckIndices(added, highest)) return false;
    // With nothing kept, the old highest belongs to a replaced list and must not be carried over.
    sm.highest = kept == 0 ? highest : std::max(keptHighest, highest);
    sm.indices.resize(indices.size());
    for (size_t i = kept; i < indices.size(); ++i) sm.indices[i] = static_cast<std::uint32_t>(indices[i]);
    sm.topology = topology;
    // Marks the list as no known strip, so SetQuadStrip() rebuilds it instead of extending it.
    sm.stripQuads = -1;
    ++_version;
    if (calculateBounds) RecalculateBounds();
    return true;
}

namespace {
// Quad k spans vertices 2k to 2k + 3 and shares two with the next one. For k = 1 the triangles are
// 2 4 3 and 3 4 5, both wound the same way.
void AppendQuads(std::vector<std::uint32_t>& out, int from, int to) {
    for (int k = from; k < to; ++k) {
        const auto b = static_cast<std::uint32_t>(2 * k);
        out.insert(out.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
    }
}
}  // namespace

// Fills a sub-mesh with a strip whose indices follow from the quad count alone, so a changed
// length only appends or cuts at the end. No index needs walking, because the highest is known by
// formula.
bool Mesh::SetQuadStrip(int quads, int subMesh, bool calculateBounds) {
    SettleBuild();
    if (quads < 0) quads = 0;
    // Three quads use vertices 0 to 7, so the highest index is 2 * 3 + 1 = 7 and eight vertices
    // are needed. The long long factor keeps large counts from overflowing.
    const long long highest = quads > 0 ? 2ll * quads + 1 : 0;
    const long long limit = _indexFormat == IndexFormat::UInt16 ? 65535 : 0xFFFFFFFFll;
    if (subMesh < 0 || subMesh >= SubMeshCount() || (quads > 0 && (highest >= VertexCount() || highest > limit))) {
        // Refused: the whole list through the checks, for their error.
        std::vector<std::uint32_t> list;
        AppendQuads(list, 0, quads);
        std::vector<int> asInts(list.begin(), list.end());
        return SetTriangles(asInts, subMesh, calculateBounds);
    }
    auto& sm = _subMeshes[static_cast<size_t>(subMesh)];
    // A list set by other means shares no known start with the strip, so it is dropped and built
    // from quad 0.
    if (sm.stripQuads < 0 || sm.topology != MeshTopology::Triangles) {
        sm.indices.clear();
        sm.stripQuads = 0;
    }
    // From 5 quads to 3, the first 18 indices stay; from 3 to 5, quads 3 and 4 are appended.
    if (quads < sm.stripQuads) {
        sm.indices.resize(static_cast<size_t>(quads) * 6);
    } else {
        AppendQuads(sm.indices, sm.stripQuads, quads);
    }
    sm.stripQuads = quads;
    sm.highest = static_cast<std::uint32_t>(highest);
    sm.topology = MeshTopology::Triangles;
    ++_version;
    if (calculateBounds) RecalculateBounds();
    return true;
}

const std::vector<std::uint32_t>& Mesh::GetIndices(int subMesh) const {
    SettleBuild();
    static const std::vector<std::uint32_t> empty;
    return subMesh >= 0 && subMesh < SubMeshCount() ? _subMeshes[static_cast<size_t>(subMesh)].indices : empty;
}

std::vector<int> Mesh::GetTriangles(int subMesh) const {
    // A bad sub-mesh number reports Triangles and then yields an empty index list, so it ends as
    // an empty result too.
    if (GetTopology(subMesh) != MeshTopology::Triangles) return {};
    const auto& idx = GetIndices(subMesh);
    return std::vector<int>(idx.begin(), idx.end());
}

std::vector<int> Mesh::Triangles() const {
    SettleBuild();
    std::vector<int> out;
    for (const auto& sm : _subMeshes) {
        if (sm.topology == MeshTopology::Triangles) out.insert(out.end(), sm.indices.begin(), sm.indices.end());
    }
    return out;
}

MeshTopology Mesh::GetTopology(int subMesh) const {
    SettleBuild();
    return subMesh >= 0 && subMesh < SubMeshCount() ? _subMeshes[static_cast<size_t>(subMesh)].topology
                                                    : MeshTopology::Triangles;
}

// Computed at each call and not stored. Indices are used unchecked here, so after shortening the
// vertices, set the indices again before calling this.
Bounds Mesh::SubMeshBounds(int subMesh) const {
    const auto& idx = GetIndices(subMesh);
    if (idx.empty()) return {};
    // Starts at a real vertex; starting from a default box could pull the origin in.
    Bounds b(_vertices[idx[0]], Vector3::Zero());
    for (auto i : idx) b.Encapsulate(_vertices[i]);
    return b;
}

// Covers all vertices, including those no sub-mesh refers to.
void Mesh::RecalculateBounds() {
    SettleBuild();
    if (_vertices.empty()) {
        _bounds = Bounds();
    } else {
        Vector3 lo = _vertices[0], hi = _vertices[0];
        for (const auto& v : _vertices) {
            lo = Vector3::Min(lo, v);
            hi = Vector3::Max(hi, v);
        }
        _bounds.SetMinMax(lo, hi);
    }
    ++_version;
}

// Rebuilds normals from the triangle sub-meshes alone. Vertices shared by triangles get a blended,
// smooth normal; vertices duplicated at one position stay apart and keep a hard edge. As in
// SubMeshBounds(), the indices must fit the current vertices.
void Mesh::RecalculateNormals() {
    SettleBuild();
    _normals.assign(_vertices.size(), Vector3::Zero());
    for (const auto& sm : _subMeshes) {
        if (sm.topology != MeshTopology::Triangles) continue;
        // Testing t + 2 also ends the loop correctly for lists shorter than three, where size() -
        // 2 would wrap around.
        for (size_t t = 0; t + 2 < sm.indices.size(); t += 3) {
            auto a = sm.indices[t], b = sm.indices[t + 1], c = sm.indices[t + 2];
            // Left-handed, clockwise front faces: (b - a) x (c - a) points out of the front.
            Vector3 n = Vector3::Cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
            _normals[a] += n;
            _normals[b] += n;
            _normals[c] += n;
        }
    }
    for (auto& n : _normals) n = n.Normalized();
    ++_version;
}

// Empties the data but keeps the name and index format. One empty sub-mesh remains, and cleared
// vectors keep their storage for refilling.
void Mesh::Clear() {
    SettleBuild();
    // Channel 0 is about to be emptied, so a pending fill would have nothing left to write into.
    _deferredUvs = nullptr;
    _vertices.clear();
    _normals.clear();
    _tangents.clear();
    _colors.clear();
    for (int c = 0; c < MaxUvChannels; ++c) {
        _uvs[c].clear();
        _uvDims[c] = 0;
    }
    _subMeshes.resize(1);
    _subMeshes[0].indices.clear();
    _subMeshes[0].highest = 0;
    // An empty list counts as a strip of zero quads, so SetQuadStrip() can append to it directly.
    _subMeshes[0].stripQuads = 0;
    _subMeshes[0].topology = MeshTopology::Triangles;
    _bounds = Bounds();
    ++_version;
}

}  // namespace engine
