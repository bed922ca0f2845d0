#pragma once
// The bank's manager: a click on the bank opens the bank window, which closes
// again when the own ship leaves the station's range.
#include <memory>
#include <string_view>

#include "engine/Resources.h"
#include "maps/stations/HavenStationInteraction.h"

namespace QELT::Maps {

class BankInteractionManager : public HavenStationInteractionOf<Interaction::BankStation> {
public:
    std::string_view TypeName() const override { return "BankInteractionManager"; }

    // The window's template (scene data), handed to the window at wake when set.
    std::shared_ptr<const engine::Template> bankMenuPrefab;

    bool IsWindowOpen() const override;
    void OpenWindow() override;
    void CloseWindow() override;
    std::string_view TooFarKey() const override { return "bank_too_far"; }

    void Awake() override;
};

}  // namespace QELT::Maps
