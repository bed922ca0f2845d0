#include "input/Sfx.h"

#include <utility>

namespace QELT::Input {
namespace {

Sfx::Player& Slot() {
    static Sfx::Player player;
    return player;
}

Sfx::WorldPlayer& WorldSlot() {
    static Sfx::WorldPlayer player;
    return player;
}

}  // namespace

void Sfx::PlayAt(SfxId id, engine::Vector3 position, bool isLocal) {
    if (WorldSlot()) WorldSlot()(id, position, isLocal);
}

void Sfx::SetWorldPlayer(WorldPlayer player) {
    WorldSlot() = std::move(player);
}

void Sfx::Play(SfxId id) {
    if (Slot()) Slot()(id);
}

void Sfx::SetPlayer(Player player) {
    Slot() = std::move(player);
}

}  // namespace QELT::Input
