// The first battle's local authority and the own ship on the fake clock:
// what it consumes and lets in, commands answered on the next tick, shot
// timing and range, the pirate's patch, the 1 HP floor, regeneration,
// invisibility, salvage with its gain line, the book, and a scripted stage 1
// sent through the network client.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "guidance/TutorialAnchor.h"
#include "guidance/tests/PrologueTestSupport.h"
#include "protocol/ChatPackets.h"
#include "protocol/CombatPackets.h"
#include "protocol/EconomyPackets.h"
#include "protocol/TutorialPackets.h"
#include "protocol/WorldPackets.h"
#include "state/LootClientState.h"
#include "world/SpeedBoostSystem.h"

namespace {

using namespace prologuetest;
using Packets::BookStance;
using Packets::InvisibilityEndReason;
using Packets::WreckLootRejectReason;
using Packets::WreckLootState;

using PrologueSimulatorTest = PrologueWorld;

// Runs its action when the scope ends, also after a failed assertion.
struct AtExit {
    // The lambdas given to this hold references to locals. Locals die in reverse order of
    // declaration, so an AtExit declared after the things it captures runs while they are still
    // alive.
    std::function<void()> action;
    ~AtExit() { action(); }
};

// Counts what reaches the installed authority, then hands it to the simulator.
struct CountingAuthority : QELT::Network::ILocalAuthority {
    // Held by reference, so the simulator has to outlive this wrapper.
    PrologueSimulator& inner;
    std::vector<PacketType> offered;
    explicit CountingAuthority(PrologueSimulator& s) : inner(s) {}
    // The type is noted before the simulator decides, so a message it lets pass is counted as well
    // as one it consumes. The return value is the simulator's own, which keeps sending unchanged.
    bool InterceptOutgoing(PacketType type, const QELT::Network::OutgoingMessage& message) override {
        offered.push_back(type);
        return inner.InterceptOutgoing(type, message);
    }
    // Passed straight through and not noted: the list covers outgoing messages alone.
    bool AllowIncoming(PacketType type) override { return inner.AllowIncoming(type); }
};

// Every command is queued by the send and answered by the next tick; every
// other message is consumed without effect, PrologueComplete passes, and the
// direct path never meets the authority.
TEST_F(PrologueSimulatorTest, CommandsAreAnsweredOnTheNextTickNeverInsideTheSend) {
    // Five units from the own ship and well inside its 12.5 range, so the AttackCommand row cannot
    // fail on distance.
    SimShip* tower = Tower(5.0f, 0.0f);
    std::vector<WreckLootRejectReason> rejected;
    // The event is static and outlives the test while the handler writes to a local vector, hence
    // the unsubscribe bound to the end of the scope.
    const auto token = QELT::State::WreckLootClientState::OnRejected.Subscribe(
        [&](std::int32_t, WreckLootRejectReason reason) { rejected.push_back(reason); });
    const AtExit unsubscribe{[&] { QELT::State::WreckLootClientState::OnRejected.Unsubscribe(token); }};
    own->Boost()->SetDataFromServer(1.5f, 4.0f, 20.0f);

    // One message and what it must do. The number in queued is how many commands wait right after
    // the send; zero means the message leaves nothing for the next tick to answer.
    struct Row {
        const char* name;
        std::function<void()> send;
        bool consumed;
        std::size_t queued;
        std::function<bool()> answered;  // the answer's sign, false before the tick
    };
    // The rows run in order on one simulator and leave their effects behind. The attack row counts
    // on being the first hit, and the loot row on being the first refusal, which comes because no
    // wreck exists yet.
    const Row rows[] = {
        {"MoveCommand without a channel",
         [&] { client->SendUnreliable(PacketType::MoveCommand, Packets::MoveCommand{}); }, true, 0,
         [&] { return !sim->IsSalvaging(); }},
        {"AttackCommand", [&] { Attack(tower->Id); }, true, 1, [&] { return sim->PlayerHitsLanded == 1; }},
        {"InvisibilityCommand",
         [&] { Send(PacketType::InvisibilityCommand, Packets::InvisibilityCommand{Packets::InvisibilityCommand::Activate}); },
         true, 1, [&] { return QELT::State::InvisibilityClientState::Active(); }},
        {"SpeedBoostCommand", [&] { Send(PacketType::SpeedBoostCommand, Packets::SpeedBoostCommand{OwnId, 4.0f}); },
         true, 1, [&] { return sim->SpeedUsed; }},
        {"RegenToggleCommand", [&] { Send(PacketType::RegenToggleCommand, Packets::RegenToggleCommand{false}); }, true,
         1, [&] { return !sim->RegenEnabled(); }},
        {"SlowFieldCommand", [&] { Send(PacketType::SlowFieldCommand, Packets::SlowFieldCommand{OwnId}); }, true, 1,
         [&] { return sim->SlowFieldUsed; }},
        {"BookStanceCommand",
         [&] { Send(PacketType::BookStanceCommand, Packets::BookStanceCommand{OwnId, BookStance::Range}); }, true, 1,
         [&] { return sim->Book() == BookStance::Range; }},
        {"WreckLootRequest", [&] { Send(PacketType::WreckLootRequest, Packets::WreckLootRequest{PrologueConfig::WreckId}); },
         true, 1, [&] { return rejected.size() == 1; }},
        {"SelfHealCommand", [&] { Send(PacketType::SelfHealCommand, Packets::SelfHealCommand{}); }, true, 1,
         [&] { return sim->SelfHealUsed; }},
        {"a message without a command (chat)",
         [&] { Send(PacketType::ChatMessageRequest, Packets::ChatMessageRequest{}); }, true, 0, [] { return true; }},
        {"a command type carrying another record", [&] { Send(PacketType::AttackCommand, Packets::SelfHealCommand{}); },
         true, 0, [] { return true; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.send();
        EXPECT_EQ(sim->PendingCount(), row.queued);
        // Rows that queue nothing have a sign that may already be true before the tick, so the
        // check that the answer is still missing applies to queued commands alone.
        if (row.queued > 0) {
            EXPECT_FALSE(row.answered());
        }
        AdvanceAndTick(1);
        EXPECT_EQ(sim->PendingCount(), 0u);
        EXPECT_TRUE(row.answered());
    }

    // Called directly, without the client: false means the message may go on to the server.
    EXPECT_FALSE(sim->InterceptOutgoing(PacketType::PrologueComplete,
                                        QELT::Network::OutgoingMessage(Packets::PrologueComplete{})));
    // The type decides here, not the record: a PrologueComplete record sent under JournalRequest
    // is still consumed.
    EXPECT_TRUE(sim->InterceptOutgoing(PacketType::JournalRequest,
                                       QELT::Network::OutgoingMessage(Packets::PrologueComplete{})));
    EXPECT_EQ(sim->PendingCount(), 0u);

    // Puts the counter between the client and the simulator. The three sends below must leave its
    // list empty, and the PrologueComplete after them must appear in it, which proves that the
    // counter was really installed and the empty list means something.
    CountingAuthority counting(*sim);
    NetworkClient::SetLocalAuthority(&counting);
    client->SendPlayerReadyRequest();
    client->SendAoiViewPreference();
    client->SendLogoutCancelRequest();
    EXPECT_TRUE(counting.offered.empty());
    Send(PacketType::PrologueComplete, Packets::PrologueComplete{});
    EXPECT_EQ(counting.offered, std::vector<PacketType>{PacketType::PrologueComplete});
}

// The 86 account-level types, written out here, are let in; every other number is dropped.
TEST_F(PrologueSimulatorTest, OnlyTheAccountTypesAreLetIn) {
    // A set, so a number typed twice would shrink it and fail the size check below instead of
    // hiding a missing type.
    const std::set<std::uint16_t> allowed = {
        166, 16,  6,   169, 171, 173, 119, 120, 253, 132, 184, 186, 188, 121, 206, 128, 126, 247, 190, 229, 60, 66,
        158, 228, 231, 238, 240, 241, 244, 243, 212, 233, 252, 52,  64,  65,  124, 205, 116, 152, 192, 193, 68, 88,
        164, 18,  70,  210, 87,  75,  110, 113, 86,  98,  84,  199, 89,  130, 162, 144, 198, 92,  155, 94,  103, 105,
        107, 96,  154, 139, 147, 149, 216, 220, 221, 174, 175, 177, 22,  23,  25,  180, 182, 28,  27,  29};
    ASSERT_EQ(allowed.size(), 86u);
    EXPECT_EQ(PrologueSimulator::AccountPackets.size(), 86u);
    // The counter is wider than the 16-bit type number on purpose: a 16-bit counter would wrap
    // from 0xFFFF to 0 and the loop would never end. The assertion stops at the first wrong number
    // and prints it.
    for (std::uint32_t number = 0; number <= 0xFFFF; ++number) {
        const auto type = static_cast<PacketType>(number);
        ASSERT_EQ(sim->AllowIncoming(type), allowed.count(static_cast<std::uint16_t>(number)) == 1) << number;
    }
}

// Through the receive path: a world push is dropped without a handler or a
// line, an account push applies.
TEST_F(PrologueSimulatorTest, TheReceivePathDropsWorldPushesAndAppliesAccountPushes) {
    // Spawning and set-up may already have been handled, so the test compares with this count and
    // not with zero.
    const int handledBefore = hits->HandledCount();
    Packets::HitEvent hit;
    hit.AttackerId = 7;
    hit.TargetId = OwnId;
    hit.Damage = 500;
    // A value far from full health, so that an applied hit would show on the own ship: it must
    // still have its maximum afterwards, not 100.
    hit.TargetCurrentHP = 100;
    hit.TargetMaxHP = 12500;
    Receive(PacketType::HitEvent, hit);
    Packets::EntityEnterAOI enter;
    enter.EntityId = 77;
    Receive(PacketType::EntityEnterAOI, enter);
    EXPECT_EQ(hits->HandledCount(), handledBefore);
    EXPECT_EQ(entities->GetEntity(77), nullptr);
    EXPECT_EQ(own->GetCurrentHP(), PrologueConfig::PlayerMaxHp);

    // The counterpart that proves the receive path works at all. Without it, the checks above
    // would also pass if nothing were ever delivered.
    Packets::WalletUpdate wallet;
    wallet.Silver = 321;
    wallet.Gold = 5;
    Receive(PacketType::WalletUpdate, wallet);
    EXPECT_EQ(QELT::State::LocalPlayerCache::Silver(), 321);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "")) << log.AllText();
}

// Own shots may follow each other 3350 ms apart (150 ms early); earlier ones
// are refused and the ship told so.
TEST_F(PrologueSimulatorTest, ShotsFollowAtTheReloadLessTheEarlyTolerance) {
    // Each gap is counted from the last accepted shot. The order matters little, because a refused
    // row fires one more accepted shot before the next row begins.
    const struct {
        std::int64_t gapMs;
        bool accepted;
    } cases[] = {{3349, false}, {3350, true}, {3500, true}, {100, false}};
    SimShip* tower = Tower(5.0f, 0.0f);
    // This first shot starts the reload that the first row measures against.
    Attack(tower->Id);
    AdvanceAndTick(1);
    ASSERT_EQ(sim->PlayerHitsLanded, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gapMs);
        // Five shots are accepted over the whole test. At up to 1260 each that is 6300, more than
        // the tower's 5000 hit points, so without the refill it could sink midway and later shots
        // would be refused for the wrong reason.
        tower->Hp = tower->MaxHp;
        const int before = sim->PlayerHitsLanded;
        // The command is answered by the tick after the send, so one millisecond is kept back for
        // it. For 3349 the clock moves 3348, the order is sent, and the tick at 3349 judges it.
        AdvanceAndTick(c.gapMs - 1);
        // Set by hand so that the check below can see the answer clear it.
        own->MarkAttackPending();
        Attack(tower->Id);
        AdvanceAndTick(1);
        EXPECT_EQ(sim->PlayerHitsLanded, before + (c.accepted ? 1 : 0));
        EXPECT_FALSE(own->IsAttackPending());  // an answer either way: the refusal clears the pending shot
        if (!c.accepted) {
            // The refused shot did not count, so after this wait the reload is long over. The
            // accepted shot that follows gives the next row a fresh starting point.
            AdvanceAndTick(3500);  // back to a known reload
            tower->Hp = tower->MaxHp;
            Attack(tower->Id);
            AdvanceAndTick(1);
        }
    }
}

