#pragma once
// The salvage lines drawn between ships and the wrecks they salvage: one per
// other looter, and the own ship's beam. Static; the line template comes from the effect
// settings, and without it no line is drawn.
#include <cstdint>
#include <memory>

#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"

namespace QELT::Effects {

class WreckChannelVfx {
public:
    WreckChannelVfx() = delete;

    struct Line {
        engine::Ref<engine::Object> view;
        engine::Ref<engine::Object> wreck;
        engine::Ref<engine::Object> looter;
        float durationS = 0.0f;
    };

    static void SetLineTemplate(std::shared_ptr<const engine::Template> lineTemplate);

    // Replaces the looter's running line by a new one between the two
    // transforms; nothing when a transform or the template is missing.
    static void BeginRemote(std::int32_t looterId, engine::Object* wreck, engine::Object* looterShip, float durationS);
    // Finishes the looter's line (looted: the successful finish) and forgets
    // it; nothing when none runs.
    static void EndRemote(std::int32_t looterId, bool looted);

    // The own ship's salvage beam: Begin stops a running one and draws a new
    // line from the wreck to the ship for that long (nothing without template
    // or wreck); End finishes it as looted or not; Stop removes it at once.
    static void Begin(engine::Object* wreck, engine::Object* ship, float seconds);
    static void End(bool looted);
    static void Stop();
    static const Line* OwnLine();

    // The looter's running line, or nullptr.
    static const Line* RunningLine(std::int32_t looterId);
    static int LootedFinishes();
    static int PlainFinishes();
    static void ResetForTests();
};

}  // namespace QELT::Effects
