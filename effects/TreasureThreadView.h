#pragma once
// A thread: a wavy beam of light from a treasure chest to one ship that shares
// the chest's opening, with small glints flying along it from the chest to the
// ship. In the charge (the last tenth of the opening) the beam pulses wider and
// brighter and glints fly faster, denser and with more swirl; the burst at the
// opening hurries every glint in flight to its end and launches a volley. The
// own ship's thread is drawn larger.
//
// The owner (the chest's rune ring, or a lab) makes the thread from its
// template, calls Init, sets alpha and progress every frame, bursts it and
// destroys it; a thread never destroys itself. Runs on the scaled game clock in
// the late pass; the 20 beam positions and the glint pool are made once in
// Init, so a frame allocates nothing.
#include <array>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {
class Camera;
}

namespace QELT::VFX::Treasure {

class TreasureThreadView : public engine::Component {
public:
    static constexpr int Points = 20;

    std::string_view TypeName() const override { return "TreasureThreadView"; }

    // --- settings (the template's) ---
    engine::Ref<engine::LineRenderer> line;
    engine::Ref<engine::SpriteRenderer> glintTemplate;
    float startOffset = 1.6f;
    float endOffset = 0.6f;
    float wave = 0.2f;
    float height = 0.3f;
    float glintHop = 0.6f;
    float launchInterval = 0.46f;
    float flightTime = 1.25f;
    float beamWidth = 0.18f;
    float beamAlpha = 0.8f;
    float glintSize = 0.85f;
    float swirl = 0.5f;
    float ownMultiplier = 1.3f;
    float chargeLaunchInterval = 0.05f;
    float chargeFlightTime = 0.35f;
    float chargeGlintScale = 1.4f;
    float chargeSwirl = 2.0f;
    float chargeWidth = 1.3f;
    float chargeBrightness = 1.6f;
    engine::Vector2 chargePulseHz{14.0f, 24.0f};
    int glintPool = 32;
    int burstCount = 8;
    float closeSeconds = 0.3f;
    float minFlightTime = 0.2f;

    struct Glint {
        engine::Ref<engine::Object> T;
        engine::Ref<engine::SpriteRenderer> Sr;
        float Launch = -1.0f;  // game time; negative: free
        float Flight = 0.0f;
        float Side = 0.0f;
        float Phase = 0.0f;
        bool Burst = false;
        bool Shown = false;  // its object is on (kept here, so that free glints cost no look-up)
    };

    // The frame of this frame's path: chest F, direction u, side s, start a, end b.
    struct PathFrame {
        engine::Vector3 F{};
        engine::Vector2 u{1.0f, 0.0f};
        engine::Vector2 s{0.0f, 1.0f};
        float a = 0.0f;
        float b = 0.0f;
        float now = 0.0f;
    };

    void Init(engine::Object* chest, engine::Object* target, bool own);
    void SetAlpha(float alpha);
    void SetProgress(float progress);
    void Burst();
    engine::Vector3 PathPoint(const PathFrame& frame, float t) const;
    // This frame's path frame; false when chest or target is missing or they
    // are closer than 0.001 on the water plane.
    bool TryPathFrame(PathFrame& frame) const;

    void LateUpdate() override;

    // --- read back ---
    const std::vector<Glint>& Glints() const { return _glints; }
    const std::array<engine::Vector3, Points>& PathPoints() const { return _points; }
    float Alpha() const { return _alpha; }
    float Progress() const { return _progress; }
    bool Closing() const { return _closing; }
    bool Own() const { return _own; }
    float NextLaunch() const { return _nextLaunch; }
    engine::Object* Target() const { return _target.Get(); }
    // The flight a glint launched now gets.
    float LaunchFlight() const;

private:
    float Charge() const;

    std::array<engine::Vector3, Points> _points{};
    std::vector<Glint> _glints;
    engine::Ref<engine::Object> _chest;
    engine::Ref<engine::Object> _target;
    bool _own = false;
    float _alpha = 0.0f;
    float _progress = 0.0f;
    float _phase = 0.0f;
    float _nextLaunch = 0.0f;
    float _pulsePhase = 0.0f;
    bool _closing = false;
    engine::Color _beamColor = engine::Color::White();
    engine::Color _glintColor = engine::Color::White();
    engine::Ref<engine::Camera> _cam;
};

}  // namespace QELT::VFX::Treasure
