/*
 * Checks how the hub routes an action result: to the consumer registered for its request type, or,
 * without one, to the result dialog if it is a failure. Results are built by a helper and applied
 * directly, then the tests read what the consumer or the dialog received. The fixture clears only
 * the dialog and leaves registrations in place, so the tests use separate request types.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/SessionPackets.h"
#include "state/ActionResultHub.h"
#include "ui/Loc.h"
#include "ui/ResultDialog.h"

namespace {

using QELT::Network::PacketType;
using QELT::Network::Packets::ActionResult;
using QELT::State::ActionResultHub;
using QELT::UI::Loc;
using QELT::UI::ResultDialog;

ActionResult Result(PacketType request, bool ok, std::string key) {
    ActionResult r;
    r.Request = request;
    r.Ok = ok;
    r.LocKey = std::move(key);
    return r;
}

std::vector<std::string> Shown() {
    // Lists the texts in display order: the one on screen first, then those still queued.
    std::vector<std::string> all(ResultDialog::Queue().begin(), ResultDialog::Queue().end());
    if (ResultDialog::Current()) all.insert(all.begin(), *ResultDialog::Current());
    return all;
}

class ActionResultHubTest : public ::testing::Test {
protected:
    void SetUp() override { ResultDialog::Clear(); }
    void TearDown() override { ResultDialog::Clear(); }
};

TEST_F(ActionResultHubTest, RegisteredConsumerTakesSuccessAndFailureAndNothingIsShown) {
    std::vector<ActionResult> seen;
    ActionResultHub::Register(PacketType::ChangeTeleportDesignRequest,
                              [&](const ActionResult& r) { seen.push_back(r); });
    ASSERT_TRUE(ActionResultHub::HasConsumer(PacketType::ChangeTeleportDesignRequest));

    const ActionResult failed = Result(PacketType::ChangeTeleportDesignRequest, false, "");
    const ActionResult ok = Result(PacketType::ChangeTeleportDesignRequest, true, "shop.done");
    ActionResultHub::Apply(failed);
    ActionResultHub::Apply(ok);

    // The failure with an empty key also arrives here unchanged; the generic text is not filled in
    // for a consumer.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], failed);
    EXPECT_EQ(seen[1], ok);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(ActionResultHubTest, ALaterRegistrationReplacesTheEarlierOne) {
    int first = 0;
    int second = 0;
    ActionResultHub::Register(PacketType::AccountInfoRequest, [&](const ActionResult&) { ++first; });
    ActionResultHub::Register(PacketType::AccountInfoRequest, [&](const ActionResult&) { ++second; });
    ActionResultHub::Apply(Result(PacketType::AccountInfoRequest, false, "x"));
    // The count of 0 shows that registering replaces the handler and does not add a second one.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(ActionResultHubTest, WithoutAConsumerOnlyFailuresReachTheResultDialog) {
    struct Row {
        bool ok;
        std::string key;
        std::vector<std::string> shown;
    };
    // A success stays silent even when it carries a key. A failure shows its own text, or the
    // generic one when the key is empty.
    const Row rows[] = {
        {true, "", {}},
        {true, "guild.left", {}},
        {false, "", {Loc::L(ActionResult::FailedKey)}},
        {false, "guild.not_enough_gold", {Loc::L("guild.not_enough_gold")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key + (row.ok ? " ok" : " failed"));
        // Each row starts from an empty dialog, or the text of an earlier failure would still be
        // listed.
        ResultDialog::Clear();
        // A request type no store of the client registers for.
        ActionResultHub::Apply(Result(PacketType::ClaimBonus, row.ok, row.key));
        EXPECT_EQ(Shown(), row.shown);
    }
}

TEST_F(ActionResultHubTest, TextFallsBackToTheGenericFailureKey) {
    EXPECT_EQ(ActionResultHub::Text(Result(PacketType::ClaimBonus, false, "")), Loc::L("common.action_failed"));
    EXPECT_EQ(ActionResultHub::Text(Result(PacketType::ClaimBonus, false, "bank.too_poor")), Loc::L("bank.too_poor"));
    EXPECT_EQ(ActionResultHub::NoResponseKey, "common.no_response");
}

}  // namespace
