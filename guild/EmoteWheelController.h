#pragma once
// The emote wheel of the gameplay HUD.
#include <string_view>

#include "engine/Component.h"

namespace QELT::Guild {

class EmoteWheelController : public engine::Component {
public:
    static constexpr std::string_view ResourcePath = "UI/EmoteWheel";

    std::string_view TypeName() const override { return "EmoteWheelController"; }

    // Creates the wheel once from its resource; logs an error and creates nothing when it is missing.
    static void EnsureExists();
    static EmoteWheelController* Instance();
};

}  // namespace QELT::Guild
