// The nearest-port button of the HUD the program builds: the fee asked in the
// confirm dialog (a tenth of the carried silver), the start only after a yes,
// the cancel during the channel, clicks ignored while a dialog or a request is
// open, the texts of refusals and of teleports that end without arriving, the
// ring started from the server's end time, and the tooltip.
#include <string>

#include "content/ChatTemplates.h"
#include "hud/ChatController.h"
#include "hud/NearestPortTeleportButton.h"
#include "hud/tests/HudTestSupport.h"
#include "net/NetworkTime.h"
#include "testing/ChatReads.h"
#include "ui/UiShaderEffects.h"

namespace {

using namespace hudtest;
using QELT::Hud::NearestPortTeleportButton;
using QELT::State::NearestPortTeleportClientState;
using QELT::UI::ConfirmDialog;
using QELT::UI::ResultDialog;
using Reason = Packets::NearestPortReason;
using PortState = Packets::NearestPortState;

// The button is reached through the HUD that HudTest builds, driven by simulated clicks and by
// updates applied to the static client state, and judged by the packets sent and the static
// dialogs.
class NearestPortTest : public HudTest {
protected:
    NearestPortTeleportButton* port = nullptr;

    // A fatal assertion in the base SetUp only returns from that function, so the failure is
    // checked before hud is dereferenced. The search passes true to take in inactive objects too.
    void SetUp() override {
        HudTest::SetUp();
        if (HasFatalFailure()) return;
        port = hud->GetObject().GetComponentInChildren<NearestPortTeleportButton>(true);
        ASSERT_NE(port, nullptr);
    }
    void Click() { ui.Click(port->button->GetObject()); }
    // Plays the server's part: the update goes straight into the client state, then one frame runs
    // so the HUD can react before the test looks at it.
    void Update(PortState state, Reason reason = Reason::None, std::int64_t endsAtMs = 0) {
        Packets::NearestPortTeleportUpdate update;
        update.State = state;
        update.Reason = reason;
        update.EndsAtMs = endsAtMs;
        update.TargetMapId = 1;
        NearestPortTeleportClientState::Apply(update);
        ui.Frame();
    }
    // Starts and cancels travel in the same packet type, so this counts both; the Cancel field of
    // the last packet tells them apart.
    std::size_t Requests() const { return Sent(PacketType::NearestPortTeleportRequest); }
    // The dialog on screen takes precedence over the newest queued one, and an empty string means
    // no result was shown. A result left over from an earlier step would therefore hide a new one.
    static std::string LastResult() {
        if (ResultDialog::Current()) return *ResultDialog::Current();
        return ResultDialog::Queue().empty() ? std::string() : ResultDialog::Queue().back();
    }
};

TEST_F(NearestPortTest, TheFeeIsATenthOfTheCarriedSilverAndOnlyAYesStartsTheChannel) {
    struct Case {
        std::int64_t silver;
        const char* shown;
    };
    // Integer division drops the remainder: 1234 gives 123, and 9 gives 0, which must still open
    // the dialog and show a cost.
    for (const Case& c : {Case{1234, "123"}, Case{9, "0"}, Case{4321, "432"}}) {
        SCOPED_TRACE(c.silver);
        QELT::State::LocalPlayerCache::ApplyWallet(c.silver, 0, 0);
        EXPECT_EQ(NearestPortTeleportButton::Fee(c.silver, 0), c.silver / 10);
        Click();
        ConfirmDialog* dialog = ConfirmDialog::Live();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(ConfirmDialog::IsOpenFor(QELT::UI::DialogOwner(port)));
        EXPECT_EQ(dialog->messageText->GetText(), "nearest_port.confirm");
        // Only the digits are searched for, so the wording around the amount is free to change.
        EXPECT_NE(dialog->costText->GetText().find(c.shown), std::string::npos) << dialog->costText->GetText();
        // A second click while the dialog is open does nothing.
        Click();
        EXPECT_EQ(Requests(), 0u);
        // Saying no has to close the dialog here, or the click of the next case would be ignored
        // as a click on an open dialog.
        ui.Click(dialog->cancelButton->GetObject());
        EXPECT_FALSE(ConfirmDialog::IsOpen());
        EXPECT_EQ(Requests(), 0u);
    }
    Click();
    ui.Click(ConfirmDialog::Live()->confirmButton->GetObject());
    ASSERT_EQ(Requests(), 1u);
    EXPECT_FALSE(recorder.Last<Packets::NearestPortTeleportRequest>().Cancel);
    // No server update is applied in this test, so the request stays pending for the click that
    // follows.
    EXPECT_TRUE(NearestPortTeleportClientState::RequestPending());
    Click();  // pending: ignored, no dialog
    EXPECT_FALSE(ConfirmDialog::IsOpen());
    EXPECT_EQ(Requests(), 1u);
}

TEST_F(NearestPortTest, DuringTheChannelAClickCancelsAtOnceAndTheRingRunsToTheServersEnd) {
    QELT::UI::UiRadialCountdownFx* ring = port->ring.Get();
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->GetObject().ActiveSelf());
    // The end is an absolute server time in milliseconds, so now plus 30000 leaves 30 seconds. The
    // tolerance of 0.1 covers the time that passes before the ring is read.
    Update(PortState::Started, Reason::None, QELT::Network::NetworkTime::ServerNowMs() + 30000);
    EXPECT_TRUE(ring->GetObject().ActiveSelf());
    EXPECT_NEAR(ring->Remaining(), 30.0f, 0.1f);

