#include "world/WakeRibbon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "engine/Random.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/WorldMatrix.h"

namespace QELT::World {

using engine::Vector2;
using engine::Vector3;

namespace {
static_assert((WakeRibbon::Capacity & (WakeRibbon::Capacity - 1)) == 0, "the ring wraps by mask");
constexpr int RingMask = WakeRibbon::Capacity - 1;
static_assert(sizeof(Vector3) == 3 * sizeof(float) && sizeof(engine::Vector4) == 4 * sizeof(float) &&
                  sizeof(engine::Color) == 4 * sizeof(float),
              "the streams are written as rows of floats");

// Across the ribbon at each of n >= 2 points: the unit normal (-dz, dx) /
// length of the direction between its neighbours (at the ends, between the
// point and its one neighbour), or (1, 0) when that is shorter than 0.00001;
// four at a time where SSE is there (the same differences, correctly rounded
// square roots and quotients as one at a time).
void Normals(const float* __restrict px, const float* __restrict pz, int n, float* __restrict nx,
             float* __restrict nz) {
    auto normal = [nx, nz](int i, float dx, float dz) {
        const float len = std::sqrt(dx * dx + dz * dz);
        const bool turned = len > 0.00001f;
        nx[i] = turned ? -dz / len : 1.0f;
        nz[i] = turned ? dx / len : 0.0f;
    };
    normal(0, px[1] - px[0], pz[1] - pz[0]);
    int i = 1;
#if defined(__SSE2__)
    const __m128 shortest = _mm_set1_ps(0.00001f), one = _mm_set1_ps(1.0f), sign = _mm_set1_ps(-0.0f);
    for (; i + 4 <= n - 1; i += 4) {
        const __m128 dx = _mm_sub_ps(_mm_loadu_ps(px + i + 1), _mm_loadu_ps(px + i - 1));
        const __m128 dz = _mm_sub_ps(_mm_loadu_ps(pz + i + 1), _mm_loadu_ps(pz + i - 1));
        const __m128 len = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz)));
        const __m128 turned = _mm_cmpgt_ps(len, shortest);
        const __m128 x = _mm_div_ps(_mm_xor_ps(dz, sign), len);
        const __m128 z = _mm_div_ps(dx, len);
        _mm_storeu_ps(nx + i, _mm_or_ps(_mm_and_ps(turned, x), _mm_andnot_ps(turned, one)));
        _mm_storeu_ps(nz + i, _mm_and_ps(turned, z));
    }
#endif
    for (; i < n - 1; ++i) normal(i, px[i + 1] - px[i - 1], pz[i + 1] - pz[i - 1]);
    normal(n - 1, px[n - 1] - px[n - 2], pz[n - 1] - pz[n - 2]);
}

// A point's alpha byte as the colour's alpha.
const std::array<float, 256>& AlphaOfByte() {
    static const auto table = [] {
        std::array<float, 256> t{};
        for (int i = 0; i < 256; ++i) t[static_cast<size_t>(i)] = static_cast<float>(i) / 255.0f;
        return t;
    }();
    return table;
}
}  // namespace

WakeRibbon::Scratch& WakeRibbon::Shared() {
    static Scratch* scratch = new Scratch();
    return *scratch;
}

WakeRibbon::WakeRibbon(engine::MeshFilter& filter) {
    _transform = &filter.GetObject();
    _mesh = std::make_shared<engine::Mesh>("WakeRibbon");
    _mesh->MarkDynamic();
    filter.SetSharedMesh(_mesh);
    AlphaOfByte();
    Shared();
}

void WakeRibbon::DropOldest() {
    _oldest = (_oldest + 1) & RingMask;
    --_count;
}

WakeRibbon::~WakeRibbon() {
    SettleMesh();
}

void WakeRibbon::SettleMesh() {
    // The build, and the coordinates a build has put off.
    if (_mesh) _mesh->Settle();
    _buildWaiting = false;
}

