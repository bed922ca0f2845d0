#pragma once
// Cosmetic messages: the four design changes a ship shows (model, speed
// trail, projectile, teleport channel), the emotes and the cosmetic purchase.
// Each record writes and reads its body in wire order; the packet type is
// passed by the sender. Enumerated fields travel as plain bytes.
#include <cstdint>
#include <vector>

#include "protocol/RecordIo.h"

namespace QELT::Network {

// The slot of a cosmetic purchase (one byte on the wire).
enum class CosmeticSlot : std::uint8_t {
    Ship = 0,
    Speed = 1,
    Projectile = 2,
    Teleport = 3,
    Emote = 4,
};

}  // namespace QELT::Network

namespace QELT::Network::Packets {

inline constexpr EnumNames<CosmeticSlot, 5> CosmeticSlotNames{{{
    {CosmeticSlot::Ship, "Ship"},
    {CosmeticSlot::Speed, "Speed"},
    {CosmeticSlot::Projectile, "Projectile"},
    {CosmeticSlot::Teleport, "Teleport"},
    {CosmeticSlot::Emote, "Emote"},
}}};
inline const char* EnumName(CosmeticSlot value) {
    return CosmeticSlotNames.Find(value);
}

enum class CosmeticBuyKind : std::uint8_t {
    Single = 0,  // one design or emote, by its id
    Bundle = 1,  // a bundle of the cosmetic catalog, by the bundle's id
};
inline constexpr EnumNames<CosmeticBuyKind, 2> CosmeticBuyKindNames{{{
    {CosmeticBuyKind::Single, "Single"},
    {CosmeticBuyKind::Bundle, "Bundle"},
}}};
inline const char* EnumName(CosmeticBuyKind value) {
    return CosmeticBuyKindNames.Find(value);
}

enum class CosmeticBuyResult : std::uint8_t {
    Ok = 0,
    Insufficient = 1,
    AlreadyOwned = 2,
    Invalid = 3,
};
inline constexpr EnumNames<CosmeticBuyResult, 4> CosmeticBuyResultNames{{{
    {CosmeticBuyResult::Ok, "Ok"},
    {CosmeticBuyResult::Insufficient, "Insufficient"},
    {CosmeticBuyResult::AlreadyOwned, "AlreadyOwned"},
    {CosmeticBuyResult::Invalid, "Invalid"},
}}};
inline const char* EnumName(CosmeticBuyResult value) {
    return CosmeticBuyResultNames.Find(value);
}

// The most emote ids a slot list carries (its count is one byte).
inline constexpr std::size_t MaxEmoteSlots = 255;

// 48, 156, 160, 202, client to server: choose the own ship's model, speed-trail,
// projectile or teleport design. NewDesignId i32.
struct ChangeDesignRequest {
    std::int32_t NewDesignId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(NewDesignId);
    }
    QELT_RECORD_IO
    bool operator==(const ChangeDesignRequest&) const = default;
};
using ChangeSpeedDesignRequest = ChangeDesignRequest;
using ChangeProjectileDesignRequest = ChangeDesignRequest;
using ChangeTeleportDesignRequest = ChangeDesignRequest;

// 49, server to client: a ship's model design changed. PlayerId i32, NewDesignId i32.
struct DesignChangedEvent {
    std::int32_t PlayerId = 0;
    std::int32_t NewDesignId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(PlayerId);
        io.I32(NewDesignId);
    }
    QELT_RECORD_IO
    bool operator==(const DesignChangedEvent&) const = default;
};

// 157, 161, 203, server to client: a ship's speed-trail, projectile or
// teleport design now in force. PlayerId i32, DesignId i32, Accepted bool
// (false: the server refused the requested change and DesignId stays).
struct CosmeticDesignChangedEvent {
    std::int32_t PlayerId = 0;
    std::int32_t DesignId = 0;
    bool Accepted = false;

    template <class Io>
    void Fields(Io& io) {
        io.I32(PlayerId);
        io.I32(DesignId);
        io.Bool(Accepted);
    }
    QELT_RECORD_IO
    bool operator==(const CosmeticDesignChangedEvent&) const = default;
};
using SpeedDesignChangedEvent = CosmeticDesignChangedEvent;
using ProjectileDesignChangedEvent = CosmeticDesignChangedEvent;
using TeleportDesignChangedEvent = CosmeticDesignChangedEvent;

// 232, client to server: save the own emote wheel. Slots: u8 count then that
// many i32 emote ids (the client sends five, 0 for an empty slot).
struct EmoteWheelSetRequest {
    std::vector<std::int32_t> Slots;

    template <class Io>
    void Fields(Io& io) {
        io.List(CountWidth::U8, Slots);
    }
    QELT_RECORD_IO
    bool operator==(const EmoteWheelSetRequest&) const = default;
};

// 233, server to client: the wheel now in force. Accepted bool (false: the
// wheel just sent was refused and Slots is the one that stays), Slots as in 232.
struct EmoteWheelChanged {
    bool Accepted = false;
    std::vector<std::int32_t> Slots;

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Accepted);
        io.List(CountWidth::U8, Slots);
    }
    QELT_RECORD_IO
    bool operator==(const EmoteWheelChanged&) const = default;
};

// 234, client to server: play an emote over the own ship. EmoteId i32.
struct EmotePlayRequest {
    std::int32_t EmoteId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(EmoteId);
    }
    QELT_RECORD_IO
    bool operator==(const EmotePlayRequest&) const = default;
};

// 235, server to client: a ship plays an emote. PlayerId i32, EmoteId i32.
struct EmotePlayed {
    std::int32_t PlayerId = 0;
    std::int32_t EmoteId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(PlayerId);
        io.I32(EmoteId);
    }
    QELT_RECORD_IO
    bool operator==(const EmotePlayed&) const = default;
};

// 246, client to server: buy a cosmetic. Slot u8 (CosmeticSlot), Kind u8
// (CosmeticBuyKind), Id i32 (the design or emote id for Single, the bundle's
// id for Bundle).
struct CosmeticBuyRequest {
    std::uint8_t Slot = 0;
    std::uint8_t Kind = 0;
    std::int32_t Id = 0;

    template <class Io>
    void Fields(Io& io) {
        io.U8(Slot);
        io.U8(Kind);
        io.I32(Id);
    }
    QELT_RECORD_IO
    bool operator==(const CosmeticBuyRequest&) const = default;
};

// 247, server to client: the answer to 246. Slot u8 (of the purchase), Result u8 (CosmeticBuyResult).
struct CosmeticBuyResponse {
    std::uint8_t Slot = 0;
    std::uint8_t Result = 0;

    template <class Io>
    void Fields(Io& io) {
        io.U8(Slot);
        io.U8(Result);
    }
    QELT_RECORD_IO
    bool operator==(const CosmeticBuyResponse&) const = default;
};

}  // namespace QELT::Network::Packets
