#pragma once
// A ray (origin and unit direction) and an infinite plane.
#include "engine/Math.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction{0.0f, 0.0f, 1.0f};

    constexpr Ray() = default;
    // The direction is normalised (a zero direction stays zero).
    Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.Normalized()) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Plane {
    Vector3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;  // signed distance of the origin from the plane along the normal

    constexpr Plane() = default;
    // The plane through point with the given normal (normalised here).
    Plane(Vector3 inNormal, Vector3 point) : normal(inNormal.Normalized()), distance(-Vector3::Dot(normal, point)) {}

    float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
    // Where the ray meets the plane: true with enter >= 0 when it does in front of
    // its origin; false for a parallel ray (enter 0) or a plane behind (enter < 0).
    bool Raycast(const Ray& ray, float& enter) const {
        float denom = Vector3::Dot(ray.direction, normal);
        float num = -Vector3::Dot(ray.origin, normal) - distance;
        if (std::fabs(denom) < 1e-12f) {
            enter = 0.0f;
            return false;
        }
        enter = num / denom;
        return enter > 0.0f;
    }
};

}  // namespace engine