void WakeRibbon::Tick(bool emit, float dt, Vector3 emitWorld, Vector3 lateral, float spacing, float life, float drag,
                      float widthHead, float widthTail, float alpha, const engine::Matrix4x4* toLocal) {
    const float now = engine::Time::ScaledTime();
    // The dead are dropped from the old end first (drift does not change who is dead).
    while (_count > 0) {
        const Mark& oldest = _marks[static_cast<size_t>(_oldest)];
        if (now - oldest.Born < oldest.Life) break;
        DropOldest();
    }
    const auto headAlpha = static_cast<std::uint8_t>(engine::Mathf::Clamp01(alpha) * 255.0f);
    const Vector2 at{emitWorld.x, emitWorld.z};
    // Whether a point is laid at the bow this frame (drift does not change it).
    bool lay = false;
    if (emit) {
        if (!_hasLastEmit) {
            _lastEmit = at;
            _hasLastEmit = true;
        }
        lay = (at - _lastEmit).SqrMagnitude() >= spacing * spacing;
        // A full ring gives up its oldest point for the new one.
        if (lay && _count == Capacity) DropOldest();
    } else {
        _hasLastEmit = false;
    }
    // The living drift: the step is held, and the held ones applied together
    // when they fill up or the points are read (the drift of the dead is never needed).
    if (_count == 0) {
        _drifts = 0;
    } else {
        if (_drifts == HeldDrifts) ApplyDrift();
        _drift[static_cast<size_t>(_drifts++)] = {dt, std::exp(-drag * dt), _laid};
    }
    if (lay) {
        const auto k = static_cast<size_t>((_oldest + _count) & RingMask);
        _motion[k] = {at, {lateral.x, lateral.z}};
        Mark& m = _marks[k];
        m.Born = now;
        m.Life = life;
        m.Rand = engine::GlobalRandom::Value();
        m.Alpha = headAlpha;
        ++_count;
        ++_laid;
        _lastEmit = at;
    }
    if (!_mesh) return;
    // The live points oldest first, then (while laying) a head at the bow with
    // age 0 and its neighbour's random value, so the ribbon reaches it.
    const int n = _count + (emit ? 1 : 0);
    if (n < 2) {
        CancelBuild();
        if (!_meshEmpty) _mesh->Clear();
        _meshEmpty = true;
        _indexCount = 0;
        _uniformAlpha = -1;
        return;
    }
    // The build takes this frame's values (and the arm's matrix of now).
    BuildInputs& in = _build;
    in.now = now;
    in.withHead = emit;
    in.headAlpha = headAlpha;
    in.head = at;
    in.widthHead = widthHead;
    in.widthTail = widthTail;
    engine::Object* arm = toLocal ? nullptr : _transform.Get();
    const engine::Matrix4x4 m = toLocal ? *toLocal
                                : arm   ? engine::WorldToLocalMatrix(*arm)
                                        : engine::Matrix4x4::Identity();
    in.m00 = m(0, 0), in.m02 = m(0, 2), in.m03 = m(0, 3);
    in.m10 = m(1, 0), in.m12 = m(1, 2), in.m13 = m(1, 3);
    in.m20 = m(2, 0), in.m22 = m(2, 2), in.m23 = m(2, 3);
    // A build still waiting (nothing has read the mesh since) takes the new
    // values as it is: the mesh need not be touched.
    if (!_buildWaiting) _mesh->DeferBuild(*this);
    _buildWaiting = true;
}

namespace {
// One Tick's drift of count points: each moves by its velocity over dt, then
// its velocity is damped (the same products and sums as one at a time).
void DriftRun(WakeRibbon::Motion* p, int count, float dt, float damp) {
    int i = 0;
#if defined(__SSE2__)
    static_assert(sizeof(WakeRibbon::Motion) == 4 * sizeof(float), "a point's motion is one row of four floats");
    const __m128 dt4 = _mm_set1_ps(dt), damp4 = _mm_set1_ps(damp);
    float* row = reinterpret_cast<float*>(p);
    for (; i < count; ++i, row += 4) {
        const __m128 q = _mm_loadu_ps(row);                                        // (x, z, vx, vz)
        const __m128 moved = _mm_add_ps(q, _mm_mul_ps(_mm_movehl_ps(q, q), dt4));  // x + vx dt, z + vz dt
        const __m128 damped = _mm_mul_ps(q, damp4);                                 // vx damp, vz damp
        _mm_storeu_ps(row, _mm_shuffle_ps(moved, damped, _MM_SHUFFLE(3, 2, 1, 0)));
    }
#endif
    for (; i < count; ++i) {
        p[i].Pos += p[i].Vel * dt;
        p[i].Vel *= damp;
    }
}
}  // namespace

