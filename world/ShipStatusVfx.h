#pragma once
// The status effects that ride on a ship, switched by ShipSkillEffects: frost
// (with optional flakes), slow resist, the damage-buff pillar whose height
// follows the total buff, and the repair burst whose pluses grow with the
// power level. (The heal aura lives with the effect base.)
#include <cstdint>
#include <string_view>

#include "engine/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "world/ShipAttachedVfx.h"

namespace QELT::World {

class ShipFrostVfx : public ShipAttachedVfx {
public:
    static constexpr std::string_view DecorChild = "Flakes";

    std::string_view TypeName() const override { return "ShipFrostVfx"; }

    // Shows or hides the optional flakes of the playing frost.
    void SetDecor(bool on);

protected:
    bool AnchorOnWater() const override { return true; }
    void OnInstanceCreated() override { _searched = false; }

private:
    engine::Ref<engine::Object> _flakes;
    // The instance's children were searched for the flakes at this version of
    // them: while it holds, a search would find what that one found (a new
    // instance is searched anew).
    bool _searched = false;
    std::uint32_t _searchedVersion = 0;
};

class ShipResistVfx : public ShipAttachedVfx {
public:
    std::string_view TypeName() const override { return "ShipResistVfx"; }
};

class ShipDamageBuffPillar : public ShipAttachedVfx {
public:
    static constexpr float ReferencePercent = 100.0f;
    static constexpr float Rise = 2.5f;
    static constexpr float Scale = 100.0f;

    std::string_view TypeName() const override { return "ShipDamageBuffPillar"; }

    static float K(float percent);
    // K(max(total, 0)) / K(100): 1 at 100 %, about 0.3876 at 0 %.
    static float HeightFor(float totalPercent);
    void SetTotalPercent(float totalPercent);
    float Height() const { return _height; }

protected:
    bool AnchorOnWater() const override { return true; }
    engine::Vector3 ExtraScale() const override { return {1.0f, _height, 1.0f}; }

private:
    float _height = 1.0f;
};

class ShipRepairBurst : public ShipAttachedVfx {
public:
    static constexpr std::string_view PlusChild = "Plus";

    std::string_view TypeName() const override { return "ShipRepairBurst"; }

    int basePluses = 6;
    int plusesPerLevel = 3;

    int PlusesFor(int powerLevel) const;
    // Plays the burst with its pluses set for the power level.
    void Play(int powerLevel);
    using ShipAttachedVfx::Play;

protected:
    bool AnchorOnWater() const override { return true; }

private:
    engine::Ref<engine::ParticleSystem> _plus;
};

}  // namespace QELT::World
