#pragma once
// Meshes: vertex streams, index lists per sub-mesh and bounds.
//
// Meshes are shared by pointer (std::shared_ptr<Mesh>). Vertex streams are
// replaced whole from spans (pass a sub-span to set a range by count); the
// arrays keep their capacity, so a mesh rebuilt every frame with the same or
// fewer vertices allocates nothing. A mesh rebuilt every frame can also write
// its streams in place (Edit...), with no staging copy.
//
// Indices are checked when set: an index past the vertex count, or one above
// 65535 in the 16-bit format, refuses the whole list (error log, false). A list
// that begins with the one the sub-mesh holds (a ribbon grown or cut by a few
// quads) checks and converts only what it adds, while the held one still fits
// the vertices.
// Setting triangles recomputes the bounds unless told not to; setting vertices
// never does.
//
// A mesh that its owner rebuilds every frame may have the build put off until
// the mesh is next used: the owner hands it a builder (DeferBuild), and the
// first call after that, reading or changing it, runs the builder once before
// it answers. A mesh nobody reads in a frame is then not built in that frame;
// one that is read gives what the build would have given when it was put off.
// The build may in turn put off the texture coordinates of channel 0 (DeferUVs)
// until they are read: a mesh that is drawn without them never fills them.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Color32.h"

namespace engine {

enum class IndexFormat { UInt16 = 0, UInt32 = 1 };
enum class MeshTopology { Triangles = 0, Quads = 2, Lines = 3, LineStrip = 4, Points = 5 };

class Mesh;

// Builds a mesh whose build was put off (Mesh::DeferBuild).
class MeshBuilder {
public:
    virtual void BuildMesh(Mesh& mesh) = 0;
    // Fills channel 0's 4-component coordinates put off by Mesh::DeferUVs.
    virtual void BuildUVs(std::span<Vector4> uvs) { (void)uvs; }

protected:
    ~MeshBuilder() = default;
};

namespace detail {
// A mesh's build put off stays with that mesh: a copy of the mesh is made from
// the built one (the build runs first), and a mesh copied over runs its own
// build first, as if each had been built when it was put off.
class DeferredMeshBuild {
protected:
    DeferredMeshBuild() = default;
    DeferredMeshBuild(const DeferredMeshBuild& other);
    DeferredMeshBuild& operator=(const DeferredMeshBuild& other);
    ~DeferredMeshBuild() = default;

    mutable MeshBuilder* _deferred = nullptr;  // mutable: the first reader runs the build
    mutable MeshBuilder* _deferredUvs = nullptr;  // channel 0's coordinates, by their first reader
};
}  // namespace detail

class Mesh : private detail::DeferredMeshBuild {
public:
    static constexpr int MaxUvChannels = 8;

    Mesh() = default;
    explicit Mesh(std::string name) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // --- vertices ---
    int VertexCount() const {
        SettleBuild();
        return static_cast<int>(_vertices.size());
    }
    void SetVertices(std::span<const Vector3> vertices);
    const std::vector<Vector3>& Vertices() const {
        SettleBuild();
        return _vertices;
    }
    void SetNormals(std::span<const Vector3> normals);
    const std::vector<Vector3>& Normals() const {
        SettleBuild();
        return _normals;
    }
    void SetTangents(std::span<const Vector4> tangents);
    const std::vector<Vector4>& Tangents() const {
        SettleBuild();
        return _tangents;
    }
    void SetColors(std::span<const Color> colors);
    void SetColors(std::span<const Color32> colors);
    const std::vector<Color>& Colors() const {
        SettleBuild();
        return _colors;
    }
    // The colours as bytes (rounded and clamped).
    std::vector<Color32> Colors32() const;
    // Texture coordinates of a channel (0..7) with 2 or 4 components; the
    // dimension is that of the last set. Refused (false) for a bad channel.
    bool SetUVs(int channel, std::span<const Vector2> uvs);
    bool SetUVs(int channel, std::span<const Vector4> uvs);
    // Components of the channel's coordinates: 0 (none), 2 or 4.
    int UvDimension(int channel) const;
    // The channel as 4-vectors (a 2-component channel has z = w = 0).
    const std::vector<Vector4>& Uvs(int channel) const;
    // The channel's first two components.
    std::vector<Vector2> Uvs2(int channel) const;

    // --- in-place rebuilds ---
    // The stream resized to count (capacity kept, added entries zero) and
    // handed out for writing. The version is raised at once: fill the span
    // before the mesh is read again, and drop it before the next change.
    std::span<Vector3> EditVertices(int count);
    std::span<Color> EditColors(int count);
    // A channel (0..7) of 4-component coordinates; empty (error log) for a bad channel.
    std::span<Vector4> EditUVs(int channel, int count);

