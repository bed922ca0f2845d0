#pragma once
// The developer lab scenes opened by hand: qelt_client --window --lab NAME
// registers the client's scenes and loads the lab of that name (content/LabStage.h),
// without a server or a network client.
#include <string_view>

namespace QELT::App {

bool IsLabScene(std::string_view name);
// Registers the scenes and asks for the lab (loaded at the end of the next frame);
// false when no lab has that name.
bool OpenLab(std::string_view name);

}  // namespace QELT::App
