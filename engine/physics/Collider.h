#pragma once
// Colliders: the shapes ray casts hit. A collider takes part while it is
// enabled on an object active in the hierarchy; it is on its object's layer.
// Trigger colliders are hit too unless the query leaves them out.
//
// Shapes are given in the object's local space and follow its world transform
// (rotation and non-uniform scale included for boxes and meshes; a sphere's
// radius scales by the largest absolute axis of the world scale).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/SceneGraph.h"
#include "engine/physics/Ray.h"

namespace engine {

class Mesh;
class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    int triangleIndex = -1;  // mesh colliders: the triangle hit (index of its first index / 3)
    Object* GetObject() const;
};

enum class ColliderKind { Box, Sphere, Mesh };

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    virtual ColliderKind Kind() const = 0;
    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger) { _isTrigger = trigger; }
    // Takes part in queries: enabled on an object active in the hierarchy.
    bool Participates() const { return IsActiveAndEnabled(); }
    // The world box around the shape.
    Bounds WorldBounds() const;
    // The nearest hit of the ray within maxDistance (triggers count).
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    // The same with the ray's reciprocal direction worked out once for many colliders.
    bool Raycast(const Ray& ray, Vector3 inverseDirection, RaycastHit& hit, float maxDistance) const;
    static Vector3 InverseDirection(Vector3 direction);
    // The point of the shape nearest to a world point (on the world box for meshes).
    Vector3 ClosestPointOnBounds(Vector3 point) const { return WorldBounds().ClosestPoint(point); }

    // For the physics queries: refreshes the cached world data when the
    // transforms or the shape changed since it was built.
    void Refresh() const;
    // Marks the cached world data stale (shape setters call it).
    void ShapeChanged();

protected:
    // Hit in the collider's local space: the ray is given there (not unit length;
    // t is in its units).
    virtual bool LocalRaycast(Vector3 origin, Vector3 direction, float& t, Vector3& normal, int& triangle) const = 0;
    virtual Bounds LocalBounds() const = 0;
    // Spheres work in world space (their radius scales uniformly).
    virtual bool WorldRaycast(const Ray& ray, float maxDistance, RaycastHit& hit) const;

    mutable Matrix4x4 _toWorld;
    mutable Matrix4x4 _toLocal;
    mutable Bounds _worldBounds;
    mutable std::uint64_t _cacheEpoch = 0;
    mutable std::uint64_t _shapeVersion = 0;

private:
    friend class Physics;
    virtual std::uint64_t ShapeVersion() const { return 0; }
    bool _isTrigger = false;
    size_t _registryIndex = 0;
};

class BoxCollider : public Collider {
public:
    ColliderKind Kind() const override { return ColliderKind::Box; }
    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 c) {
        _center = c;
        ShapeChanged();
    }
    Vector3 Size() const { return _size; }
    void SetSize(Vector3 s) {
        _size = s;
        ShapeChanged();
    }

protected:
    bool LocalRaycast(Vector3 origin, Vector3 direction, float& t, Vector3& normal, int& triangle) const override;
    Bounds LocalBounds() const override { return Bounds(_center, _size); }

private:
    Vector3 _center;
    Vector3 _size{1.0f, 1.0f, 1.0f};
};

class SphereCollider : public Collider {
public:
    ColliderKind Kind() const override { return ColliderKind::Sphere; }
    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 c) {
        _center = c;
        ShapeChanged();
    }
    float Radius() const { return _radius; }
    void SetRadius(float r) {
        _radius = r;
        ShapeChanged();
    }
    Vector3 WorldCenter() const;
    float WorldRadius() const;

protected:
    bool LocalRaycast(Vector3, Vector3, float&, Vector3&, int&) const override { return false; }
    Bounds LocalBounds() const override { return Bounds(_center, Vector3::One() * (2.0f * _radius)); }
    bool WorldRaycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

private:
    Vector3 _center;
    float _radius = 0.5f;
};

// Hits the triangles of a mesh (both faces; Convex is kept for the drawing
// side and treated as the mesh itself).
class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;
    ColliderKind Kind() const override { return ColliderKind::Mesh; }
    const std::shared_ptr<Mesh>& SharedMesh() const { return _mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
        _mesh = std::move(mesh);
        ShapeChanged();
    }
    bool Convex() const { return _convex; }
    void SetConvex(bool convex) { _convex = convex; }

protected:
    bool LocalRaycast(Vector3 origin, Vector3 direction, float& t, Vector3& normal, int& triangle) const override;
    Bounds LocalBounds() const override;

private:
    std::uint64_t ShapeVersion() const override;
    std::shared_ptr<Mesh> _mesh;
    bool _convex = false;
};

}  // namespace engine
