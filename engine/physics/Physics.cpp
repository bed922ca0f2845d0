/*
 * Keeps the registry of live colliders and runs the ray queries over it. Each query goes through
 * ForEachCandidate, which first calls Sync to rebuild the packed boxes if anything moved, then
 * walks them and passes the colliders that survive the box, trigger and layer tests to the query's
 * callback. The callback does the exact cast and says whether to go on. All state sits in one
 * unlocked PhysicsState, and queries may rewrite it, so calls must not overlap between threads.
 */
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/SceneGraph.h"

namespace engine {

namespace {
// Colliders with their world boxes packed side by side: a query runs down the
// boxes and looks at a collider itself only when the ray meets its box.
struct PackedBox {
    float lo[3];
    float hi[3];
};

struct PhysicsState {
    std::vector<Collider*> colliders;
    std::vector<PackedBox> boxes;  // same order as colliders
    // Also listed in colliders; kept apart so that Sync can poll their versions without walking
    // the rest.
    std::vector<Collider*> meshColliders;
    std::vector<std::uint64_t> meshVersions;  // of meshColliders when the boxes were built
    std::uint64_t builtEpoch = 0;
    bool stale = true;
    bool queriesHitTriggers = true;
};
PhysicsState& PState() {
    // Never deleted, so colliders destroyed during program exit can still unregister.
    static auto* s = new PhysicsState();
    return *s;
}

bool Passes(const Collider* c, int layerMask, bool triggers) {
    // Enabled state, trigger flag and layer are read afresh for each query, so changing them does
    // not need MarkStale.
    if (!c->Participates()) return false;
    if (c->IsTrigger() && !triggers) return false;
    int layer = c->GetObject().Layer();
    // The range check comes first because shifting by a negative amount or by 32 is undefined.
    // Layer 8 tests bit 256.
    return layer >= 0 && layer < 32 && (static_cast<unsigned>(layerMask) & (1u << layer)) != 0;
}

bool HitTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && PState().queriesHitTriggers);
}
}  // namespace

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto n : names) {
        int layer = Layers::NameToLayer(n);
        if (layer >= 0) mask |= 1 << layer;
    }
    return mask;
}

int LayerMask::NameToLayer(std::string_view name) {
    return Layers::NameToLayer(name);
}
std::string LayerMask::LayerToName(int layer) {
    return Layers::LayerToName(layer);
}

bool Physics::QueriesHitTriggers() {
    return PState().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool hit) {
    PState().queriesHitTriggers = hit;
}

void Physics::Register(Collider* c) {
    auto& v = PState().colliders;
    c->_registryIndex = v.size();
    v.push_back(c);
    PState().stale = true;
}

void Physics::Unregister(Collider* c) {
    auto& st = PState();
    auto& v = st.colliders;
    size_t i = c->_registryIndex;
    if (i >= v.size() || v[i] != c) return;
    // Fills the gap with the last entry, which avoids a search but changes the order: removing A
    // from [A, B, C] leaves [C, B], with C's index now 0. The moved collider must learn its new
    // index, or its own removal would fail the check above.
    v[i] = v.back();
    v[i]->_registryIndex = i;
    v.pop_back();
    st.stale = true;
}

void Physics::RegisterMesh(Collider* c) {
    PState().meshColliders.push_back(c);
    PState().stale = true;
}

void Physics::UnregisterMesh(Collider* c) {
    auto& m = PState().meshColliders;
    // Runs from the MeshCollider destructor, before the base destructor takes the same collider
    // out of the main list.
    m.erase(std::remove(m.begin(), m.end(), c), m.end());
    PState().stale = true;
}

void Physics::MarkStale() {
    PState().stale = true;
}

