// The profile window over loopback (ENet) through the local server: the whole
// client as the development account equips designs and saves its emote wheel
// from its own profile, and opens the second player's profile through
// InspectPlayer; the second player, a scripted client, is refused a design and
// a wheel it does not own.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "profile/ProfileMenuController.h"
#include "protocol/CosmeticPackets.h"
#include "ui/RectButtonView.h"
#include "server/LocalServerAccounts.h"
#include "server/tests/TwoPlayerEndToEnd.h"
#include "state/EmoteClientState.h"
#include "state/LocalPlayerCache.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"

namespace {

namespace Packets = QELT::Network::Packets;
using QELT::Network::EmoteClientState;
using QELT::Network::PacketType;
using QELT::State::LocalPlayerCache;
using QELT::UI::ProfileMenuController;
using Tab = ProfileMenuController::Tab;
using Kind = ProfileMenuController::DesignKind;

class ProfileEndToEndTest : public QELT::Testing::TestSupport::TwoPlayerEndToEndTest {
protected:
    ProfileMenuController& Window() { return *ProfileMenuController::Active(); }
    QELT::Server::LocalAccount& Account(std::int32_t id) { return *server->Accounts().FindById(id); }
};

TEST_F(ProfileEndToEndTest, TheOwnProfileEquipsADesignAndSavesAWheel) {
    LogInBoth();
    ASSERT_NE(ProfileMenuController::Active(), nullptr);
    const std::int32_t ownId = Window().LocalPlayerId();
    ASSERT_GT(ownId, 0);

    // The hull: the own ship shows it at once, the server takes it.
    Window().ShowLocal(Tab::Design);
    ASSERT_EQ(Window().Kind(Kind::Ship).slots.size(), 2u) << "the account owns two hulls";
    Window().SelectDesign(Kind::Ship, 2);
    Window().OnDesignConfirm(Kind::Ship);
    ASSERT_TRUE(Until([&] { return Account(ownId).DesignId == 2; })) << log.AllText();
    auto* look = Window().LocalPlayer()->GetComponent<QELT::World::ShipAppearanceManager>();
    EXPECT_EQ(look->GetCurrentDesignId(), 2);

    // The projectile: the cache takes it at once, the server's notice confirms it.
    Window().ShowLocal(Tab::Projectile);
    Window().SelectDesign(Kind::Projectile, 2);
    Window().OnDesignConfirm(Kind::Projectile);
    EXPECT_EQ(LocalPlayerCache::ProjectileDesignId(), 2);
    ASSERT_TRUE(Until([&] { return Account(ownId).Looks.ProjectileDesignId == 2; })) << log.AllText();

    // The wheel: the draft goes out and comes back as the wheel in force.
    Window().ShowLocal(Tab::Emotes);
    Window().SelectWheelSlot(0);
    Window().AssignEmote(105);
    Window().OnEmoteSave();
    ASSERT_TRUE(EmoteClientState::SavePending());
    ASSERT_TRUE(Until([] { return !EmoteClientState::SavePending(); })) << log.AllText();
    // From the starting wheel 101, 104, 105, 109 and an empty slot: 105 and 101 swap.
    const std::array<std::int32_t, 5> expected{105, 104, 101, 109, 0};
    EXPECT_EQ(EmoteClientState::Wheel(), expected);
    EXPECT_EQ(Account(ownId).Looks.EmoteWheel, std::vector<std::int32_t>(expected.begin(), expected.end()));
    EXPECT_FALSE(Window().EmoteDraftDiffers());
}

TEST_F(ProfileEndToEndTest, AnotherPlayersProfileOpensThroughInspectPlayer) {
    LogInBoth();
    ProfileMenuController::InspectPlayer(secondId);
    EXPECT_TRUE(Window().IsOpen());
    EXPECT_FALSE(Window().IsSelf());
    ASSERT_TRUE(Until([&] { return Window().Loaded(); })) << log.AllText();
    const ProfileMenuController::Subject subject = Window().Current();
    EXPECT_EQ(subject.Name, "Second");
    EXPECT_TRUE(subject.IsOnline);
    EXPECT_EQ(subject.OwnedSpeedDesigns, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(subject.PlayerId, secondId);
    // Its design tab is a gallery: no select bar.
    Window().SelectTab(Tab::Speed);
    EXPECT_EQ(Window().Kind(Kind::Speed).slots.size(), 2u);
    EXPECT_FALSE(Window().Kind(Kind::Speed).selectButton->GetObject().Parent()->ActiveSelf());
}

TEST_F(ProfileEndToEndTest, AChangeToWhatTheAccountDoesNotOwnIsRefused) {
    LogInBoth();
    second.Send(PacketType::ChangeTeleportDesignRequest, Packets::ChangeDesignRequest{9});
    ASSERT_TRUE(Until([&] { return second.HasReceived(PacketType::TeleportDesignChangedEvent); }));
    const auto refused =
        second.Take<Packets::TeleportDesignChangedEvent>(PacketType::TeleportDesignChangedEvent).value();
    EXPECT_FALSE(refused.Accepted);
    EXPECT_EQ(refused.DesignId, 1);

    struct Case {
        std::vector<std::int32_t> slots;
        bool accepted;
    };
    const std::vector<Case> cases{
        {{101, 101, 0, 0, 0}, false},  // twice
        {{101, 999, 0, 0, 0}, false},  // not owned
        {{101, 102, 0, 0, 0}, false},  // a shop emote, not owned
        {{101, 0, 0, 0}, false},       // four slots
        {{0, 0, 0, 0, 109}, true},
    };
    for (const Case& c : cases) {
        second.Send(PacketType::EmoteWheelSetRequest, Packets::EmoteWheelSetRequest{c.slots});
        ASSERT_TRUE(Until([&] { return second.HasReceived(PacketType::EmoteWheelChanged); }));
        const auto answer = second.Take<Packets::EmoteWheelChanged>(PacketType::EmoteWheelChanged).value();
        EXPECT_EQ(answer.Accepted, c.accepted) << c.slots.size();
        EXPECT_EQ(answer.Slots, Account(secondId).Looks.EmoteWheel);
    }
    EXPECT_EQ(Account(secondId).Looks.EmoteWheel, (std::vector<std::int32_t>{0, 0, 0, 0, 109}));
}

}  // namespace
