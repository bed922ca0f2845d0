#pragma once
// The workshop's manager: a click on the workshop opens the workshop window, which closes
// again when the own ship leaves the station's range.
#include <memory>
#include <string_view>

#include "engine/Resources.h"
#include "maps/stations/HavenStationInteraction.h"

namespace QELT::Maps {

class WorkshopInteractionManager : public HavenStationInteractionOf<Interaction::WorkshopStation> {
public:
    std::string_view TypeName() const override { return "WorkshopInteractionManager"; }

    // The window's template (scene data), handed to the window at wake when set.
    std::shared_ptr<const engine::Template> workshopMenuPrefab;

    bool IsWindowOpen() const override;
    void OpenWindow() override;
    void CloseWindow() override;
    std::string_view TooFarKey() const override { return "workshop_too_far"; }

    void Awake() override;
};

}  // namespace QELT::Maps
