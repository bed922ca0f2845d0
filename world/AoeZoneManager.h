#pragma once
// The gameplay scene's area zones.
#include <string_view>

#include "engine/Component.h"

namespace QELT::World {

class AoeZoneManager : public engine::Component {
public:
    std::string_view TypeName() const override { return "AoeZoneManager"; }

    // Registers with the network client when it exists.
    void Awake() override;

    // Destroys every zone decal and cast burst.
    void ClearAll();

    int ClearCount() const { return _clearCount; }

private:
    int _clearCount = 0;
};

}  // namespace QELT::World
