// The wreck and chest approaches and the treasury deposit on the fake clock:
// where the own ship is sent, when the request goes out, how the server's
// answers move the deadlines and which lines they leave in the chat, and the
// deposit dialog's bounds with its arithmetic held safe.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "input/tests/TestShips.h"
#include "content/LootEffectTemplates.h"
#include "effects/WreckChannelVfx.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "hud/ChatController.h"
#include "input/interaction/BastionDepositManager.h"
#include "input/interaction/TreasureOpenController.h"
#include "input/interaction/WreckLootController.h"
#include "state/LootClientState.h"
#include "testing/ChatReads.h"
#include "ui/Loc.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"

namespace {

using engine::Vector3;
using QELT::Interaction::ApproachInteraction;
using QELT::Interaction::BastionDepositManager;
using QELT::Interaction::TreasureOpenController;
using QELT::Interaction::WreckLootController;
using QELT::Network::Packets::TreasureOpenRejectReason;
using QELT::Network::Packets::TreasureOpenState;
using QELT::Network::Packets::TreasureOpenUpdate;
using QELT::Network::Packets::WreckLootRejectReason;
using QELT::State::TreasureClientState;
using QELT::State::WreckLootClientState;
using QELT::UI::Loc;
using QELT::World::NetworkShipController;
using State = ApproachInteraction::State;

// Scene shared by the wreck and chest tests: one local ship at the origin carrying both
// controllers, plus the chat they write to. Because the ship starts at the origin, a target's
// coordinates give its distance directly. The tests drive time by hand through eng.Step(), so a
// state change appears either right after a call or after the next step, and the assertions tell
// the two apart.
class ApproachTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    // These pointers do not own anything. The objects live in the engine and are gone after
    // TearDown, so SetUp fills them again for each test.
    QELT::Hud::ChatController* chat = nullptr;
    NetworkShipController* own = nullptr;
    WreckLootController* wreckLoot = nullptr;
    TreasureOpenController* chestOpen = nullptr;

    void SetUp() override {
        // The channel effect keeps static state, so it is reset both here and in TearDown.
        // Otherwise a beam left by one test could show up as OwnLine() in the next.
        QELT::VFX::Wreck::WreckChannelVfx::ResetForTests();
        QELT::Content::RegisterLootEffectTemplates();
        chat = engine::Object::Create("Chat")->AddComponent<QELT::Hud::ChatController>();
        own = Ship(1, 1, {0.0f, 0.0f, 0.0f}, true);
        own->SetMoveSpeedFromServer(5.0f);
        own->SetReadyToPlay(true);
        wreckLoot = own->GetObject().AddComponent<WreckLootController>();
        chestOpen = own->GetObject().AddComponent<TreasureOpenController>();
        eng.Step();
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        QELT::VFX::Wreck::WreckChannelVfx::ResetForTests();
    }
    // Targets in these tests get negative ids and the own ship has id 1. Leave local at false for
    // anything that is to be approached.
    NetworkShipController* Ship(std::int32_t id, std::int32_t design, Vector3 at, bool local = false) {
        return QELT::Testing::MakeShip(id, design, at, local);
    }
    // Returns the chat's system lines gathered since SetUp, not just the newest. A test that loops
    // over cases must therefore accumulate its expectation or compare sizes.
    std::vector<std::string> Lines() const { return QELT::Testing::SystemTexts(*chat); }
};