// The range check allows the own range plus 0.5, with the book's range.
TEST_F(PrologueSimulatorTest, RangeIsTheOwnRangePlusTheTolerance) {
    // Own range plus 0.5 gives 13.0 without a book, 15.5 with Range and 10.5 with Damage, so 13.05
    // and 10.6 fall just outside. The last two rows are near enough at 3.0 and are refused for
    // their target: a ship of the own side, and an id that no ship has.
    const struct {
        BookStance book;
        float distance;
        bool accepted;
        const char* target;
    } cases[] = {
        {BookStance::None, 13.0f, true, "tower"},   {BookStance::None, 13.05f, false, "tower"},
        {BookStance::Range, 15.5f, true, "tower"},  {BookStance::Damage, 10.6f, false, "tower"},
        {BookStance::None, 3.0f, false, "ally bot"}, {BookStance::None, 3.0f, false, "nobody"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(index) + " " + c.target);
        Send(PacketType::BookStanceCommand, Packets::BookStanceCommand{OwnId, c.book});
        // One wait does two jobs: its tick applies the stance, and 4000 ms outlast the 3500 ms
        // reload. A refusal can then come from the range or the target, not from the gun.
        AdvanceAndTick(4000);
        // Stays as it is in the "nobody" row, where no ship is added.
        std::int32_t id = 12345;
        // The index gives each row's tower its own id, since the towers of earlier rows are still
        // there.
        if (std::string(c.target) == "tower") id = Tower(c.distance, 0.0f, index)->Id;
        if (std::string(c.target) == "ally bot") {
            id = sim->AddBot(PrologueConfig::BotIdBase + index, "Ally", 17, PrologueSimulator::SideAttack,
                             {c.distance, 0.0f})
                     ->Id;
        }
        const int before = sim->PlayerHitsLanded;
        Attack(id);
        AdvanceAndTick(1);
        EXPECT_EQ(sim->PlayerHitsLanded, before + (c.accepted ? 1 : 0));
        ++index;
    }
}

