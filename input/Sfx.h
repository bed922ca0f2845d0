#pragma once
// One-shot sound effects by id. Headless: a play goes to the audio service
// when one is installed and is otherwise dropped; tests install a listener to
// see which sounds were asked for.
#include <cstdint>
#include <functional>

#include "engine/Math.h"
#include "input/audio/SfxId.h"

namespace QELT::Input {

class Sfx {
public:
    using Player = std::function<void(Audio::SfxId)>;
    // A sound placed in the world; ownPlayer marks the own player's sounds.
    using PlacedPlayer = std::function<void(Audio::SfxId, const engine::Vector3& position, bool ownPlayer)>;

    Sfx() = delete;

    // Plays the sound once, not placed in the world; nothing without an audio service.
    static void Play(Audio::SfxId id);
    // Installs (or with nullptr removes) what plays the sounds.
    static void SetPlayer(Player player);
    // Plays the sound once at a world position; nothing without an audio service.
    static void PlayAt(Audio::SfxId id, const engine::Vector3& position, bool ownPlayer);
    static void SetPlacedPlayer(PlacedPlayer player);
    // Whether the bank holds at least one clip for the id (no bank: false).
    static bool HasClips(Audio::SfxId id);
};

}  // namespace QELT::Input