TEST_F(ApproachTest, AWreckInRangeIsAskedForAtOnceWithoutMoving) {
    NetworkShipController* wreck = Ship(-20, 100001, {3.0f, 0.0f, 0.0f});
    eng.Step(2.0);  // no move sent in the last second
    wreckLoot->BeginApproach(wreck);
    // BeginApproach only arms the approach. The request goes out in the next step, once the ship
    // is found at rest and in range, which is why the state is checked on both sides of
    // eng.Step().
    EXPECT_EQ(wreckLoot->GetState(), State::Approaching);
    EXPECT_FALSE(own->IsMoving());
    eng.Step();
    EXPECT_EQ(wreckLoot->GetState(), State::Requested);
    EXPECT_NEAR(wreckLoot->Deadline(), engine::Time::ScaledTime() + 3.0f, 1e-4f);
    // A second click on the same wreck while the request is in flight changes nothing.
    const float deadline = wreckLoot->Deadline();
    wreckLoot->BeginApproach(wreck);
    EXPECT_EQ(wreckLoot->GetState(), State::Requested);
    EXPECT_EQ(wreckLoot->Deadline(), deadline);
    // A click on another wreck starts over with that one.
    NetworkShipController* other = Ship(-21, 100002, {-3.0f, 0.0f, 0.0f});
    // The new wreck is also 3 units away, yet the state drops back from Requested to Approaching:
    // the pending request belonged to wreck -20, and the new target needs its own.
    wreckLoot->BeginApproach(other);
    EXPECT_EQ(wreckLoot->GetState(), State::Approaching);
    EXPECT_EQ(wreckLoot->TargetId(), -21);
}

// The stop point lies on the line from ship to target, 4 units short of the target. For (12, 0,
// 16) the distance is 20, so the ship goes 16/20 = 0.8 of the way, to (9.6, 0, 12.8). The diagonal
// case would catch an offset taken per axis instead of along the line.
TEST_F(ApproachTest, AFarTargetSendsTheShipToFourUnitsBeforeIt) {
    struct Case {
        Vector3 target;
        Vector3 point;
    };
    const Case cases[] = {{{20.0f, 0.0f, 0.0f}, {16.0f, 0.0f, 0.0f}}, {{0.0f, 0.0f, -30.0f}, {0.0f, 0.0f, -26.0f}},
                          {{12.0f, 0.0f, 16.0f}, {9.6f, 0.0f, 12.8f}}};
    std::int32_t id = -30;
    for (const Case& c : cases) {
        // The id is decremented first, so the chests are -31, -32 and -33. The ship's way is not
        // played out without a server, so the expected points can be measured from the origin in
        // each case.
        NetworkShipController* chest = Ship(--id, 100007, c.target);
        eng.Step();
        chestOpen->BeginApproach(chest);
        const Vector3 to = own->GetTargetPosition();
        EXPECT_NEAR(to.x, c.point.x, 1e-3f);
        EXPECT_NEAR(to.z, c.point.z, 1e-3f);
        EXPECT_EQ(chestOpen->GetState(), State::Approaching);
        // No request while the ship moves.
        eng.Step();
        EXPECT_EQ(chestOpen->GetState(), State::Approaching);
        // Abort has to bring the controller back to Idle at once, with no step between, so that
        // the next case starts from a clean approach.
        chestOpen->Abort();
        EXPECT_EQ(chestOpen->GetState(), State::Idle);
    }
}

TEST_F(ApproachTest, AShipThatStopsBeyondRangeSaysTooFar) {
    NetworkShipController* wreck = Ship(-20, 100001, {4.0f, 0.0f, 0.0f});
    eng.Step(2.0);
    wreckLoot->BeginApproach(wreck);  // in range and at rest: nothing is ordered
    // The wreck is in range at 4 units and out of range at 6. Moving it after the click shows that
    // range is measured again before the request is sent, and that a resting ship gives up rather
    // than setting a new course.
    wreck->GetObject().SetPosition({6.0f, 0.0f, 0.0f});  // it drifted away
    eng.Step();
    EXPECT_EQ(wreckLoot->GetState(), State::Idle);
    EXPECT_EQ(Lines(), (std::vector<std::string>{Loc::L("wreck_too_far")}));
}

