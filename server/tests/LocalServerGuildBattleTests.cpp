// The local server's guild battles against scripted clients over loopback:
// registration by officers and the choice of the sides, sign-up by side for
// members and guests, rosters with their pool, share and edit modes, and
// challenges between two guilds, with the pushes that tell both guilds.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "protocol/IslandBattlePackets.h"
#include "server/LocalServerGuildBattles.h"
#include "server/LocalServerIslandBattle.h"
#include "server/tests/LocalServerTestSupport.h"

namespace QELT::Testing::TestSupport {

using namespace QELT::Server;
namespace {

using Battles = LocalServerGuildBattles;
using Reason = Packets::IslandBattleReasonCode;
using Packets::IbChallengeAction;

// The login is derived from the name: "sailor" gives sailor@localhost with the password
// sailor-password. The tests pass these strings as literals when they enter the world, so a change
// of the pattern here must be made there too.
LocalAccountSeed Account(std::int32_t id, const std::string& name, std::uint8_t faction, std::int32_t level) {
    LocalAccountSeed seed;
    seed.Email = name + "@localhost";
    seed.Password = name + "-password";
    seed.Nickname = name;
    seed.PlayerId = id;
    seed.FactionId = faction;
    seed.Level = level;
    return seed;
}

// Player ids tie the setup together: 1 and 3 form AAA, 2 is BBB, and 4 is in no guild. The tests
// compare against these numbers directly, and the level totals (10 + 3 against 5) decide which
// guild attacks.
class LocalServerGuildBattleTest : public LocalServerFixture {
protected:
    // Guild AAA: Developer (captain, level 10) and Sailor (level 3); guild BBB: Second (captain, level 5);
    // Guest: faction 1 without a guild.
    ScriptedClient captainA, captainB, sailor, guest;

    // The accounts and guilds must be in the config before StartServer. Index 1 is the second
    // account, so the base fixture has to supply at least two. Every account gets faction 1, which
    // leaves guild membership as the thing that separates the two sides.
    void SetUp() override {
        for (auto& seed : config.Accounts) seed.FactionId = 1;
        config.Accounts[1].Level = 5;
        config.Accounts.push_back(Account(3, "sailor", 1, 3));
        config.Accounts.push_back(Account(4, "guest", 1, 2));
        config.Guilds.push_back({"AAA", 1, {1, 3}});
        config.Guilds.push_back({"BBB", 1, {2}});
        StartServer();
    }

