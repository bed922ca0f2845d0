#include "guidance/PrologueReplayPanel.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"

namespace QELT::Guidance {

namespace {
engine::Ref<PrologueReplayPanel>& Slot() {
    static engine::Ref<PrologueReplayPanel> panel;
    return panel;
}
}  // namespace

PrologueReplayPanel* PrologueReplayPanel::Instance() { return Slot().Get(); }

void PrologueReplayPanel::EnsureExists() {
    if (Slot()) return;
    auto source = engine::Resources::LoadTemplate(ResourcePath);
    if (!source) {
        engine::Log::Error("[PrologueReplayPanel] Missing resource UI/PrologueReplayPanel — no replay panel");
        return;
    }
    engine::Object* made = engine::Instantiate(*source);
    if (!made) return;
    PrologueReplayPanel* panel = made->GetComponent<PrologueReplayPanel>();
    if (!panel) panel = made->AddComponent<PrologueReplayPanel>();
    Slot() = panel;
}

}  // namespace QELT::Guidance