TEST_F(ApproachTest, TheChannelMovesTheDeadlineAndTheVerdictEndsIt) {
    NetworkShipController* wreck = Ship(-20, 100001, {3.0f, 0.0f, 0.0f});
    eng.Step(2.0);
    wreckLoot->BeginApproach(wreck);
    eng.Step();
    ASSERT_EQ(wreckLoot->GetState(), State::Requested);
    // A cancel before the channel started is ignored; so is an update for another wreck.
    WreckLootClientState::OnCancelled.Raise(-20, WreckLootRejectReason::Interrupted);
    // Client state events reach the controller whatever wreck they name, so it must compare the id
    // with its own target. Without that check, wreck -99 would start a channel here.
    WreckLootClientState::OnStarted.Raise(-99, 4.0f);
    EXPECT_EQ(wreckLoot->GetState(), State::Requested);
    EXPECT_FALSE(wreckLoot->ChannelStarted());
    WreckLootClientState::OnStarted.Raise(-20, 4.0f);
    EXPECT_TRUE(wreckLoot->ChannelStarted());
    // The start replaces the request's 3 s deadline with one counted from now: 4 s of channel plus
    // 3 s of grace gives 7.
    EXPECT_NEAR(wreckLoot->Deadline(), engine::Time::ScaledTime() + 7.0f, 1e-4f);
    const auto* beam = QELT::VFX::Wreck::WreckChannelVfx::OwnLine();
    ASSERT_NE(beam, nullptr);
    // The beam is tied to the scene objects themselves, so the addresses are compared, not ids or
    // positions.
    EXPECT_EQ(beam->WreckObject(), &wreck->GetObject());
    EXPECT_EQ(beam->ShipObject(), &own->GetObject());
    EXPECT_EQ(beam->Duration(), 4.0f);
    eng.Step(5.0);  // past the request's own 3 s, within the channel and its grace
    EXPECT_EQ(wreckLoot->GetState(), State::Requested);
    WreckLootClientState::OnCompleted.Raise(-20);
    EXPECT_EQ(wreckLoot->GetState(), State::Idle);
    // The beam is removed while the completion event is handled. No step runs in between, so
    // cleanup left for the next frame would fail here.
    EXPECT_EQ(QELT::VFX::Wreck::WreckChannelVfx::OwnLine(), nullptr);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(ApproachTest, NoVerdictGivesUpWithTheFailureLine) {
    NetworkShipController* wreck = Ship(-20, 100001, {3.0f, 0.0f, 0.0f});
    eng.Step(2.0);
    wreckLoot->BeginApproach(wreck);
    eng.Step();
    WreckLootClientState::OnCancelled.Raise(-20, WreckLootRejectReason::Interrupted);  // ignored: not started
    // The request was sent in the step above with a 3 s deadline. At 2.9 s it still holds, and the
    // extra 0.2 s brings it to 3.1 s and past the limit. The early cancel neither ends nor extends
    // it.
    eng.Step(2.9);
    EXPECT_EQ(wreckLoot->GetState(), State::Requested);
    eng.Step(0.2);
    EXPECT_EQ(wreckLoot->GetState(), State::Idle);
    EXPECT_EQ(Lines(), (std::vector<std::string>{Loc::L("common.action_failed")}));
}

TEST_F(ApproachTest, RefusalsShowTheirReasonsLine) {
    struct Case {
        WreckLootRejectReason reason;
        const char* line;
    };
    // Each reason ends the request, and a null line means it ends without a chat message. Moving
    // shares the text of TooFar. The value 42 matches none of the reasons listed here and stands
    // for a code this client does not know, which must end the request just as quietly.
    const Case cases[] = {{WreckLootRejectReason::Gone, "wreck_gone"},
                          {WreckLootRejectReason::TooFar, "wreck_too_far"},
                          {WreckLootRejectReason::Moving, "wreck_too_far"},
                          {WreckLootRejectReason::Ineligible, "wreck_ineligible"},
                          {WreckLootRejectReason::Interrupted, "wreck_interrupted"},
                          {WreckLootRejectReason::Throttled, nullptr},
                          {static_cast<WreckLootRejectReason>(42), nullptr}};
    NetworkShipController* wreck = Ship(-20, 100001, {3.0f, 0.0f, 0.0f});
    eng.Step(2.0);
    // The chat is not cleared between cases, so the expected list grows with it: five lines after
    // Interrupted, and still five after the two silent reasons.
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        // The same wreck can be asked for again right away, since a refusal returns the controller
        // to Idle. A single step is enough because the ship was not ordered to move in between.
        wreckLoot->BeginApproach(wreck);
        eng.Step();
        ASSERT_EQ(wreckLoot->GetState(), State::Requested);
        WreckLootClientState::OnRejected.Raise(-20, c.reason);
        EXPECT_EQ(wreckLoot->GetState(), State::Idle);
        if (c.line) expected.push_back(Loc::L(c.line));
        EXPECT_EQ(Lines(), expected) << static_cast<int>(c.reason);
    }
}