// Before its death is allowed the pirate keeps at least 1 HP and patches its
// hull to 70 % (4200) after a hit that leaves it under 30 %; then it sinks and
// leaves its wreck where it was.
TEST_F(PrologueSimulatorTest, ThePirateIsPatchedUntilItsDeathIsAllowed) {
    // A shot takes 950 to 1260 and the patch threshold is 30 % of 6000, or 1800. From 6000 at
    // least 4740 remain, so no patch. From 1900 at most 950 remain, so the hull goes to 4200. From
    // 500 the hit would sink it: it is held at 1 and patched, or sinks in the last row, where
    // death is allowed.
    const struct {
        std::int32_t hpBefore;
        bool allowDeath;
        std::int32_t lowestAfter, highestAfter;  // the pirate's hit points after the tick
        bool patched;
    } cases[] = {
        {6000, false, 6000 - 1260, 6000 - 950, false},
        {1900, false, 4200, 4200, true},
        {500, false, 4200, 4200, true},
        {500, true, 0, 0, false},
    };
    // Shared by all rows: it must stay empty through the first three and hold the pirate once
    // after the last.
    std::vector<std::int32_t> sunk;
    sim->ShipSunk.Subscribe([&](std::int32_t id) { sunk.push_back(id); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hpBefore);
        SimShip* pirate = SpawnPirate();
        // Written straight into the record, so each row starts at its own hit points without
        // firing shots to get there.
        pirate->Hp = c.hpBefore;
        sim->AllowPirateDeath = c.allowDeath;
        const engine::Vector2 at = pirate->PosAt(Now());
        PlaceOwn(at.x + 2.0f, at.y);
        // Lets the own gun reload, yet stays below the pirate's 7000 ms so that it does not fire
        // meanwhile. The pirate sails on during the wait, which is why its position is read and
        // the own ship placed a second time below.
        AdvanceAndTick(3600);
        const engine::Vector2 before = pirate->PosAt(Now());
        PlaceOwn(before.x + 2.0f, before.y);
        Attack(PrologueConfig::PirateId);
        // A tick without moving the clock: the shot is judged at the very position read above, and
        // the wreck can be compared with that position further down.
        sim->Tick();
        EXPECT_TRUE(sim->PirateFleeing);
        EXPECT_GE(pirate->Hp, c.lowestAfter);
        EXPECT_LE(pirate->Hp, c.highestAfter);
        ASSERT_TRUE(hits->LastHit().has_value());
        EXPECT_EQ(hits->LastHit()->TargetId, PrologueConfig::PirateId);
        if (!c.allowDeath) {
            // In the 500 row even the weakest hit of 950 exceeds what is left, so this shows the
            // floor at work in the reported hit, apart from the patch.
            EXPECT_GE(hits->LastHit()->TargetCurrentHP, 1);
        }
        if (c.patched) {
            // The patch has to reach the ship in the world too, not just the simulator's record.
            EXPECT_EQ(entities->GetEntity(PrologueConfig::PirateId)->GetCurrentHP(), 4200);
        }
        if (c.allowDeath) {
            EXPECT_FALSE(pirate->Alive);
            EXPECT_EQ(sunk, std::vector<std::int32_t>{PrologueConfig::PirateId});
            EXPECT_TRUE(sim->WreckAlive());
            EXPECT_NEAR(sim->WreckPosition().x, before.x, 0.05f);
            EXPECT_NEAR(sim->WreckPosition().y, before.y, 0.05f);
            ASSERT_NE(entities->GetEntity(PrologueConfig::WreckId), nullptr);
            auto* anchor = entities->GetEntity(PrologueConfig::WreckId)
                               ->GetObject()
                               .GetComponent<QELT::Guidance::TutorialWorldAnchor>();
            ASSERT_NE(anchor, nullptr);
            EXPECT_EQ(anchor->Id(), "prologue.wreck");
            EXPECT_FLOAT_EQ(anchor->Radius(), 2.0f);
        } else {
            EXPECT_TRUE(sunk.empty());
        }
    }
}

