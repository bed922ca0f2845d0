#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/SceneGraph.h"

namespace engine {

namespace {
struct PhysicsState {
    std::vector<Collider*> colliders;
    bool queriesHitTriggers = true;
};
PhysicsState& PState() {
    static auto* s = new PhysicsState();
    return *s;
}

bool Passes(const Collider* c, int layerMask, bool triggers) {
    if (!c->Participates()) return false;
    if (c->IsTrigger() && !triggers) return false;
    int layer = c->object().layer();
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

int LayerMask::NameToLayer(std::string_view name) { return Layers::NameToLayer(name); }
std::string LayerMask::LayerToName(int layer) { return Layers::LayerToName(layer); }

bool Physics::QueriesHitTriggers() { return PState().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { PState().queriesHitTriggers = hit; }

void Physics::Register(Collider* c) {
    auto& v = PState().colliders;
    c->_registryIndex = v.size();
    v.push_back(c);
}

void Physics::Unregister(Collider* c) {
    auto& v = PState().colliders;
    size_t i = c->_registryIndex;
    if (i >= v.size() || v[i] != c) return;
    v[i] = v.back();
    v[i]->_registryIndex = i;
    v.pop_back();
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    bool t = HitTriggers(triggers), found = false;
    RaycastHit h;
    for (Collider* c : PState().colliders) {
        if (!Passes(c, layerMask, t)) continue;
        if (c->Raycast(ray, h, found ? hit.distance : maxDistance) && (!found || h.distance < hit.distance)) {
            hit = h;
            found = true;
        }
    }
    return found;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask, triggers);
}

int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, int layerMask,
                             QueryTriggerInteraction triggers) {
    bool t = HitTriggers(triggers);
    size_t n = 0;
    for (Collider* c : PState().colliders) {
        if (n == results.size()) break;
        if (!Passes(c, layerMask, t)) continue;
        if (c->Raycast(ray, results[n], maxDistance)) ++n;
    }
    return static_cast<int>(n);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    bool t = HitTriggers(triggers);
    std::vector<RaycastHit> out;
    RaycastHit h;
    for (Collider* c : PState().colliders) {
        if (Passes(c, layerMask, t) && c->Raycast(ray, h, maxDistance)) out.push_back(h);
    }
    return out;
}

size_t Physics::ColliderCount() { return PState().colliders.size(); }

void Physics::ResetForTests() { PState().queriesHitTriggers = true; }

}  // namespace engine
