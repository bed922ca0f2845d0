#pragma once
// A component that destroys its object once the game time (scaled, so a pause
// holds it) reaches goneAt: for short-lived effect objects that nothing else
// tracks.
#include <string_view>

#include "engine/SceneGraph.h"

namespace engine {

class GameTimeLifetime : public Component {
public:
    std::string_view TypeName() const override { return "GameTimeLifetime"; }
    float goneAt = 0.0f;
    void Update() override;
};

}  // namespace engine
