#pragma once
// The island-battle HUD. Only what the match store calls so far: it is made
// once, from its template, when an island battle concerns the player.
#include <string_view>

#include "engine/Component.h"

namespace QELT::Hud {

class IslandBattleHudController : public engine::Component {
public:
    static constexpr std::string_view TemplatePath = "UI/IslandBattleHud";

    std::string_view TypeName() const override { return "IslandBattleHudController"; }

    // The live HUD, or nullptr.
    static IslandBattleHudController* Instance();
    // Makes the HUD once; nothing when it exists; logs an error and makes
    // nothing when the template is missing.
    static void EnsureExists();
};

}  // namespace QELT::Hud