void WakeRibbon::ApplyDrift() {
    if (_drifts == 0) return;
    const int held = _drifts;
    _drifts = 0;
    // Step by step, each over the points laid before it (the oldest ones), so
    // that each point gets its steps in their order.
    const std::uint64_t firstSeq = _laid - static_cast<std::uint64_t>(_count);
    for (int j = 0; j < held; ++j) {
        const DriftStep& step = _drift[static_cast<size_t>(j)];
        const std::uint64_t before = step.laidBefore > firstSeq ? step.laidBefore - firstSeq : 0;
        const int n = static_cast<int>(std::min<std::uint64_t>(before, static_cast<std::uint64_t>(_count)));
        const int firstRun = std::min(n, Capacity - _oldest);
        DriftRun(_motion.data() + _oldest, firstRun, step.dt, step.damp);
        DriftRun(_motion.data(), n - firstRun, step.dt, step.damp);
    }
}

WakeRibbon::Point WakeRibbon::At(int i) const {
    const auto k = static_cast<size_t>((_oldest + i) % Capacity);
    const Mark& m = _marks[k];
    Motion q = _motion[k];
    const std::uint64_t seq = _laid - static_cast<std::uint64_t>(_count) + static_cast<std::uint64_t>(i);
    for (int j = 0; j < _drifts; ++j) {
        if (_drift[static_cast<size_t>(j)].laidBefore <= seq) continue;
        q.Pos += q.Vel * _drift[static_cast<size_t>(j)].dt;
        q.Vel *= _drift[static_cast<size_t>(j)].damp;
    }
    return {q.Pos, q.Vel, m.Born, m.Life, m.Rand, m.Alpha};
}

WakeRibbon::Rows WakeRibbon::Gather(float now) {
    Scratch& sc = Shared();
    Rows rows{sc};
    // The held drift is applied on the way, as ApplyDrift applies it.
    const DriftStep* steps = _drift.data();
    const int held = _drifts;
    _drifts = 0;
    if (_count == 0) return rows;
    std::uint64_t seq = _laid - static_cast<std::uint64_t>(_count);
    int first = 0;
    const std::uint8_t firstAlpha = _marks[static_cast<size_t>(_oldest)].Alpha;
    const auto& alphaOf = AlphaOfByte();
    float* px = sc.x.data();
    float* pz = sc.z.data();
    float* age = sc.age.data();
    float* life = sc.life.data();
    float* alpha = sc.alpha.data();
    bool sameAlpha = true;
    int k = 0;
    auto gather = [&](int from, int count) {
        Motion* p = _motion.data() + from;
        const Mark* m = _marks.data() + from;
        for (int i = 0; i < count; ++i, ++k, ++seq) {
            while (first < held && steps[first].laidBefore <= seq) ++first;
            Motion& q = p[i];
            for (int j = first; j < held; ++j) {
                q.Pos += q.Vel * steps[j].dt;
                q.Vel *= steps[j].damp;
            }
            sameAlpha &= m[i].Alpha == firstAlpha;
            px[k] = q.Pos.x;
            pz[k] = q.Pos.y;
            age[k] = now - m[i].Born;
            life[k] = m[i].Life;
            alpha[k] = alphaOf[m[i].Alpha];
        }
    };
    const int firstRun = std::min(_count, Capacity - _oldest);
    gather(_oldest, firstRun);
    gather(0, _count - firstRun);
    rows.k = k;
    rows.sameAlpha = sameAlpha;
    rows.firstAlpha = firstAlpha;
    return rows;
}

void WakeRibbon::CancelBuild() {
    if (_mesh && _buildWaiting) _mesh->CancelDeferredBuild(*this);
    _buildWaiting = false;
}

void WakeRibbon::BuildMesh(engine::Mesh&) {
    _buildWaiting = false;
    Rows rows = Gather(_build.now);
    Build(rows, _build);
}

