// Book commands in flight over a logged-in client: which answer acknowledges
// the pending choice and what the HUD shows meanwhile.
#include <gtest/gtest.h>

#include "net/tests/NetTestSupport.h"
#include "state/BookClientState.h"
#include "state/LocalPlayerCache.h"

namespace {

using QELT::Network::PacketType;
using QELT::Network::Packets::BookStance;
using QELT::State::BookClientState;

class BookClientStateTest : public nettest::NetClientTest {
protected:
    void SetUp() override {
        nettest::NetClientTest::SetUp();
        BookClientState::Reset();
        QELT::State::LocalPlayerCache::Reset();
    }
    void TearDown() override {
        BookClientState::Reset();
        nettest::NetClientTest::TearDown();
    }
};

TEST_F(BookClientStateTest, AnAnswerForAnEarlierChoiceDoesNotAcknowledgeTheLaterOne) {
    LoginReady();
    BookClientState::SendSelectBook(42, BookStance::Damage);
    BookClientState::SendSelectBook(42, BookStance::Range);
    EXPECT_EQ(BookClientState::InFlight(), 2);
    EXPECT_EQ(BookClientState::DisplayedBook(), BookStance::Range);

    EXPECT_EQ(BookClientState::ApplyChanged(BookStance::Damage), BookStance::None);
    EXPECT_EQ(BookClientState::InFlight(), 1);
    EXPECT_EQ(QELT::State::LocalPlayerCache::ActiveBook(), 1);
    EXPECT_EQ(BookClientState::DisplayedBook(), BookStance::Range);  // still waiting for the second

    // No second answer within 3 s: the server's book is shown again.
    Frames(200);
    EXPECT_EQ(BookClientState::DisplayedBook(), BookStance::Damage);
    EXPECT_EQ(BookClientState::InFlight(), 0);
    EXPECT_TRUE(log.Contains("[BookClientState] No reply to 1 book command(s) in 3s — showing server state"));

    BookClientState::SendSelectBook(42, BookStance::Range);
    EXPECT_EQ(BookClientState::ApplyChanged(BookStance::Range), BookStance::Range);

    Frames(3);
    int commands = 0;
    for (const auto& r : server->received)
        commands += r.type == static_cast<std::uint16_t>(PacketType::BookStanceCommand);
    EXPECT_EQ(commands, 3);
}

}  // namespace
