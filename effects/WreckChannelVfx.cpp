/*
 * Draws salvage lines and keeps track of the running ones. The facade spawns a line from the
 * settings' template and holds a weak hold on it by reference; the line then animates itself in
 * LateUpdate until its outro ends and it destroys its own object. Awake builds a fixed pool of
 * glints, stream glints first and burst glints after them, and Begin and Finish merely write
 * launch times into that pool. Step computes the whole picture from the clock, those times and the
 * last known positions of wreck and ship.
 */
#include "effects/WreckChannelVfx.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "effects/TransientFx.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"

namespace QELT::VFX::Wreck {

using Effects::Pi;
using engine::Mathf::Clamp01;
using engine::Vector3;

// --- settings ---

std::shared_ptr<const WreckVfxSettings> WreckVfxSettings::Instance() {
    // The cache is weak, so it doesn't keep the settings alive: once the last user lets go, the
    // next call loads them again. A failed load leaves it empty, and the following call tries
    // anew.
    static std::weak_ptr<const WreckVfxSettings> loaded;
    std::shared_ptr<const WreckVfxSettings> settings = loaded.lock();
    if (!settings || !engine::Resources::Exists(ResourcePath)) {
        settings = engine::Resources::Load<WreckVfxSettings>(ResourcePath);
        loaded = settings;
    }
    return settings;
}

// --- one line ---

WreckSalvageLineView* WreckSalvageLineView::Spawn(const engine::Template& lineTemplate, engine::Object* wreck,
                                                  engine::Object* ship, float durationSec, bool endWhenTargetGone) {
    const Vector3 at = wreck ? wreck->Position() : Vector3{};
    engine::Object* o = engine::Instantiate(lineTemplate, at, engine::Quaternion::Identity());
    if (!o) return nullptr;
    o->SetName(lineTemplate.name);
    auto* line = o->GetComponent<WreckSalvageLineView>();
    if (!line) {
        engine::Destroy(o);
        return nullptr;
    }
    // Set before Begin, so the flag is in place before the first LateUpdate reads it.
    line->_endWhenTargetGone = endWhenTargetGone;
    line->Begin(wreck, ship, durationSec);
    return line;
}

// Remembers the template's colours and pool scale, because Step overwrites the live values every
// frame and must scale from the originals. Without a glint template the pool stays empty, and
// Schedule then ignores every index.
void WreckSalvageLineView::Awake() {
    const engine::LineRenderer* b = beam.Get();
    const engine::SpriteRenderer* p = pool.Get();
    const engine::SpriteRenderer* f = shipFlash.Get();
    const engine::SpriteRenderer* g = glintTemplate.Get();
    _beamColor = b ? b->Style().startColor : engine::Color::White();
    _poolColor = p ? p->GetColor() : engine::Color::White();
    _flashColor = f ? f->GetColor() : engine::Color::White();
    _glintColor = g ? g->GetColor() : engine::Color::White();
    _poolScale = p ? p->GetObject().LocalScale().x : 1.0f;
    _glints.clear();
    if (!g) return;
    g->GetObject().SetActive(false);
    // Indices below streamCount are the steady stream and the rest are the burst; Finish and the
    // flash strength in Step rely on this split.
    const int n = std::max(streamCount, 0) + std::max(burstCount, 0);
    _glints.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        engine::SpriteRenderer* sr = Effects::CopySprite(*g, GetObject(), "Glint" + std::to_string(i));
        Glint glint;
        glint.t = &sr->GetObject();
        glint.sr = sr;
        _glints.push_back(glint);
    }
}