void WakeRibbon::Build(Rows& rows, const BuildInputs& in) {
    const bool withHead = in.withHead;
    const Vector2 head = in.head;
    const float widthHead = in.widthHead, widthTail = in.widthTail;
    const std::uint8_t headAlpha = in.headAlpha;
    const int n = _count + (withHead ? 1 : 0);
    Scratch& sc = rows.sc;
    float* px = sc.x.data();
    float* pz = sc.z.data();
    float* age = sc.age.data();
    float* life = sc.life.data();
    float* alpha = sc.alpha.data();
    const auto& alphaOf = AlphaOfByte();
    // Whether every point has the alpha of the first: then a colour stream
    // that already holds only that alpha is kept as it is.
    const std::uint8_t firstAlpha = _count > 0 ? rows.firstAlpha : headAlpha;
    bool sameAlpha = rows.sameAlpha;
    int k = rows.k;
    if (withHead) {
        px[k] = head.x;
        pz[k] = head.y;
        age[k] = 0.0f;
        life[k] = 1.0f;
        alpha[k] = alphaOf[headAlpha];
        sameAlpha &= headAlpha == firstAlpha;
        ++k;
    }
    // Across the ribbon: the normal of the direction between the neighbours.
    float* nx = sc.nx.data();
    float* nz = sc.nz.data();
    Normals(px, pz, n, nx, nz);

    const float m00 = in.m00, m02 = in.m02, m03 = in.m03;
    const float m10 = in.m10, m12 = in.m12, m13 = in.m13;
    const float m20 = in.m20, m22 = in.m22, m23 = in.m23;
    // Written straight into the mesh's streams (their storage is kept between frames).
    const std::span<Vector3> verts = _mesh->EditVertices(2 * n);
    // The coordinates are filled when they are read (BuildUVs).
    _mesh->DeferUVs(*this, 2 * n);
    const int heldColors = static_cast<int>(_mesh->Colors().size());
    const bool keepColors = sameAlpha && _uniformAlpha == firstAlpha;
    const std::span<engine::Color> colors = _mesh->EditColors(2 * n);
    _uniformAlpha = sameAlpha ? firstAlpha : -1;
    constexpr float Far = std::numeric_limits<float>::infinity();
    float lox = Far, loy = Far, loz = Far, hix = -Far, hiy = -Far, hiz = -Far;
    int i = 0;
#if defined(__SSE2__)
    // Four points a time: the same products and sums, then turned from rows
    // per quantity into the streams' per-vertex layout.
    {
        const __m128 wHead = _mm_set1_ps(widthHead), wSpan = _mm_set1_ps(widthTail - widthHead);
        const __m128 halfOf = _mm_set1_ps(0.5f), one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps();
        const __m128 M00 = _mm_set1_ps(m00), M02 = _mm_set1_ps(m02), M03 = _mm_set1_ps(m03);
        const __m128 M10 = _mm_set1_ps(m10), M12 = _mm_set1_ps(m12), M13 = _mm_set1_ps(m13);
        const __m128 M20 = _mm_set1_ps(m20), M22 = _mm_set1_ps(m22), M23 = _mm_set1_ps(m23);
        __m128 loX = _mm_set1_ps(Far), loY = loX, loZ = loX;
        __m128 hiX = _mm_set1_ps(-Far), hiY = hiX, hiZ = hiX;
        float* vOut = reinterpret_cast<float*>(verts.data());
        float* cOut = reinterpret_cast<float*>(colors.data());
        // Age over life clamped (the same correctly rounded quotients, and
        // the clamp's answers: a NaN and a negative zero pass as they are).
        for (; i + 4 <= n; i += 4) {
            const __m128 q = _mm_div_ps(_mm_loadu_ps(age + i), _mm_loadu_ps(life + i));
            const __m128 a4 = _mm_max_ps(zero, _mm_min_ps(one, q));
            const __m128 half = _mm_mul_ps(_mm_add_ps(wHead, _mm_mul_ps(wSpan, a4)), halfOf);
            const __m128 x = _mm_loadu_ps(px + i), z = _mm_loadu_ps(pz + i);
            const __m128 ox = _mm_mul_ps(_mm_loadu_ps(nx + i), half), oz = _mm_mul_ps(_mm_loadu_ps(nz + i), half);
            const __m128 ax = _mm_sub_ps(x, ox), az = _mm_sub_ps(z, oz);
            const __m128 bx = _mm_add_ps(x, ox), bz = _mm_add_ps(z, oz);
            __m128 vax = _mm_add_ps(_mm_add_ps(_mm_mul_ps(M00, ax), _mm_mul_ps(M02, az)), M03);
            __m128 vay = _mm_add_ps(_mm_add_ps(_mm_mul_ps(M10, ax), _mm_mul_ps(M12, az)), M13);
            __m128 vaz = _mm_add_ps(_mm_add_ps(_mm_mul_ps(M20, ax), _mm_mul_ps(M22, az)), M23);
            __m128 vbx = _mm_add_ps(_mm_add_ps(_mm_mul_ps(M00, bx), _mm_mul_ps(M02, bz)), M03);
            const __m128 vby = _mm_add_ps(_mm_add_ps(_mm_mul_ps(M10, bx), _mm_mul_ps(M12, bz)), M13);
            const __m128 vbz = _mm_add_ps(_mm_add_ps(_mm_mul_ps(M20, bx), _mm_mul_ps(M22, bz)), M23);
            loX = _mm_min_ps(loX, _mm_min_ps(vax, vbx));
            loY = _mm_min_ps(loY, _mm_min_ps(vay, vby));
            loZ = _mm_min_ps(loZ, _mm_min_ps(vaz, vbz));
            hiX = _mm_max_ps(hiX, _mm_max_ps(vax, vbx));
            hiY = _mm_max_ps(hiY, _mm_max_ps(vay, vby));
            hiZ = _mm_max_ps(hiZ, _mm_max_ps(vaz, vbz));
            // Vertices: per point (a.x a.y a.z b.x) then (b.y b.z).
            _MM_TRANSPOSE4_PS(vax, vay, vaz, vbx);
            const __m128 yz01 = _mm_unpacklo_ps(vby, vbz), yz23 = _mm_unpackhi_ps(vby, vbz);
            float* v = vOut + 6 * i;
            _mm_storeu_ps(v, vax);
            _mm_storel_pi(reinterpret_cast<__m64*>(v + 4), yz01);
            _mm_storeu_ps(v + 6, vay);
            _mm_storeh_pi(reinterpret_cast<__m64*>(v + 10), yz01);
            _mm_storeu_ps(v + 12, vaz);
            _mm_storel_pi(reinterpret_cast<__m64*>(v + 16), yz23);
            _mm_storeu_ps(v + 18, vbx);
            _mm_storeh_pi(reinterpret_cast<__m64*>(v + 22), yz23);
            // Colours (1, 1, 1, alpha), twice per point.
            if (keepColors) continue;
            __m128 c0 = one, c1 = one, c2 = one, c3 = _mm_loadu_ps(alpha + i);
            _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
            float* c = cOut + 8 * i;
            const __m128 cs[4] = {c0, c1, c2, c3};
            for (int j = 0; j < 4; ++j) {
                _mm_storeu_ps(c + 8 * j, cs[j]);
                _mm_storeu_ps(c + 8 * j + 4, cs[j]);
            }
        }
        alignas(16) float l[3][4], h[3][4];
        _mm_store_ps(l[0], loX);
        _mm_store_ps(l[1], loY);
        _mm_store_ps(l[2], loZ);
        _mm_store_ps(h[0], hiX);
        _mm_store_ps(h[1], hiY);
        _mm_store_ps(h[2], hiZ);
        for (int j = 0; j < 4; ++j) {
            lox = std::min(lox, l[0][j]);
            loy = std::min(loy, l[1][j]);
            loz = std::min(loz, l[2][j]);
            hix = std::max(hix, h[0][j]);
            hiy = std::max(hiy, h[1][j]);
            hiz = std::max(hiz, h[2][j]);
        }
    }
#endif
    for (; i < n; ++i) {
        const float a = engine::Mathf::Clamp01(age[i] / life[i]);
        const float half = (widthHead + (widthTail - widthHead) * a) / 2.0f;
        const float ax = px[i] - nx[i] * half, az = pz[i] - nz[i] * half;
        const float bx = px[i] + nx[i] * half, bz = pz[i] + nz[i] * half;
        // Points on the sea (y 0) into the arm's space.
        const Vector3 va{m00 * ax + m02 * az + m03, m10 * ax + m12 * az + m13, m20 * ax + m22 * az + m23};
        const Vector3 vb{m00 * bx + m02 * bz + m03, m10 * bx + m12 * bz + m13, m20 * bx + m22 * bz + m23};
        const size_t v = static_cast<size_t>(2 * i);
        verts[v] = va;
        verts[v + 1] = vb;
        if (!keepColors) {
            const engine::Color c{1.0f, 1.0f, 1.0f, alpha[i]};
            colors[v] = c;
            colors[v + 1] = c;
        }
        lox = std::min({lox, va.x, vb.x});
        loy = std::min({loy, va.y, vb.y});
        loz = std::min({loz, va.z, vb.z});
        hix = std::max({hix, va.x, vb.x});
        hiy = std::max({hiy, va.y, vb.y});
        hiz = std::max({hiz, va.z, vb.z});
    }
    if (keepColors) {
        // Only vertices beyond the kept ones (the stream grew) need their colour.
        const engine::Color c{1.0f, 1.0f, 1.0f, alphaOf[firstAlpha]};
        for (int v = heldColors; v < 2 * n; ++v) colors[static_cast<size_t>(v)] = c;
    }
    // The index list only changes with the point count (the quads never change).
    const int indexCount = 6 * (n - 1);
    if (indexCount != _indexCount) {
        _mesh->SetQuadStrip(n - 1, 0, false);
        _indexCount = indexCount;
    }
    engine::Bounds bounds;
    bounds.SetMinMax({lox, loy, loz}, {hix, hiy, hiz});
    bounds.Expand(0.1f);
    _mesh->SetBounds(bounds);
    _meshEmpty = false;
}

