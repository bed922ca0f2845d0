#pragma once
// The emote bubble over a ship: one per ship, a newer bubble replacing the
// one shown. The bubble is an instance of the emote table's template, a child
// of the ship named "EmoteBubble", holding the emote's picture.
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"

namespace QELT::Effects {

// The picture a bubble shows.
class EmoteBubble : public engine::Component {
public:
    std::string_view TypeName() const override { return "EmoteBubble"; }
    std::string picture;
};

class EmotePopup {
public:
    static constexpr std::string_view BubbleName = "EmoteBubble";

    EmotePopup() = delete;

    // Nothing when any of the three is missing; otherwise removes the ship's
    // current bubble and shows a new one with the picture.
    static void Show(const engine::Template* bubbleTemplate, engine::Object* ship, const std::string* picture);
    // The bubble the ship shows, or nullptr.
    static EmoteBubble* Current(const engine::Object& ship);
};

}  // namespace QELT::Effects
