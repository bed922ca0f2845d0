#pragma once
// The upgrade platform's manager: a click on the platform opens the level-up
// bonus menu for the scene's ship designs, which closes again when the own
// ship leaves the platform's range.
#include <memory>
#include <string_view>

#include "maps/stations/HavenStationInteraction.h"

namespace QELT::World {
class ShipDesignDatabase;
}

namespace QELT::Maps {

class PlatformInteractionManager : public HavenStationInteractionOf<Interaction::UpgradePlatform> {
public:
    std::string_view TypeName() const override { return "PlatformInteractionManager"; }

    // The ship designs the menu shows (scene data).
    std::shared_ptr<const World::ShipDesignDatabase> shipDesigns;

    bool IsWindowOpen() const override;
    void OpenWindow() override;
    void CloseWindow() override;
    std::string_view TooFarKey() const override { return "platform_too_far"; }
};

}  // namespace QELT::Maps
