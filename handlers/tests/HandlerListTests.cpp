// The one registration list: every family's handlers reach the sink, no type
// twice, and a client built from it serves each of them.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "net/tests/NetTestSupport.h"
#include "handlers/HandlerList.h"

namespace {

using QELT::Network::PacketType;
namespace Handlers = QELT::Network::Handlers;

TEST(HandlerList, EveryFamilyOnceAndNoTypeTwice) {
    Handlers::NetworkHandlerContext context;
    std::set<PacketType> types;
    int handed = 0;
    Handlers::RegisterAllHandlers(context, [&](PacketType type, std::unique_ptr<QELT::Network::IPacketHandler> h) {
        ASSERT_NE(h, nullptr);
        ++handed;
        EXPECT_TRUE(types.insert(type).second) << QELT::Network::PacketTypeLabel(type);
    });
    // One of each family.
    for (PacketType type : {PacketType::AccountInfoResponse, PacketType::WalletUpdate, PacketType::TrajectoryUpdate,
                            PacketType::HitEvent, PacketType::IslandBattleStateResponse}) {
        EXPECT_TRUE(types.contains(type)) << QELT::Network::PacketTypeLabel(type);
    }
    EXPECT_EQ(handed, static_cast<int>(types.size()));
}

using HandlerListClientTest = nettest::NetClientTest;

TEST_F(HandlerListClientTest, TheClientsTableHoldsTheListAndItsOwnHandlers) {
    Handlers::NetworkHandlerContext context;
    std::set<PacketType> listed;
    Handlers::RegisterAllHandlers(
        context, [&](PacketType type, std::unique_ptr<QELT::Network::IPacketHandler>) { listed.insert(type); });
    for (PacketType type : listed) EXPECT_TRUE(client->HasHandler(type)) << QELT::Network::PacketTypeLabel(type);
    // The client's own: the hello, login, registration, password reset and logout replies.
    EXPECT_EQ(client->HandlerCount(), listed.size() + 8u);
}

}  // namespace