    Click();
    EXPECT_FALSE(ConfirmDialog::IsOpen());
    // The channel was started by an update and not by a click, so the cancel is the first request
    // counted.
    ASSERT_EQ(Requests(), 1u);
    EXPECT_TRUE(recorder.Last<Packets::NearestPortTeleportRequest>().Cancel);

    Update(PortState::Cancelled, Reason::Interrupted);
    EXPECT_FALSE(ring->GetObject().ActiveSelf());
    // A channel whose end already passed starts the ring with nothing left.
    Update(PortState::Started, Reason::None, QELT::Network::NetworkTime::ServerNowMs() - 5000);
    EXPECT_TRUE(ring->GetObject().ActiveSelf());
    // The end lies 5 seconds in the past, and the ring reports 0 rather than -5.
    EXPECT_FLOAT_EQ(ring->Remaining(), 0.0f);
}

TEST_F(NearestPortTest, RefusalsGoToTheResultDialogAndOtherEndsToTheChat) {
    // The chat is made and given a frame before the first update, so that it is there to receive
    // the message checked at the end.
    QELT::Hud::ChatController* chat = QELT::Content::MakeChatPanel();
    ASSERT_NE(chat, nullptr);
    ui.Frame();
    struct Case {
        int reason;
        const char* key;
    };
    // Reasons are raw numbers so that a value such as 99 can be tried; it falls back to the same
    // key as 5 and 6.
    const Case cases[] = {{2, "nearest_port.dead"},        {3, "nearest_port.in_battle"},
                          {4, "nearest_port.in_port"},     {5, "nearest_port.no_port"},
                          {6, "nearest_port.no_port"},     {7, "nearest_port.interrupted"},
                          {99, "nearest_port.no_port"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        EXPECT_EQ(NearestPortTeleportButton::ReasonKey(static_cast<Reason>(c.reason)), c.key);
        ResultDialog::Clear();
        ConfirmDialog::Close();
        Update(PortState::Rejected, static_cast<Reason>(c.reason));
        EXPECT_EQ(LastResult(), c.key);
    }
    ResultDialog::Clear();
    ConfirmDialog::Close();
    Update(PortState::Cancelled, Reason::Interrupted);
    EXPECT_EQ(LastResult(), "");
    // The exact one-element list also proves that the seven refusals above wrote no system text to
    // the chat. Reason 7 went to the dialog as a refusal, while the same text goes to the chat
    // when a channel is cancelled.
    EXPECT_EQ(QELT::Testing::SystemTexts(*chat), (std::vector<std::string>{"nearest_port.interrupted"}));
    Update(PortState::Cancelled, Reason::None);  // an end with reason 0 shows nothing
    EXPECT_EQ(LastResult(), "");
    EXPECT_EQ(QELT::Testing::SystemTexts(*chat).size(), 1u);
}

TEST_F(NearestPortTest, DestroyingTheHudClosesItsDialogAndTheTooltipNamesThePort) {
    const std::string tooltip = port->TooltipText();
    EXPECT_EQ(tooltip, "nearest_port.tooltip") << "one line while nothing waits in port";
    Click();
    ASSERT_TRUE(ConfirmDialog::IsOpenFor(QELT::UI::DialogOwner(port)));
    // The button goes with the HUD, so after this the test asks the static IsOpen and no longer
    // uses port.
    engine::Destroy(hud->GetObject());
    ui.Frame();
    EXPECT_FALSE(ConfirmDialog::IsOpen());
}

}  // namespace
