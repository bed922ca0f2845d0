#include "guidance/TutorialAnchor.h"

namespace QELT::Guidance {

TutorialAnchor* TutorialAnchor::Ensure(engine::Object* target, std::string_view id, bool pulse) {
    if (!target || target->IsDestroyed() || id.empty()) return nullptr;
    TutorialAnchor* anchor = target->GetComponent<TutorialAnchor>();
    if (!anchor) anchor = target->AddComponent<TutorialAnchor>();
    if (!anchor) return nullptr;
    anchor->anchorId = std::string(id);
    anchor->pulse = pulse;
    return anchor;
}

}  // namespace QELT::Guidance