TEST_F(ApproachTest, ChestUpdatesCountByOpenerAndState) {
    struct Case {
        const char* what;
        bool requested;  // else still approaching
        bool started;
        TreasureOpenState state;
        bool ownOpener;
        TreasureOpenRejectReason reason;
        State after;
        const char* line;
    };
    // No client: the own opener id is never matched, so "own" updates are left to the loopback tests.
    const Case cases[] = {
        {"another's cancel is ignored", true, false, TreasureOpenState::Cancelled, false,
         TreasureOpenRejectReason::Interrupted, State::Requested, nullptr},
        {"a rejection ends the request whoever it names", true, false, TreasureOpenState::Rejected, false,
         TreasureOpenRejectReason::Busy, State::Idle, "treasure.open.busy"},
        {"opened by another while approaching", false, false, TreasureOpenState::Opened, false,
         TreasureOpenRejectReason::None, State::Idle, nullptr},
        {"a rejection while approaching keeps approaching", false, false, TreasureOpenState::Rejected, false,
         TreasureOpenRejectReason::TooFar, State::Approaching, nullptr},
    };
    std::int32_t id = -40;
    for (const Case& c : cases) {
        // Lines from earlier cases stay in the chat, so each case checks only what was added after
        // this count.
        const std::size_t before = Lines().size();
        // Distance selects the starting state. At 3 units the chest is in range and one step sends
        // the request; at 30 units the ship is sent off and the controller stays in Approaching.
        NetworkShipController* chest = Ship(--id, 100007, c.requested ? Vector3{3.0f, 0.0f, 0.0f} : Vector3{30.0f, 0.0f, 0.0f});
        eng.Step(2.0);
        chestOpen->BeginApproach(chest);
        if (c.requested) eng.Step();
        ASSERT_EQ(chestOpen->GetState(), c.requested ? State::Requested : State::Approaching) << c.what;
        TreasureOpenUpdate u;
        u.ChestId = id;
        // The opener is a stranger in each case. A cancel from a stranger says nothing about the
        // own request, while a rejection counts once a request is out, and an Opened update ends
        // even an approach because the chest is no longer there to be won.
        u.OpenerId = 555;
        u.State = c.state;
        u.Reason = c.reason;
        TreasureClientState::OnUpdate.Raise(u);
        EXPECT_EQ(chestOpen->GetState(), c.after) << c.what;
        const auto lines = Lines();
        if (c.line) {
            ASSERT_EQ(lines.size(), before + 1) << c.what;
            EXPECT_EQ(lines.back(), Loc::L(c.line)) << c.what;
        } else {
            EXPECT_EQ(lines.size(), before) << c.what;
        }
        // Two of the cases finish in Requested or Approaching. The abort, the destroyed chest and
        // the extra step keep that target out of the next case.
        chestOpen->Abort();
        engine::Destroy(chest->GetObject());
        eng.Step();
    }
}

