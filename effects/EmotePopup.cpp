#include "effects/EmotePopup.h"

namespace QELT::Effects {

void EmotePopup::Show(const engine::Template* bubbleTemplate, engine::Object* ship, const std::string* picture) {
    if (!bubbleTemplate || !ship || !picture) return;
    if (engine::Object* old = ship->FindChild(BubbleName)) engine::Destroy(old);
    engine::Object* bubble = engine::Instantiate(*bubbleTemplate, ship);
    bubble->SetName(std::string(BubbleName));
    EmoteBubble* view = bubble->GetComponent<EmoteBubble>();
    if (!view) view = bubble->AddComponent<EmoteBubble>();
    view->picture = *picture;
}

EmoteBubble* EmotePopup::Current(const engine::Object& ship) {
    engine::Object* bubble = ship.FindChild(BubbleName);
    return bubble ? bubble->GetComponent<EmoteBubble>() : nullptr;
}

}  // namespace QELT::Effects
