#pragma once
// The prototype bastions of the bastion lab (the vortex with its eight
// materials and caption), and the bastion and skill effects lab scenes.
#include <string_view>

namespace QELT::Content {

inline constexpr std::string_view BastionVortexTemplatePath = "Labs/BastionVortex";

// Registers each of them that is not registered yet.
void RegisterBastionLabTemplates();

}  // namespace QELT::Content

namespace QELT::Content {

// Registers the developer scenes "BastionLab" and "SkillEffectsLab" (named in
// content/LabStage.h; not among the client's scenes).
void RegisterBastionAndSkillLabScenes();

}  // namespace QELT::Content
