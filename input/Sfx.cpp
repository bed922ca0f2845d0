#include "input/Sfx.h"

#include <utility>

namespace QELT::Input {
namespace {

Sfx::Player& Slot() {
    static Sfx::Player player;
    return player;
}

}  // namespace

void Sfx::Play(SfxId id) {
    if (Slot()) Slot()(id);
}

void Sfx::SetPlayer(Player player) {
    Slot() = std::move(player);
}

}  // namespace QELT::Input
