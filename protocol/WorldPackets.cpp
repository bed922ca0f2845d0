/*
 * Converts world records to and from their wire bodies and maps enum values to printable names.
 * Each Serialize has a Deserialize that reads the same fields in the same order and widths.
 * Nothing in a body marks which field comes next, so a change to one side must be made to the
 * other, or later fields are read from the wrong bytes. The handlers in WorldHandlers.cpp call
 * Deserialize on a fresh record; the values they get are what was read, with no range checks made
 * here.
 */
#include "protocol/WorldPackets.h"

#include <algorithm>

namespace QELT::Network::Packets {

// A value that matches no case leaves the switch and gives nullptr: 2 gives "Scaled", 3 gives
// nullptr. Callers must check the result before using it as a string. The other EnumName overloads
// work the same way.
const char* EnumName(NpcDamageGateMode value)
{
    switch (value) {
    case NpcDamageGateMode::None: return "None";
    case NpcDamageGateMode::Shield: return "Shield";
    case NpcDamageGateMode::Scaled: return "Scaled";
    }
    return nullptr;
}

// None is a named member, so a response without a denial yields the text "None" and not nullptr.
const char* EnumName(EdgeTransitionDenyReason value)
{
    switch (value) {
    case EdgeTransitionDenyReason::None: return "None";
    case EdgeTransitionDenyReason::InCombat: return "InCombat";
    case EdgeTransitionDenyReason::RateLimited: return "RateLimited";
    }
    return nullptr;
}

// RateLimited is 3 here but 2 in EdgeTransitionDenyReason, so a raw code must be converted to the
// right enum before its name is looked up.
const char* EnumName(GatePreAuthReasonCode value)
{
    switch (value) {
    case GatePreAuthReasonCode::None: return "None";
    case GatePreAuthReasonCode::LevelTooLow: return "LevelTooLow";
    case GatePreAuthReasonCode::TooFar: return "TooFar";
    case GatePreAuthReasonCode::RateLimited: return "RateLimited";
    case GatePreAuthReasonCode::Unavailable: return "Unavailable";
    case GatePreAuthReasonCode::ZoneClosed: return "ZoneClosed";
    case GatePreAuthReasonCode::InCombat: return "InCombat";
    }
    return nullptr;
}

// Departing is 4 here but 2 in NearestPortChannelPhase, so the two enums must not be cast into
// each other.
const char* EnumName(NearestPortState value)
{
    switch (value) {
    case NearestPortState::Started: return "Started";
    case NearestPortState::Cancelled: return "Cancelled";
    case NearestPortState::Completed: return "Completed";
    case NearestPortState::Rejected: return "Rejected";
    case NearestPortState::Departing: return "Departing";
    }
    return nullptr;
}

// The numbers have gaps: 1 and 5 belong to no member and give nullptr, while 7 gives
// "Interrupted".
const char* EnumName(NearestPortReason value)
{
    switch (value) {
    case NearestPortReason::None: return "None";
    case NearestPortReason::Dead: return "Dead";
    case NearestPortReason::InIslandBattle: return "InIslandBattle";
    case NearestPortReason::AlreadyInPort: return "AlreadyInPort";
    case NearestPortReason::NoPortAvailable: return "NoPortAvailable";
    case NearestPortReason::Interrupted: return "Interrupted";
    }
    return nullptr;
}

const char* EnumName(NearestPortChannelPhase value)
{
    switch (value) {
    case NearestPortChannelPhase::None: return "None";
    case NearestPortChannelPhase::Channeling: return "Channeling";
    case NearestPortChannelPhase::Departing: return "Departing";
    }
    return nullptr;
}

// Value 2 is "Opened" here, where the otherwise equal WreckLootState has "Completed".
const char* EnumName(TreasureOpenState value)
{
    switch (value) {
    case TreasureOpenState::Started: return "Started";
    case TreasureOpenState::Cancelled: return "Cancelled";
    case TreasureOpenState::Opened: return "Opened";
    case TreasureOpenState::Rejected: return "Rejected";
    }
    return nullptr;
}

// Values 0 to 6 carry the same names as in WreckLootRejectReason. Busy, 7, exists only here, so
// the same number gives nullptr for a wreck.
const char* EnumName(TreasureOpenRejectReason value)
{
    switch (value) {
    case TreasureOpenRejectReason::None: return "None";
    case TreasureOpenRejectReason::Gone: return "Gone";
    case TreasureOpenRejectReason::TooFar: return "TooFar";
    case TreasureOpenRejectReason::Moving: return "Moving";
    case TreasureOpenRejectReason::Ineligible: return "Ineligible";
    case TreasureOpenRejectReason::Throttled: return "Throttled";
    case TreasureOpenRejectReason::Interrupted: return "Interrupted";
    case TreasureOpenRejectReason::Busy: return "Busy";
    }
    return nullptr;
}

const char* EnumName(WreckLootState value)
{
    switch (value) {
    case WreckLootState::Started: return "Started";
    case WreckLootState::Cancelled: return "Cancelled";
    case WreckLootState::Completed: return "Completed";
    case WreckLootState::Rejected: return "Rejected";
    }
    return nullptr;
}

const char* EnumName(WreckLootRejectReason value)
{
    switch (value) {
    case WreckLootRejectReason::None: return "None";
    case WreckLootRejectReason::Gone: return "Gone";
    case WreckLootRejectReason::TooFar: return "TooFar";
    case WreckLootRejectReason::Moving: return "Moving";
    case WreckLootRejectReason::Ineligible: return "Ineligible";
    case WreckLootRejectReason::Throttled: return "Throttled";
    case WreckLootRejectReason::Interrupted: return "Interrupted";
    }
    return nullptr;
}

// Ended and Looted are separate outcomes, so code that waits for the end of a salvage has to
// handle both.
const char* EnumName(WreckChannelVisualState value)
{
    switch (value) {
    case WreckChannelVisualState::Started: return "Started";
    case WreckChannelVisualState::Ended: return "Ended";
    case WreckChannelVisualState::Looted: return "Looted";
    }
    return nullptr;
}

// The two strings give the body a variable length, so the fields after DisplayName have no fixed
// offset and can only be reached by reading everything before them.
void EntityEnterAOI::Serialize(ByteWriter& writer) const
{
    writer.WriteI32(EntityId);
    writer.WriteVector2(Position);
    writer.WriteVector2(Destination);
    writer.WriteF32(Speed);
    writer.WriteI32(DesignId);
    writer.WriteU64(Timestamp);
    writer.WriteF32(BaseSpeed);
    writer.WriteI32(BoostRemainingMs);
    writer.WriteI32(CurrentHp);
    writer.WriteI32(MaxHp);
    // Strings are written even when empty, because the reader expects one at this place in every
    // body.
    writer.WriteString(DisplayName);
    writer.WriteU8(FactionId);
    writer.WriteString(GuildTag);
    writer.WriteBool(Attackable);
    writer.WriteU8(IbSide);
    writer.WriteU8(RequiredAttackers);
    // The enum has an 8-bit underlying type, so a member above 255 could not be added without
    // widening the field on both sides.
    WriteEnum8(writer, GateMode);
    writer.WriteU8(ActiveAttackers);
    writer.WriteI32(ProjectileDesignId);
    writer.WriteI32(SpeedDesignId);
    writer.WriteI32(IbSpawnBuffRemainingMs);
    writer.WriteBool(RuneCarrier);
    writer.WriteBool(ViaGate);
    writer.WriteI32(PortChannelRemainingMs);
    writer.WriteI32(TeleportDesignId);
    writer.WriteBool(ViaCloak);
    writer.WriteI32(FrostRemainingMs);
    writer.WriteI32(SlowResistRemainingMs);
    writer.WriteI32(CounterRemainingMs);
    writer.WriteI32(CounterPercent);
    writer.WriteI32(CloakEpoch);
    writer.WriteU8(RankTier);
    writer.WriteU8(Bandera);
}

// Each read is its own statement, which fixes the order. Passing the reads as arguments of a
// single function call would leave their order unspecified and could mix up the fields. Every
// member is overwritten, so a reused record keeps nothing from the previous message.
void EntityEnterAOI::Deserialize(ByteReader& reader)
{
    EntityId = reader.ReadI32();
    Position = reader.ReadVector2();
    Destination = reader.ReadVector2();
    Speed = reader.ReadF32();
    DesignId = reader.ReadI32();
    Timestamp = reader.ReadU64();
    BaseSpeed = reader.ReadF32();
    BoostRemainingMs = reader.ReadI32();
    CurrentHp = reader.ReadI32();
    MaxHp = reader.ReadI32();
    DisplayName = reader.ReadString();
    FactionId = reader.ReadU8();
    GuildTag = reader.ReadString();
    Attackable = reader.ReadBool();
    IbSide = reader.ReadU8();
    RequiredAttackers = reader.ReadU8();
    // The enum type is named explicitly because it cannot be deduced from the reader argument.
    GateMode = ReadEnum8<NpcDamageGateMode>(reader);
    ActiveAttackers = reader.ReadU8();
    ProjectileDesignId = reader.ReadI32();
    SpeedDesignId = reader.ReadI32();
    IbSpawnBuffRemainingMs = reader.ReadI32();
    RuneCarrier = reader.ReadBool();
    ViaGate = reader.ReadBool();
    PortChannelRemainingMs = reader.ReadI32();
    TeleportDesignId = reader.ReadI32();
    ViaCloak = reader.ReadBool();
    FrostRemainingMs = reader.ReadI32();
    SlowResistRemainingMs = reader.ReadI32();
    CounterRemainingMs = reader.ReadI32();
    CounterPercent = reader.ReadI32();
    CloakEpoch = reader.ReadI32();
    RankTier = reader.ReadU8();
    Bandera = reader.ReadU8();
}

// Both flags are always sent. They are neighbours of the same type, so swapping them on one side
// would still decode without error but turn a gate departure into a cloak one.
void EntityLeaveAOI::Serialize(ByteWriter& writer) const
{
    writer.WriteI32(EntityId);
    writer.WriteBool(ViaGate);
    writer.WriteBool(ViaCloak);
}

void EntityLeaveAOI::Deserialize(ByteReader& reader)
{
    EntityId = reader.ReadI32();
    ViaGate = reader.ReadBool();
    ViaCloak = reader.ReadBool();
}

// Timestamp and AckCommandMs are both 64-bit and adjacent. If only one side swapped them, the
// length would still match, but the segment start and the acknowledged command time would trade
// places.
void TrajectoryUpdate::Serialize(ByteWriter& writer) const
{
    writer.WriteI32(PlayerId);
    writer.WriteVector2(CurrentPos);
    writer.WriteVector2(EndPos);
    writer.WriteF32(NewSpeed);
    writer.WriteU64(Timestamp);
    writer.WriteU64(AckCommandMs);
}

void TrajectoryUpdate::Deserialize(ByteReader& reader)
{
    PlayerId = reader.ReadI32();
    CurrentPos = reader.ReadVector2();
    EndPos = reader.ReadVector2();
    NewSpeed = reader.ReadF32();
    Timestamp = reader.ReadU64();
    AckCommandMs = reader.ReadU64();
}

// The body carries no ship id; it starts directly with the segment's start point.
void MoveCommand::Serialize(ByteWriter& writer) const
{
    writer.WriteVector2(StartPos);
    writer.WriteVector2(EndPos);
    writer.WriteF32(Speed);
    writer.WriteU64(Timestamp);
}

void MoveCommand::Deserialize(ByteReader& reader)
{
    StartPos = reader.ReadVector2();
    EndPos = reader.ReadVector2();
    Speed = reader.ReadF32();
    Timestamp = reader.ReadU64();
}

void EntityNameUpdate::Serialize(ByteWriter& writer) const
{
    writer.WriteI32(EntityId);
    writer.WriteString(DisplayName);
}

void EntityNameUpdate::Deserialize(ByteReader& reader)
{
    EntityId = reader.ReadI32();
    DisplayName = reader.ReadString();
}

void BulkNpcClear::Serialize(ByteWriter& writer) const
{
    // The count width must equal the one used when reading. AoiResyncRequest uses a one-byte count
    // instead, so the two list formats are not interchangeable.
    WriteI32List(writer, CountWidth::I32, EntityIds);
}

void BulkNpcClear::Deserialize(ByteReader& reader)
{
    // The list is replaced, not extended, so ids from an earlier message do not remain in a reused
    // record.
    EntityIds = ReadI32List(reader, CountWidth::I32);
}

void AoiViewPreference::Serialize(ByteWriter& writer) const
{
    writer.WriteBool(HideBattleParticipants);
}

void AoiViewPreference::Deserialize(ByteReader& reader)
{
    HideBattleParticipants = reader.ReadBool();
}

void DayNightCycleInfo::Serialize(ByteWriter& writer) const
{
    // Cycle first, then its day part. With a cycle of 1200000 and a day of 800000, reading them
    // the other way round would give a day longer than the whole cycle, and nothing here would
    // notice.
    writer.WriteI64(CycleMs);
    writer.WriteI64(DayMs);
}

void DayNightCycleInfo::Deserialize(ByteReader& reader)
{
    CycleMs = reader.ReadI64();
    DayMs = reader.ReadI64();
}

// The body is the same as that of GatePreAuthRequest, so only the packet type tells an edge
// request from a gate request.
void EdgePreAuthRequest::Serialize(ByteWriter& writer) const
{
    writer.WriteI32(ToMapId);
}

void EdgePreAuthRequest::Deserialize(ByteReader& reader)
{
    ToMapId = reader.ReadI32();
}

// The map id is sent for a refusal too, so the receiver can match the answer to the map it asked
// about.
void EdgePreAuthResponse::Serialize(ByteWriter& writer) const
{
    writer.WriteBool(Granted);
    writer.WriteI32(ToMapId);
}

void EdgePreAuthResponse::Deserialize(ByteReader& reader)
{
    Granted = reader.ReadBool();
    ToMapId = reader.ReadI32();
}

// Has the same layout as MapChangeRequest: a map id followed by two floats.
void EdgeTransitionRequest::Serialize(ByteWriter& writer) const
{
    writer.WriteI32(NewMapId);
    writer.WriteF32(EntryX);
    writer.WriteF32(EntryY);
}

void EdgeTransitionRequest::Deserialize(ByteReader& reader)
{
    NewMapId = reader.ReadI32();
    EntryX = reader.ReadF32();
    EntryY = reader.ReadF32();
}

// The first four fields match MapChangeResponse, which ends there. DenyReason and RetryAfterMs
// follow on success as well, since the reader takes them without looking at Success.
void EdgeTransitionResponse::Serialize(ByteWriter& writer) const
{
    writer.WriteBool(Success);
    writer.WriteI32(NewMapId);
    writer.WriteF32(EntryX);
    writer.WriteF32(EntryY);
    WriteEnum8(writer, DenyReason);
    writer.WriteI32(RetryAfterMs);
}

void EdgeTransitionResponse::Deserialize(ByteReader& reader)
{
    Success = reader.ReadBool();
    NewMapId = reader.ReadI32();
    EntryX = reader.ReadF32();
    EntryY = reader.ReadF32();
    DenyReason = ReadEnum8<EdgeTransitionDenyReason>(reader);
    RetryAfterMs = reader.ReadI32();
}

void GatePreAuthRequest::Serialize(ByteWriter& writer) const
{
    writer.WriteI32(ToMapId);
}

void GatePreAuthRequest::Deserialize(ByteReader& reader)
{
    ToMapId = reader.ReadI32();
}

// RequiredLevel and CombatLeftMs are written for every reason code, also where they have no
// meaning. Leaving them out for some codes would make the reader take bytes that are not there.
void GatePreAuthResponse::Serialize(ByteWriter& writer) const
{
    writer.WriteBool(Granted);
    writer.WriteI32(ToMapId);
    WriteEnum8(writer, ReasonCode);
    writer.WriteI32(RequiredLevel);
    writer.WriteI32(CombatLeftMs);
}

void GatePreAuthResponse::Deserialize(ByteReader& reader)
{
    Granted = reader.ReadBool();
    ToMapId = reader.ReadI32();
    // The code is read before the two numbers it gives meaning to, but it does not decide whether
    // they are read.
    ReasonCode = ReadEnum8<GatePreAuthReasonCode>(reader);
    RequiredLevel = reader.ReadI32();
    CombatLeftMs = reader.ReadI32();
}

void MapChangeRequest::Serialize(ByteWriter& writer) const
{
    writer.WriteI32(NewMapId);
    writer.WriteF32(EntryX);
    writer.WriteF32(EntryY);
}

void MapChangeRequest::Deserialize(ByteReader& reader)
{
    NewMapId = reader.ReadI32();
    EntryX = reader.ReadF32();
    EntryY = reader.ReadF32();
}

// Success does not shorten the body: a failed travel still carries the map id and entry point.
void MapChangeResponse::Serialize(ByteWriter& writer) const
{
    writer.WriteBool(Success);
    writer.WriteI32(NewMapId);
    writer.WriteF32(EntryX);
    writer.WriteF32(EntryY);
}

void MapChangeResponse::Deserialize(ByteReader& reader)
{
    Success = reader.ReadBool();
    NewMapId = reader.ReadI32();
    EntryX = reader.ReadF32();
    EntryY = reader.ReadF32();
}

void NearestPortTeleportRequest::Serialize(ByteWriter& writer) const
{
    writer.WriteBool(Cancel);
}

void NearestPortTeleportRequest::Deserialize(ByteReader& reader)
{
    Cancel = reader.ReadBool();
}

// EndsAtMs takes 64 bits, unlike the 32-bit RemainingMs of NearestPortChannelState, so the two
// cannot share a reading routine. State and Reason are adjacent enum bytes and must keep this
// order.
void NearestPortTeleportUpdate::Serialize(ByteWriter& writer) const
{
    WriteEnum8(writer, State);
    WriteEnum8(writer, Reason);
    writer.WriteI64(EndsAtMs);
    writer.WriteI32(TargetMapId);
    writer.WriteF32(EntryX);
    writer.WriteF32(EntryY);
}

void NearestPortTeleportUpdate::Deserialize(ByteReader& reader)
{
    State = ReadEnum8<NearestPortState>(reader);
    Reason = ReadEnum8<NearestPortReason>(reader);
    EndsAtMs = reader.ReadI64();
    TargetMapId = reader.ReadI32();
    EntryX = reader.ReadF32();
    EntryY = reader.ReadF32();
}

// RemainingMs is sent in every phase, although NearestPortChannelStateHandler uses it only while
// Channeling.
void NearestPortChannelState::Serialize(ByteWriter& writer) const
{
    writer.WriteI32(PlayerId);
    WriteEnum8(writer, Phase);
    writer.WriteI32(RemainingMs);
}

void NearestPortChannelState::Deserialize(ByteReader& reader)
{
    PlayerId = reader.ReadI32();
    Phase = ReadEnum8<NearestPortChannelPhase>(reader);
    RemainingMs = reader.ReadI32();
}

void TreasureOpenRequest::Serialize(ByteWriter& writer) const
{
    writer.WriteI32(ChestId);
}

void TreasureOpenRequest::Deserialize(ByteReader& reader)
{
    ChestId = reader.ReadI32();
}

// FactionId, State and Reason are three neighbouring 8-bit values. A swap on one side would keep
// the length and go unnoticed, showing for example a faction number as a state.
void TreasureOpenUpdate::Serialize(ByteWriter& writer) const
{
    writer.WriteI32(ChestId);
    writer.WriteI32(OpenerId);
    writer.WriteU8(FactionId);
    WriteEnum8(writer, State);
    WriteEnum8(writer, Reason);
    writer.WriteI32(RemainingMs);
    // A chest without a tier is sent as NoTier, 255. The member defaults to 0, which is a
    // different value, so the sender has to set NoTier explicitly.
    writer.WriteU8(Tier);
}

void TreasureOpenUpdate::Deserialize(ByteReader& reader)
{
    ChestId = reader.ReadI32();
    OpenerId = reader.ReadI32();
    FactionId = reader.ReadU8();
    State = ReadEnum8<TreasureOpenState>(reader);
    Reason = ReadEnum8<TreasureOpenRejectReason>(reader);
    RemainingMs = reader.ReadI32();
    Tier = reader.ReadU8();
}

void WreckLootRequest::Serialize(ByteWriter& writer) const
{
    writer.WriteI32(WreckId);
}

void WreckLootRequest::Deserialize(ByteReader& reader)
{
    WreckId = reader.ReadI32();
}

// Carries a Reason but no looter id, since it reports the receiver's own salvage.
// WreckChannelVisual has it the other way round.
void WreckLootUpdate::Serialize(ByteWriter& writer) const
{
    writer.WriteI32(WreckId);
    WriteEnum8(writer, State);
    WriteEnum8(writer, Reason);
    writer.WriteI32(RemainingMs);
}

void WreckLootUpdate::Deserialize(ByteReader& reader)
{
    WreckId = reader.ReadI32();
    State = ReadEnum8<WreckLootState>(reader);
    Reason = ReadEnum8<WreckLootRejectReason>(reader);
    RemainingMs = reader.ReadI32();
}

// LooterId comes before State, so this body cannot be read as a WreckLootUpdate, although both
// start with the wreck id and end with the remaining time.
void WreckChannelVisual::Serialize(ByteWriter& writer) const
{
    writer.WriteI32(WreckId);
    writer.WriteI32(LooterId);
    WriteEnum8(writer, State);
    writer.WriteI32(RemainingMs);
}

void WreckChannelVisual::Deserialize(ByteReader& reader)
{
    WreckId = reader.ReadI32();
    LooterId = reader.ReadI32();
    State = ReadEnum8<WreckChannelVisualState>(reader);
    RemainingMs = reader.ReadI32();
}

void AoiResyncRequest::Serialize(ByteWriter& writer) const
{
    // Ids past the limit are dropped without a signal: from 20 ids, the first 16 are sent and 4
    // are not. A caller with more has to split them over several requests.
    const std::size_t count = std::min(EntityIds.size(), MaxIds);
    // The capped count is written, not the list's size, because the reader relies on it to know
    // how many ids follow. At 16 or less it fits the one-byte width.
    writer.WriteCount(CountWidth::U8, count);
    for (std::size_t i = 0; i < count; ++i) writer.WriteI32(EntityIds[i]);
}

void AoiResyncRequest::Deserialize(ByteReader& reader)
{
    // The count is a byte, so it can never ask for much; only the first
    // MaxIds entries are taken and any further ones stay unread.
    const std::size_t announced = reader.ReadU8();
    // With 20 announced, 16 ids are read and the last 4, 16 bytes, stay in the reader. A field
    // added after the list would therefore start at the wrong place for such a message.
    const std::size_t count = std::min(announced, MaxIds);
    // Clearing first keeps a reused record from adding new ids to old ones; an announced count of
    // 0 leaves the list empty.
    EntityIds.clear();
    EntityIds.reserve(count);
    for (std::size_t i = 0; i < count; ++i) EntityIds.push_back(reader.ReadI32());
}

}  // namespace QELT::Network::Packets