void WreckSalvageLineView::Begin(engine::Object* wreck, engine::Object* ship, float durationSec) {
    _wreck = wreck;
    _ship = ship;
    _start = engine::Time::ScaledTime();
    // The floor keeps the divisions by _duration finite when the channel time is zero or negative.
    _duration = std::max(durationSec, 0.01f);
    _end = -1.0f;
    _ended = false;
    _looted = false;
    _begun = true;
    _cam = engine::Camera::Main();
    if (wreck) _wreckPos = wreck->Position();
    if (ship) _shipPos = ship->Position();
    Track();
    const int n = std::max(streamCount, 0);
    const float power = 1.0f / std::max(streamDensityPower, 0.1f);
    for (int i = 0; i < n; ++i) {
        // Spreads the launches so that they crowd towards the end. With 16 glints and a power of
        // 1.6, u runs from about 0.11 to 0.98, with a first gap of 0.11 and a last one of 0.04.
        const float u = std::pow((static_cast<float>(i) + 0.5f) / static_cast<float>(n), power);
        // The factor 0.92 leaves time to land. In a 10 s channel the last glint starts at about
        // 9.0 s and flies for 0.5 s, so it arrives before the channel ends.
        const float offset = _duration * u * 0.92f;
        const float flight = flightTime.x + (flightTime.y - flightTime.x) * Clamp01(offset / _duration);
        Schedule(i, _start + offset, flight);
    }
    // Puts the pool one step below the wreck's sprite in the same sorting layer, so that the light
    // doesn't cover the wreck.
    if (engine::SpriteRenderer* p = pool.Get(); p && wreck) {
        const auto* under = wreck->GetComponentInChildren<engine::SpriteRenderer>();
        if (under && under->IsActiveAndEnabled()) {
            p->SetSortingLayerId(under->SortingLayerId());
            p->SetSortingLayerName(under->SortingLayerName());
            p->SetSortingOrder(under->SortingOrder() - 1);
        }
    }
    // Places everything at once instead of leaving the template's pose until the next LateUpdate;
    // the beam and pool are still transparent here, as the intro starts at 0.
    Step();
}

// Prepares one pooled glint for a flight. Its start point, sideways swing and phase follow from
// the index alone, so a given glint repeats the same path shape in each line with the same
// settings.
void WreckSalvageLineView::Schedule(int i, float launch, float flight) {
    if (i < 0 || i >= static_cast<int>(_glints.size())) return;
    Glint& g = _glints[static_cast<std::size_t>(i)];
    const float d = Effects::IndexHash(i, 78.233f, 12543.123f);
    const float h = Effects::IndexHash(i, 12.9898f, 43758.547f);
    // Steps of 137.5 degrees, the golden angle, scatter successive glints around the wreck without
    // visible spokes. The square root evens out their density over the area.
    const float angle = static_cast<float>(i) * 137.5f * Pi / 180.0f;
    const float radius = std::sqrt(h * 0.8f + 0.2f) * wreckSpread;
    g.from = {std::cos(angle) * radius, wreckHeight, std::sin(angle) * radius};
    g.side = (d * 0.4f + 0.6f) * (i % 2 == 1 ? -1.0f : 1.0f);
    g.phase = d * 6.28f;
    g.launch = launch;
    g.flight = flight;
    g.active = false;
    g.falling = false;
}

// Records the first verdict and sets up the matching outro; LateUpdate later destroys the object.
void WreckSalvageLineView::Finish(bool looted) {
    if (IsDestroyed() || _ended) return;
    _ended = true;
    _looted = looted;
    _end = engine::Time::ScaledTime();
    const int streams = std::max(streamCount, 0);
    if (looted) {
        // With the defaults the last burst glint starts 0.22 s after the verdict and flies for 0.6
        // s, landing at 0.82 s, within the 0.9 s loot outro.
        for (int i = 0; i < std::max(burstCount, 0); ++i)
            Schedule(streams + i, _end + 0.02f * static_cast<float>(i), 0.4f + 0.1f * static_cast<float>(i % 3));
        for (int i = 0; i < streams && i < static_cast<int>(_glints.size()); ++i) {
            Glint& g = _glints[static_cast<std::size_t>(i)];
            // Stream glints still waiting are withdrawn, while those in the air fly on to the
            // ship.
            if (g.launch > _end) g.launch = -1.0f;
        }
        return;
    }
    // On a cancel, visible glints get a small upward kick and fall from where they are; the others
    // lose their launch time so that none appears during the fade.
    for (Glint& g : _glints) {
        const engine::Object* t = g.t.Get();
        if (t && t->ActiveSelf()) {
            g.falling = true;
            g.fallPos = t->Position();
            g.fallVel = {0.0f, 1.2f, 0.0f};
            g.fallStart = _end;
        } else {
            g.launch = -1.0f;
        }
    }
}