TEST_F(ApproachTest, ATargetThatIsGoneOrReusedEndsSilently) {
    NetworkShipController* wreck = Ship(-20, 100001, {30.0f, 0.0f, 0.0f});
    eng.Step();
    wreckLoot->BeginApproach(wreck);
    // The pointer stays valid and the object stays in the scene; only its id changes from -20 to
    // -77. The controller therefore has to compare the id it remembered, as a check for a live
    // object would let it sail on to the wrong entity.
    wreck->Initialize(-77, false);  // the pooled object now shows another entity
    eng.Step();
    EXPECT_EQ(wreckLoot->GetState(), State::Idle);
    EXPECT_TRUE(Lines().empty());
}

TEST(DepositArithmetic, RoomAndLevelPointsNeverOverflow) {
    constexpr auto Max = std::numeric_limits<std::int64_t>::max();
    constexpr auto Min = std::numeric_limits<std::int64_t>::min();
    struct RoomCase {
        std::int64_t balance, cap, room;
    };
    // Room is cap minus balance, held between 0 and the largest 64-bit value. A balance of 1200
    // over a cap of 1000 gives 0, not -200. With Min and Max the true difference does not fit in
    // 64 bits, so a plain subtraction would overflow, which is undefined for signed integers.
    for (const RoomCase& c : {RoomCase{900, 1000, 100}, RoomCase{1000, 1000, 0}, RoomCase{1200, 1000, 0},
                              RoomCase{Min, Max, Max}, RoomCase{-5, 10, 15}, RoomCase{Max, Min, 0}})
        EXPECT_EQ(BastionDepositManager::Room(c.balance, c.cap), c.room) << c.balance << " of " << c.cap;
    struct PointsCase {
        double rate;
        std::int64_t amount, points;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Halves round away from zero: 0.25 x 10 = 2.5 gives 3, 0.25 x 2 = 0.5 gives 1, and -2.5 gives
    // -3. Rounding to even would give 2, 0 and -2. Products outside the 64-bit range are clamped
    // and NaN becomes 0, because converting such a double to an integer is undefined.
    for (const PointsCase& c :
         {PointsCase{0.25, 10, 3}, PointsCase{0.25, 6, 2}, PointsCase{0.25, 2, 1}, PointsCase{1.0, 100, 100},
          PointsCase{-0.25, 10, -3}, PointsCase{inf, 5, Max}, PointsCase{-inf, 5, Min},
          PointsCase{std::numeric_limits<double>::quiet_NaN(), 5, 0}, PointsCase{1e300, Max, Max}})
        EXPECT_EQ(BastionDepositManager::LevelPoints(c.rate, c.amount), c.points) << c.rate << " x " << c.amount;
}

}  // namespace

// The deposit flow in one scene: a tap on the own guild's bastion from 30
// units, the sail to 9.6 units, the state fetched, the dialog's bounds; then
// the mends: only the current map's owned treasury answers, and the wait ends
// after 3 s.
#include "content/TemplateList.h"
#include "engine/render/Camera.h"
#include "engine/ui/Screen.h"
#include "input/BastionInteractable.h"
#include "input/EntityPickService.h"
#include "input/WorldActionInput.h"
#include "maps/MapTileLoader.h"
#include "state/GuildClientState.h"
#include "state/IslandTreasuryClientState.h"
#include "state/LocalPlayerCache.h"
#include "ui/AmountSliderView.h"
#include "ui/ConfirmDialog.h"
#include "ui/UIManager.h"

namespace {

using QELT::Input::WorldActionInput;

// Adds a bastion, a camera, a loaded map, guild and wallet data and the dialog layer to the
// approach scene. The base SetUp must run first, since the own ship and chat come from it, and the
// base TearDown last, since it destroys the objects.
class DepositTest : public ApproachTest {
protected:
    BastionDepositManager* manager = nullptr;
    NetworkShipController* bastion = nullptr;
    engine::Camera* camera = nullptr;
    QELT::Maps::MapTileLoader* loader = nullptr;

