/*
 * Checks which account and progression messages get a handler, and that ship data and action
 * results end up in the right stores. The first fixture calls a handler directly on a record body,
 * either written out byte by byte or made by the record's own Serialize, and then reads
 * ResultDialog, LocalPlayerCache and the session signals. The second sends the same records from a
 * server to a logged-in client and runs until their effect shows. ResultDialog and
 * LocalPlayerCache are static and outlive a test, so both fixtures clear them before and after
 * each one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/transport/ByteReader.h"
#include "engine/transport/ByteWriter.h"
#include "engine/transport/WireError.h"
#include "handlers/NetworkHandlerContext.h"
#include "net/SessionSignals.h"
#include "handlers/AccountHandlers.h"
#include "handlers/ProgressionHandlers.h"
#include "net/tests/NetTestSupport.h"
#include "protocol/SessionPackets.h"
#include "state/ActionResultHub.h"
#include "state/LocalPlayerCache.h"
#include "ui/Loc.h"
#include "ui/ResultDialog.h"

namespace {

using QELT::Network::PacketType;
using QELT::Network::SessionSignals;
using QELT::Network::Handlers::NetworkHandlerContext;
using QELT::State::LocalPlayerCache;
namespace Handlers = QELT::Network::Handlers;
namespace Packets = QELT::Network::Packets;
using Bytes = std::vector<std::uint8_t>;

// Bypasses packet types and the session: the handler sees the body alone. A WireError from the
// reader passes through to the caller, which the truncation test depends on.
void Feed(QELT::Network::IPacketHandler& handler, const Bytes& body) {
    engine::transport::ByteReader reader(body);
    handler.Handle(reader);
}

// Uses the same Serialize as the sender, so a test built on it proves a round trip but does not
// pin the byte layout. The hand-written bodies do that.
template <class Record>
Bytes BodyOf(const Record& record) {
    engine::transport::ByteWriter writer;
    record.Serialize(writer);
    return writer.Bytes();
}

// The signals start out detached from the context; a test that wants the ship data latch must set
// context.Signals itself.
class StateHandlersTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    NetworkHandlerContext context;
    SessionSignals signals;

    void SetUp() override {
        QELT::UI::ResultDialog::Clear();
        LocalPlayerCache::Reset();
    }
    void TearDown() override {
        QELT::UI::ResultDialog::Clear();
        LocalPlayerCache::Reset();
    }
};

TEST_F(StateHandlersTest, RegistersOneHandlerPerStoreMessage) {
    std::vector<PacketType> types;
    const auto sink = [&](PacketType type, std::unique_ptr<QELT::Network::IPacketHandler> h) {
        // ASSERT_NE returns from the lambda only, not from the test. A null handler's type is then
        // left out of the list, so the comparison below fails as well.
        ASSERT_NE(h, nullptr);
        types.push_back(type);
    };
    Handlers::RegisterAccountHandlers(context, sink);
    Handlers::RegisterProgressionHandlers(context, sink);
    // The vector keeps order and duplicates, so this fails on a missing, extra, repeated or
    // reordered registration, and swapping the two calls above breaks it.
    EXPECT_EQ(types, (std::vector<PacketType>{PacketType::PlayerShipDataResponse, PacketType::AccountInfoResponse,
                                              PacketType::NicknameChangeResponse, PacketType::PasswordChangeResponse,
                                              PacketType::ActionResult, PacketType::AdminCheatState,
                                              PacketType::PlayerProgressionUpdate, PacketType::WalletUpdate,
                                              PacketType::EntitlementSnapshot, PacketType::MissionState}));
}

TEST_F(StateHandlersTest, ActionResultBytesReachTheResultDialog) {
    // Request 128 (u16 LE), Ok false, LocKey "x.y" (u16 length + 1, then the bytes).
    Handlers::ActionResultHandler handler;
    Feed(handler, {0x80, 0x00, 0x00, 0x04, 0x00, 'x', '.', 'y'});
    ASSERT_EQ(QELT::UI::ResultDialog::Queue().size(), 1u);
    EXPECT_EQ(QELT::UI::ResultDialog::Queue().front(), QELT::UI::Loc::L("x.y"));

    // Ok true without a consumer: nothing more.
    Feed(handler, {0x80, 0x00, 0x01, 0x00, 0x00});
    EXPECT_EQ(QELT::UI::ResultDialog::Queue().size(), 1u);
}

TEST_F(StateHandlersTest, ATruncatedRecordThrowsBeforeAnythingChanges) {
    Handlers::ActionResultHandler handler;
    // The length field 9 promises 8 bytes of text but only one follows, so the read fails before
    // the dialog gets an entry.
    EXPECT_THROW(Feed(handler, {0x80, 0x00, 0x00, 0x09, 0x00, 'x'}), engine::transport::WireError);
    EXPECT_TRUE(QELT::UI::ResultDialog::Queue().empty());

    Handlers::PlayerShipDataResponseHandler ship(context);
    context.Signals = &signals;
    Packets::PlayerShipDataResponse data;
    data.Level = 9;
    Bytes body = BodyOf(data);
    // Most of the record still decodes, including a Level of 9 if it was written earlier. A
    // handler that stored fields while reading would show up in the checks for an empty latch and
    // Level 0.
    body.resize(body.size() - 3);
    EXPECT_THROW(Feed(ship, body), engine::transport::WireError);
    EXPECT_FALSE(signals.ShipData.has_value());
    EXPECT_EQ(LocalPlayerCache::Level(), 0);
}

TEST_F(StateHandlersTest, ShipDataBeforeTheSceneHasAShipFeedsTheLatchAndTheCache) {
    context.Signals = &signals;
    Handlers::PlayerShipDataResponseHandler handler(context);
    Packets::PlayerShipDataResponse data;
    data.MaxHP = 900;
    data.CurrentHP = 450;
    data.Level = 12;
    data.DefaultSpeed = 5.5f;
    data.MapId = 3;
    data.PlayerName = "Ala";
    data.Breakdown = {{Packets::StatKind::Speed, Packets::StatSource::Workshop, 1, Packets::StatOp::Mul, 1.1f}};
    int updates = 0;
    const auto token = LocalPlayerCache::OnUpdated.Subscribe([&] { ++updates; });

    Feed(handler, BodyOf(data));
    // Must come before the first ASSERT: an early return would leave the static event holding a
    // lambda that refers to the dead local counter.
    LocalPlayerCache::OnUpdated.Unsubscribe(token);

    ASSERT_TRUE(signals.ShipData.has_value());
    EXPECT_EQ(*signals.ShipData, data);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(LocalPlayerCache::Level(), 12);
    EXPECT_EQ(LocalPlayerCache::PlayerName(), "Ala");
    EXPECT_EQ(LocalPlayerCache::Breakdown(), data.Breakdown);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                             "[PlayerShipDataResponseHandler] MaxHP=900, CurrentHP=450, Level=12, DefaultSpeed=5.5, "
                             "MapId=3"));

    // Without latches (no client) the cache is still fed.
    NetworkHandlerContext bare;
    Handlers::PlayerShipDataResponseHandler noSignals(bare);
    data.Level = 13;
    // Level 13 differs from the 12 cached by the first feed, so a stale value cannot pass.
    Feed(noSignals, BodyOf(data));
    EXPECT_EQ(LocalPlayerCache::Level(), 13);
}

}  // namespace

namespace {

// Clears the stores only after the base fixture is up, and again before it is taken down.
class StateHandlersOverTheWire : public nettest::NetClientTest {
protected:
    void SetUp() override {
        NetClientTest::SetUp();
        QELT::UI::ResultDialog::Clear();
        LocalPlayerCache::Reset();
    }
    void TearDown() override {
        QELT::UI::ResultDialog::Clear();
        LocalPlayerCache::Reset();
        NetClientTest::TearDown();
    }
};

TEST_F(StateHandlersOverTheWire, SealedStoreMessagesReachTheirStores) {
    for (PacketType type :
         {PacketType::PlayerShipDataResponse, PacketType::AccountInfoResponse, PacketType::NicknameChangeResponse,
          PacketType::PasswordChangeResponse, PacketType::ActionResult, PacketType::AdminCheatState}) {
        // Asked before login, so the handlers are already in place when the first sealed message
        // can arrive.
        EXPECT_TRUE(client->HasHandler(type)) << QELT::Network::PacketTypeLabel(type);
    }
    LoginReady();

    Packets::PlayerShipDataResponse data;
    data.Level = 21;
    data.PlayerName = "Kapitan";
    server->SendRecord(PacketType::PlayerShipDataResponse, data);
    Packets::ActionResult failed;
    failed.Request = PacketType::ClaimBonus;
    failed.LocKey = "";
    server->SendRecord(PacketType::ActionResult, failed);
    // Waits for the dialog entry only. The action result was sent second, so the checks on the
    // ship data below rely on the two records being handled in the order they were sent.
    ASSERT_TRUE(RunUntil([] { return !QELT::UI::ResultDialog::Queue().empty(); }));

    EXPECT_EQ(LocalPlayerCache::Level(), 21);
    EXPECT_EQ(LocalPlayerCache::PlayerName(), "Kapitan");
    ASSERT_TRUE(client->Signals().ShipData.has_value());
    EXPECT_EQ(client->Signals().ShipData->Level, 21);
    EXPECT_EQ(QELT::UI::ResultDialog::Queue().front(), QELT::UI::Loc::L("common.action_failed"));
}

}  // namespace