// The own ship never sinks: hits stop at 1 HP; the broadside is a crit of exactly 4000.
TEST_F(PrologueSimulatorTest, TheOwnShipStopsAtOneHitPoint) {
    SimShip* pirate = SpawnPirate();
    // Takes a fixed amount with no spread, unlike an ordinary shot, which is why the checks below
    // can ask for exact numbers: 12500 - 4000 = 8500.
    sim->PirateBroadside(PrologueConfig::PirateBroadsideDamage);
    ASSERT_TRUE(hits->LastHit().has_value());
    EXPECT_EQ(hits->LastHit()->Damage, 4000);
    EXPECT_TRUE(hits->LastHit()->IsCrit);
    EXPECT_EQ(hits->LastHit()->TargetId, OwnId);
    EXPECT_EQ(sim->PlayerHp(), 8500);
    // The broadside also restarts the pirate's reload, so an ordinary shot cannot follow at once.
    EXPECT_EQ(pirate->NextShotMs, Now() + 7000);
    // More than the 8500 that are left. The report carries the full 20000 while the hit points
    // stop at 1, so the reported damage and the loss differ here.
    sim->HitPlayer(PrologueConfig::PirateId, 20000, false, Now());
    EXPECT_EQ(sim->PlayerHp(), 1);
    EXPECT_EQ(hits->LastHit()->Damage, 20000);
    EXPECT_EQ(hits->LastHit()->TargetCurrentHP, 1);
    EXPECT_EQ(hits->LastHit()->TargetMaxHP, 12500);
    // A hit on a ship already at the floor must leave it there, not take it to zero.
    sim->HitPlayer(PrologueConfig::PirateId, 1, false, Now());
    EXPECT_EQ(sim->PlayerHp(), 1);
}

