#pragma once
// Cameras: projection (orthographic or perspective) and the conversions between
// world, viewport (0..1, origin bottom-left) and screen (pixels, origin
// bottom-left) points.
//
// The camera looks along its object's forward axis (+Z), with its up (+Y) and
// right (+X). Screen points carry in z the depth along the forward axis in
// world units. A perspective camera has a vertical field of view in degrees; an
// orthographic one shows OrthographicSize world units from the centre to the
// top edge. The aspect is width / height of the camera's pixel rectangle unless
// set by hand (ResetAspect goes back to that).
//
// The pixel rectangle is the viewport rectangle over the target size: the
// screen size (the window's size, Display::Width and Height; SetScreenSize sets it)
// unless a target size is set.
//
// Camera::Main() is the first enabled camera on an active object tagged
// "MainCamera"; the answer is cached until that camera is destroyed, disabled
// or untagged.
#include <vector>

#include "engine/Math.h"
#include "engine/SceneGraph.h"
#include "engine/physics/Ray.h"
#include "engine/render/Texture.h"

namespace engine {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
// What a camera renders for: the game's picture (and the editor's scene view,
// which draws the same), a preview of an asset, or a reflection probe.
enum class CameraKind { Game = 1, SceneView = 2, Preview = 4, Reflection = 16 };

class Camera : public Component {
public:
    Camera();
    ~Camera() override;

    static Camera* Main();
    // Every camera that exists (enabled or not), in creation order.
    static const std::vector<Camera*>& AllCameras();
    // The window's size (Display::SetWindowSize; sizes below 1 are ignored).
    static void SetScreenSize(int width, int height);
    static int ScreenWidth();
    static int ScreenHeight();

    // --- projection ---
    bool Orthographic() const { return _orthographic; }
    void SetOrthographic(bool on) { _orthographic = on; }
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    float FieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
    float NearClipPlane() const { return _near; }
    void SetNearClipPlane(float d) { _near = d; }
    float FarClipPlane() const { return _far; }
    void SetFarClipPlane(float d) { _far = d; }
    float Aspect() const;
    void SetAspect(float aspect) {
        _aspect = aspect;
        _aspectSet = true;
    }
    void ResetAspect() { _aspectSet = false; }

    // --- target ---
    // Viewport rectangle in 0..1 of the target (full target at start).
    RenderRect ViewportRect() const { return _rect; }
    void SetViewportRect(RenderRect rect) { _rect = rect; }
    // A render target of its own (0 x 0: the screen).
    void SetTargetSize(int width, int height) {
        _targetWidth = width;
        _targetHeight = height;
    }
    RenderRect PixelRect() const;
    int PixelWidth() const;
    int PixelHeight() const;

    // --- drawing state ---
    CameraKind Kind() const { return _kind; }
    void SetKind(CameraKind kind) { _kind = kind; }
    // Game and scene-view cameras (not previews or reflections).
    bool IsGameCamera() const { return _kind == CameraKind::Game || _kind == CameraKind::SceneView; }
    float Depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }
    std::uint32_t CullingMask() const { return _cullingMask; }
    void SetCullingMask(std::uint32_t mask) { _cullingMask = mask; }
    CameraClearFlags ClearFlags() const { return _clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { _clearFlags = flags; }
    Color BackgroundColor() const { return _background; }
    void SetBackgroundColor(Color c) { _background = c; }

    // --- axes ---
    Vector3 Forward() const { return GetObject().Forward(); }
    Vector3 Up() const { return GetObject().Up(); }
    Vector3 Right() const { return GetObject().Right(); }

    // --- conversions ---
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // The ray from the near plane through the point (orthographic: along the forward axis).
    Ray ViewportPointToRay(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ScreenPointToRay(Vector2 screen) const { return ScreenPointToRay(Vector3{screen.x, screen.y, 0.0f}); }

    // --- matrices for the drawing side ---
    // World to camera space, right-handed with the camera looking along -Z (as
    // OpenGL expects): the object's pose without scale, z mirrored.
    Matrix4x4 WorldToCameraMatrix() const;
    // OpenGL clip space (-1..1 on every axis) from camera space.
    Matrix4x4 ProjectionMatrix() const;

    static void ResetForTests();

private:
    // Half extents of the view at depth z along the forward axis.
    Vector2 HalfExtentsAt(float depth) const;

    bool _orthographic = false;
    float _orthographicSize = 5.0f;
    float _fieldOfView = 60.0f;
    float _near = 0.3f;
    float _far = 1000.0f;
    float _aspect = 16.0f / 9.0f;
    bool _aspectSet = false;
    RenderRect _rect{0.0f, 0.0f, 1.0f, 1.0f};
    int _targetWidth = 0;
    int _targetHeight = 0;
    float _depth = 0.0f;
    CameraKind _kind = CameraKind::Game;
    std::uint32_t _cullingMask = 0xFFFFFFFFu;
    CameraClearFlags _clearFlags = CameraClearFlags::Skybox;
    Color _background{0.19f, 0.3f, 0.47f, 0.0f};
};

}  // namespace engine
