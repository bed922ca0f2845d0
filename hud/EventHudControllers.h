#pragma once
// The HUDs of the two battle events. Only what the event stores call so far:
// each is made once, from its template, when its event concerns the player
// in the world; destroying one empties its store.
#include <cstdint>
#include <string_view>

#include "engine/Component.h"

namespace QELT::Hud {

class BountyRaidHudController : public engine::Component {
public:
    static constexpr std::string_view TemplatePath = "UI/BountyRaidHud";

    std::string_view TypeName() const override { return "BountyRaidHudController"; }
    void OnDestroy() override;

    // The live HUD, or nullptr.
    static BountyRaidHudController* Instance();
    // Makes the HUD once; logs an error and makes nothing when the template is missing.
    static void EnsureExists();

    // The raid's board: none yet, so closing it does nothing and it never has one.
    static void CloseBoard() {}
    static bool HasBoard(std::int64_t /*serverNowMs*/) { return false; }
};

class GrandBattleHudController : public engine::Component {
public:
    static constexpr std::string_view TemplatePath = "UI/GrandBattleHud";

    std::string_view TypeName() const override { return "GrandBattleHudController"; }
    void OnDestroy() override;

    static GrandBattleHudController* Instance();
    static void EnsureExists();
};

}  // namespace QELT::Hud
