#include "input/Sfx.h"

#include <utility>

namespace QELT::Input {
namespace {

Sfx::Player& Slot() {
    static Sfx::Player player;
    return player;
}

Sfx::PositionalPlayer& PositionalSlot() {
    static Sfx::PositionalPlayer player;
    return player;
}

}  // namespace

void Sfx::Play(SfxId id) {
    if (Slot()) Slot()(id);
}

void Sfx::SetPlayer(Player player) {
    Slot() = std::move(player);
}

void Sfx::PlayAt(SfxId id, engine::Vector3 position, bool isLocal) {
    if (PositionalSlot()) PositionalSlot()(id, position, isLocal);
}

void Sfx::SetPositionalPlayer(PositionalPlayer player) {
    PositionalSlot() = std::move(player);
}

bool Sfx::HasClips(SfxId /*id*/) {
    // The sound bank comes with the audio service; without it there are no clips.
    return false;
}

}  // namespace QELT::Input