void WreckSalvageLineView::Kill() {
    if (!IsDestroyed()) engine::Destroy(&GetObject());
}

bool WreckSalvageLineView::Alive(const engine::Ref<engine::Object>& o) const {
    const engine::Object* p = o.Get();
    return p && p->ActiveInHierarchy();
}

// Keeps the last position of a wreck or ship that is gone or inactive, so the line can go on
// drawing to it.
void WreckSalvageLineView::Track() {
    if (Alive(_wreck)) _wreckPos = _wreck.Get()->Position();
    if (Alive(_ship)) _shipPos = _ship.Get()->Position();
}

void WreckSalvageLineView::LateUpdate() {
    if (!_begun) return;
    const float now = engine::Time::ScaledTime();
    if (_ended) {
        if (now - _end > (_looted ? lootOutro : cancelOutro)) {
            Kill();
            return;
        }
    } else if (now - _start > _duration + verdictTimeout ||
               (_endWhenTargetGone && (!Alive(_wreck) || !Alive(_ship)))) {
        // Ends through Finish instead of Kill, so that a timed-out or orphaned line still fades
        // out. Step runs in the same frame and already sees the cancelled state.
        Finish(false);
    }
    Step();
}

void WreckSalvageLineView::Step() {
    const float now = engine::Time::ScaledTime();
    const engine::Quaternion facing = Effects::FacingRotation(_cam);
    Track();
    const float outro = _looted ? lootOutro : cancelOutro;
    // Progress freezes at the verdict, so the outro fades from the look the line had at that
    // moment.
    const float progress = Clamp01(((_ended ? _end : now) - _start) / _duration);
    // Runs from 0 to 1 over the outro; an outro of zero length counts as finished, which avoids a
    // division by zero.
    const float outK = _ended ? (outro > 0.0f ? Clamp01((now - _end) / outro) : 1.0f) : 0.0f;
    const float intro = Clamp01((now - _start) * 4.0f);
    const Vector3 a{_wreckPos.x, wreckHeight, _wreckPos.z};
    const Vector3 b = _shipPos + Vector3{0.0f, shipHeight, 0.0f};

    if (engine::LineRenderer* line = beam.Get()) {
        for (int k = 0; k < BeamPoints; ++k) {
            const float f = static_cast<float>(k) / static_cast<float>(BeamPoints - 1);
            // The sine is 0 at both ends and 1 in the middle, so a positive beamSag lifts the
            // middle while the ends stay on wreck and ship.
            _beamPts[static_cast<std::size_t>(k)] = a + (b - a) * f + Vector3{0.0f, std::sin(Pi * f) * beamSag, 0.0f};
        }
        line->SetPositions(_beamPts);
        // The width grows with the square of progress: 0.08 at the start, 0.135 halfway and 0.3 at
        // the end by default. The ripple also grows, up to 15 percent either way.
        float width = (1.0f + 0.15f * progress * std::sin(14.0f * now)) *
                      (beamWidth.x + progress * progress * (beamWidth.y - beamWidth.x));
        float alpha = (0.35f + 0.65f * progress) * intro;
        // Loot makes the beam jump to 1.6 times its width and 1.8 times its alpha, then drop to
        // nothing; halfway through the outro the factors are 1.2 and 0.7.
        if (_ended && _looted) {
            const float e = 1.0f - outK;
            width *= 1.6f * (1.0f - outK * outK);
            alpha *= e * (1.0f + 0.8f * e);
        } else if (_ended) {
            width *= 1.0f - outK;
            alpha *= 1.0f - outK;
        }
        line->SetWidthMultiplier(width);
        const engine::Color c = Effects::WithAlpha(_beamColor, _beamColor.a * alpha);
        line->Style().startColor = c;
        line->Style().endColor = c;
    }

    if (engine::SpriteRenderer* p = pool.Get()) {
        engine::Object& o = p->GetObject();
        o.SetPosition({_wreckPos.x, -0.03f, _wreckPos.z});
        o.SetRotation(engine::Quaternion::AngleAxis(90.0f, Vector3::Right()));
        float scale = (0.6f + 0.55f * progress) * _poolScale;
        if (_ended && _looted) scale *= 1.0f + 0.4f * outK;
        o.SetLocalScale({scale, scale, 1.0f});
        float alpha = (0.3f + 0.7f * progress) * _poolColor.a * intro;
        if (_ended) alpha *= 1.0f - outK;
        p->SetColor(Effects::WithAlpha(_poolColor, alpha));
    }

    const float dx = b.x - a.x, dz = b.z - a.z;
    // The horizontal direction across the flight path. The fixed default stands in when wreck and
    // ship are within 0.01 of each other, where normalising would divide by almost zero.
    Vector3 side{1.0f, 0.0f, 0.0f};
    if (dx * dx + dz * dz > 0.0001f) {
        const float l = std::sqrt(dx * dx + dz * dz);
        side = {dz / l, 0.0f, -dx / l};
    }
    const int streams = std::max(streamCount, 0);
    for (std::size_t i = 0; i < _glints.size(); ++i) {
        // This test reads plain fields first, so idle glints cost no reference look-ups.
        Glint& g = _glints[i];
        // Unlaunched and hidden: nothing to do.
        if (!g.falling && !g.active && (g.launch < 0.0f || g.launch > now)) continue;
        engine::Object* t = g.t.Get();
        engine::SpriteRenderer* sr = g.sr.Get();
        if (!t || !sr) continue;
        float size = 0.0f, alpha = 0.0f;
        if (g.falling) {
            const float s = now - g.fallStart;
            const float k = Clamp01(1.0f - (cancelOutro > 0.0f ? s / cancelOutro : 1.0f));
            // Simple ballistics: with a kick of 1.2 the glint rises for about 0.13 s and is back
            // at its starting height after 0.27 s. It is hidden when it nears the water or its
            // fade runs out.
            const Vector3 pos = g.fallPos + g.fallVel * s - Vector3{0.0f, 4.5f * s * s, 0.0f};
            if (k <= 0.0f || pos.y < 0.05f) {
                t->SetActive(false);
                g.active = false;
                g.falling = false;
                continue;
            }
            t->SetPosition(pos);
            size = glintSize * 0.8f;
            alpha = 0.6f * k;
        } else if (g.launch < 0.0f || g.launch > now) {
            if (t->ActiveSelf()) t->SetActive(false);
            g.active = false;
            continue;
        } else {
            const float d = (now - g.launch) / std::max(g.flight, 0.05f);
            // A landed glint is freed and restarts the ship's flash, weaker for the stream than
            // for the burst. If several land in one frame, the last index decides the strength.
            if (d >= 1.0f) {
                t->SetActive(false);
                g.active = false;
                g.launch = -1.0f;
                _flashAt = now;
                _flashPower = static_cast<int>(i) < streams ? 0.55f : 1.0f;
                continue;
            }
            // Eases the flight in: at half the time the glint has covered s = 0.325 of the curve
            // parameter, and it speeds up towards the ship.
            const float s = d * d * (1.6f - 0.6f * d);
            const Vector3 p0{a.x + g.from.x, a.y, a.z + g.from.z};
            const Vector3 p2 = b;
            // The middle control point of a quadratic curve. The curve itself rises by half of
            // arcHeight above the straight line at s = 0.5.
            const Vector3 p1 = (p0 + p2) * 0.5f + Vector3{0.0f, arcHeight, 0.0f};
            const float u = 1.0f - s;
            // The sideways swing shrinks with 1 - d, so the glint ends exactly at the ship's
            // point.
            t->SetPosition(p0 * (u * u) + p1 * (2.0f * s * u) + p2 * (s * s) +
                           side * ((1.0f - d) * g.side * std::sin(9.0f * d + g.phase) * swirl));
            size = glintSize * std::min(d / 0.15f, 1.0f) * (1.0f + 0.25f * std::sin(25.0f * now + g.phase));
            alpha = d > 0.85f ? (1.0f - d) / 0.15f : 1.0f;
        }
        // Switched on after its position is set, so it doesn't show up where its last flight
        // ended.
        if (!t->ActiveSelf()) t->SetActive(true);
        g.active = true;
        t->SetRotation(facing);
        t->SetLocalScale({size, size, size});
        sr->SetColor(Effects::WithAlpha(_glintColor, Clamp01(alpha) * _glintColor.a));
    }

    // Handled after the glints, so a landing shows its flash in the same frame. The flash grows
    // from 0.8 to 2.2 times its strength factor while fading over 0.25 s.
    if (engine::SpriteRenderer* f = shipFlash.Get()) {
        engine::Object& o = f->GetObject();
        const float x = now - _flashAt;
        const bool shown = x < 0.25f;
        if (o.ActiveSelf() != shown) o.SetActive(shown);
        if (shown) {
            const float k = Clamp01(4.0f * x);
            o.SetPosition(b);
            o.SetRotation(facing);
            const float scale = (0.8f + 1.4f * k) * (_flashPower + 0.6f);
            o.SetLocalScale({scale, scale, scale});
            f->SetColor(Effects::WithAlpha(_flashColor, (1.0f - k) * _flashColor.a * _flashPower));
        }
    }
}

