#pragma once
// One-shot sound effects by id. Headless: a play goes to the audio service
// when one is installed and is otherwise dropped; tests install a listener to
// see which sounds were asked for.
#include <cstdint>
#include <functional>

#include "engine/Math.h"

namespace QELT::Input {

enum class SfxId : std::uint16_t {
    ShotCannon = 1,
    ShotBastion = 2,
    BreathDragon = 3,
    HitHull = 5,
    HitCrit = 6,
    ExplodeShip = 7,
    SinkGurgle = 8,
    BastionCollapse = 9,
    ShieldHit = 10,
    Respawn = 12,
    IceCast = 13,
    FrostOn = 15,
    CloakIn = 16,
    CloakOut = 17,
    Repair = 18,
    RegenTick = 19,
    SpeedBoost = 20,
    SpawnBuff = 21,
    RuneOn = 27,
    AttackRejected = 34,
    PurchaseFail = 39,
    TreePoint = 40,
    DesignEquip = 41,
    WindowOpen = 42,
    WindowClose = 43,
    Tab = 45,
    Emote = 46,
    LevelUp = 50,
    RewardClaim = 51,
    WorkshopUp = 52,
    MissionDone = 53,
    BastionUpgrade = 57,
    ChatMsg = 61,
    Whisper = 62,
    GuildInvite = 63,
    BookDamage = 67,
    BookRange = 68,
    HitDragon = 70,
};

class Sfx {
public:
    using Player = std::function<void(SfxId)>;
    // A sound placed in the world; ownPlayer marks the own player's sounds.
    using PlacedPlayer = std::function<void(SfxId, const engine::Vector3& position, bool ownPlayer)>;

    Sfx() = delete;

    // Plays the sound once, not placed in the world; nothing without an audio service.
    static void Play(SfxId id);
    // Installs (or with nullptr removes) what plays the sounds.
    static void SetPlayer(Player player);
    // Plays the sound once at a world position; nothing without an audio service.
    static void PlayAt(SfxId id, const engine::Vector3& position, bool ownPlayer);
    static void SetPlacedPlayer(PlacedPlayer player);
    // Whether the bank holds at least one clip for the id (no bank: false).
    static bool HasClips(SfxId id);
};

}  // namespace QELT::Input