    void SetUp() override {
        ApproachTest::SetUp();
        QELT::Content::RegisterAllTemplates();
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        engine::ui::Screen::SetSize(1280, 720);
        loader = engine::Object::Create("Maps")->AddComponent<QELT::Maps::MapTileLoader>();
        auto tile = std::make_shared<QELT::Maps::MapTileConfig>();
        tile->gridPosition = {1, 0};
        loader->RegisterTile(tile);
        // Map 2 becomes the current map, which is why Treasury(true, 2) is accepted later and
        // Treasury(true, 5) is not.
        loader->LoadMapTile(2);
        QELT::Network::Packets::PlayerShipDataResponse data;
        data.GuildTag = "SEA";
        QELT::State::GuildClientState::ApplyShipData(data);
        // The wallet's 500 silver is well above the treasury's free room of 100, so the room is
        // what limits the deposit in these tests.
        QELT::State::LocalPlayerCache::ApplyWallet(500, 0, 0);
        engine::Object* cam = engine::Object::Create("Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        cam->SetPosition({0.0f, 60.0f, -40.0f});
        cam->LookAt({0.0f, 0.0f, 15.0f});
        bastion = Ship(-50, 1, {0.0f, 0.0f, 30.0f});
        // The tag equals the GuildTag applied above, and this match is what makes the bastion open
        // to deposits. OtherBastionsAreInert changes it to close the bastion.
        bastion->GetObject().AddComponent<QELT::Input::BastionInteractable>()->OwnerTag = "SEA";
        manager = engine::Object::Create("Deposit")->AddComponent<BastionDepositManager>();
        eng.Step();
    }
    void TearDown() override {
        // These client states are static and outlive the scene, so a treasury, guild or wallet
        // left here would carry over into the next test.
        QELT::State::IslandTreasuryClientState::Reset();
        QELT::State::GuildClientState::Reset();
        QELT::State::LocalPlayerCache::Reset();
        QELT::UI::ConfirmDialog::ResetForTests();
        WorldActionInput::ResetForTests();
        QELT::Input::EntityPickService::ResetCache();
        ApproachTest::TearDown();
    }
    void TapBastion() {
        // The tap goes through real picking: a point 1.5 units above the bastion's origin is
        // projected to screen pixels. It therefore depends on the camera placement and screen size
        // chosen in SetUp.
        const Vector3 p = camera->WorldToScreenPoint(bastion->GetObject().Position() + Vector3{0.0f, 1.5f, 0.0f});
        eng.Step();
        WorldActionInput::PublishTap({p.x, p.y});
        // The manager is updated directly instead of through eng.Step(), so no frame passes
        // between publishing the tap and reading it.
        manager->Update();  // the tap's frame
    }
    // Without a server the own ship's way is not played out: it is put where it was sent.
    void SailUntilStopped() {
        const Vector3 to = own->GetTargetPosition();
        eng.Step();
        EXPECT_EQ(manager->GetState(), BastionDepositManager::State::Approaching);  // waits while the ship moves
        own->TeleportTo(to);
        ASSERT_FALSE(own->IsMoving());
        eng.Step();
    }
    // 900 of 1000 leaves room for 100 silver, and at 0.25 points each that is worth 25 level
    // points. The dialog checks rely on these numbers.
    QELT::Network::Packets::IslandTreasuryState Treasury(bool owns, std::int32_t mapId) const {
        QELT::Network::Packets::IslandTreasuryState s;
        s.Owns = owns;
        s.MapId = mapId;
        s.Balance = 900;
        s.Cap = 1000;
        s.LevelPointsPerSilver = 0.25;
        return s;
    }
};

TEST_F(DepositTest, FromThirtyUnitsToTheDialogsBounds) {
    TapBastion();
    ASSERT_EQ(manager->GetState(), BastionDepositManager::State::Approaching);
    const Vector3 to = own->GetTargetPosition();
    EXPECT_NEAR(to.x, 0.0f, 1e-3f);
    // The bastion stands at z = 30 and the ship stops 9.6 units before it, at z = 20.4.
    EXPECT_NEAR(to.z, 30.0f - 9.6f, 1e-3f);
    SailUntilStopped();
    // The approach is finished, but the treasury's answer is still due. The wait is tracked apart
    // from the state, so Idle alone does not mean that the deposit flow is over.
    EXPECT_EQ(manager->GetState(), BastionDepositManager::State::Idle);
    ASSERT_TRUE(manager->AwaitingTreasury());

    // Another island's state, or one the guild does not own, leaves the wait running.
    QELT::State::IslandTreasuryClientState::HandleState(Treasury(true, 5));
    QELT::State::IslandTreasuryClientState::HandleState(Treasury(false, 2));
    EXPECT_TRUE(manager->AwaitingTreasury());
    EXPECT_FALSE(QELT::UI::ConfirmDialog::IsOpen());

    QELT::State::IslandTreasuryClientState::HandleState(Treasury(true, 2));
    EXPECT_FALSE(manager->AwaitingTreasury());
    ASSERT_TRUE(QELT::UI::ConfirmDialog::IsOpenFor(QELT::UI::DialogOwner(manager)));
    auto* slider = QELT::UI::ConfirmDialog::Live()->amountSlider.Get();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->Min(), 1);
    // The upper bound is the free room, 1000 - 900 = 100, and the slider starts there. The prompt
    // then shows 100 silver and 100 x 0.25 = 25 points.
    EXPECT_EQ(slider->Max(), 100);
    EXPECT_EQ(slider->Value(), 100);
    EXPECT_EQ(QELT::UI::ConfirmDialog::Live()->messageText->GetText(), Loc::L("treasury.deposit_prompt", 100, 25));

