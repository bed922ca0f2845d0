#pragma once
// What the render pipeline keeps per camera beside the camera itself: the
// antialiasing of its picture, whether it renders shadows and post-processing,
// and which layers' volumes reach it. A component on the camera's object; a
// camera without one renders with the defaults below.
#include <cstdint>

#include "engine/SceneGraph.h"

namespace engine {

enum class AntialiasingMode { None = 0, FastApproximate = 1, SubpixelMorphological = 2 };
enum class AntialiasingQuality { Low = 0, Medium = 1, High = 2 };

class CameraPipelineData : public Component {
public:
    AntialiasingMode Antialiasing() const { return _antialiasing; }
    void SetAntialiasing(AntialiasingMode mode) { _antialiasing = mode; }
    // The quality of subpixel morphological antialiasing (kept while another mode is used).
    AntialiasingQuality AntialiasingQualityLevel() const { return _quality; }
    void SetAntialiasingQuality(AntialiasingQuality quality) { _quality = quality; }
    bool RenderShadows() const { return _renderShadows; }
    void SetRenderShadows(bool on) { _renderShadows = on; }
    bool RenderPostProcessing() const { return _postProcessing; }
    void SetRenderPostProcessing(bool on) { _postProcessing = on; }
    // Layers whose volumes blend into this camera's picture (all by default).
    std::uint32_t VolumeLayerMask() const { return _volumeMask; }
    void SetVolumeLayerMask(std::uint32_t mask) { _volumeMask = mask; }

private:
    AntialiasingMode _antialiasing = AntialiasingMode::None;
    AntialiasingQuality _quality = AntialiasingQuality::High;
    bool _renderShadows = true;
    bool _postProcessing = true;
    std::uint32_t _volumeMask = 0xFFFFFFFFu;
};

}  // namespace engine