    void In(ScriptedClient& client, const std::string& email, const std::string& password) {
        EnterWorld(client, email, password);
    }
    // Sends one request and takes one reply of the given type. A missing reply is recorded as a
    // non-fatal failure and the test goes on with a default Reply. Where the server also pushes
    // that type unasked, drain it first, or an earlier push may be taken for the answer.
    template <class Reply, class Request>
    Reply Ask(ScriptedClient& client, PacketType type, const Request& request, PacketType replyType) {
        client.Send(type, request);
        EXPECT_TRUE(WaitFor(client, replyType)) << static_cast<int>(replyType);
        return client.Take<Reply>(replyType).value_or(Reply{});
    }
    // The answer is seen from the asking client: flags such as Registered, IsDefender and
    // MySignupSide differ between clients for the same event, so it matters who is passed in.
    Packets::IslandBattleStateResponse StateOf(ScriptedClient& client) {
        return Ask<Packets::IslandBattleStateResponse>(client, PacketType::IslandBattleStateRequest,
                                                       Packets::IslandBattleStateRequest{},
                                                       PacketType::IslandBattleStateResponse);
    }
    // Returns a copy, so the result may outlive a temporary state, as in EventIn(StateOf(guest),
    // id). An id that is not listed gives nullopt; callers check has_value before they rely on the
    // entry.
    static std::optional<Packets::IslandBattleEventEntry> EventIn(const Packets::IslandBattleStateResponse& state,
                                                                  std::int64_t id) {
        for (const auto& e : state.Events)
            if (e.EventId == id) return e;
        return std::nullopt;
    }
    // A refusal is an ordinary result here: Ask fails when no reply comes, not when Success is
    // false. Callers judge Success and ReasonCode themselves.
    Packets::IslandBattleRegisterResult Register(ScriptedClient& client, std::int64_t id, bool on = true) {
        return Ask<Packets::IslandBattleRegisterResult>(client, PacketType::IslandBattleRegisterRequest,
                                                        Packets::IslandBattleRegisterRequest{id, on},
                                                        PacketType::IslandBattleRegisterResult);
    }
    // Side 0 is the attacker and side 1 the defender, the same order as Sides on the server; on =
    // false signs off.
    Packets::IslandBattleSignupResult Signup(ScriptedClient& client, std::int64_t id, std::uint8_t side,
                                             bool on = true) {
        return Ask<Packets::IslandBattleSignupResult>(client, PacketType::IslandBattleSignupRequest,
                                                      Packets::IslandBattleSignupRequest{id, side, on},
                                                      PacketType::IslandBattleSignupResult);
    }
    // Reads the server object directly, without a packet. It needs a started server with at least
    // one guild event, because front() on an empty list is undefined.
    std::int64_t FirstEvent() const { return server->GuildBattles().Events().front().Id; }
    // Registered by both captains, sides chosen (AAA, the higher score, attacks).
    std::int64_t ChosenEvent() {
        // Both captains must already be in the world. The sides are chosen by a direct call while
        // the clock stands still, so sign-up can be tested without first moving to the
        // registration deadline.
        const std::int64_t id = FirstEvent();
        EXPECT_TRUE(Register(captainA, id).Success);
        EXPECT_TRUE(Register(captainB, id).Success);
        EXPECT_TRUE(server->GuildBattles().ChooseSides(id));
        return id;
    }
    // Everything sent so far has arrived and is dropped.
    void Drain(ScriptedClient& client, PacketType type) {
        // The barrier has to come before the loop: a message still on its way would otherwise
        // arrive after the queue was emptied and satisfy a later WaitFor meant for a new push.
        Barrier(client);
        while (client.TakeMessage(static_cast<std::uint16_t>(type))) {}
    }
};

// Runs one event from open registration to the chosen sides, with the clock as the trigger:
// nothing calls ChooseSides here, unlike in ChosenEvent.
TEST_F(LocalServerGuildBattleTest, OfficersRegisterAndTheTwoStrongestGuildsAreChosen) {
    In(captainA, "dev@localhost", "dev-password");
    In(captainB, "second@localhost", "second-password");
    In(sailor, "sailor@localhost", "sailor-password");
    const std::int64_t id = FirstEvent();
    EXPECT_GE(id, Battles::FirstEventId);

    // A guild member sees only the guild events, with registration open.
    const auto before = StateOf(captainA);
    ASSERT_EQ(before.Events.size(), 1u);
    EXPECT_EQ(before.Events[0].EventId, id);
    EXPECT_TRUE(before.Events[0].RegistrationOpen);
    EXPECT_FALSE(before.Events[0].SignupOpen);

    // The sailor belongs to AAA but is not its captain, so the event is valid and the refusal
    // comes from the missing rank.
    const auto refused = Register(sailor, id);
    EXPECT_FALSE(refused.Success);
    EXPECT_EQ(refused.ReasonCode, static_cast<std::uint8_t>(Reason::NoPermission));
    EXPECT_EQ(Register(captainA, 999).ReasonCode, static_cast<std::uint8_t>(Reason::InvalidEvent));

    // Notices from before the registration are dropped, so the one awaited below can be put down
    // to captainA's request.
    Drain(sailor, PacketType::IslandBattleStateStale);
    ASSERT_TRUE(Register(captainA, id).Success);
    EXPECT_TRUE(WaitFor(sailor, PacketType::IslandBattleStateStale)) << "the guild hears of its registration";
    EXPECT_TRUE(StateOf(sailor).Events[0].Registered);
    // Registered is kept per guild: AAA's registration must not show up for BBB.
    EXPECT_FALSE(StateOf(captainB).Events[0].Registered);
    ASSERT_TRUE(Register(captainB, id).Success);

    // Registration closes an hour before the start: the sides are chosen by level points.
    Drain(captainB, PacketType::IslandBattleStateStale);
    now = server->GuildBattles().Events().front().StartMs - Battles::RegistrationLeadMs;
    // The clock stands exactly on the deadline, so this also pins that registration is closed at
    // that very millisecond. The push shows that the server chose the sides on its own.
    ASSERT_TRUE(WaitFor(captainB, PacketType::IslandBattleStateStale));
    const auto chosen = StateOf(captainB);
    const auto e = EventIn(chosen, id);
    ASSERT_TRUE(e.has_value());
    EXPECT_FALSE(e->RegistrationOpen);
    EXPECT_TRUE(e->SignupOpen);
    // AAA has 10 + 3 = 13 level points and BBB has 5, so AAA attacks. The state was asked for by
    // captainB, hence IsDefender is the flag that is set.
    EXPECT_EQ(e->AttackerTag, "AAA");
    EXPECT_EQ(e->DefenderTag, "BBB");
    EXPECT_TRUE(e->IsDefender);
    EXPECT_FALSE(e->IsAttacker);
    ASSERT_EQ(chosen.RecentResults.size(), 1u);
    EXPECT_TRUE(chosen.RecentResults[0].WasSelected);
    EXPECT_EQ(Register(captainA, id).ReasonCode, static_cast<std::uint8_t>(Reason::DeadlinePassed));
}

// Covers who may take which side once AAA attacks and BBB defends, then what the server has stored
// after a series of sign-ups.
TEST_F(LocalServerGuildBattleTest, MembersSignUpForTheirSideAndGuestsOfTheFactionForEither) {
    In(captainA, "dev@localhost", "dev-password");
    In(captainB, "second@localhost", "second-password");
    In(guest, "guest@localhost", "guest-password");
    const std::int64_t id = ChosenEvent();

    // The guest outside a guild sees the guild event beside the guild-less one, and may take either side.
    const auto seen = StateOf(guest);
    const auto e = EventIn(seen, id);
    ASSERT_TRUE(e.has_value());
    EXPECT_TRUE(EventIn(seen, LocalServerIslandBattle::EventId).has_value());
    EXPECT_TRUE(e->CanSignupAttack);
    EXPECT_TRUE(e->CanSignupDefend);
    const auto mine = EventIn(StateOf(captainA), id);
    EXPECT_TRUE(mine->CanSignupAttack);
    EXPECT_FALSE(mine->CanSignupDefend) << "a member of one side never joins the other";

    // The rows run in order on the same event and build on each other. Signing off must come
    // before captainA's sign-up to give NotInRoster, and the guest needs a place on side 0 before
    // the move to side 1. All players share faction 1, so WrongFactionForSide here means the other
    // guild's side.
    struct Case {
        ScriptedClient* client;
        std::uint8_t side;
        bool on;
        Reason reason;
    } cases[] = {
        {&captainA, 1, true, Reason::WrongFactionForSide},
        {&captainA, 0, false, Reason::NotInRoster},
        {&captainA, 0, true, Reason::Ok},
        {&captainB, 1, true, Reason::Ok},
        {&guest, 0, true, Reason::Ok},
        {&guest, 1, true, Reason::Ok},  // a switch: the server moves the guest
        {&guest, 2, true, Reason::InvalidAction},
    };
    for (const Case& c : cases) {
        const auto result = Signup(*c.client, id, c.side, c.on);
        EXPECT_EQ(result.ReasonCode, static_cast<std::uint8_t>(c.reason)) << int(c.side);
        EXPECT_EQ(result.Success, c.reason == Reason::Ok);
    }
    // After the rows, side 0 holds captainA and side 1 holds captainB and the guest. Two entries
    // on side 0 would mean that the guest's switch had left the old sign-up behind.
    const auto& sides = server->GuildBattles().Events().front().Sides;
    EXPECT_EQ(sides[0].Signups.size(), 1u);
    EXPECT_EQ(sides[1].Signups.size(), 2u);
    // Signups maps a player id to a guest flag. at(4) throws when the guest is missing, which
    // fails the test instead of adding an entry.
    EXPECT_TRUE(sides[1].Signups.at(4)) << "the guest counts as a guest";
    // The state reports the defending side as 2, although the request and Sides call it 1.
    EXPECT_EQ(EventIn(StateOf(guest), id)->MySignupSide, 2);
    EXPECT_TRUE(WaitFor(captainB, PacketType::IslandBattleStateStale));

    // Sign-up closes ten minutes before the start.
    now = server->GuildBattles().Events().front().StartMs - Battles::SignupCloseLeadMs;
    // The guest is signed up, so this sign-off would have been accepted earlier; at the closing
    // moment leaving is refused as well as joining.
    EXPECT_EQ(Signup(guest, id, 1, false).ReasonCode, static_cast<std::uint8_t>(Reason::SignupClosed));
}

// AAA registers alone and the sides can still be chosen, with AAA on side 0. BBB's captain never
// connects, so the roster rules are tested on one side.
TEST_F(LocalServerGuildBattleTest, RostersTakeSignedUpPlayersByTheOwnGuildsShareAndLockBeforeTheStart) {
    In(captainA, "dev@localhost", "dev-password");
    In(sailor, "sailor@localhost", "sailor-password");
    In(guest, "guest@localhost", "guest-password");
    const std::int64_t id = FirstEvent();
    ASSERT_TRUE(Register(captainA, id).Success);
    ASSERT_TRUE(server->GuildBattles().ChooseSides(id));
    for (ScriptedClient* c : {&captainA, &sailor, &guest}) ASSERT_TRUE(Signup(*c, id, 0).Success);

    const auto request = Packets::IslandBattleRosterRequest{id, 0};
    // The sailor is signed up and in the guild, yet may not even read the roster; that needs an
    // officer.
    const auto refused = Ask<Packets::IslandBattleRosterResponse>(sailor, PacketType::IslandBattleRosterRequest, request,
                                                                  PacketType::IslandBattleRosterResponse);
    EXPECT_FALSE(refused.Ok);
    EXPECT_EQ(refused.ReasonCode, static_cast<std::uint8_t>(Reason::NoPermission));
    Drain(captainA, PacketType::IslandBattleRosterResponse);
    const auto empty = Ask<Packets::IslandBattleRosterResponse>(captainA, PacketType::IslandBattleRosterRequest,
                                                                request, PacketType::IslandBattleRosterResponse);
    ASSERT_TRUE(empty.Ok);
    // The pool holds signed-up players who are not in the roster. With three sign-ups and nothing
    // set yet, all three are in it.
    EXPECT_EQ(empty.Pool.size(), 3u);
    EXPECT_TRUE(empty.Roster.empty());
    EXPECT_EQ(empty.EditMode, static_cast<std::uint8_t>(Packets::RosterEditMode::Full));
    EXPECT_NE(empty.MinOwnGuild, 0);
    // Cross-multiplied form of OwnShareNum / OwnShareDen = 3/5, which avoids rounding and also
    // accepts an unreduced pair such as 6/10 (30 = 30).
    EXPECT_EQ(empty.OwnShareNum * 5, empty.OwnShareDen * 3);

    // The first `active` ids form the active team and the rest the reserve. {1, 2} has one own
    // player of two as well, but expects PlayerNotEligible, so eligibility is answered before the
    // share. With one active of {1, 3, 4} the reserve is one own of two, below 3/5, and still
    // passes: the whole list has two of three.
    struct Case {
        std::uint8_t active;
        std::vector<std::int32_t> ids;
        Reason reason;
    } cases[] = {
        {2, {4, 1}, Reason::CompositionViolation},  // the guest makes half of the active team
        {1, {1, 4}, Reason::CompositionViolation},  // and all of the reserve
        {1, {1, 2}, Reason::PlayerNotEligible},     // not signed up
        {1, {1, 1}, Reason::InvalidAction},
        {6, {1, 3, 4}, Reason::InvalidAction},
        {1, {1, 3, 4}, Reason::Ok},
        {3, {1, 3, 4}, Reason::Ok},  // 2 of 3 from the own guild: at least 3/5
    };
    for (const Case& c : cases) {
        const auto result = Ask<Packets::IslandBattleRosterResult>(
            captainA, PacketType::IslandBattleRosterSetRequest,
            Packets::IslandBattleRosterSetRequest{id, 0, c.active, c.ids}, PacketType::IslandBattleRosterResult);
        EXPECT_EQ(result.ReasonCode, static_cast<std::uint8_t>(c.reason)) << c.ids.size();
    }
    // The result comes first, then the new roster.
    Drain(captainA, PacketType::IslandBattleRosterResponse);
    // Replaces the last accepted roster {1, 3, 4}, which returns the guest to the pool. The result
    // is taken by Ask and not examined; the roster pushed after it is what counts.
    Ask<Packets::IslandBattleRosterResult>(captainA, PacketType::IslandBattleRosterSetRequest,
                                           Packets::IslandBattleRosterSetRequest{id, 0, 1, {1, 3}},
                                           PacketType::IslandBattleRosterResult);
    ASSERT_TRUE(WaitFor(captainA, PacketType::IslandBattleRosterResponse));
    const auto pushed = captainA.Take<Packets::IslandBattleRosterResponse>(PacketType::IslandBattleRosterResponse);
    ASSERT_EQ(pushed->Roster.size(), 2u);
    EXPECT_EQ(pushed->Roster[0].PlayerId, 1);
    // Priority encodes the team: with one active player, id 1 lies below TeamSize and id 3, in the
    // reserve, at or above it.
    EXPECT_LT(pushed->Roster[0].Priority, Battles::TeamSize);
    EXPECT_GE(pushed->Roster[1].Priority, Battles::TeamSize) << "the reserve lies above the team size";
    ASSERT_EQ(pushed->Pool.size(), 1u);
    EXPECT_EQ(pushed->Pool[0].PlayerId, 4);
    EXPECT_FALSE(pushed->Pool[0].IsOwnGuild);
    EXPECT_TRUE(pushed->Roster[1].IsOwnGuild);

    // Signing off leaves the roster too.
    ASSERT_TRUE(Signup(sailor, id, 0, false).Success);
    // Read from the server itself: one sign-off removed player 3 from the reserve without a new
    // roster request.
    EXPECT_EQ(server->GuildBattles().Events().front().Sides[0].Roster, std::vector<std::int32_t>{1});

    // Five minutes before the start the roster locks; at the start the event makes way for the next.
    const std::int64_t start = server->GuildBattles().Events().front().StartMs;
    now = start - Battles::RosterLockLeadMs;
    // Player 1 is signed up and makes a share of 1 of 1, so this roster would pass every rule
    // tested above; the lock is what refuses it.
    const auto frozen = Ask<Packets::IslandBattleRosterResult>(
        captainA, PacketType::IslandBattleRosterSetRequest, Packets::IslandBattleRosterSetRequest{id, 0, 1, {1}},
        PacketType::IslandBattleRosterResult);
    EXPECT_EQ(frozen.ReasonCode, static_cast<std::uint8_t>(Reason::RosterFrozen));
    now = start;
    // The barrier lets the server run at the new time before its events are read directly. `start`
    // was copied earlier because the event it came from is replaced here.
    Barrier(captainA);
    ASSERT_EQ(server->GuildBattles().Events().size(), 1u);
    EXPECT_NE(server->GuildBattles().Events().front().Id, id);
    EXPECT_GT(server->GuildBattles().Events().front().StartMs, start);
}

// Follows challenges through each ending: refused at creation, accepted, declined, withdrawn, and
// cancelled after they became a battle. Later steps rely on what earlier ones left behind.
TEST_F(LocalServerGuildBattleTest, ChallengesAreCreatedAnsweredAndCancelledWithTheirReasons) {
    In(captainA, "dev@localhost", "dev-password");
    In(captainB, "second@localhost", "second-password");
    const std::int64_t step = Battles::SlotStepMinutes * Battles::MinuteMs;
    // Integer division drops the remainder, so the slot falls on the grid. With a step of 30
    // minutes and now at minute 70: (2 + 10) * 30 = 360, which is 290 minutes ahead.
    const std::int64_t slot = (now / step + 10) * step;  // five hours ahead, on the grid
    const auto create = [&](const std::string& tag, std::int32_t map, std::int64_t start) {
        return Ask<Packets::IbChallengeResult>(captainA, PacketType::IbChallengeCreateRequest,
                                               Packets::IbChallengeCreateRequest{tag, map, start},
                                               PacketType::IbChallengeResult);
    };
    // The accepted row must stand before the duplicate one. "aaa" and "bbb" show that tags match
    // regardless of case. The too-soon start is rounded down to the grid, so it lies no further
    // ahead than the sign-up lead and cannot fail as off-grid. Adding MaxAheadMs to a slot already
    // in the future is sure to pass the limit.
    struct Case {
        std::string tag;
        std::int32_t map;
        std::int64_t start;
        Reason reason;
    } cases[] = {
        {"ZZZ", config.IslandBattleMapId, slot, Reason::ChallengeTargetNotFound},
        {"aaa", config.IslandBattleMapId, slot, Reason::ChallengeSelf},
        {"BBB", config.IslandBattleMapId + 1, slot, Reason::ChallengeMapNotAllowed},
        {"BBB", config.IslandBattleMapId, slot + 60000, Reason::ChallengeSlotOffGrid},
        {"BBB", config.IslandBattleMapId, (now + Battles::SignupCloseLeadMs) / step * step, Reason::ChallengeTooSoon},
        {"BBB", config.IslandBattleMapId, slot + Battles::MaxAheadMs, Reason::ChallengeTooFar},
        {"bbb", config.IslandBattleMapId, slot, Reason::Ok},
        {"BBB", config.IslandBattleMapId, slot, Reason::ChallengeDuplicate},
    };
    for (const Case& c : cases) {
        const auto result = create(c.tag, c.map, c.start);
        // The action is filled in on refusals too, so a client can tell which request a reason
        // belongs to.
        EXPECT_EQ(result.Action, static_cast<std::uint8_t>(IbChallengeAction::Create));
        EXPECT_EQ(result.ReasonCode, static_cast<std::uint8_t>(c.reason)) << c.tag << " " << c.start;
    }
    EXPECT_TRUE(WaitFor(captainB, PacketType::IbChallengeNotify)) << "the challenged guild hears of it";

    const auto list = [&](ScriptedClient& c) {
        return Ask<Packets::IbChallengeListResponse>(c, PacketType::IbChallengeListRequest,
                                                     Packets::IbChallengeListRequest{},
                                                     PacketType::IbChallengeListResponse);
    };
    const auto incoming = list(captainB);
    EXPECT_EQ(incoming.ReasonCode, 0);
    // One entry from eight attempts: the refused ones left nothing behind.
    ASSERT_EQ(incoming.Incoming.size(), 1u);
    EXPECT_EQ(incoming.Incoming[0].Tag, "AAA");
    EXPECT_EQ(incoming.Rules.EligibleMembers, 1);
    ASSERT_EQ(list(captainA).Outgoing.size(), 1u);

    // Accepted: an agreed battle for both, and an event whose sides are set, for sign-up.
    Drain(captainA, PacketType::IslandBattleStateStale);
    const auto accepted = Ask<Packets::IbChallengeResult>(
        captainB, PacketType::IbChallengeRespondRequest,
        Packets::IbChallengeRespondRequest{incoming.Incoming[0].ChallengeId, true}, PacketType::IbChallengeResult);
    EXPECT_EQ(accepted.Action, static_cast<std::uint8_t>(IbChallengeAction::Accept));
    EXPECT_EQ(accepted.ReasonCode, 0);
    EXPECT_TRUE(WaitFor(captainA, PacketType::IslandBattleStateStale));
    // Acceptance moves the challenge from Outgoing to Scheduled, and the event id found there is
    // the key for sign-up and for cancelling.
    const auto agreed = list(captainA);
    EXPECT_TRUE(agreed.Outgoing.empty());
    ASSERT_EQ(agreed.Scheduled.size(), 1u);
    EXPECT_EQ(agreed.Scheduled[0].OpponentTag, "BBB");
    EXPECT_TRUE(agreed.Scheduled[0].WeChallenged);
    EXPECT_TRUE(agreed.Scheduled[0].CanCancel);
    // The challenged guild defends. Sign-up is open at once, without registration or a choice of
    // sides.
    const auto battle = EventIn(StateOf(captainB), agreed.Scheduled[0].EventId);
    ASSERT_TRUE(battle.has_value());
    EXPECT_TRUE(battle->IsDefender);
    EXPECT_EQ(battle->Ruleset, 1);
    EXPECT_TRUE(battle->SignupOpen);
    // The same call gave ChallengeDuplicate while the challenge was pending; now that a battle is
    // agreed, the slot itself is taken.
    EXPECT_EQ(create("BBB", config.IslandBattleMapId, slot).ReasonCode,
              static_cast<std::uint8_t>(Reason::ChallengeSlotTaken));

    // Declined and withdrawn challenges go; a second answer finds nothing.
    ASSERT_EQ(create("BBB", config.IslandBattleMapId, slot + 4 * step).ReasonCode, 0);
    // The accepted challenge has left the incoming list, so index 0 is the new one. at() throws if
    // the list is empty.
    const auto second = list(captainB).Incoming.at(0).ChallengeId;
    const auto declined = Ask<Packets::IbChallengeResult>(captainB, PacketType::IbChallengeRespondRequest,
                                                          Packets::IbChallengeRespondRequest{second, false},
                                                          PacketType::IbChallengeResult);
    EXPECT_EQ(declined.Action, static_cast<std::uint8_t>(IbChallengeAction::Decline));
    EXPECT_EQ(declined.ReasonCode, 0);
    EXPECT_EQ(Ask<Packets::IbChallengeResult>(captainB, PacketType::IbChallengeRespondRequest,
                                              Packets::IbChallengeRespondRequest{second, true},
                                              PacketType::IbChallengeResult)
                  .ReasonCode,
              static_cast<std::uint8_t>(Reason::ChallengeGone));
    // The same guild, map and slot are accepted again: a declined challenge does not count as a
    // duplicate.
    ASSERT_EQ(create("BBB", config.IslandBattleMapId, slot + 4 * step).ReasonCode, 0);
    const auto third = list(captainA).Outgoing.at(0).ChallengeId;
    // isEvent says what the id refers to: false for a pending challenge, true for the event of an
    // agreed battle.
    const auto cancel = [&](ScriptedClient& c, std::int64_t id, bool isEvent) {
        return Ask<Packets::IbChallengeResult>(c, PacketType::IbChallengeCancelRequest,
                                               Packets::IbChallengeCancelRequest{id, isEvent},
                                               PacketType::IbChallengeResult);
    };
    // This attempt must come before the real withdrawal, or ChallengeGone would prove nothing
    // about who asked.
    EXPECT_EQ(cancel(captainB, third, false).ReasonCode, static_cast<std::uint8_t>(Reason::ChallengeGone))
        << "only the challenger withdraws";
    const auto withdrawn = cancel(captainA, third, false);
    EXPECT_EQ(withdrawn.Action, static_cast<std::uint8_t>(IbChallengeAction::Withdraw));
    EXPECT_EQ(withdrawn.ReasonCode, 0);

    // The agreed battle: cancellable while sign-up is open, by either guild.
    const std::int64_t battleId = agreed.Scheduled[0].EventId;
    now = slot - Battles::SignupCloseLeadMs;
    // The limit is exclusive: exactly at the sign-up close cancelling is refused, and one
    // millisecond earlier it succeeds. The refused attempt leaves the battle in place, so the
    // clock can be set back for the second one.
    EXPECT_EQ(cancel(captainB, battleId, true).ReasonCode, static_cast<std::uint8_t>(Reason::ChallengeNotCancellable));
    now = slot - Battles::SignupCloseLeadMs - 1;
    const auto cancelled = cancel(captainB, battleId, true);
    EXPECT_EQ(cancelled.Action, static_cast<std::uint8_t>(IbChallengeAction::CancelBattle));
    EXPECT_EQ(cancelled.ReasonCode, 0);
    // BBB cancelled, and the battle is gone from AAA's list as well.
    EXPECT_TRUE(list(captainA).Scheduled.empty());
}

}  // namespace
}  // namespace QELT::Testing::TestSupport
