/*
 * Writes and reads the mission list as untagged fields, so position alone tells a reader what a
 * value is. MissionStatePacket puts its season fields first, then hands each entry to
 * MissionEntry, whose string lists go through the two helpers here. Serialize and Deserialize of a
 * type must change together.
 */
#include "protocol/TutorialPackets.h"

namespace QELT::Network::Packets {
namespace {

// An empty string takes its two-byte length prefix.
constexpr std::size_t MinStringSize = 2;

// The list {"a", ""} takes 7 bytes: 2 for the count, 3 for "a" and 2 for the empty string.
void WriteStringList(ByteWriter& writer, const std::vector<std::string>& values)
{
    writer.WriteCount(CountWidth::U16, values.size());
    for (const std::string& value : values) writer.WriteString(value);
}

std::vector<std::string> ReadStringList(ByteReader& reader)
{
    std::vector<std::string> values;
    reader.ReadList(CountWidth::U16, MinStringSize, values, [](ByteReader& r) { return r.ReadString(); });
    return values;
}

}  // namespace

// The fixed-size fields take 40 bytes, and the three strings and three lists at least 2 each,
// which gives the 50 of MinWireSize. A field added here changes that sum.
void MissionEntry::Serialize(ByteWriter& writer) const
{
    writer.WriteI32(MissionId);
    writer.WriteString(Title);
    writer.WriteU8(Metric);
    writer.WriteU8(Period);
    writer.WriteI64(Current);
    writer.WriteI64(Target);
    writer.WriteU8(Status);
    writer.WriteI32(RewardLevelPoints);
    writer.WriteI64(RewardSilver);
    writer.WriteU8(Stage);
    writer.WriteU8(StageCount);
    writer.WriteU8(RewardLevel);
    writer.WriteString(RewardLabelKey);
    WriteStringList(writer, RewardLabelArgs);
    writer.WriteString(HintKey);
    WriteStringList(writer, HintArgs);
    WriteStringList(writer, TitleArgs);
}

// Fields are overwritten one by one, so the entry mixes old and new values until the last read
// returns.
void MissionEntry::Deserialize(ByteReader& reader)
{
    MissionId = reader.ReadI32();
    Title = reader.ReadString();
    Metric = reader.ReadU8();
    Period = reader.ReadU8();
    Current = reader.ReadI64();
    Target = reader.ReadI64();
    Status = reader.ReadU8();
    RewardLevelPoints = reader.ReadI32();
    RewardSilver = reader.ReadI64();
    Stage = reader.ReadU8();
    StageCount = reader.ReadU8();
    RewardLevel = reader.ReadU8();
    RewardLabelKey = reader.ReadString();
    RewardLabelArgs = ReadStringList(reader);
    HintKey = reader.ReadString();
    HintArgs = ReadStringList(reader);
    TitleArgs = ReadStringList(reader);
}

void MissionStatePacket::Serialize(ByteWriter& writer) const
{
    writer.WriteU8(SeasonDay);
    writer.WriteI32(SeasonIndex);
    WriteRecordList(writer, CountWidth::I32, Missions);
}

void MissionStatePacket::Deserialize(ByteReader& reader)
{
    SeasonDay = reader.ReadU8();
    SeasonIndex = reader.ReadI32();
    // An empty list makes a 9-byte body: 1 for the day, 4 for the index, 4 for the count.
    Missions = ReadRecordList<MissionEntry>(reader, CountWidth::I32, MissionEntry::MinWireSize);
}

}  // namespace QELT::Network::Packets
