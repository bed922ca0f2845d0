#pragma once
// The guidance's templates and data: the missions panel with its section and
// row, the tutorial guide's bubble and its script, and the resource-gain line
// with its settings.
#include <string_view>

namespace engine {
class Object;
}

namespace QELT::Content {

inline constexpr std::string_view MissionSectionTemplatePath = "UI/MissionSection";
inline constexpr std::string_view MissionItemTemplatePath = "UI/MissionItem";
inline constexpr std::string_view TutorialGuideTemplatePath = "UI/TutorialGuide";
inline constexpr std::string_view ResourceGainLineTemplatePath = "Effects/ResourceGainLine";

void RegisterGuidanceTemplates();
// The gameplay scene's tutorial guide, on its own canvas of the Tutorial layer.
void BuildTutorialGuide();

}  // namespace QELT::Content
