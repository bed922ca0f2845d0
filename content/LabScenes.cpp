// The developer lab scenes, each registered by name on the lab stage
// (content/LabStage.h) with its one driving component and its authoring data.
#include "content/BastionLabTemplates.h"
#include "content/LabStage.h"
#include "engine/Scene.h"

namespace QELT::Content {

void RegisterLabScenes() {
    RegisterBastionAndSkillLabScenes();
}

}  // namespace QELT::Content