    // --- indices ---
    IndexFormat GetIndexFormat() const {
        SettleBuild();
        return _indexFormat;
    }
    // Refused (false) when switching to 16 bits while an index is above 65535.
    bool SetIndexFormat(IndexFormat format);
    int SubMeshCount() const {
        SettleBuild();
        return static_cast<int>(_subMeshes.size());
    }
    // Grows with empty sub-meshes or drops the last ones; at least 1.
    void SetSubMeshCount(int count);
    bool SetTriangles(std::span<const int> triangles, int subMesh = 0, bool calculateBounds = true);
    bool SetIndices(std::span<const int> indices, MeshTopology topology, int subMesh = 0, bool calculateBounds = true);
    // The triangles of a strip of quads along pairs of vertices: quad k joins
    // vertices 2k, 2k + 1 with 2k + 2, 2k + 3 as (2k, 2k+2, 2k+1) and
    // (2k+1, 2k+2, 2k+3). The same as SetTriangles with that list (checks,
    // error log and bounds alike); a sub-mesh that holds a strip already only
    // adds or drops quads at its end.
    bool SetQuadStrip(int quads, int subMesh = 0, bool calculateBounds = true);
    // An empty list for a bad index.
    const std::vector<std::uint32_t>& GetIndices(int subMesh) const;
    std::vector<int> GetTriangles(int subMesh) const;
    // All triangles of all triangle sub-meshes, in sub-mesh order.
    std::vector<int> Triangles() const;
    MeshTopology GetTopology(int subMesh) const;
    // Bounds of the vertices used by one sub-mesh.
    Bounds SubMeshBounds(int subMesh) const;

    // --- bounds and derived data ---
    const Bounds& GetBounds() const {
        SettleBuild();
        return _bounds;
    }
    void SetBounds(const Bounds& bounds) {
        SettleBuild();
        _bounds = bounds;
        ++_version;
    }
    // The box of all vertices (zero box for no vertices).
    void RecalculateBounds();
    // Per-vertex normals: the sum of the area-weighted normals of the triangles
    // that use the vertex, normalised (triangles wound clockwise seen from the
    // front face the viewer, as the renderer culls back faces).
    void RecalculateNormals();
    // Removes all vertex data and indices (one empty sub-mesh, zero bounds).
    void Clear();
    void MarkDynamic() { _dynamic = true; }
    bool IsDynamic() const { return _dynamic; }

    // --- a build put off ---
    // Puts the build off until the mesh is next used (replacing one put off
    // before) and raises the version. The builder must stay alive until it
    // has run or the build is called off.
    void DeferBuild(MeshBuilder& builder);
    // Calls off a build put off by this builder (the mesh keeps what it holds).
    void CancelDeferredBuild(const MeshBuilder& builder) {
        if (_deferred == &builder) _deferred = nullptr;
    }
    // Within a build: channel 0 holds count 4-component coordinates, filled by
    // the builder (BuildUVs) when they are first read or changed. The builder
    // must give then what it would give now: it stays alive and unchanged
    // until they are read, the mesh is cleared, or its next build runs.
    void DeferUVs(MeshBuilder& builder, int count);
    bool BuildDeferred() const { return _deferred != nullptr || _deferredUvs != nullptr; }
    // Runs a build put off (and coordinates put off), if there is one.
    void Settle() const {
        SettleBuild();
        if (_deferredUvs) RunDeferredUVs();
    }

    // Raised by every change: caches built from the mesh compare it.
    std::uint64_t Version() const {
        SettleBuild();
        return _version;
    }

private:
    struct SubMesh {
        std::vector<std::uint32_t> indices;
        MeshTopology topology = MeshTopology::Triangles;
        std::uint32_t highest = 0;  // no index above it (0 when empty)
        int stripQuads = 0;         // the list is the strip of that many quads; -1: another list
    };
    void RunDeferredBuild() const;
    void RunDeferredUVs() const;
    // Runs a build put off (what all but channel 0's coordinates need).
    void SettleBuild() const {
        if (_deferred) RunDeferredBuild();
    }
    // True when every index names a vertex (and fits the format); highest: the largest.
    bool CheckIndices(std::span<const int> indices, std::uint32_t& highest) const;

    std::string _name;
    std::vector<Vector3> _vertices;
    std::vector<Vector3> _normals;
    std::vector<Vector4> _tangents;
    std::vector<Color> _colors;
    std::vector<Vector4> _uvs[MaxUvChannels];
    int _uvDims[MaxUvChannels] = {};
    std::vector<SubMesh> _subMeshes{SubMesh{}};
    IndexFormat _indexFormat = IndexFormat::UInt16;
    Bounds _bounds;
    bool _dynamic = false;
    std::uint64_t _version = 1;

    friend class detail::DeferredMeshBuild;
};

}  // namespace engine
