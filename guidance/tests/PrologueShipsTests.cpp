// The first battle's simulated ships on the fake clock: segments and course
// orders, slow zones, how a ship is shown, the damage roll, the pirate's
// patrol and flight, the bots' shots and abilities, sinking and the clean-up.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "guidance/first_battle/PrologueBattle.h"
#include "guidance/tests/PrologueTestSupport.h"
#include "world/ShipAppearanceManager.h"

namespace {

using namespace prologuetest;
using QELT::Prologue::PrologueBattle;

using PrologueShipsTest = PrologueWorld;

// A battle that records what the simulator tells it.
struct RecordingBattle : PrologueBattle {
    explicit RecordingBattle(PrologueSimulator& sim) : PrologueBattle(sim, "", "") {}
    std::vector<std::string> calls;
    bool finished = false;
    bool Finished() const override { return finished; }
    void Tick(std::int64_t, engine::Vector2) override { calls.push_back("tick"); }
    void OnDamage(std::int32_t attacker, std::int32_t target, std::int32_t damage) override {
        calls.push_back("damage " + std::to_string(attacker) + ">" + std::to_string(target) + " " +
                        std::to_string(damage));
    }
    void OnSunk(const SimShip& ship, std::int32_t killer) override {
        calls.push_back("sunk " + std::to_string(ship.Id) + " by " + std::to_string(killer));
    }
};

TEST(SimShipTest, PosAtFollowsTheSegmentAndStopsAtItsEnds) {
    const struct {
        const char* name;
        engine::Vector2 start, end;
        float speed;
        std::int64_t atMs;  // the segment starts at 1000
        engine::Vector2 expected;
        bool done;
    } cases[] = {
        {"halfway", {0, 0}, {10, 0}, 2.0f, 3500, {5, 0}, false},
        {"at its start", {0, 0}, {10, 0}, 2.0f, 1000, {0, 0}, false},
        {"before its start", {0, 0}, {10, 0}, 2.0f, 500, {0, 0}, false},
        {"past its end", {0, 0}, {0, -10}, 2.0f, 9000, {0, -10}, true},
        {"diagonal", {1, 1}, {4, 5}, 1.0f, 3500, {2.5f, 3.0f}, false},
        {"shorter than 0.01", {3, 3}, {3.005f, 3}, 2.0f, 1000, {3.005f, 3}, true},
        {"without speed", {0, 0}, {10, 0}, 0.0f, 5000, {10, 0}, true},
        {"within 0.01 of its end", {0, 0}, {10, 0}, 1.0f, 10995, {9.995f, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimShip ship;
        ship.SegStart = c.start;
        ship.SegEnd = c.end;
        ship.SegSpeed = c.speed;
        ship.SegStartMs = 1000;
        const engine::Vector2 p = ship.PosAt(c.atMs);
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
        EXPECT_EQ(ship.SegmentDone(c.atMs), c.done);
    }
}

// Course orders: clamped to 58, a stop within 0.2 of the ship, and no resend
// of nearly the same order at the same speed.
TEST_F(PrologueShipsTest, SetCourseClampsStopsAndDoesNotResend) {
    SimShip* bot = sim->AddBot(PrologueConfig::BotIdBase, "Kestrel", 17, PrologueSimulator::SideAttack, {0, 0});
    Frame();
    NetworkShipController* view = entities->GetEntity(bot->Id);
    ASSERT_NE(view, nullptr);
    const struct {
        const char* name;
        engine::Vector2 destination;
        std::int64_t afterMs;
        bool sent;
        engine::Vector2 end;
        float speed;
    } orders[] = {
        {"far outside the map", {100, -100}, 0, true, {58, -58}, 4.6f},
        {"the same point again", {70, -70}, 100, false, {58, -58}, 4.6f},
        {"within 0.5 of it", {57.7f, -57.7f}, 100, false, {58, -58}, 4.6f},
        {"somewhere else", {-10, 10}, 1000, true, {-10, 10}, 4.6f},
    };
    for (const auto& o : orders) {
        SCOPED_TRACE(o.name);
        AdvanceAndTick(o.afterMs);
        const int sentBefore = view->TrajectoryCount();
        sim->SetCourse(*bot, o.destination, Now());
        EXPECT_EQ(view->TrajectoryCount() - sentBefore, o.sent ? 1 : 0);
        EXPECT_NEAR(bot->SegEnd.x, o.end.x, 1e-4f);
        EXPECT_NEAR(bot->SegEnd.y, o.end.y, 1e-4f);
        EXPECT_FLOAT_EQ(bot->SegSpeed, o.speed);
    }
    // A stop order within 0.2 of the ship: a zero-speed segment where it is, sent once.
    AdvanceAndTick(500);
    const engine::Vector2 p = bot->PosAt(Now());
    const int before = view->TrajectoryCount();
    sim->SetCourse(*bot, {p.x + 0.15f, p.y}, Now());
    EXPECT_EQ(view->TrajectoryCount() - before, 1);
    EXPECT_FLOAT_EQ(bot->SegSpeed, 0.0f);
    EXPECT_NEAR(bot->SegEnd.x, p.x, 1e-4f);
    EXPECT_NEAR(bot->SegEnd.y, p.y, 1e-4f);
    ASSERT_TRUE(view->LastTrajectory().has_value());
    EXPECT_FLOAT_EQ(view->LastTrajectory()->NewSpeed, 0.0f);
    sim->SetCourse(*bot, {p.x - 0.1f, p.y}, Now());
    EXPECT_EQ(view->TrajectoryCount() - before, 1);
}

// Zones: the smallest multiplier wins, never stacking; a side's own zone
// never slows it; the pirate and towers (no side) feel every zone.
TEST_F(PrologueShipsTest, SlowZonesDoNotStackAndSpareTheirOwnSide) {
    SimShip* ally = sim->AddBot(PrologueConfig::BotIdBase, "Kestrel", 17, PrologueSimulator::SideAttack, {0, 0});
    SimShip* enemy = sim->AddBot(PrologueConfig::BotIdBase + 100, "Rook", 19, PrologueSimulator::SideDefend, {1, 0});
    Send(PacketType::SlowFieldCommand, Packets::SlowFieldCommand{OwnId});  // the player's, at (0, 0)
    AdvanceAndTick(1);
    ASSERT_TRUE(sim->BotSlowField(*ally, Now()));  // a second zone of side 0 over it
    ASSERT_TRUE(sim->BotSlowField(*enemy, Now()));  // and one of side 1 at (1, 0)
    ASSERT_EQ(sim->Zones().size(), 3u);
    EXPECT_EQ(zones->Zones().size(), 3u);
    const std::int64_t now = Now();
    const struct {
        engine::Vector2 at;
        std::uint8_t side;
        float expected;
    } cases[] = {
        {{0, 0}, PrologueSimulator::NoSide, 0.5f},      // three zones: one half, not an eighth
        {{0, 0}, PrologueSimulator::SideDefend, 0.5f},  // the player's zones slow the enemy
        {{0, 0}, PrologueSimulator::SideAttack, 0.5f},  // the enemy's zone slows the player's side
        {{-2.5f, 0}, PrologueSimulator::SideAttack, 1.0f},  // only side 0's zones reach here
        {{-2.5f, 0}, PrologueSimulator::SideDefend, 0.5f},
        {{3.5f, 0}, PrologueSimulator::SideDefend, 1.0f},  // inside its own side's zone only
        {{3.5f, 0}, PrologueSimulator::NoSide, 0.5f},
        {{10.0f, 0}, PrologueSimulator::NoSide, 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(sim->SlowAt(c.at, now, c.side), c.expected) << c.at.x << " side " << int(c.side);
    }
    // The edge counts as inside.
    EXPECT_FLOAT_EQ(sim->SlowAt({-3.0f, 0}, now, PrologueSimulator::NoSide), 0.5f);
    EXPECT_FLOAT_EQ(sim->SlowAt({-3.01f, 0}, now, PrologueSimulator::NoSide), 1.0f);
    // The enemy's zone slows the own ship: its speed is pushed at half.
    EXPECT_FLOAT_EQ(sim->PlayerSlow(), 1.0f);
    AdvanceAndTick(1);
    EXPECT_FLOAT_EQ(sim->PlayerSlow(), 0.5f);
    ASSERT_TRUE(own->LastTrajectory().has_value());
    EXPECT_FLOAT_EQ(own->LastTrajectory()->NewSpeed, 2.6f);

    // At their end the zones go, from the world too, and the own speed comes back.
    AdvanceAndTick(6000);
    EXPECT_TRUE(sim->Zones().empty());
    EXPECT_TRUE(zones->Zones().empty());
    EXPECT_FLOAT_EQ(sim->PlayerSlow(), 1.0f);
    EXPECT_FLOAT_EQ(own->LastTrajectory()->NewSpeed, 5.2f);
    EXPECT_FLOAT_EQ(sim->SlowAt({0, 0}, Now(), PrologueSimulator::NoSide), 1.0f);
}

// What each kind of ship is shown as: its entry, field by field, as the
// entity manager hands it to the ship (kept for the ship's first frame).
TEST_F(PrologueShipsTest, MaterializeShowsEachKindAsTheServerWould) {
    const std::int64_t t0 = Now();
    SimShip* pirate = SpawnPirate();
    SimShip* ally = sim->AddBot(PrologueConfig::BotIdBase, "Kestrel", 17, PrologueSimulator::SideAttack, {-20, -20});
    SimShip* enemy = sim->AddBot(PrologueConfig::BotIdBase + 100, "Rook", 19, PrologueSimulator::SideDefend, {20, 20});
    SimShip* tower = Tower(0.0f, 18.0f);
    const struct {
        SimShip* ship;
        const char* name;
        const char* tag;
        bool attackable;
        std::int32_t hp;
        engine::Vector2 position;
        std::optional<engine::Vector2> destination;  // none: standing
        float baseSpeed, speed;
    } cases[] = {
        {pirate, "Vex", "", true, 6000, {0, 34}, engine::Vector2{26, 27}, 3.0f, 3.0f},
        {ally, "Kestrel", "", false, 6000, {-20, -20}, std::nullopt, 4.6f, 4.6f},
        {enemy, "Rook", "VEX", true, 6000, {20, 20}, std::nullopt, 4.6f, 4.6f},
        {tower, "Tower", "", true, 5000, {0, 18}, std::nullopt, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkShipController* view = entities->GetEntity(c.ship->Id);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->networkPlayerId, c.ship->Id);
        EXPECT_EQ(view->DisplayName(), c.name);
        EXPECT_EQ(view->GuildTag(), c.tag);
        EXPECT_EQ(view->Attackable(), c.attackable);
        EXPECT_NEAR(view->GetObject().Position().x, c.position.x, 1e-4f);
        EXPECT_NEAR(view->GetObject().Position().z, c.position.y, 1e-4f);
        ASSERT_TRUE(view->PendingRemoteSpawnData().has_value());
        const auto& data = *view->PendingRemoteSpawnData();
        EXPECT_EQ(data.MaxHp, c.hp);
        EXPECT_EQ(data.CurrentHp, c.hp);
        EXPECT_FLOAT_EQ(data.BaseSpeed, c.baseSpeed);
        EXPECT_FLOAT_EQ(data.EffectiveSpeed, c.speed);
        EXPECT_EQ(data.TrajectoryStartMs, t0);
        EXPECT_FALSE(data.BoostActive);
        ASSERT_EQ(data.Destination.has_value(), c.destination.has_value());
        if (c.destination) {
            EXPECT_NEAR(data.Destination->x, c.destination->x, 1e-4f);
            EXPECT_NEAR(data.Destination->z, c.destination->y, 1e-4f);
        }
    }
    EXPECT_EQ(pirate->LoopIndex, 1);
    EXPECT_EQ(pirate->NextShotMs, t0 + 7000);  // a full reload from its spawn
    EXPECT_EQ(tower->NextShotMs, t0 + 3000);   // placed: half a reload
    EXPECT_EQ(tower->DesignId, PrologueConfig::BastionDesignId);
}

// The roll: 5 % either way, 1.2 on a crit, at least 1, crits only when asked for.
TEST_F(PrologueShipsTest, TheDamageRollStaysInItsRanges) {
    int crits = 0;
    for (int i = 0; i < 4000; ++i) {
        const auto roll = sim->Roll(1000, 0.25f);
        if (roll.Crit) {
            ++crits;
            EXPECT_GE(roll.Damage, 1140);
            EXPECT_LE(roll.Damage, 1260);
        } else {
            EXPECT_GE(roll.Damage, 950);
            EXPECT_LE(roll.Damage, 1050);
        }
    }
    EXPECT_GT(crits, 800);
    EXPECT_LT(crits, 1200);
    for (int i = 0; i < 500; ++i) {
        const auto roll = sim->Roll(300, 0.0f);
        EXPECT_FALSE(roll.Crit);
        EXPECT_GE(roll.Damage, 285);
        EXPECT_LE(roll.Damage, 315);
        EXPECT_EQ(sim->Roll(0, 0.0f).Damage, 1);
    }
}

// The pirate sails its ring, flees at 4.6 from the first own hit on, and slows
// to half inside any zone, the player's included.
TEST_F(PrologueShipsTest, ThePirateSailsItsRingFleesAndIsSlowed) {
    SimShip* pirate = SpawnPirate();
    // From (0, 34) to (26, 27): about 26.93 units at 3 per second.
    AdvanceAndTick(8900);
    EXPECT_EQ(pirate->LoopIndex, 1);
    AdvanceAndTick(100);
    EXPECT_EQ(pirate->LoopIndex, 2);
    EXPECT_NEAR(pirate->SegStart.x, 26.0f, 0.01f);
    EXPECT_NEAR(pirate->SegEnd.x, 38.0f, 0.01f);
    EXPECT_FLOAT_EQ(pirate->SegSpeed, 3.0f);

    const engine::Vector2 at = pirate->PosAt(Now());
    PlaceOwn(at.x + 2.0f, at.y);
    Frame(0.0);
    Attack(pirate->Id);
    AdvanceAndTick(1);
    EXPECT_TRUE(sim->PirateFleeing);
    EXPECT_FLOAT_EQ(pirate->SegSpeed, 4.6f);
    NetworkShipController* view = entities->GetEntity(pirate->Id);
    ASSERT_TRUE(view->LastTrajectory().has_value());
    EXPECT_FLOAT_EQ(view->LastTrajectory()->NewSpeed, 4.6f);

    // The player's own field slows it.
    const engine::Vector2 now = pirate->PosAt(Now());
    PlaceOwn(now.x, now.y);
    Frame(0.0);
    Send(PacketType::SlowFieldCommand, Packets::SlowFieldCommand{OwnId});
    AdvanceAndTick(1);
    EXPECT_FLOAT_EQ(pirate->SegSpeed, 2.3f);
    AdvanceAndTick(6000);
    EXPECT_FLOAT_EQ(pirate->SegSpeed, 4.6f);
}

// The pirate fires at the player within its range once per reload.
TEST_F(PrologueShipsTest, ThePirateFiresWithinItsRange) {
    SimShip* pirate = SpawnPirate();
    const int handled = hits->HandledCount();
    auto follow = [&](float offset) {
        const engine::Vector2 at = pirate->PosAt(Now());
        PlaceOwn(at.x + offset, at.y);
        Frame(0.0);
    };
    follow(8.2f);
    AdvanceAndTick(7000);
    EXPECT_EQ(hits->HandledCount(), handled);  // out of range: held
    follow(7.5f);
    sim->Tick();
    EXPECT_EQ(hits->HandledCount(), handled + 1);
    EXPECT_GE(sim->PlayerHp(), 12500 - 315);
    EXPECT_LE(sim->PlayerHp(), 12500 - 285);
    AdvanceAndTick(6990);
    follow(1.0f);
    sim->Tick();
    EXPECT_EQ(hits->HandledCount(), handled + 1);  // reloading
}

// Bots and towers shoot when ordered: the shot is used up even at nobody; a
// buffed bot doubles its damage on ships; a tower sunk is despawned and
// reported to the battle.
TEST_F(PrologueShipsTest, OrderedShotsBuffsAndSinking) {
    RecordingBattle battle(*sim);
    sim->Battle = &battle;
    SimShip* bot = sim->AddBot(PrologueConfig::BotIdBase + 100, "Rook", 19, PrologueSimulator::SideDefend, {5, 0});
    SimShip* tower = Tower(0.0f, 5.0f);
    EXPECT_FALSE(sim->TryShoot(*bot, OwnId, Now()));  // half a reload after placing
    AdvanceAndTick(4000);
    EXPECT_TRUE(sim->TryShoot(*bot, 12345, Now()));  // at nobody: the shot is used
    EXPECT_FALSE(sim->TryShoot(*bot, OwnId, Now()));
    AdvanceAndTick(8000);
    bot->InOwnZone = true;
    const std::int32_t before = sim->PlayerHp();
    EXPECT_TRUE(sim->TryShoot(*bot, OwnId, Now()));
    EXPECT_GE(before - sim->PlayerHp(), 2 * 513);
    EXPECT_LE(before - sim->PlayerHp(), 2 * 567);
    AdvanceAndTick(8000);
    const std::int32_t towerBefore = tower->Hp;
    EXPECT_TRUE(sim->TryShoot(*bot, tower->Id, Now()));  // buff only against ships
    EXPECT_GE(towerBefore - tower->Hp, 513);
    EXPECT_LE(towerBefore - tower->Hp, 567);

    std::vector<std::int32_t> sunk;
    sim->ShipSunk.Subscribe([&](std::int32_t id) { sunk.push_back(id); });
    battle.calls.clear();
    const std::int32_t lastHp = tower->Hp;
    sim->ApplyHit(OwnId, *tower, 99999, false);
    EXPECT_EQ(tower->Hp, 0);
    EXPECT_FALSE(tower->Alive);
    EXPECT_EQ(sunk, std::vector<std::int32_t>{tower->Id});
    const std::string id = std::to_string(tower->Id);
    EXPECT_EQ(battle.calls, (std::vector<std::string>{"damage 42>" + id + " " + std::to_string(lastHp),
                                                       "sunk " + id + " by 42"}));
    EXPECT_EQ(hits->LastHit()->TargetCurrentHP, 0);
    Frame();
    EXPECT_EQ(entities->GetEntity(tower->Id), nullptr);
    EXPECT_EQ(sim->TryGetShip(tower->Id), nullptr);
    sim->Tick();
    EXPECT_EQ(battle.calls.back(), "tick");
    sim->Battle = nullptr;
}

// Bot abilities: a heal of up to 1000 every 45 s, a slow field every 60 s.
TEST_F(PrologueShipsTest, BotAbilitiesKeepTheirCooldowns) {
    SimShip* bot = sim->AddBot(PrologueConfig::BotIdBase, "Kestrel", 17, PrologueSimulator::SideAttack, {0, 0});
    EXPECT_FALSE(sim->BotSelfHeal(*bot, Now()));  // full
    bot->Hp = 5500;
    EXPECT_TRUE(sim->BotSelfHeal(*bot, Now()));
    EXPECT_EQ(bot->Hp, 6000);
    bot->Hp = 3000;
    AdvanceAndTick(44999);
    EXPECT_FALSE(sim->BotSelfHeal(*bot, Now()));
    AdvanceAndTick(1);
    EXPECT_TRUE(sim->BotSelfHeal(*bot, Now()));
    EXPECT_EQ(bot->Hp, 4000);

    EXPECT_TRUE(sim->BotSlowField(*bot, Now()));
    ASSERT_EQ(sim->Zones().size(), 1u);
    EXPECT_EQ(sim->Zones()[0].EffectId, 900001);
    EXPECT_EQ(sim->Zones()[0].OwnerSide, PrologueSimulator::SideAttack);
    EXPECT_FLOAT_EQ(sim->Zones()[0].Radius, 3.0f);
    EXPECT_EQ(sim->Zones()[0].ExpiresAtMs, Now() + 6000);
    ASSERT_EQ(zones->Zones().count(900001), 1u);
    EXPECT_EQ(zones->Zones().at(900001).Data.OwnerId, bot->Id);
    AdvanceAndTick(59999);
    EXPECT_FALSE(sim->BotSlowField(*bot, Now()));
    AdvanceAndTick(1);
    EXPECT_TRUE(sim->BotSlowField(*bot, Now()));
    EXPECT_EQ(sim->Zones().back().EffectId, 900002);
}

// The registry keeps the order of adding, a new record taking the place of the
// most recently removed one; the clean-ups keep or clear what they say.
TEST_F(PrologueShipsTest, RegistryOrderAndCleanUp) {
    SpawnPirate();
    Tower(0, 10, 0);
    Tower(0, 20, 1);
    Tower(0, 30, 2);
    auto ids = [&] {
        std::vector<std::int32_t> out;
        for (const SimShip* ship : sim->Ships()) out.push_back(ship->Id);
        return out;
    };
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{-900001, -900101, -900102, -900103}));
    sim->ForgetPirate();
    EXPECT_NE(entities->GetEntity(PrologueConfig::PirateId), nullptr);  // its ship stays in the world
    sim->AddBot(PrologueConfig::BotIdBase, "Kestrel", 17, PrologueSimulator::SideAttack, {0, 0});
    EXPECT_EQ(ids(), (std::vector<std::int32_t>{PrologueConfig::BotIdBase, -900101, -900102, -900103}));
    SpawnPirate();
    sim->BotSlowField(*sim->TryGetShip(PrologueConfig::BotIdBase), Now());
    Frame();

    sim->ClearBattleShips();
    Frame();
    EXPECT_EQ(ids(), std::vector<std::int32_t>{PrologueConfig::PirateId});
    EXPECT_TRUE(sim->Zones().empty());
    EXPECT_TRUE(zones->Zones().empty());
    EXPECT_EQ(entities->GetEntity(-900101), nullptr);
    EXPECT_EQ(entities->GetEntity(PrologueConfig::BotIdBase), nullptr);
    EXPECT_NE(entities->GetEntity(PrologueConfig::PirateId), nullptr);

    Send(PacketType::SelfHealCommand, Packets::SelfHealCommand{});
    sim->Teardown();
    EXPECT_EQ(sim->ShipCount(), 0u);
    EXPECT_EQ(sim->PendingCount(), 0u);
    EXPECT_FALSE(sim->WreckAlive());
    EXPECT_NE(entities->GetEntity(PrologueConfig::PirateId), nullptr);  // the session clears the world
}

// A bot's speed follows the zones along its course.
TEST_F(PrologueShipsTest, ABotSlowsInsideAnEnemyZone) {
    SimShip* bot = sim->AddBot(PrologueConfig::BotIdBase + 100, "Rook", 19, PrologueSimulator::SideDefend, {-10, 0});
    sim->SetCourse(*bot, {10, 0}, Now());
    Send(PacketType::SlowFieldCommand, Packets::SlowFieldCommand{OwnId});  // the player's field around (0, 0)
    AdvanceAndTick(1);
    EXPECT_FLOAT_EQ(bot->SegSpeed, 4.6f);
    AdvanceAndTick(1700);  // at about x = -2.2: inside
    EXPECT_FLOAT_EQ(bot->SegSpeed, 2.3f);
    EXPECT_FLOAT_EQ(bot->SegEnd.x, 10.0f);
}

}  // namespace
