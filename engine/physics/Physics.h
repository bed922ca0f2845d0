#pragma once
// Physics queries over the colliders of the loaded scenes, and layer masks.
//
//   RaycastHit hits[32];
//   int n = Physics::RaycastNonAlloc(ray, hits, Mathf::Infinity, mask, QueryTriggerInteraction::Collide);
//
// The all-hits queries return every collider the ray passes through (at most
// the buffer's size), in no particular order; Raycast returns the nearest.
// Layer masks: bit n is layer n; "Ground" is layer 8.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Ray.h"

namespace engine {

enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

class LayerMask {
public:
    // The mask of the named layers (unknown names are left out).
    static int GetMask(std::initializer_list<std::string_view> names);
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
};

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 2;
    // Every layer but "Ignore Raycast".
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
    static constexpr int AllLayers = -1;

    // Whether queries hit triggers when they say UseGlobal (true at start).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, float maxDistance = Mathf::Infinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every hit, up to results.size(); returns how many were written.
    static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = Mathf::Infinity,
                               int layerMask = DefaultRaycastLayers,
                               QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                              int layerMask = DefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Colliders that exist (taking part or not), for diagnostics.
    static size_t ColliderCount();
    static void ResetForTests();

private:
    friend class Collider;
    friend class MeshCollider;
    static void Register(Collider* c);
    static void Unregister(Collider* c);
    static void RegisterMesh(Collider* c);
    static void UnregisterMesh(Collider* c);
    static void MarkStale();
    // Brings the packed world boxes up to date with transforms and shapes.
    static void Sync();
    template <typename Fn>
    static void ForEachCandidate(const Ray& ray, float maxDistance, int layerMask, bool triggers, Fn&& fn);
};

}  // namespace engine
