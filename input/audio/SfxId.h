#pragma once
// The sound ids and the volume categories. The member names are stored in the
// preferences (volume keys, muted sounds) and the numbers key the sound bank's
// entries, so neither ever changes: new members get new numbers after the last.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace QELT::Audio {

enum class AudioCategory : std::int32_t {
    Master = 0,
    Music = 1,
    Ambient = 2,
    Combat = 3,
    Skills = 4,
    UI = 5,
    Notifications = 6,
};

inline constexpr int AudioCategoryCount = 7;

// The member name ("Master" ... "Notifications"); "" for a value without a member.
std::string_view EnumName(AudioCategory category);

// Every sound id with its number.
#define QELT_SFX_IDS(SFX)    \
    SFX(None, 0)             \
    SFX(ShotCannon, 1)       \
    SFX(ShotBastion, 2)      \
    SFX(BreathDragon, 3)     \
    SFX(ShotVolcano, 4)      \
    SFX(HitHull, 5)          \
    SFX(HitCrit, 6)          \
    SFX(ExplodeShip, 7)      \
    SFX(SinkGurgle, 8)       \
    SFX(BastionCollapse, 9)  \
    SFX(ShieldHit, 10)       \
    SFX(DragonRoar, 11)      \
    SFX(Respawn, 12)         \
    SFX(IceCast, 13)         \
    SFX(IceFieldLoop, 14)    \
    SFX(FrostOn, 15)         \
    SFX(CloakIn, 16)         \
    SFX(CloakOut, 17)        \
    SFX(Repair, 18)          \
    SFX(RegenTick, 19)       \
    SFX(SpeedBoost, 20)      \
    SFX(SpawnBuff, 21)       \
    SFX(GateTeleport, 22)    \
    SFX(TpChannelLoop, 23)   \
    SFX(TpFinish, 24)        \
    SFX(RuneClick, 25)       \
    SFX(SalvageLoop, 26)     \
    SFX(RuneOn, 27)          \
    SFX(SeaLoop, 28)         \
    SFX(ShipMoveLoop, 29)    \
    SFX(PortLoop, 30)        \
    SFX(NightLoop, 31)       \
    SFX(PortalLoop, 32)      \
    SFX(MapEdge, 33)         \
    SFX(AttackRejected, 34)  \
    SFX(CourseClick, 35)     \
    SFX(Coins, 36)           \
    SFX(TreasuryDeposit, 37) \
    SFX(PurchaseOk, 38)      \
    SFX(PurchaseFail, 39)    \
    SFX(TreePoint, 40)       \
    SFX(DesignEquip, 41)     \
    SFX(WindowOpen, 42)      \
    SFX(WindowClose, 43)     \
    SFX(Click, 44)           \
    SFX(Tab, 45)             \
    SFX(Emote, 46)           \
    SFX(DeathSting, 47)      \
    SFX(ChestOpen, 48)       \
    SFX(LootDone, 49)        \
    SFX(LevelUp, 50)         \
    SFX(RewardClaim, 51)     \
    SFX(WorkshopUp, 52)      \
    SFX(MissionDone, 53)     \
    SFX(TutorialStep, 54)    \
    SFX(IbStart, 55)         \
    SFX(IbCountdown, 56)     \
    SFX(BastionUpgrade, 57)  \
    SFX(Victory, 58)         \
    SFX(Defeat, 59)          \
    SFX(EventAnnounce, 60)   \
    SFX(ChatMsg, 61)         \
    SFX(Whisper, 62)         \
    SFX(GuildInvite, 63)     \
    SFX(LoginBell, 64)       \
    SFX(Disconnect, 65)      \
    SFX(VexLaugh, 66)        \
    SFX(BookDamage, 67)      \
    SFX(BookRange, 68)       \
    SFX(DragonRoarFrost, 69) \
    SFX(HitDragon, 70)

enum class SfxId : std::int32_t {
#define QELT_SFX_ENUMERATOR(name, number) name = number,
    QELT_SFX_IDS(QELT_SFX_ENUMERATOR)
#undef QELT_SFX_ENUMERATOR
};

// The number of members; they run from 0 to SfxIdCount - 1 without gaps.
inline constexpr int SfxIdCount = 71;

// The member name; "" for a value without a member.
std::string_view EnumName(SfxId id);
// The member with exactly that name (case-sensitive), "None" included; nothing otherwise.
std::optional<SfxId> ParseSfxId(std::string_view name);

}  // namespace QELT::Audio
