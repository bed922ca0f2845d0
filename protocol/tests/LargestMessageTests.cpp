// The transport's largest message against the largest message the records
// can make: the own-ship record is the largest whose every list has a count
// ceiling of the wire itself (u8 and u16 counts), so with every list full and
// both texts at the string limit it bounds what a server sends.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/transport/ByteWriter.h"
#include "engine/transport/Transport.h"
#include "net/PacketFraming.h"
#include "net/crypto/SecureEnvelope.h"
#include "protocol/SessionPackets.h"

namespace QELT::Network::Packets {
namespace {

TEST(LargestMessage, TheFullOwnShipRecordSealedFitsTheTransportBound) {
    PlayerShipDataResponse d;
    const std::string longest(engine::transport::MaxStringBytes, 'x');
    d.PlayerName = longest;
    d.GuildTag = longest;
    d.PendingTiers.assign(255, 1);
    d.EmoteWheel.assign(255, 1);
    for (auto* list :
         {&d.OwnedDesigns, &d.OwnedSpeedDesigns, &d.OwnedProjectileDesigns, &d.OwnedTeleportDesigns, &d.OwnedEmotes})
        list->assign(65535, 7);
    d.Breakdown.assign(65535, StatBreakdownEntry{});

    ByteWriter writer;
    PacketFraming::WriteType(writer, PacketType::PlayerShipDataResponse);
    d.Serialize(writer);
    const std::size_t sealed = writer.Size() + Crypto::SecureEnvelope::Overhead;
    std::printf("largest own-ship message: %zu bytes sealed (transport bound %zu)\n", sealed,
                engine::transport::kDefaultMaxMessageBytes);
    EXPECT_LE(sealed, engine::transport::kDefaultMaxMessageBytes);
    // The bound is not far above it either: larger messages are not the protocol's.
    EXPECT_GT(sealed, engine::transport::kDefaultMaxMessageBytes / 2);
}

}  // namespace
}  // namespace QELT::Network::Packets
