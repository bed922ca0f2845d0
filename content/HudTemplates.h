#pragma once
// Templates of the HUD parts the gameplay scene makes on demand.
namespace QELT::Content {

// Registers each template of the family that is absent.
void RegisterHudTemplates();

}  // namespace QELT::Content
