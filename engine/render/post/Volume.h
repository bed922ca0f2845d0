#pragma once
// Post-processing volumes and the blended result a camera sees.
//
// A volume is a component with a shared profile, a priority and a weight. The
// result for a camera (VolumeManager::Evaluate) starts from every override's
// defaults, takes the active pipeline asset's default profile at full weight,
// then blends the global volumes in ascending priority (creation order among
// equal priorities): each overriding parameter of an active override moves
// towards the volume's value by the volume's weight. A volume counts when it is
// enabled on an active object, global, with a weight above 0, a profile, and its
// object's layer in the camera's volume layer mask (CameraPipelineData). Local
// volumes (not global) need trigger shapes and are not blended here.
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/SceneGraph.h"
#include "engine/render/post/VolumeProfile.h"

namespace engine {

class Camera;

class Volume : public Component {
public:
    Volume();
    ~Volume() override;

    bool IsGlobal() const { return _global; }
    void SetIsGlobal(bool on) { _global = on; }
    float Priority() const { return _priority; }
    void SetPriority(float priority) { _priority = priority; }
    // 0..1 (clamped).
    float Weight() const { return _weight; }
    void SetWeight(float weight) { _weight = Mathf::Clamp01(weight); }
    float BlendDistance() const { return _blendDistance; }
    void SetBlendDistance(float d) { _blendDistance = d < 0.0f ? 0.0f : d; }
    const std::shared_ptr<VolumeProfile>& SharedProfile() const { return _profile; }
    void SetSharedProfile(std::shared_ptr<VolumeProfile> profile) { _profile = std::move(profile); }

    // Every volume that exists, in creation order.
    static const std::vector<Volume*>& AllVolumes();

private:
    bool _global = true;
    float _priority = 0.0f;
    float _weight = 1.0f;
    float _blendDistance = 0.0f;
    std::shared_ptr<VolumeProfile> _profile;
};

// The blended value of every override type.
class VolumeStack {
public:
    template <typename T>
    const T& Get() const {
        return std::get<T>(_components);
    }
    template <typename T>
    T& Get() {
        return std::get<T>(_components);
    }
    // Blends one profile's active overrides in by weight.
    void Blend(const VolumeProfile& profile, float weight);

private:
    std::tuple<Bloom, DepthOfField, ColorAdjustments, ChromaticAberration, LensDistortion> _components;
};

class VolumeManager {
public:
    // The result for this camera now.
    static VolumeStack Evaluate(const Camera& camera);
    // The volumes that count for the camera, in blending order.
    static std::vector<Volume*> VolumesFor(const Camera& camera);
};

}  // namespace engine