    // Drifting beyond 13 units closes it.
    own->GetObject().SetPosition({0.0f, 0.0f, 30.0f - 13.5f});
    eng.Step();
    EXPECT_FALSE(QELT::UI::ConfirmDialog::IsOpen());
    EXPECT_FALSE(manager->DialogOpen());
}

TEST_F(DepositTest, NoAnswerWithinThreeSecondsEndsTheWait) {
    own->GetObject().SetPosition({0.0f, 0.0f, 25.0f});
    eng.Step(2.0);
    TapBastion();
    SailUntilStopped();
    ASSERT_TRUE(manager->AwaitingTreasury());
    eng.Step(3.1);
    EXPECT_FALSE(manager->AwaitingTreasury());
    EXPECT_EQ(Lines(), (std::vector<std::string>{Loc::L("treasury.deposit_timeout")}));
    // This answer would have opened the dialog during the wait. Arriving after the timeout it must
    // be dropped, or a dialog would pop up after the player was told that the request had failed.
    QELT::State::IslandTreasuryClientState::HandleState(Treasury(true, 2));
    EXPECT_FALSE(QELT::UI::ConfirmDialog::IsOpen());
}

TEST_F(DepositTest, OtherBastionsAreInert) {
    bastion->GetComponent<QELT::Input::BastionInteractable>()->OwnerTag = "ENEMY";
    TapBastion();
    EXPECT_EQ(manager->GetState(), BastionDepositManager::State::Idle);
    const auto pick = QELT::Input::EntityPickService::PickAtPointer();
    ASSERT_TRUE(pick.Is(QELT::Input::PickKind::Bastion));
    // One pick is reused while the owner tag changes, so the answer has to come from the bastion's
    // tag at the time of the call and not from a value fixed when the pick was made.
    EXPECT_TRUE(BastionDepositManager::IsInertBastion(pick));
    bastion->GetComponent<QELT::Input::BastionInteractable>()->OwnerTag = "";
    EXPECT_TRUE(BastionDepositManager::IsInertBastion(pick));
    bastion->GetComponent<QELT::Input::BastionInteractable>()->OwnerTag = "SEA";
    EXPECT_FALSE(BastionDepositManager::IsInertBastion(pick));
}

}  // namespace
