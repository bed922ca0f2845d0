/*
 * Keeps one process-wide list of cameras, chooses the main one from it, and converts points
 * between world, viewport and screen. Constructor and destructor maintain the list, and Main()
 * searches it behind a cached answer. PixelRect() feeds Aspect(), which feeds HalfExtentsAt(), and
 * both world/viewport conversions use those half extents so that they undo each other. Screen
 * conversions and rays are built by chaining through viewport space.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/device/Display.h"

namespace engine {

namespace {
struct CameraRegistry {
    std::vector<Camera*> cameras;
    Ref<Camera> main;
};
CameraRegistry& Registry() {
    // Allocated once and never deleted, so a camera destroyed during static teardown can still
    // unregister itself.
    static CameraRegistry* r = new CameraRegistry();
    return *r;
}
}  // namespace

Camera::Camera() {
    Registry().cameras.push_back(this);
}

Camera::~Camera() {
    auto& c = Registry().cameras;
    // Removal shifts later entries down, which keeps creation order. It also invalidates iterators
    // held by code walking AllCameras().
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

Camera* Camera::Main() {
    auto& r = Registry();
    // The cached camera is rechecked on every call, since it may have been disabled or retagged
    // since. While it still qualifies it wins, even over an earlier entry that has become
    // eligible.
    if (Camera* cached = r.main.Get();
        cached && cached->IsActiveAndEnabled() && cached->GetObject().CompareTag("MainCamera"))
        return cached;
    r.main.Reset();
    for (Camera* c : r.cameras) {
        if (!c->IsDestroyed() && c->IsActiveAndEnabled() && c->GetObject().CompareTag("MainCamera")) {
            r.main = c;
            return c;
        }
    }
    return nullptr;
}

const std::vector<Camera*>& Camera::AllCameras() {
    return Registry().cameras;
}

void Camera::SetScreenSize(int width, int height) {
    Display::SetWindowSize(width, height);
}
int Camera::ScreenWidth() {
    return Display::Width();
}
int Camera::ScreenHeight() {
    return Display::Height();
}

void Camera::ResetForTests() {
    auto& r = Registry();
    // Only the cached answer is dropped; living cameras keep their list entries, which their
    // destructors remove.
    r.main.Reset();
}

RenderRect Camera::PixelRect() const {
    // Each dimension falls back to the screen separately. A viewport of {0.5, 0, 0.5, 1} on a
    // 1920x1080 screen gives {960, 0, 960, 1080}.
    float w = static_cast<float>(_targetWidth > 0 ? _targetWidth : ScreenWidth());
    float h = static_cast<float>(_targetHeight > 0 ? _targetHeight : ScreenHeight());
    return {_rect.x * w, _rect.y * h, _rect.width * w, _rect.height * h};
}

int Camera::PixelWidth() const {
    return static_cast<int>(std::lround(PixelRect().width));
}
int Camera::PixelHeight() const {
    return static_cast<int>(std::lround(PixelRect().height));
}

float Camera::Aspect() const {
    if (_aspectSet) return _aspect;
    RenderRect r = PixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Vector2 Camera::HalfExtentsAt(float depth) const {
    // With a 60 degree field of view, depth 10 gives 10 * tan(30°), about 5.77. The orthographic
    // case ignores depth, so its callers pass a dummy 1.
    float halfH = _orthographic ? _orthographicSize : depth * std::tan(_fieldOfView * 0.5f * Mathf::Deg2Rad);
    return {halfH * Aspect(), halfH};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Quaternion inv = Quaternion::Inverse(GetObject().Rotation());
    Vector3 q = inv * (world - GetObject().Position());
    Vector2 half = HalfExtentsAt(_orthographic ? 1.0f : q.z);
    // A perspective view has no extent at depth 0, so the centre is returned instead of dividing
    // by zero.
    if (half.x == 0.0f || half.y == 0.0f) return {0.5f, 0.5f, q.z};
    return {0.5f + 0.5f * q.x / half.x, 0.5f + 0.5f * q.y / half.y, q.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    Vector2 half = HalfExtentsAt(_orthographic ? 1.0f : v.z);
    // Viewport 0..1 becomes -1..1 around the centre: x = 0.75 lands half of half.x to the right.
    Vector3 local{(v.x * 2.0f - 1.0f) * half.x, (v.y * 2.0f - 1.0f) * half.y, v.z};
    return GetObject().Position() + GetObject().Rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    RenderRect r = PixelRect();
    return {r.width != 0.0f ? (s.x - r.x) / r.width : 0.0f, r.height != 0.0f ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    RenderRect r = PixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector3 v) const {
    // The z passed in is ignored; the ray starts on the near plane.
    Vector3 nearPoint = ViewportToWorldPoint({v.x, v.y, _near});
    if (_orthographic) return Ray(nearPoint, Forward());
    // Through the eye: the point at depth 1 minus the eye gives the direction,
    // whatever the near plane.
    Vector3 farPoint = ViewportToWorldPoint({v.x, v.y, 1.0f});
    return Ray(nearPoint, farPoint - GetObject().Position());
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    Matrix4x4 m = Matrix4x4::TRS(GetObject().Position(), GetObject().Rotation(), Vector3::One()).Inverse();
    // Mirror z: camera space looks along -Z.
    for (int c = 0; c < 4; ++c) m(2, c) = -m(2, c);
    return m;
}

Matrix4x4 Camera::ProjectionMatrix() const {
    Matrix4x4 p;
    float n = _near, f = _far;
    float aspect = Aspect();
    if (_orthographic) {
        float t = _orthographicSize, r = t * aspect;
        p(0, 0) = 1.0f / r;
        p(1, 1) = 1.0f / t;
        p(2, 2) = -2.0f / (f - n);
        p(2, 3) = -(f + n) / (f - n);
        p(3, 3) = 1.0f;
    } else {
        float cot = 1.0f / std::tan(_fieldOfView * 0.5f * Mathf::Deg2Rad);
        p(0, 0) = cot / aspect;
        p(1, 1) = cot;
        // Together with w = -z, these two terms map the near plane to -1 and the far plane to 1.
        p(2, 2) = -(f + n) / (f - n);
        p(2, 3) = -2.0f * f * n / (f - n);
        p(3, 2) = -1.0f;
    }
    return p;
}

}  // namespace engine