void WakeRibbon::BuildUVs(std::span<engine::Vector4> uvs) {
    // The points are as the last build found them (a Tick puts off a new
    // build before anything reads the mesh): their rows made again.
    const BuildInputs& in = _build;
    const int n = _count + (in.withHead ? 1 : 0);
    if (n < 2 || uvs.size() != static_cast<size_t>(2 * n)) return;
    Scratch& sc = Shared();
    float* age = sc.age.data();
    float* life = sc.life.data();
    float* rnd = sc.rand.data();
    int k = 0;
    auto rows = [&](int from, int count) {
        const Mark* m = _marks.data() + from;
        for (int i = 0; i < count; ++i, ++k) {
            age[k] = in.now - m[i].Born;
            life[k] = m[i].Life;
            rnd[k] = m[i].Rand;
        }
    };
    const int firstRun = std::min(_count, Capacity - _oldest);
    rows(_oldest, firstRun);
    rows(0, _count - firstRun);
    if (in.withHead) {
        age[k] = 0.0f;
        life[k] = 1.0f;
        rnd[k] = k > 0 ? rnd[k - 1] : 0.5f;
        ++k;
    }
    const float last = static_cast<float>(n - 1);
    int i = 0;
#if defined(__SSE2__)
    {
        // Four points a time, as the build works out age over life.
        const __m128 one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps();
        const __m128 sideOne = _mm_castsi128_ps(_mm_set_epi32(0, 0, 0x3f800000, 0));  // (0, 1, 0, 0)
        const __m128 lastOf = _mm_set1_ps(last), four = _mm_set1_ps(4.0f);
        __m128 index = _mm_set_ps(3.0f, 2.0f, 1.0f, 0.0f);
        float* uvOut = reinterpret_cast<float*>(uvs.data());
        for (; i + 4 <= n; i += 4) {
            const __m128 q = _mm_div_ps(_mm_loadu_ps(age + i), _mm_loadu_ps(life + i));
            const __m128 a4 = _mm_max_ps(zero, _mm_min_ps(one, q));
            const __m128 along4 = _mm_div_ps(index, lastOf);
            index = _mm_add_ps(index, four);
            // (along, side, age, random), twice per point.
            __m128 u0 = along4, u1 = zero, u2 = a4, u3 = _mm_loadu_ps(rnd + i);
            _MM_TRANSPOSE4_PS(u0, u1, u2, u3);
            float* u = uvOut + 8 * i;
            const __m128 us[4] = {u0, u1, u2, u3};
            for (int j = 0; j < 4; ++j) {
                _mm_storeu_ps(u + 8 * j, us[j]);
                _mm_storeu_ps(u + 8 * j + 4, _mm_or_ps(us[j], sideOne));
            }
        }
    }
#endif
    for (; i < n; ++i) {
        const float a = engine::Mathf::Clamp01(age[i] / life[i]);
        const float along = static_cast<float>(i) / last;
        const size_t v = static_cast<size_t>(2 * i);
        uvs[v] = {along, 0.0f, a, rnd[i]};
        uvs[v + 1] = {along, 1.0f, a, rnd[i]};
    }
}

void WakeRibbon::Clear() {
    CancelBuild();
    _drifts = 0;
    _count = 0;
    _oldest = 0;
    _hasLastEmit = false;
    if (!_meshEmpty && _mesh) _mesh->Clear();
    _meshEmpty = true;
    _indexCount = 0;
    _uniformAlpha = -1;
}

void WakeRibbon::Destroy() {
    SettleMesh();
    _mesh.reset();
}

}  // namespace QELT::World