// Regeneration waits RegenDelay after the last damage, then steps every
// RegenInterval up to 12500; off stops it, on resumes it without new timers.
TEST_F(PrologueSimulatorTest, RegenerationFollowsItsDelayIntervalAndSwitch) {
    // Leaves 11450 and starts the delay at the present time, without a tick.
    sim->HitPlayer(PrologueConfig::PirateId, 1050, false, Now());
    // The first gain comes at 5000 ms, then 100 for every 1000 ms. During the 3000 ms switched off
    // nothing is added. Switching on gives one step at once, 11650 to 11750, because the interval
    // has long passed, but the missed steps are not made up. The last gain is cut from 100 to 50
    // to stop at 12500.
    const struct {
        std::int64_t stepMs;
        int toggle;  // -1 keep, 0 off, 1 on (sent before the step)
        std::int32_t hp;
    } steps[] = {
        {4999, -1, 11450}, {1, -1, 11550}, {500, -1, 11550}, {500, -1, 11650}, {0, 0, 11650},
        {3000, -1, 11650}, {0, 1, 11750},  {1000, -1, 11850}, {1000, -1, 11950}, {1000, -1, 12050},
        {1000, -1, 12150}, {1000, -1, 12250}, {1000, -1, 12350}, {1000, -1, 12450}, {1000, -1, 12500},
        {1000, -1, 12500},
    };
    for (const auto& s : steps) {
        // Sent before the tick, so a row with a step of 0 still has its switch answered. The row
        // that switches on also gains in that same tick, so commands are handled before
        // regeneration.
        if (s.toggle >= 0) Send(PacketType::RegenToggleCommand, Packets::RegenToggleCommand{s.toggle == 1});
        AdvanceAndTick(s.stepMs);
        EXPECT_EQ(sim->PlayerHp(), s.hp) << s.stepMs;
    }
    EXPECT_EQ(own->GetCurrentHP(), 12500);
    EXPECT_TRUE(own->IsRegenEnabled());
}

