#include "guidance/PrologueReplayPanel.h"

#include "ui/TemplateInstance.h"

namespace QELT::Guidance {

namespace {
engine::Ref<PrologueReplayPanel>& Slot() {
    static engine::Ref<PrologueReplayPanel> panel;
    return panel;
}
}  // namespace

PrologueReplayPanel* PrologueReplayPanel::Instance() {
    return Slot().Get();
}

void PrologueReplayPanel::EnsureExists() {
    UI::EnsureFromTemplate(Slot(), ResourcePath,
                           "[PrologueReplayPanel] Missing resource UI/PrologueReplayPanel — no replay panel");
}

}  // namespace QELT::Guidance
