#pragma once
// The settings window's template (its frame, the seven tabs with their rows,
// the account tab's panel) and the key row it makes one of per bindable
// action, all made in code.
namespace QELT::Content {

void RegisterSettingsTemplates();

}  // namespace QELT::Content
