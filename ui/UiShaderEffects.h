#pragma once
// Interface elements drawn by shaders that animate on their own. Each writes a
// few numbers into its vertices when something changes and never per frame:
//
// | writer                          | uv0                          | uv1                                         |
// |---------------------------------|------------------------------|---------------------------------------------|
// | UiLocalUvEffect and subclasses  | unchanged                    | (x, y in the rect 0..1, ExtraData)          |
// | UiPingGraphic                   | corner offset from the centre| (start, signed duration, from r, to r)      |
// | UiPulseRingGraphic              | corner offset from the centre| (start, ring radius, 0, 0)                  |
// | UiPopulationRingFx              | (x, y in the rect 0..1)      | (changed at, packed prev, packed cur, flags)|
//
// Times are UiShaderClock seconds. The canvas must hand uv1 to its shaders:
// every component here calls UiCanvasChannels::EnsureTexCoord1 when enabled and
// when its parent changes.
#include <cstdint>
#include <memory>

#include "engine/Component.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"

namespace QELT::UI {

class UiCanvasChannels {
public:
    // Adds TexCoord1 to the root canvas's additional channels when the graphic has a canvas.
    static void EnsureTexCoord1(const engine::ui::Graphic* graphic);
};

// Writes each vertex's place in the graphic's rect and two numbers of the subclass into uv1.
class UiLocalUvEffect : public engine::Component, public engine::ui::IMeshModifier {
public:
    std::string_view TypeName() const override { return "UiLocalUvEffect"; }
    virtual engine::Vector2 ExtraData() const { return {}; }
    void ModifyMesh(engine::ui::UiMesh& mesh) override;
    void OnEnable() override;
    void OnDisable() override { Rebuild(); }
    void OnTransformParentChanged() override;

protected:
    // Asks the graphic to rebuild its mesh.
    void Rebuild();
    engine::ui::Graphic* Target() const { return GetComponent<engine::ui::Graphic>(); }
};

class UiRadialCountdownFx : public UiLocalUvEffect {
public:
    std::string_view TypeName() const override { return "UiRadialCountdownFx"; }
    engine::Vector2 ExtraData() const override { return {_start, _signedDuration}; }
    // Positive durations empty the ring, fillUp fills it (a negative duration counts as 0).
    void Begin(float durationSec, bool fillUp);
    void Clear();
    float Remaining() const;
    float _start = 0.0f;
    float _signedDuration = 0.0f;
};

class UiSeededLocalUvEffect : public UiLocalUvEffect {
public:
    std::string_view TypeName() const override { return "UiSeededLocalUvEffect"; }
    engine::Vector2 ExtraData() const override { return {_seed, 0.0f}; }
    float Seed() const { return _seed; }
    void SetSeed(float seed);
    float _seed = 0.0f;
};

// One quad for an expanding or collapsing ring.
class UiPingGraphic : public engine::ui::Graphic {
public:
    static constexpr float QuadMargin = 6.0f;
    std::string_view TypeName() const override { return "UiPingGraphic"; }
    void Play(bool collapse, engine::Color color, float fromRadius, float toRadius, float duration);
    void Stop();
    void Awake() override;
    void OnEnable() override;
    void OnTransformParentChanged() override;
    float _start = 0.0f, _signedDuration = 0.0f, _from = 0.0f, _to = 0.0f;

protected:
    void PopulateMesh(engine::ui::UiMesh& mesh) override;
};

// One quad for a looping pulse ring sized by its material.
class UiPulseRingGraphic : public engine::ui::Graphic {
public:
    static constexpr float QuadMargin = 2.0f;
    std::string_view TypeName() const override { return "UiPulseRingGraphic"; }
    std::shared_ptr<engine::Material> material;
    void Restart();
    void Awake() override;
    void OnEnable() override;
    void OnTransformParentChanged() override;
    float _start = 0.0f;

protected:
    void PopulateMesh(engine::ui::UiMesh& mesh) override;
};

// The faction population ring: shares of factions 1 and 2 (cumulative), the
// own faction and blocked factions, animated by the shader from the last change.
class UiPopulationRingFx : public engine::Component, public engine::ui::IMeshModifier {
public:
    static constexpr std::int32_t HasDataBit = 1;
    static constexpr std::int32_t IntroBit = 2;
    std::string_view TypeName() const override { return "UiPopulationRingFx"; }

    std::shared_ptr<engine::Material> material;

    // Global palette of the rings (colours in linear space when the renderer is).
    static void SetPalette(engine::Color faction1, engine::Color faction2, engine::Color faction3,
                           engine::Color blockedGray, float blockedDesaturation);
    static void SetLinearColorSpace(bool linear);
    static float GammaToLinear(float c);
    void SetState(float share1, float share2, bool hasData, int ownFaction, int blockedMask, bool intro);
    // pack(a, b) = round(a x 1023) x 1024 + round(b x 1023), halves to even.
    static float Pack(float a, float b);
    static float Quantise(float share);
    // The quantised shares on screen at a moment.
    engine::Vector2 SharesShownAt(float now) const;

    void ModifyMesh(engine::ui::UiMesh& mesh) override;
    void OnEnable() override;
    void OnTransformParentChanged() override;

    float _prev1 = 0, _prev2 = 0, _cur1 = 0, _cur2 = 0, _changedAt = 0;
    std::int32_t _flags = 0;

private:
    float MaterialFloat(std::string_view name, float fallback) const;
};

}  // namespace QELT::UI