// Invisibility lasts 3 s with a 60 s cooldown, and ends by its reason: its
// time, an own attack, or the cancel; while it lasts the pirate holds fire.
TEST_F(PrologueSimulatorTest, InvisibilityEndsByItsReason) {
    using State = QELT::State::InvisibilityClientState;
    // In range without a book, so the attack of the "broken" row is accepted; a refused shot would
    // not be an own attack.
    SimShip* tower = Tower(4.0f, 0.0f);
    // Each row brings its own way to end the invisibility. They are called about two seconds after
    // activation, while it still has around one second to run.
    const struct {
        const char* how;
        InvisibilityEndReason reason;
        std::function<void()> end;
    } cases[] = {
        {"expired", InvisibilityEndReason::Expired, [&] { AdvanceAndTick(3000); }},
        {"broken", InvisibilityEndReason::Broken, [&] { Attack(tower->Id), AdvanceAndTick(1); }},
        {"toggled", InvisibilityEndReason::Toggled,
         [&] {
             Send(PacketType::InvisibilityCommand, Packets::InvisibilityCommand{Packets::InvisibilityCommand::Cancel});
             AdvanceAndTick(1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        AdvanceAndTick(60000);  // the previous cooldown is over
        Send(PacketType::InvisibilityCommand, Packets::InvisibilityCommand{Packets::InvisibilityCommand::Activate});
        AdvanceAndTick(1);
        ASSERT_TRUE(sim->PlayerInvisible());
        EXPECT_TRUE(State::Active());
        // The cooldown starts with the activation, not when the invisibility ends.
        EXPECT_NEAR(State::CooldownLeft(), 60.0f, 0.05f);
        // Well short of the 3 s, so the second activation below meets one that is still running.
        AdvanceAndTick(2000);
        Send(PacketType::InvisibilityCommand, Packets::InvisibilityCommand{Packets::InvisibilityCommand::Activate});
        AdvanceAndTick(1);  // a second activation while it runs changes nothing
        EXPECT_TRUE(sim->PlayerInvisible());
        c.end();
        EXPECT_FALSE(sim->PlayerInvisible());
        EXPECT_FALSE(State::Active());
        EXPECT_EQ(State::LastEndReason(), c.reason);
        // The longest row is the expired one: 2000 + 1 + 3000 ms have passed since activation,
        // which leaves 54.999 s. The bound therefore holds for all three and shows that ending
        // early does not clear the cooldown.
        EXPECT_GT(State::CooldownLeft(), 54.9f);
        Send(PacketType::InvisibilityCommand, Packets::InvisibilityCommand{Packets::InvisibilityCommand::Activate});
        AdvanceAndTick(1);
        EXPECT_FALSE(sim->PlayerInvisible());  // the cooldown runs
    }

    // The pirate in range holds fire while the own ship is invisible.
    AdvanceAndTick(60000);
    SimShip* pirate = SpawnPirate();
    Send(PacketType::InvisibilityCommand, Packets::InvisibilityCommand{Packets::InvisibilityCommand::Activate});
    AdvanceAndTick(1);
    const int handled = hits->HandledCount();
    // Ten steps of 250 ms make 2.5 s, inside the 3 s of invisibility. The pirate keeps sailing, so
    // the own ship is put beside it again before each step.
    for (int i = 0; i < 10; ++i) {
        const engine::Vector2 at = pirate->PosAt(Now());
        PlaceOwn(at.x + 1.0f, at.y);
        AdvanceAndTick(250);
        if (!sim->PlayerInvisible()) break;
        EXPECT_EQ(hits->HandledCount(), handled);
    }
}

// The salvage's answers, and the gain line of the wreck's silver at the end.
TEST_F(PrologueSimulatorTest, SalvageAnswersAndShowsTheGainLine) {
    // All four events write to one list as text, so the comparison at the end checks their order
    // across events and also catches an answer too many.
    std::vector<std::string> answers;
    using Loot = QELT::State::WreckLootClientState;
    const auto a = Loot::OnStarted.Subscribe(
        [&](std::int32_t id, float s) { answers.push_back("started " + std::to_string(id) + " " + std::to_string(s)); });
    const auto b = Loot::OnCancelled.Subscribe(
        [&](std::int32_t id, WreckLootRejectReason) { answers.push_back("cancelled " + std::to_string(id)); });
    const auto c = Loot::OnCompleted.Subscribe([&](std::int32_t id) { answers.push_back("completed " + std::to_string(id)); });
    const auto d = Loot::OnRejected.Subscribe([&](std::int32_t id, WreckLootRejectReason r) {
        answers.push_back("rejected " + std::to_string(id) + " " + QELT::Network::Packets::EnumName(r));
    });
    const AtExit unsubscribe{[&] {
        Loot::OnStarted.Unsubscribe(a);
        Loot::OnCancelled.Unsubscribe(b);
        Loot::OnCompleted.Unsubscribe(c);
        Loot::OnRejected.Unsubscribe(d);
    }};
    // Ticks after each send, so the answer to one request is in the list before the next is made.
    auto request = [&](std::int32_t id) {
        Send(PacketType::WreckLootRequest, Packets::WreckLootRequest{id});
        AdvanceAndTick(1);
    };
    request(PrologueConfig::WreckId);  // no wreck yet

    SimShip* pirate = SpawnPirate();
    // Must come before the hit: otherwise the pirate would keep 1 HP and no wreck would appear.
    sim->AllowPirateDeath = true;
    sim->WreckSilver = 100;
    sim->ApplyHit(OwnId, *pirate, pirate->Hp, false);
    ASSERT_TRUE(sim->WreckAlive());
    const engine::Vector2 w = sim->WreckPosition();
    // Answered as Gone although a wreck now exists: the id has to match.
    request(-5);  // another id
    // Just outside the salvage distance; the 6.9 further down is just inside it, so the limit lies
    // between the two.
    PlaceOwn(w.x + 7.05f, w.y);
    Frame();
    request(PrologueConfig::WreckId);
    PlaceOwn(w.x + 6.9f, w.y);
    Frame();
    request(PrologueConfig::WreckId);
    request(PrologueConfig::WreckId);  // during the channel: nothing
    // Moving breaks the running channel. The next request opens a new one with the full four
    // seconds, not the rest of the old one.
    client->SendUnreliable(PacketType::MoveCommand, Packets::MoveCommand{});
    AdvanceAndTick(1);
    request(PrologueConfig::WreckId);
    // The channel began in the tick that answered the request, so 3999 ms later it is one
    // millisecond short and the next tick completes it.
    AdvanceAndTick(3999);
    EXPECT_FALSE(sim->WreckLooted);
    EXPECT_FALSE(QELT::Effects::ResourceGainFeed::IsShowing());
    AdvanceAndTick(1);
    EXPECT_TRUE(sim->WreckLooted);
    request(PrologueConfig::WreckId);  // gone now

    // The repeated request during the channel has no entry. The seconds read 4.000000 because
    // std::to_string prints a float with six decimals.
    const std::vector<std::string> expected = {
        "rejected -900002 Gone",
        "rejected -5 Gone",
        "rejected -900002 TooFar",
        "started -900002 4.000000",
        "cancelled -900002",
        "started -900002 4.000000",
        "completed -900002",
        "rejected -900002 Gone",
    };
    EXPECT_EQ(answers, expected);
    EXPECT_EQ(entities->GetEntity(PrologueConfig::WreckId), nullptr);
    ASSERT_TRUE(QELT::Effects::ResourceGainFeed::IsShowing()) << log.AllText();
    ASSERT_EQ(QELT::Effects::ResourceGainFeed::Lines().size(), 1u);
    EXPECT_EQ(QELT::State::LocalPlayerCache::Silver(), 0);  // shown, not paid
}

// A replay's wreck gives no silver: no gain line.
TEST_F(PrologueSimulatorTest, AWreckWithoutSilverShowsNoLine) {
    SimShip* pirate = SpawnPirate();
    sim->AllowPirateDeath = true;
    // The one setting that differs from the salvage above; the salvage itself must still complete.
    sim->WreckSilver = 0;
    sim->ApplyHit(OwnId, *pirate, pirate->Hp, false);
    const engine::Vector2 w = sim->WreckPosition();
    PlaceOwn(w.x, w.y);
    Frame();
    Send(PacketType::WreckLootRequest, Packets::WreckLootRequest{PrologueConfig::WreckId});
    // Two advances are needed: this tick opens the channel and the next completes it. A single one
    // of 4001 ms would only open it.
    AdvanceAndTick(1);
    AdvanceAndTick(4000);
    EXPECT_TRUE(sim->WreckLooted);
    EXPECT_FALSE(QELT::Effects::ResourceGainFeed::IsShowing());
}

// The book's stances: range and damage on the ship, the cache and the shots.
TEST_F(PrologueSimulatorTest, BookStancesSetRangeAndDamage) {
    // Each stance trades one value against the other, and the last row shows that None brings both
    // back to the ship's own.
    const struct {
        BookStance book;
        float range;
        std::int32_t damage;
    } cases[] = {{BookStance::Range, 15.0f, 900}, {BookStance::Damage, 10.0f, 1200}, {BookStance::None, 12.5f, 1000}};
    // Close enough for the shortest of the three ranges, so each shot lands.
    SimShip* tower = Tower(3.0f, 0.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(QELT::Network::Packets::EnumName(c.book));
        Send(PacketType::BookStanceCommand, Packets::BookStanceCommand{OwnId, c.book});
        // Applies the stance and at the same time gives the gun its full reload since the previous
        // row's shot.
        AdvanceAndTick(3500);
        EXPECT_EQ(sim->Book(), c.book);
        EXPECT_EQ(sim->PlayerDamage(), c.damage);
        EXPECT_FLOAT_EQ(own->GetAttackRange(), c.range);
        EXPECT_FLOAT_EQ(QELT::State::LocalPlayerCache::AttackRange(), c.range);
        EXPECT_EQ(QELT::State::LocalPlayerCache::Damage(), c.damage);
        EXPECT_EQ(QELT::State::LocalPlayerCache::ActiveBook(), static_cast<std::uint8_t>(c.book));
        tower->Hp = tower->MaxHp;
        Attack(tower->Id);
        AdvanceAndTick(1);
        const int dealt = tower->MaxHp - tower->Hp;
        // The lowest roll is 5 % below the stance's damage; the highest is 1.05 times the 1.2 of a
        // crit, or 1.26. With 900 that allows 855 to 1134. These ranges overlap between stances,
        // so the exact figure is checked through PlayerDamage above.
        EXPECT_GE(dealt, c.damage * 95 / 100);
        EXPECT_LE(dealt, c.damage * 126 / 100);
    }
}

// The battle's ship data: the real data with the first battle's own ship in place.
TEST_F(PrologueSimulatorTest, BuildPlayerShipDataKeepsTheRealDataAroundTheBattleShip) {
    const Packets::PlayerShipDataResponse data = sim->BuildPlayerShipData();
    EXPECT_EQ(data.MaxHP, 12500);
    EXPECT_EQ(data.CurrentHP, 12500);
    EXPECT_FLOAT_EQ(data.DefaultSpeed, 5.2f);
    EXPECT_EQ(data.DefaultDamage, 1000);
    EXPECT_FLOAT_EQ(data.AttackRange, 12.5f);
    EXPECT_FLOAT_EQ(data.ReloadTime, 3.5f);
    EXPECT_EQ(data.MapId, 50);
    EXPECT_FLOAT_EQ(data.CritChance, 0.25f);
    EXPECT_FLOAT_EQ(data.CritMultiplier, 1.2f);
    EXPECT_TRUE(data.RegenEnabled);
    EXPECT_EQ(data.ActiveBook, 0);
    EXPECT_FALSE(data.IsMoving);
    // The rest is the real data.
    EXPECT_EQ(data.PlayerName, "Tester");
    EXPECT_EQ(data.GuildTag, "TST");
    EXPECT_FLOAT_EQ(data.RegenDelay, 5.0f);
    EXPECT_FLOAT_EQ(data.SpeedBoostMultiplier, 1.5f);
}

// The speed boost pushes the own speed up for its time and back after it.
TEST_F(PrologueSimulatorTest, TheBoostPushesTheOwnSpeedForItsTime) {
    Send(PacketType::SpeedBoostCommand, Packets::SpeedBoostCommand{OwnId, 4.0f});
    AdvanceAndTick(1);
    ASSERT_TRUE(own->LastTrajectory().has_value());
    EXPECT_FLOAT_EQ(own->LastTrajectory()->NewSpeed, 5.2f * 1.5f);
    EXPECT_FLOAT_EQ(sim->PlayerSpeedNow(), 5.2f * 1.5f);
    EXPECT_TRUE(own->Boost()->IsActive());
    // The boost runs from the tick that answered the command. At 3998 ms the raised speed of 7.8
    // is still the last one pushed; two more milliseconds reach the four seconds and 5.2 is pushed
    // again.
    AdvanceAndTick(3998);
    EXPECT_FLOAT_EQ(own->LastTrajectory()->NewSpeed, 5.2f * 1.5f);
    AdvanceAndTick(2);
    EXPECT_FLOAT_EQ(own->LastTrajectory()->NewSpeed, 5.2f);
}

// Stage 1 as the guide asks for it, every order sent through the network
// client: the progress flags come in order.
TEST_F(PrologueSimulatorTest, AScriptedStageOneSetsTheProgressFlagsInOrder) {
    sim->WreckSilver = PrologueConfig::WreckSilver;
    SimShip* pirate = SpawnPirate();
    ASSERT_NE(entities->GetEntity(PrologueConfig::PirateId), nullptr);
    own->Boost()->SetDataFromServer(1.5f, 4.0f, 20.0f);
    // One letter per step, read from the simulator's state at the time of the call. R and D both
    // look at the current stance, so they can never show together, and X means that the pirate is
    // missing from the registry, which is why it has to be spawned before the first check.
    auto flags = [&] {
        std::string f;
        f += sim->SailedDistance >= PrologueConfig::SailDistance ? 'S' : '-';
        f += sim->PlayerHitsLanded > 0 ? 'A' : '-';
        f += sim->Book() == BookStance::Range ? 'R' : '-';
        f += sim->SpeedUsed ? 'B' : '-';
        f += sim->SelfHealUsed ? 'H' : '-';
        f += sim->SlowFieldUsed ? 'F' : '-';
        f += sim->Book() == BookStance::Damage ? 'D' : '-';
        f += !sim->TryGetShip(PrologueConfig::PirateId) ? 'X' : '-';
        f += sim->WreckLooted ? 'W' : '-';
        return f;
    };
    // Reads the pirate's record, so it may be called only while the pirate is still afloat.
    auto nearPirate = [&] {
        const engine::Vector2 at = pirate->PosAt(Now());
        PlaceOwn(at.x + 2.0f, at.y);
        Frame(0.0);
    };
    // Nothing has been ordered yet, so no flag may be set by the spawning alone.
    sim->Tick();
    EXPECT_EQ(flags(), "---------");
    for (int i = 0; i < 7; ++i) {  // sail 7 units, one a frame
        PlaceOwn(static_cast<float>(i + 1), 0.0f);
        AdvanceAndTick(16);
    }
    EXPECT_EQ(flags(), "S--------");
    nearPirate();
    Attack(PrologueConfig::PirateId);
    AdvanceAndTick(1);
    EXPECT_EQ(flags(), "SA-------");
    Send(PacketType::BookStanceCommand, Packets::BookStanceCommand{OwnId, BookStance::Range});
    AdvanceAndTick(1);
    EXPECT_EQ(flags(), "SAR------");
    Send(PacketType::SpeedBoostCommand, Packets::SpeedBoostCommand{OwnId, 4.0f});
    AdvanceAndTick(1);
    EXPECT_EQ(flags(), "SARB-----");
    // Gives the heal something to restore. The sum below is exact because regeneration waits five
    // seconds after damage and only a few milliseconds pass.
    sim->PirateBroadside(PrologueConfig::PirateBroadsideDamage);
    Send(PacketType::SelfHealCommand, Packets::SelfHealCommand{});
    AdvanceAndTick(1);
    EXPECT_EQ(flags(), "SARBH----");
    EXPECT_EQ(sim->PlayerHp(), 12500 - 4000 + 1000);
    Send(PacketType::SlowFieldCommand, Packets::SlowFieldCommand{OwnId});
    AdvanceAndTick(1);
    EXPECT_EQ(flags(), "SARBHF---");
    Send(PacketType::BookStanceCommand, Packets::BookStanceCommand{OwnId, BookStance::Damage});
    AdvanceAndTick(1);
    // R has gone back to a dash because the Damage stance replaced Range; the progress before it
    // stays.
    EXPECT_EQ(flags().substr(0, 7), "SA-BHFD");
    sim->AllowPirateDeath = true;
    // The hits now deal at least 1140, so six would cover the full 6000 hit points. The limit of
    // 12 merely ends the loop if the pirate does not sink, and the check for X then fails. The
    // registry is asked before each round so that the record is not used after the sinking.
    for (int shot = 0; shot < 12 && sim->TryGetShip(PrologueConfig::PirateId); ++shot) {
        // A full reload, so the next shot is accepted. The pirate moves on during the wait, so the
        // own ship is placed after it and not before.
        AdvanceAndTick(3500);
        nearPirate();
        Attack(PrologueConfig::PirateId);
        AdvanceAndTick(1);
    }
    EXPECT_EQ(flags().substr(0, 8), "SA-BHFDX");
    const engine::Vector2 w = sim->WreckPosition();
    PlaceOwn(w.x + 1.0f, w.y);
    Frame(0.0);
    Send(PacketType::WreckLootRequest, Packets::WreckLootRequest{PrologueConfig::WreckId});
    // Opens the channel; the four seconds are counted from this tick.
    AdvanceAndTick(1);
    AdvanceAndTick(4000);
    EXPECT_EQ(flags(), "SA-BHFDXW");
    // Depends on the silver given to the wreck at the start of the test.
    EXPECT_TRUE(QELT::Effects::ResourceGainFeed::IsShowing());
}

}  // namespace
