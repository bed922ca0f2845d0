/*
 * Draws a waving beam from a chest to a ship and sends glints along it. Init binds the two ends
 * and builds the glint pool; afterwards the owner feeds in SetAlpha and SetProgress, and
 * LateUpdate turns them into the beam's shape and the glints' flights. Beam and glints share one
 * PathFrame per frame, which keeps them on the same curve. Burst ends the regular launches and
 * sends the glints home. A glint with a negative Launch is free for reuse.
 */
#include "effects/TreasureThreadView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "effects/TransientFx.h"
#include "engine/Random.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"

namespace QELT::VFX::Treasure {

using Effects::Pi;
using engine::Vector3;
using engine::Mathf::Clamp01;
using engine::Mathf::Lerp;

void TreasureThreadView::Init(engine::Object* chest, engine::Object* target, bool own) {
    _chest = chest;
    _target = target;
    _own = own;
    _phase = engine::GlobalRandom::Value();
    _cam = engine::Camera::Main();
    if (engine::LineRenderer* l = line.Get()) {
        l->SetUseWorldSpace(true);
        l->SetLoop(false);
        l->SetPositionCount(Points);
        _beamColor = l->Style().startColor;
    }
    if (engine::SpriteRenderer* g = glintTemplate.Get()) {
        _glintColor = g->GetColor();
        g->GetObject().SetActive(false);
        // The pool covers the larger of the two counts, so a burst finds enough glints even when
        // fewer are needed for normal flight.
        const int n = std::max(glintPool, burstCount);
        _glints.clear();
        _glints.reserve(static_cast<std::size_t>(std::max(n, 0)));
        for (int i = 0; i < n; ++i) {
            engine::SpriteRenderer* sr = Effects::CopySprite(*g, GetObject(), "Glint" + std::to_string(i));
            const float h = Effects::IndexHash(i, 12.9898f, 43758.547f);
            Glint glint;
            glint.T = &sr->GetObject();
            glint.Sr = sr;
            glint.Side = (0.6f + 0.4f * h) * (i % 2 == 1 ? -1.0f : 1.0f);
            glint.Phase = 6.28f * h;
            _glints.push_back(glint);
        }
    }
    _alpha = 0.0f;
    _nextLaunch = engine::Time::ScaledTime() + 0.2f;
}

void TreasureThreadView::SetAlpha(float alpha) {
    _alpha = Clamp01(alpha);
}

void TreasureThreadView::SetProgress(float progress) {
    _progress = Clamp01(progress);
}

// Stays 0 up to progress 0.9, then rises to 1 at the end: 0.95 gives 0.5.
float TreasureThreadView::Charge() const {
    return std::clamp((_progress - 0.9f) / (1.0f - 0.9f), 0.0f, 1.0f);
}

float TreasureThreadView::LaunchFlight() const {
    const float c = Charge();
    float flight = Lerp(flightTime, chargeFlightTime, c);
    // During the charge a flight is capped at the time left of the 20 s opening, so glints arrive
    // before it ends: at progress 0.95 the cap is 1 s. The cap itself does not fall below
    // minFlightTime. The 20 has to match the chest view's ChannelSeconds.
    if (c > 0.0f) flight = std::min(flight, std::max(minFlightTime, (1.0f - _progress) * 20.0f));
    return flight;
}

// Works in the horizontal plane only; s is u turned by 90 degrees. It fails when an end is gone or
// both coincide, which also avoids dividing by zero. The start gap takes at most 40 percent of the
// distance, so 0.8 at 2 units, and b is held at or above a so that a short thread shrinks to a
// point instead of running backwards.
bool TreasureThreadView::TryPathFrame(PathFrame& frame) const {
    const engine::Object* chest = _chest.Get();
    const engine::Object* target = _target.Get();
    if (!chest || !target) return false;
    const Vector3 f = chest->Position();
    const Vector3 g = target->Position();
    const float vx = g.x - f.x, vz = g.z - f.z;
    const float l = std::sqrt(vx * vx + vz * vz);
    if (l < 0.001f) return false;
    frame.F = f;
    frame.u = {vx / l, vz / l};
    frame.s = {-frame.u.y, frame.u.x};
    frame.a = std::min(startOffset, 0.4f * l);
    frame.b = std::max(frame.a, l - endOffset);
    frame.now = engine::Time::ScaledTime();
    return true;
}

Vector3 TreasureThreadView::PathPoint(const PathFrame& frame, float t) const {
    const float along = frame.a + (frame.b - frame.a) * Clamp01(t);
    // The first sine pins both ends to the straight line; the second makes the wave travel, with
    // _phase setting threads apart.
    const float lateral = wave * std::sin(Pi * t) * std::sin(5.0f * t + 2.2f * frame.now + 6.28f * _phase);
    return {frame.F.x + frame.u.x * along + frame.s.x * lateral, height,
            frame.F.z + frame.u.y * along + frame.s.y * lateral};
}

void TreasureThreadView::Burst() {
    _closing = true;
    const float now = engine::Time::ScaledTime();
    for (Glint& g : _glints) {
        if (g.Launch < 0.0f) continue;
        if (now < g.Launch) {
            g.Launch = -1.0f;
            continue;
        }
        // Glints in flight keep their place but are retimed to land within closeSeconds. For p =
        // 0.5 the new flight is twice closeSeconds and counts as half done, so exactly
        // closeSeconds remain.
        const float p = Clamp01((now - g.Launch) / std::max(g.Flight, 0.05f));
        const float flight = closeSeconds / std::max(1.0f - p, 0.05f);
        g.Launch = now - p * flight;
        g.Flight = flight;
        g.Burst = true;
    }
    // Up to burstCount free glints join from the chest; the retimed ones do not count towards that
    // number.
    int launched = 0;
    for (Glint& g : _glints) {
        if (launched >= burstCount) break;
        if (g.Launch >= 0.0f) continue;
        g.Launch = now;
        g.Flight = closeSeconds;
        g.Burst = true;
        ++launched;
    }
}

void TreasureThreadView::LateUpdate() {
    PathFrame frame;
    if (!TryPathFrame(frame)) return;
    const float now = frame.now;
    const float dt = engine::Time::DeltaTime();
    const float c = Charge();
    const float k = _own ? ownMultiplier : 1.0f;

    if (engine::LineRenderer* l = line.Get()) {
        // PathPoint at t = i / 19, with the sines of the fixed parameters taken
        // once: sin(5t + w) = sin 5t cos w + cos 5t sin w.
        struct Table {
            std::array<float, Points> sinPi{}, sin5{}, cos5{};
        };
        // Built once and shared by all threads. The loop below repeats PathPoint's formula, so a
        // change to one must be made in the other or the glints leave the beam.
        static const Table table = [] {
            Table t;
            for (int i = 0; i < Points; ++i) {
                const float u = static_cast<float>(i) / static_cast<float>(Points - 1);
                t.sinPi[static_cast<std::size_t>(i)] = std::sin(Pi * u);
                t.sin5[static_cast<std::size_t>(i)] = std::sin(5.0f * u);
                t.cos5[static_cast<std::size_t>(i)] = std::cos(5.0f * u);
            }
            return t;
        }();
        const float w = 2.2f * now + 6.28f * _phase;
        const float sw = std::sin(w), cw = std::cos(w);
        for (int i = 0; i < Points; ++i) {
            // This k is the point index and hides the own-ship multiplier, which applies again
            // after the loop.
            const auto k = static_cast<std::size_t>(i);
            const float along = frame.a + (frame.b - frame.a) * (static_cast<float>(i) / static_cast<float>(Points - 1));
            const float lateral = wave * table.sinPi[k] * (table.sin5[k] * cw + table.cos5[k] * sw);
            _points[k] = {frame.F.x + frame.u.x * along + frame.s.x * lateral, height,
                          frame.F.z + frame.u.y * along + frame.s.y * lateral};
        }
        l->SetPositions(_points);
        // The phase is summed up step by step because the frequency changes with the charge;
        // multiplying it by the total time would make the pulse jump.
        _pulsePhase += 2.0f * Pi * dt * Lerp(chargePulseHz.x, chargePulseHz.y, c);
        const float pulse = 1.0f + 0.25f * c * std::sin(_pulsePhase);
        l->SetWidthMultiplier(pulse * beamWidth * k * (1.0f + c * (chargeWidth - 1.0f)));
        const engine::Color color = Effects::WithAlpha(
            _beamColor, pulse * _beamColor.a * _alpha * beamAlpha * (1.0f + c * (chargeBrightness - 1.0f)));
        l->Style().startColor = color;
        l->Style().endColor = color;
    }

    if (_glints.empty()) return;
    const engine::Quaternion facing = Effects::FacingRotation(_cam);
    // At most one glint starts per interval. If none is free the launch is skipped, not queued,
    // since the next time is set either way.
    if (_alpha > 0.05f && !_closing && now >= _nextLaunch) {
        const float flight = LaunchFlight();
        for (Glint& g : _glints) {
            if (g.Launch >= 0.0f) continue;
            g.Launch = now;
            g.Flight = flight;
            g.Burst = false;
            break;
        }
        _nextLaunch = now + Lerp(launchInterval, chargeLaunchInterval, c);
    }
    const float size = glintSize * k * (1.0f + c * (chargeGlintScale - 1.0f));
    const float sw = swirl * (1.0f + c * (chargeSwirl - 1.0f));
    for (Glint& g : _glints) {
        if (g.Launch < 0.0f && !g.Shown) continue;
        engine::Object* t = g.T.Get();
        engine::SpriteRenderer* sr = g.Sr.Get();
        if (!t || !sr) continue;
        if (g.Launch < 0.0f) {
            t->SetActive(false);
            g.Shown = false;
            continue;
        }
        if (now < g.Launch) continue;
        const float q = (now - g.Launch) / std::max(g.Flight, 0.05f);
        if (q >= 1.0f) {
            t->SetActive(false);
            g.Shown = false;
            g.Launch = -1.0f;
            continue;
        }
        if (!g.Shown) {
            t->SetActive(true);
            g.Shown = true;
        }
        // Eases from 0 to 1 with a slow start: halfway through the flight the glint has covered
        // 0.325 of the path.
        const float e = q * q * (1.6f - 0.6f * q);
        const Vector3 base = PathPoint(frame, e);
        // The sideways swirl shrinks with 1 - q, so each glint closes in on the thread as it
        // arrives.
        const float off = (1.0f - q) * g.Side * sw * std::sin(g.Phase + 9.0f * q);
        t->SetPosition({base.x + frame.s.x * off, height + glintHop * std::sin(Pi * e), base.z + frame.s.y * off});
        t->SetRotation(facing);
        // A glint grows in over the first 15 percent of its flight and fades out over the last: at
        // q = 0.925 its alpha is halved.
        const float scale = size * (1.0f + (0.25f + 0.25f * c) * std::sin(25.0f * now + g.Phase)) *
                            (q < 0.15f ? q / 0.15f : 1.0f);
        t->SetLocalScale({scale, scale, scale});
        sr->SetColor(Effects::WithAlpha(_glintColor, _glintColor.a * _alpha * (q > 0.85f ? (1.0f - q) / 0.15f : 1.0f)));
    }
}

}  // namespace QELT::VFX::Treasure