// --- the facade ---

void WreckChannelVfx::Begin(engine::Object* wreck, engine::Object* ship, float durationSec) {
    // Stopping comes before the checks, so an old line goes away even when no new one can be
    // drawn.
    Stop();
    const auto settings = WreckVfxSettings::Instance();
    if (!wreck || !settings || !settings->salvageLinePrefab) return;
    _line = WreckSalvageLineView::Spawn(*settings->salvageLinePrefab, wreck, ship, durationSec, false);
}

void WreckChannelVfx::Stop() {
    if (WreckSalvageLineView* line = _line.Get()) line->Kill();
    _line = nullptr;
}

// Forgetting the line before its outro means that a following Begin can't cut that outro short
// through Stop.
void WreckChannelVfx::End(bool looted) {
    WreckSalvageLineView* line = _line.Get();
    _line = nullptr;
    if (line) line->Finish(looted);
}

void WreckChannelVfx::BeginRemote(std::int32_t looterId, engine::Object* wreck, engine::Object* ship,
                                  float durationSec) {
    StopRemote(looterId);
    const auto settings = WreckVfxSettings::Instance();
    if (!wreck || !ship || !settings || !settings->salvageLinePrefab) return;
    // Stored only when the spawn succeeds. A line that later ends by itself leaves its entry
    // behind, and the reference then reads as null.
    if (WreckSalvageLineView* line =
            WreckSalvageLineView::Spawn(*settings->salvageLinePrefab, wreck, ship, durationSec, true))
        _remote[looterId] = line;
}

void WreckChannelVfx::StopRemote(std::int32_t looterId) {
    const auto it = _remote.find(looterId);
    if (it == _remote.end()) return;
    // The pointer is read before the erase, which invalidates the iterator.
    WreckSalvageLineView* line = it->second.Get();
    _remote.erase(it);
    if (line) line->Kill();
}

void WreckChannelVfx::EndRemote(std::int32_t looterId, bool looted) {
    const auto it = _remote.find(looterId);
    if (it == _remote.end()) return;
    WreckSalvageLineView* line = it->second.Get();
    _remote.erase(it);
    if (line) line->Finish(looted);
}

WreckSalvageLineView* WreckChannelVfx::OwnLine() {
    return _line.Get();
}

WreckSalvageLineView* WreckChannelVfx::RemoteLine(std::int32_t looterId) {
    const auto it = _remote.find(looterId);
    return it == _remote.end() ? nullptr : it->second.Get();
}

// Lines already given a verdict through End or EndRemote are no longer held here, so they play out
// their outro.
void WreckChannelVfx::ResetForTests() {
    Stop();
    for (auto& [id, line] : _remote)
        if (WreckSalvageLineView* l = line.Get()) l->Kill();
    _remote.clear();
}

}  // namespace QELT::VFX::Wreck
