#pragma once
// Canvases: the roots of interface trees. A root canvas in screen-space mode
// covers the screen: its rect is the screen size divided by the scale factor,
// its world position the screen centre and its world scale the scale factor, so
// world units below it are screen pixels. Canvases are drawn, and receive
// pointer input, by sorting order (higher above and first); a nested canvas with
// OverrideSorting is a layer of its own.
//
// Once per frame, after every other component's LateUpdate, canvases follow the
// screen and rebuild the layouts marked for rebuild. The draw list (the graphics
// in draw order with their inherited alpha and mask clip) is rebuilt only when
// something visible changed; reading it in an unchanged frame costs nothing.
#include <cstdint>
#include <vector>

#include "engine/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Camera;
}

namespace engine::ui {

enum class RenderMode : std::int32_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// Vertex channels beyond position, colour and uv0 that a canvas hands to its shaders (flags).
enum class ShaderChannels : std::uint32_t {
    None = 0,
    TexCoord1 = 1,
    TexCoord2 = 2,
    TexCoord3 = 4,
    Normal = 8,
    Tangent = 16
};
constexpr ShaderChannels operator|(ShaderChannels a, ShaderChannels b) {
    return static_cast<ShaderChannels>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasChannel(ShaderChannels set, ShaderChannels c) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(c)) != 0;
}

// One graphic as the renderer draws it.
struct DrawItem {
    Graphic* graphic = nullptr;
    float alpha = 1.0f;  // product of the canvas groups above
    bool interactable = true;
    bool blocksRaycasts = true;
    bool clipped = false;
    Rect clip{};          // screen rect of the masks above, when clipped
    bool visible = true;  // false for a mask's own graphic that is not shown
};

class Canvas : public UiBehaviour {
public:
    static constexpr int ExecutionOrder = 100000;

    RenderMode GetRenderMode() const { return _renderMode; }
    void SetRenderMode(RenderMode m);
    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order);
    bool OverrideSorting() const { return _overrideSorting; }
    void SetOverrideSorting(bool v);
    // The factor from canvas units to screen pixels (the root canvas's).
    float ScaleFactor() const;
    // Used by a root canvas without a scaler.
    void SetScaleFactor(float f);
    ShaderChannels AdditionalShaderChannels() const { return _channels; }
    void SetAdditionalShaderChannels(ShaderChannels c) { _channels = c; }
    // The camera of a camera-space or world-space canvas (none: the main camera's place is unset).
    Camera* WorldCamera() const;
    void SetWorldCamera(Camera* camera);
    float PlaneDistance() const { return _planeDistance; }
    void SetPlaneDistance(float d) { _planeDistance = d; }

    bool IsRootCanvas() const;
    Canvas* RootCanvas() const;
    // A root canvas or a nested one that sorts itself: it has its own draw list.
    bool IsDrawingRoot() const { return IsRootCanvas() || _overrideSorting; }
    // The sorting order that ranks this canvas among drawing roots.
    int EffectiveSortingOrder() const;

    // This layer's graphics in draw order (only on a drawing root).
    const std::vector<DrawItem>& DrawList();
    // Rebuilds of the draw list so far.
    std::uint64_t DrawListBuilds() const { return _drawListBuilds; }

    // Follows the screen, rebuilds marked layouts; at most once per frame unless forced.
    static void ForceUpdateCanvases();
    // The enabled drawing roots, highest sorting order first (creation order among equals).
    static const std::vector<Canvas*>& DrawingRootsByOrder();
    // Forgets which frame was last updated (a test engine restarts the frame count).
    static void ResetForTests();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void LateUpdate() override;

private:
    void FollowScreen();
    void BuildDrawList();
    void Walk(RectTransform& rt, float alpha, bool interactable, bool blocks, bool clipped, Rect clip, int& depth);

    RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
    int _sortingOrder = 0;
    bool _overrideSorting = false;
    float _scaleFactor = 1.0f;
    float _appliedScale = 0.0f;
    float _planeDistance = 100.0f;
    Ref<Camera> _worldCamera;
    ShaderChannels _channels = ShaderChannels::None;
    std::uint64_t _order = 0;
    std::vector<DrawItem> _drawList;
    std::uint64_t _drawListGraphics = 0;
    std::uint64_t _drawListStructure = 0;
    std::uint64_t _drawListBuilds = 0;
    int _appliedWidth = -1, _appliedHeight = -1;
};

// Scales a root canvas with the screen.
class CanvasScaler : public UiBehaviour {
public:
    enum class ScaleMode : std::int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode : std::int32_t { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode UiScaleMode() const { return _mode; }
    void SetUiScaleMode(ScaleMode m) { _mode = m; }
    float ScaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float f) { _scaleFactor = f; }
    Vector2 ReferenceResolution() const { return _reference; }
    void SetReferenceResolution(Vector2 r) { _reference = r; }
    ScreenMatchMode GetScreenMatchMode() const { return _match; }
    void SetScreenMatchMode(ScreenMatchMode m) { _match = m; }
    // 0 matches the width, 1 the height; between, the logarithmic mean.
    float MatchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float m) { _matchWidthOrHeight = m; }
    float ReferencePixelsPerUnit() const { return _referencePixelsPerUnit; }
    // Constant physical size: the dpi when the screen reports none, and the dpi sprites are made for.
    float FallbackScreenDpi() const { return _fallbackDpi; }
    float DefaultSpriteDpi() const { return _spriteDpi; }

    // The canvas scale factor for a screen.
    float ComputeScaleFactor(float screenWidth, float screenHeight, float dpi) const;

private:
    ScaleMode _mode = ScaleMode::ConstantPixelSize;
    float _scaleFactor = 1.0f;
    Vector2 _reference{800.0f, 600.0f};
    ScreenMatchMode _match = ScreenMatchMode::MatchWidthOrHeight;
    float _matchWidthOrHeight = 0.0f;
    float _referencePixelsPerUnit = 100.0f;
    float _fallbackDpi = 96.0f;
    float _spriteDpi = 96.0f;
};

// Alpha, interactivity and pointer blocking for a whole subtree; nested groups
// multiply (alpha) and combine (the flags) unless IgnoreParentGroups.
class CanvasGroup : public UiBehaviour {
public:
    float Alpha() const { return _alpha; }
    void SetAlpha(float a);
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool v);
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool v);
    bool IgnoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool v);

    // What the groups on the object and above it allow.
    static bool AllowsInteraction(const Object& object);
    static bool AllowsRaycasts(const Object& object);
    static float EffectiveAlpha(const Object& object);

    void OnEnable() override { detail::MarkGraphicsChanged(); }
    void OnDisable() override { detail::MarkGraphicsChanged(); }

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

struct RaycastResult {
    Object* object = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    int sortingOrder = 0;
    int depth = 0;
    Vector2 screenPosition{};
};

// The pointer ray caster of a canvas (a drawing root): which of its graphics lie
// under a screen point, top-most first. Only screen-space canvases are cast
// against; a world-space canvas needs a camera and gets no hits here.
class GraphicRaycaster : public UiBehaviour {
public:
    bool IgnoreReversedGraphics() const { return _ignoreReversed; }
    void SetIgnoreReversedGraphics(bool v) { _ignoreReversed = v; }
    // Appends this canvas's hits at the point.
    void Raycast(Vector2 screenPoint, std::vector<RaycastResult>& results);

private:
    bool _ignoreReversed = true;
};

}  // namespace engine::ui
