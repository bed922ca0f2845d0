/*
 * Encodes and decodes the bodies of the bonus claim and the progression update, each Deserialize
 * reading in exactly the order its Serialize wrote.
 */
#include "protocol/ProgressionPackets.h"

namespace QELT::Network::Packets {

void ClaimBonusPacket::Serialize(ByteWriter& writer) const
{
    writer.WriteU8(Tier);
    writer.WriteU8(StatIndex);
}

void ClaimBonusPacket::Deserialize(ByteReader& reader)
{
    Tier = reader.ReadU8();
    StatIndex = reader.ReadU8();
}

void PlayerProgressionUpdate::Serialize(ByteWriter& writer) const
{
    writer.WriteI32(LevelPoints);
    writer.WriteI32(Level);
    // The list makes the body vary in length: three tiers give 4 + 4 + 1 + 3 + 4 + 4 = 20 bytes,
    // an empty list 17.
    WriteU8List(writer, CountWidth::U8, PendingTiers);
    writer.WriteI32(OwnedSkillsMask);
    writer.WriteI32(BattlePoints);
}

void PlayerProgressionUpdate::Deserialize(ByteReader& reader)
{
    LevelPoints = reader.ReadI32();
    Level = reader.ReadI32();
    PendingTiers = ReadU8List(reader, CountWidth::U8);
    OwnedSkillsMask = reader.ReadI32();
    BattlePoints = reader.ReadI32();
}

}  // namespace QELT::Network::Packets
