#pragma once
// The prototype bastions of the bastion lab: the vortex with its eight
// materials and caption.
#include <string_view>

namespace QELT::Content {

inline constexpr std::string_view BastionVortexTemplatePath = "Labs/BastionVortex";

// Registers each of them that is not registered yet.
void RegisterBastionLabTemplates();

}  // namespace QELT::Content