void Physics::Sync() {
    auto& st = PState();
    if (!st.stale && st.builtEpoch == detail::transformEpoch) {
        // A mesh can be edited in place without a call to MarkStale or a change of the transform
        // epoch, so its version has to be compared on each query.
        bool meshesSame = st.meshVersions.size() == st.meshColliders.size();
        for (size_t i = 0; meshesSame && i < st.meshColliders.size(); ++i) {
            meshesSame = st.meshColliders[i]->ShapeVersion() == st.meshVersions[i];
        }
        if (meshesSame) return;
    }
    // Boxes are matched to colliders by index alone, so any change to the collider list must set
    // stale before the next query.
    st.boxes.resize(st.colliders.size());
    for (size_t i = 0; i < st.colliders.size(); ++i) {
        const Bounds& b = st.colliders[i]->WorldBounds();
        Vector3 lo = b.Min(), hi = b.Max();
        st.boxes[i] = {{lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}};
    }
    st.meshVersions.resize(st.meshColliders.size());
    for (size_t i = 0; i < st.meshColliders.size(); ++i) st.meshVersions[i] = st.meshColliders[i]->ShapeVersion();
    st.builtEpoch = detail::transformEpoch;
    st.stale = false;
}

template <typename Fn>
void Physics::ForEachCandidate(const Ray& ray, float maxDistance, int layerMask, bool triggers, Fn&& fn) {
    Sync();
    auto& st = PState();
    Vector3 inv = Collider::InverseDirection(ray.direction);
    const float o[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float d[3] = {inv.x, inv.y, inv.z};
    const size_t n = st.boxes.size();
    // The callback must not create or destroy colliders, since the count and the box order are
    // fixed for the whole walk.
    for (size_t i = 0; i < n; ++i) {
        const PackedBox& b = st.boxes[i];
        // Starting at 0 and maxDistance drops boxes behind the origin or out of reach, while a box
        // around the origin still passes.
        float tEnter = 0.0f, tExit = maxDistance;
        bool miss = false;
        for (int a = 0; a < 3 && !miss; ++a) {
            if (d[a] == Mathf::Infinity) {
                miss = o[a] < b.lo[a] || o[a] > b.hi[a];
                continue;
            }
            float t0 = (b.lo[a] - o[a]) * d[a], t1 = (b.hi[a] - o[a]) * d[a];
            if (t0 > t1) std::swap(t0, t1);
            tEnter = t0 > tEnter ? t0 : tEnter;
            tExit = t1 < tExit ? t1 : tExit;
            miss = tEnter > tExit;
        }
        if (miss) continue;
        Collider* c = st.colliders[i];
        if (!Passes(c, layerMask, triggers)) continue;
        if (!fn(c, inv)) return;
    }
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    bool found = false;
    RaycastHit h;
    ForEachCandidate(ray, maxDistance, layerMask, HitTriggers(triggers), [&](Collider* c, Vector3 inv) {
        // The best distance so far becomes the limit for later colliders. The limit itself is
        // inclusive, so the strict comparison is what lets the first collider found win a tie.
        if (c->Raycast(ray, inv, h, found ? hit.distance : maxDistance) && (!found || h.distance < hit.distance)) {
            hit = h;
            found = true;
        }
        return true;
    });
    return found;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask, triggers);
}

int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, int layerMask,
                             QueryTriggerInteraction triggers) {
    size_t n = 0;
    // The callback writes to results[n] before comparing n with the size, so an empty buffer must
    // be turned away here.
    if (results.empty()) return 0;
    ForEachCandidate(ray, maxDistance, layerMask, HitTriggers(triggers), [&](Collider* c, Vector3 inv) {
        if (c->Raycast(ray, inv, results[n], maxDistance)) ++n;
        // Stops as soon as the buffer is full: with 40 spheres in line and 32 slots, the walk ends
        // at the 32nd hit. Those kept are the first in registry order, not the nearest.
        return n < results.size();
    });
    return static_cast<int>(n);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    RaycastHit h;
    ForEachCandidate(ray, maxDistance, layerMask, HitTriggers(triggers), [&](Collider* c, Vector3 inv) {
        if (c->Raycast(ray, inv, h, maxDistance)) out.push_back(h);
        return true;
    });
    return out;
}

size_t Physics::ColliderCount() {
    return PState().colliders.size();
}

void Physics::ResetForTests() {
    // Registered colliders stay registered; only the trigger setting is restored and the boxes are
    // rebuilt by the next query.
    PState().queriesHitTriggers = true;
    PState().stale = true;
}

}  // namespace engine
