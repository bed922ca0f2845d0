#pragma once
// The rune shrine's manager: a click on the shrine opens the runes window, which closes
// again when the own ship leaves the station's range.
#include <memory>
#include <string_view>

#include "engine/Resources.h"
#include "maps/stations/HavenStationInteraction.h"

namespace QELT::Maps {

class RuneShrineInteractionManager : public HavenStationInteractionOf<Interaction::RuneShrine> {
public:
    std::string_view TypeName() const override { return "RuneShrineInteractionManager"; }

    // The window's template (scene data), handed to the window at wake when set.
    std::shared_ptr<const engine::Template> runesMenuPrefab;

    bool IsWindowOpen() const override;
    void OpenWindow() override;
    void CloseWindow() override;
    std::string_view TooFarKey() const override { return "rune_shrine_too_far"; }

    void Awake() override;
};

}  // namespace QELT::Maps
