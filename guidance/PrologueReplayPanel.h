#pragma once
// The in-world panel that offers the replay of the first battle.
#include <string_view>

#include "engine/Component.h"

namespace QELT::Guidance {

class PrologueReplayPanel : public engine::Component {
public:
    static constexpr std::string_view ResourcePath = "UI/PrologueReplayPanel";

    std::string_view TypeName() const override { return "PrologueReplayPanel"; }

    // Creates the panel once from its resource; logs an error and creates nothing when it is missing.
    static void EnsureExists();
    static PrologueReplayPanel* Instance();
};

}  // namespace QELT::Guidance
