#pragma once
// The skill-tree station's manager: a click on it opens the skill-tree window, which closes
// again when the own ship leaves the station's range.
#include <memory>
#include <string_view>

#include "engine/Resources.h"
#include "maps/stations/HavenStationInteraction.h"

namespace QELT::Maps {

class SkillTreeInteractionManager : public HavenStationInteractionOf<Interaction::SkillTreeStation> {
public:
    std::string_view TypeName() const override { return "SkillTreeInteractionManager"; }

    // The window's template (scene data), handed to the window at wake when set.
    std::shared_ptr<const engine::Template> skillTreeMenuPrefab;

    bool IsWindowOpen() const override;
    void OpenWindow() override;
    void CloseWindow() override;
    std::string_view TooFarKey() const override { return "skill_tree_too_far"; }

    void Awake() override;
};

}  // namespace QELT::Maps
