#include "input/Sfx.h"

#include <utility>

namespace QELT::Input {
namespace {

Sfx::Player& Slot() {
    static Sfx::Player player;
    return player;
}

Sfx::PlacedPlayer& PlacedSlot() {
    static Sfx::PlacedPlayer player;
    return player;
}

}  // namespace

void Sfx::Play(Audio::SfxId id) {
    if (Slot()) Slot()(id);
}

void Sfx::SetPlayer(Player player) {
    Slot() = std::move(player);
}

void Sfx::PlayAt(Audio::SfxId id, const engine::Vector3& position, bool ownPlayer) {
    if (PlacedSlot()) PlacedSlot()(id, position, ownPlayer);
}

void Sfx::SetPlacedPlayer(PlacedPlayer player) {
    PlacedSlot() = std::move(player);
}

bool Sfx::HasClips(Audio::SfxId /*id*/) {
    // The sound bank comes with the audio service; without it there are no clips.
    return false;
}

}  // namespace QELT::Input
