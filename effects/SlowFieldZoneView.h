#pragma once
// The view on an area-zone decal: the field's backing sprite, its outline ring
// and its particle layers, tinted by whose zone it is, fading over the zone's
// life. Only what the zone manager needs so far: it keeps what it was given.
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "state/FactionCatalog.h"

namespace QELT::Effects {

class SlowFieldZoneView : public engine::Component {
public:
    static constexpr engine::Color AllyTint{0.33f, 0.78f, 1.0f, 1.0f};
    static constexpr engine::Color EnemyTint = State::FactionCatalog::NickEnemy;
    static constexpr engine::Color HealTint{0.36f, 1.0f, 0.52f, 1.0f};

    std::string_view TypeName() const override { return "SlowFieldZoneView"; }

    // The duration is at least 0.01 s; the elapsed time lies within it.
    void Initialize(float radius, float durationSec, float elapsedSec, engine::Color colour, bool heals);

    float Radius() const { return _radius; }
    float DurationSec() const { return _durationSec; }
    float ElapsedSec() const { return _elapsedSec; }
    engine::Color Colour() const { return _colour; }
    bool Heals() const { return _heals; }
    int InitializeCount() const { return _initializeCount; }

private:
    float _radius = 0.0f;
    float _durationSec = 0.0f;
    float _elapsedSec = 0.0f;
    engine::Color _colour{};
    bool _heals = false;
    int _initializeCount = 0;
};

}  // namespace QELT::Effects
