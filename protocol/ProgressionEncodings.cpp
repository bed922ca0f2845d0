/*
 * Turns stat breakdowns and timed effects into bytes and back, and gives their enumeration values
 * printable names. The list functions put a count in front and leave the rows to the shared
 * record-list helpers, while each entry's Serialize and Deserialize fix the layout of one row.
 * Both directions must handle the same fields in the same order, since nothing on the wire marks
 * where a field begins.
 */
#include "protocol/ProgressionEncodings.h"

namespace QELT::Network::Packets {

const char* EnumName(StatKind value)
{
    switch (value) {
    case StatKind::Hp: return "Hp";
    case StatKind::Speed: return "Speed";
    case StatKind::Damage: return "Damage";
    case StatKind::Range: return "Range";
    case StatKind::Reload: return "Reload";
    case StatKind::CritChance: return "CritChance";
    case StatKind::CritMultiplier: return "CritMultiplier";
    case StatKind::DamagePve: return "DamagePve";
    }
    // Reached when the number matches no member, which a cast from a raw byte can produce, so
    // callers must test for null before using the result as text.
    return nullptr;
}

const char* EnumName(StatSource value)
{
    switch (value) {
    case StatSource::Base: return "Base";
    case StatSource::Skill: return "Skill";
    case StatSource::ShopHp: return "ShopHp";
    case StatSource::AuctionHp: return "AuctionHp";
    case StatSource::BookDamage: return "BookDamage";
    case StatSource::BookRange: return "BookRange";
    case StatSource::Workshop: return "Workshop";
    case StatSource::RuneCrit: return "RuneCrit";
    case StatSource::AdminSpeed: return "AdminSpeed";
    case StatSource::AdminDamage: return "AdminDamage";
    case StatSource::IslandOwner: return "IslandOwner";
    case StatSource::RuneHunter: return "RuneHunter";
    }
    return nullptr;
}

const char* EnumName(StatOp value)
{
    switch (value) {
    case StatOp::Add: return "Add";
    case StatOp::Mul: return "Mul";
    case StatOp::Info: return "Info";
    }
    return nullptr;
}

const char* EnumName(TimedEffectKind value)
{
    switch (value) {
    case TimedEffectKind::SpeedBoost: return "SpeedBoost";
    case TimedEffectKind::Slowed: return "Slowed";
    case TimedEffectKind::SlowResist: return "SlowResist";
    case TimedEffectKind::IbSpawnBuff: return "IbSpawnBuff";
    case TimedEffectKind::InvisibilityDebuff: return "InvisibilityDebuff";
    case TimedEffectKind::Counterattack: return "Counterattack";
    case TimedEffectKind::HullDamaged: return "HullDamaged";
    }
    // Members start at 1, so a kind of 0 ends up here, as does 8 or above.
    return nullptr;
}

const std::vector<StatBreakdownEntry> StatBreakdown::Empty{};
const std::vector<TimedEffectEntry> TimedEffects::Empty{};

void StatBreakdownEntry::Serialize(ByteWriter& writer) const
{
    WriteEnum8(writer, Stat);
    WriteEnum8(writer, Source);
    writer.WriteU8(Tier);
    WriteEnum8(writer, Op);
    // Four single bytes and this float make 8 bytes, which has to stay equal to WireSize.
    writer.WriteF32(Value);
}

void StatBreakdownEntry::Deserialize(ByteReader& reader)
{
    Stat = ReadEnum8<StatKind>(reader);
    Source = ReadEnum8<StatSource>(reader);
    Tier = reader.ReadU8();
    Op = ReadEnum8<StatOp>(reader);
    Value = reader.ReadF32();
}

void TimedEffectEntry::Serialize(ByteWriter& writer) const
{
    WriteEnum8(writer, Kind);
    writer.WriteI32(RemainingMs);
    writer.WriteF32(Magnitude);
}

void TimedEffectEntry::Deserialize(ByteReader& reader)
{
    // Fields are assigned one at a time, so a read that throws at Magnitude leaves the new Kind
    // and RemainingMs in the entry.
    Kind = ReadEnum8<TimedEffectKind>(reader);
    RemainingMs = reader.ReadI32();
    Magnitude = reader.ReadF32();
}

void StatBreakdown::Write(ByteWriter& writer, const std::vector<StatBreakdownEntry>& entries)
{
    // Three entries take 2 + 3 * 8 = 26 bytes.
    WriteRecordList(writer, CountWidth::U16, entries);
}

std::vector<StatBreakdownEntry> StatBreakdown::Read(ByteReader& reader)
{
    return ReadRecordList<StatBreakdownEntry>(reader, CountWidth::U16, StatBreakdownEntry::WireSize);
}

void TimedEffects::Write(ByteWriter& writer, const std::vector<TimedEffectEntry>& entries)
{
    WriteRecordList(writer, CountWidth::U8, entries);
}

std::vector<TimedEffectEntry> TimedEffects::Read(ByteReader& reader)
{
    // The count width must match Write: a two-byte count here would swallow the first row's Kind.
    return ReadRecordList<TimedEffectEntry>(reader, CountWidth::U8, TimedEffectEntry::WireSize);
}

}  // namespace QELT::Network::Packets
