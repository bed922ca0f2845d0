/*
 * Writes and reads a hit's body as nine untagged values, so both methods must keep the same order
 * and types, which are also those of Fields.
 */
#include "protocol/CombatPackets.h"

namespace QELT::Network::Packets {

void HitEvent::Serialize(ByteWriter& writer) const {
    writer.WriteI32(AttackerId);
    writer.WriteI32(TargetId);
    writer.WriteI32(Damage);
    writer.WriteI32(TargetCurrentHP);
    writer.WriteI32(TargetMaxHP);
    writer.WriteU32(Timestamp);
    writer.WriteBool(IsCrit);
    writer.WriteI32(ActiveAttackers);
    writer.WriteI32(RequiredAttackers);
}

void HitEvent::Deserialize(ByteReader& reader) {
    // Filling a local first means an exception from any read leaves this record unchanged; the
    // copy happens only after the ninth value.
    HitEvent read;
    read.AttackerId = reader.ReadI32();
    read.TargetId = reader.ReadI32();
    read.Damage = reader.ReadI32();
    read.TargetCurrentHP = reader.ReadI32();
    read.TargetMaxHP = reader.ReadI32();
    read.Timestamp = reader.ReadU32();
    read.IsCrit = reader.ReadBool();
    read.ActiveAttackers = reader.ReadI32();
    read.RequiredAttackers = reader.ReadI32();
    *this = read;
}

}  // namespace QELT::Network::Packets
