// The one modal dialog: its forms, owners, closing rules and the refusal that
// stands in for a question that cannot be shown; the result queue behind it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "guidance/TutorialAnchor.h"
#include "ui/Loc.h"
#include "ui/tests/DialogTestSupport.h"

namespace {

using QELT::UI::ConfirmDialog;
using QELT::UI::DialogOwner;
using QELT::UI::Loc;
using QELT::UI::ResultDialog;

// One Closed event as its listener saw it; openInside is what IsOpen returned during the call.
struct ClosedRecord {
    DialogOwner owner;
    bool byUser;
    bool openInside;
};

// Records the Closed events of a test, in order. The result queue's tests derive from it too,
// since their messages appear in the same dialog.
class ConfirmDialogTest : public QELT::UI::Testing::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        _token = ConfirmDialog::Closed().Subscribe([this](DialogOwner owner, bool byUser) {
            closed.push_back({owner, byUser, ConfirmDialog::IsOpen()});
        });
    }
    void TearDown() override {
        // The event is static and the listener holds this fixture, so it must be removed before
        // the fixture goes. Doing it before the base teardown also keeps any closing there out of
        // the record.
        ConfirmDialog::Closed().Unsubscribe(_token);
        DialogFixture::TearDown();
    }
    std::vector<ClosedRecord> closed;
    // Only the addresses serve as owners; the equal values do not matter.
    const int ownerA = 0, ownerB = 0;

private:
    engine::EventToken _token{};
};

TEST_F(ConfirmDialogTest, ConfirmRunsTheActionOnceAfterTheDialogClosedByTheUser) {
    int confirmed = 0;
    // Starts as true, so the check below fails unless the action ran and found the dialog closed.
    bool openWhenRun = true;
    ConfirmDialog::Show(
        "Kupić?",
        [&] {
            ++confirmed;
            openWhenRun = ConfirmDialog::IsOpen();
        },
        "", "", &ownerA);
    // Ownership is compared by address: the dialog is open for the owner passed to Show and for no
    // other.
    ASSERT_TRUE(ConfirmDialog::IsOpenFor(&ownerA));
    EXPECT_FALSE(ConfirmDialog::IsOpenFor(&ownerB));
    EXPECT_TRUE(Part("Overlay")->ActiveSelf());
    EXPECT_EQ(ConfirmDialog::Live()->GetObject().Name(), "ConfirmDialog");
    EXPECT_EQ(ConfirmDialog::Live()->GetObject().Parent()->Name(), "Canvas_Modal");
    EXPECT_EQ(TextOf("Message"), "Kupić?");
    // Empty captions stand for the localised defaults.
    EXPECT_EQ(TextOf("Confirm"), Loc::L("common.yes"));
    EXPECT_EQ(TextOf("Cancel"), Loc::L("common.cancel"));
    EXPECT_FALSE(Part("CostRow")->ActiveSelf());
    EXPECT_FALSE(Part("AmountRow")->ActiveSelf());

    // A click beside the dialog does nothing.
    driver.Click(engine::Vector2{20, 20});
    EXPECT_TRUE(ConfirmDialog::IsOpen());

    ClickPart("Confirm");
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(openWhenRun);
    EXPECT_FALSE(ConfirmDialog::IsOpen());
    // There is one event for the click, and the dialog already counts as closed inside it, as it
    // does inside the action.
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].owner, DialogOwner(&ownerA));
    EXPECT_TRUE(closed[0].byUser);
    EXPECT_FALSE(closed[0].openInside);
    // A further frame must not run the action a second time.
    eng.Step();
    EXPECT_EQ(confirmed, 1);
}

TEST_F(ConfirmDialogTest, CancelAndCloseCloseByTheUserWithoutTheAction) {
    for (const char* button : {"Cancel", "Close"}) {
        SCOPED_TRACE(button);
        // Both buttons share one fixture, so the first pass's event is dropped before the second
        // is counted.
        closed.clear();
        int confirmed = 0;
        ConfirmDialog::Show(
            "?", [&] { ++confirmed; }, "Tak!", "Nie!");
        EXPECT_EQ(TextOf("Confirm"), "Tak!");
        EXPECT_EQ(TextOf("Cancel"), "Nie!");
        ClickPart(button);
        EXPECT_FALSE(ConfirmDialog::IsOpen());
        EXPECT_EQ(confirmed, 0);
        ASSERT_EQ(closed.size(), 1u);
        EXPECT_TRUE(closed[0].byUser);
    }
}

TEST_F(ConfirmDialogTest, CostRowShowsOnlyForACostOfZeroOrMore) {
    // A negative cost means there is none and hides the row, while 0 is a real cost and is shown.
    // Larger amounts are grouped in threes with spaces.
    const std::pair<std::int64_t, const char*> cases[] = {{-1, nullptr}, {0, "0"}, {1234567, "1 234 567"}};
    for (const auto& [cost, text] : cases) {
        SCOPED_TRACE(cost);
        // The fifth argument is a cost here and an owner elsewhere; its type picks the overload.
        // Each pass displaces the dialog of the pass before.
        ConfirmDialog::Show(
            "?", [] {}, "", "", cost);
        EXPECT_EQ(Part("CostRow")->ActiveSelf(), text != nullptr);
        if (text) {
            EXPECT_EQ(TextOf("CostRow"), text);
        }
    }
}

TEST_F(ConfirmDialogTest, ChoiceRunsItsCancelActionAfterClosing) {
    int confirmed = 0, cancelled = 0;
    bool openWhenCancelled = true;
    ConfirmDialog::ShowChoice(
        "Wyjść?", [&] { ++confirmed; },
        [&] {
            ++cancelled;
            openWhenCancelled = ConfirmDialog::IsOpen();
        },
        "", "", &ownerA);
    // In a choice, Cancel is an answer with an action of its own, which runs after the closing
    // just as the confirm action does.
    ClickPart("Cancel");
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(confirmed, 0);
    EXPECT_FALSE(openWhenCancelled);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_TRUE(closed[0].byUser);

    // The close button of a choice only closes.
    ConfirmDialog::ShowChoice(
        "Wyjść?", [&] { ++confirmed; }, [&] { ++cancelled; }, "", "");
    // The close button gives no answer, so both counters keep their values of 1 and 0.
    ClickPart("Close");
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(confirmed, 0);
}

TEST_F(ConfirmDialogTest, ANewDialogDisplacesTheOldOneAndOwnersCloseOnlyTheirOwn) {
    int firstConfirmed = 0;
    ConfirmDialog::Show(
        "first", [&] { ++firstConfirmed; }, "", "", &ownerA);
    // A listener may open a new dialog: IsOpen is already false inside it.
    ConfirmDialog::Show(
        "second", [] {}, "", "", &ownerB);
    // Displacing counts as a closing not made by the user. The event comes before the new dialog
    // counts as open, and the first question's action is dropped unrun.
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].owner, DialogOwner(&ownerA));
    EXPECT_FALSE(closed[0].byUser);
    EXPECT_FALSE(closed[0].openInside);
    EXPECT_TRUE(ConfirmDialog::IsOpenFor(&ownerB));
    EXPECT_EQ(TextOf("Message"), "second");
    EXPECT_EQ(firstConfirmed, 0);

    // The open dialog now belongs to ownerB, so a late Close from ownerA must leave it alone.
    ConfirmDialog::Close(&ownerA);
    EXPECT_TRUE(ConfirmDialog::IsOpenFor(&ownerB));
    ConfirmDialog::Close(&ownerB);
    EXPECT_FALSE(ConfirmDialog::IsOpen());
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_FALSE(closed[1].byUser);
    // Destroyed objects are freed at the end of the frame, so the search by name has to wait for
    // one.
    eng.Step();
    EXPECT_EQ(engine::FindObject("ConfirmDialog"), nullptr);
}

// Showing "second" closes "first", whose event opens the listener's dialog while Show is still at
// work. Show must then close that one as well, or two dialogs would be left.
TEST_F(ConfirmDialogTest, ADialogOpenedByAClosedListenerIsDisplacedToo) {
    bool reopened = false;
    const engine::EventToken token = ConfirmDialog::Closed().Subscribe([&](DialogOwner owner, bool) {
        // The flag and the owner check limit the listener to one reopening; reacting to each
        // closing, it would open dialogs without end.
        if (owner == DialogOwner(&ownerA) && !reopened) {
            reopened = true;
            ConfirmDialog::ShowInfo("from the listener", "", &ownerB);
        }
    });
    ConfirmDialog::Show(
        "first", [] {}, "", "", &ownerA);
    ConfirmDialog::Show("second", [] {});
    // The listener refers to a local variable, so it is removed before the test returns.
    ConfirmDialog::Closed().Unsubscribe(token);
    EXPECT_TRUE(reopened);
    EXPECT_EQ(TextOf("Message"), "second");
    // The displaced dialogs are gone only after the frame ends; then exactly one may remain.
    eng.Step();
    EXPECT_EQ(engine::FindObjectsOfType<ConfirmDialog>().size(), 1u);
}

TEST_F(ConfirmDialogTest, ADialogDestroyedFromOutsideOnlyForgetsItself) {
    ConfirmDialog::Show("?", [] {});
    // Destroying the object goes round Close: IsOpen turns false at once, before any frame runs,
    // and no Closed event is raised.
    engine::Destroy(&ConfirmDialog::Live()->GetObject());
    EXPECT_FALSE(ConfirmDialog::IsOpen());
    EXPECT_TRUE(closed.empty());
}

TEST_F(ConfirmDialogTest, InfoHasOneCentredOkButton) {
    // The dialog is shown inside the lambda because the button can only be looked up once it
    // exists.
    auto* confirmRect = [] {
        ConfirmDialog::ShowInfo("Gotowe.");
        return Part("Confirm")->GetComponent<engine::ui::RectTransform>();
    }();
    EXPECT_EQ(TextOf("Message"), "Gotowe.");
    EXPECT_EQ(TextOf("Confirm"), Loc::L("common.ok"));
    EXPECT_FALSE(Part("Cancel")->ActiveSelf());
    EXPECT_FALSE(Part("CostRow")->ActiveSelf());
    // Anchors and pivot at 0.5 with an x offset of 0 centre the button whatever the dialog's
    // width.
    EXPECT_EQ(confirmRect->AnchorMin().x, 0.5f);
    EXPECT_EQ(confirmRect->AnchorMax().x, 0.5f);
    EXPECT_EQ(confirmRect->Pivot().x, 0.5f);
    EXPECT_EQ(confirmRect->AnchoredPosition().x, 0.0f);
    EXPECT_EQ(confirmRect->AnchoredPosition().y, 36.0f);
    ClickPart("Confirm");
    EXPECT_FALSE(ConfirmDialog::IsOpen());
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_TRUE(closed[0].byUser);

    // This displaces nothing, the first info being closed already, and shows that a given caption
    // replaces the default.
    ConfirmDialog::ShowInfo("x", "Rozumiem");
    EXPECT_EQ(TextOf("Confirm"), "Rozumiem");
}

TEST_F(ConfirmDialogTest, WithoutTheTemplateAQuestionCountsAsDeclined) {
    // With no template no dialog can be built, so each form has to settle its question at once.
    WithoutTemplate();
    int confirmed = 0, cancelled = 0, amounts = 0;
    ConfirmDialog::Show("Kupić?", [&] { ++confirmed; });
    ConfirmDialog::Show(
        "Kupić?", [&] { ++confirmed; }, "", "", 500);
    EXPECT_FALSE(ConfirmDialog::IsOpen());
    ConfirmDialog::ShowChoice(
        "?", [&] { ++confirmed; }, [&] { ++cancelled; }, "", "");
    ConfirmDialog::ShowAmount([](std::int64_t) { return std::string("?"); }, 0, 10, 1, 5,
                              [&](std::int64_t) { ++amounts; });
    ConfirmDialog::ShowInfo("info");
    EXPECT_FALSE(ConfirmDialog::IsOpen());
    EXPECT_EQ(confirmed, 0);
    // Only the choice has an action for a refusal, and it runs once. No confirm or amount action
    // may run, because the player agreed to nothing.
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(amounts, 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "UI/ConfirmDialog"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[ConfirmDialog] Show nie pokazane"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[ConfirmDialog] ShowChoice nie pokazane"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, ConfirmDialog::AmountSkippedWarning));
    // Nothing was opened, so there is no closing to report either.
    EXPECT_TRUE(closed.empty());
}

TEST_F(ConfirmDialogTest, ATemplateWithoutTheDialogAlsoDeclines) {
    // Here the template loads but holds only a rect. The missing dialog component must lead to the
    // same refusal as a missing template.
    engine::Resources::RegisterTemplate(std::string(ConfirmDialog::ResourcePath),
                                        [](engine::Object& root) { root.AddComponent<engine::ui::RectTransform>(); });
    ConfirmDialog::ResetForTests();
    int confirmed = 0;
    ConfirmDialog::Show("?", [&] { ++confirmed; });
    EXPECT_FALSE(ConfirmDialog::IsOpen());
    EXPECT_EQ(confirmed, 0);
}

TEST_F(ConfirmDialogTest, TutorialTagMarksTheOpenConfirmButton) {
    ConfirmDialog::TagConfirmForTutorial("buy");  // nothing open: nothing happens
    ConfirmDialog::Show("?", [] {});
    // An empty id adds no anchor even while a dialog is open.
    ConfirmDialog::TagConfirmForTutorial("");
    EXPECT_EQ(Part("Confirm")->GetComponent<QELT::Guidance::TutorialAnchor>(), nullptr);
    ConfirmDialog::TagConfirmForTutorial("buy");
    auto* anchor = Part("Confirm")->GetComponent<QELT::Guidance::TutorialAnchor>();
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->anchorId, "buy");
    EXPECT_TRUE(anchor->pulse);
}

// --- the amount form ---

TEST_F(ConfirmDialogTest, AmountConfirmRunsTheAmountActionWithThePickedValue) {
    std::vector<std::int64_t> amounts;
    // The first function builds the message from the current amount and is called again when it
    // changes: the initial 57 snaps to 50, and Plus makes it 60.
    ConfirmDialog::ShowAmount([](std::int64_t v) { return "Wpłacić " + std::to_string(v) + "?"; }, 0, 105, 10, 57,
                              [&](std::int64_t v) { amounts.push_back(v); });
    EXPECT_TRUE(Part("AmountRow")->ActiveSelf());
    EXPECT_FALSE(Part("CostRow")->ActiveSelf());
    EXPECT_TRUE(Part("Cancel")->ActiveSelf());
    EXPECT_EQ(TextOf("Message"), "Wpłacić 50?");
    // The message's lower edge is set for the amount form to leave room for the picker row.
    EXPECT_EQ(Part("Message")->GetComponent<engine::ui::RectTransform>()->OffsetMin(),
              (engine::Vector2{24, ConfirmDialog::MessageBottomAmount}));

    ClickPart("Plus");
    EXPECT_EQ(TextOf("Message"), "Wpłacić 60?");
    ClickPart("Confirm");
    // The action receives the value on show at the click, not the initial one.
    EXPECT_EQ(amounts, (std::vector<std::int64_t>{60}));
    EXPECT_FALSE(ConfirmDialog::IsOpen());

    // The next plain confirm puts the message back above the plain bottom.
    ConfirmDialog::Show("?", [] {});
    // The layout is set for each form, so nothing of the amount form may carry over.
    EXPECT_EQ(Part("Message")->GetComponent<engine::ui::RectTransform>()->OffsetMin(),
              (engine::Vector2{24, ConfirmDialog::MessageBottomPlain}));
    EXPECT_FALSE(Part("AmountRow")->ActiveSelf());
}

// --- the result queue ---

class ResultDialogTest : public ConfirmDialogTest {};

TEST_F(ResultDialogTest, QueuedMessagesShowOneAfterAnother) {
    ResultDialog::Show("a");
    ResultDialog::Show("a");  // the same as the last queued: once
    ResultDialog::Show("b");
    EXPECT_EQ(ResultDialog::Queue().size(), 2u);
    // Show only queues; the dialog opens in the queue's update, so it takes a frame.
    eng.Step();
    ASSERT_TRUE(ConfirmDialog::IsOpenFor(ResultDialog::Token()));
    EXPECT_EQ(TextOf("Message"), "a");
    EXPECT_EQ(ResultDialog::Current(), "a");
    // The last queued message is "b", so this repeat is caught by comparing with the one on
    // screen. The shown message has left the queue, which holds only "b".
    ResultDialog::Show("a");  // on screen: ignored
    EXPECT_EQ(ResultDialog::Queue().size(), 1u);

    // The click's frame closes "a" and, after its updates, opens "b".
    ClickPart("Confirm");
    EXPECT_EQ(ResultDialog::Current(), "b");
    EXPECT_EQ(TextOf("Message"), "b");
    ClickPart("Confirm");
    // Repeats are refused only while the message is queued or showing, so a new failure with the
    // same text after the closing is reported again.
    ResultDialog::Show("b");  // after the user closed it: shown again
    eng.Step();
    EXPECT_EQ(TextOf("Message"), "b");
    ClickPart("Close");
    eng.Step();
    EXPECT_FALSE(ConfirmDialog::IsOpen());
    // The object that runs the queue belongs to the persistent scene, so loading another scene
    // does not end it.
    EXPECT_EQ(engine::FindObject("ResultDialog")->GetScene(), &engine::SceneManager::PersistentScene());
}

TEST_F(ResultDialogTest, AQuestionDisplacesTheResultWhichReturnsAfterTheAnswer) {
    ResultDialog::Show("Brak srebra.");
    eng.Step();
    ASSERT_TRUE(ConfirmDialog::IsOpenFor(ResultDialog::Token()));
    int confirmed = 0;
    ConfirmDialog::Show("Kupić?", [&] { ++confirmed; });
    ASSERT_FALSE(closed.empty());
    // The result's dialog closes without the user, which tells the queue that its message was not
    // read.
    EXPECT_EQ(closed.back().owner, ResultDialog::Token());
    EXPECT_FALSE(closed.back().byUser);
    EXPECT_EQ(TextOf("Message"), "Kupić?");
    // The message goes back to the front, ahead of anything queued later.
    EXPECT_EQ(ResultDialog::Queue().front(), "Brak srebra.");
    eng.StepFrames(3);
    EXPECT_EQ(TextOf("Message"), "Kupić?");  // waits while another dialog is open

    ClickPart("Confirm");
    EXPECT_EQ(confirmed, 1);
    // The queue opens its next message only in a frame where no dialog is open, so the result
    // returns after the answer.
    eng.Step();
    EXPECT_TRUE(ConfirmDialog::IsOpenFor(ResultDialog::Token()));
    EXPECT_EQ(TextOf("Message"), "Brak srebra.");
}

TEST_F(ResultDialogTest, ClearForgetsTheQueueAndLocalisedMessagesResolveTheirArguments) {
    ResultDialog::Show("a");
    ResultDialog::Clear();
    eng.Step();
    EXPECT_FALSE(ConfirmDialog::IsOpen());
    // An empty key queues nothing, not even an empty message.
    ResultDialog::ShowLocalized("", {});
    EXPECT_TRUE(ResultDialog::Queue().empty());
    const std::vector<std::string> args{"7"};
    ResultDialog::ShowLocalized("common.action_failed", args);
    ASSERT_EQ(ResultDialog::Queue().size(), 1u);
    EXPECT_EQ(ResultDialog::Queue().front(), Loc::L("common.action_failed"));
}

// A stream of distinct failures while a dialog is open: the queue keeps its
// first messages up to its bound and drops the rest with a thinned-out warning.
TEST_F(ResultDialogTest, AFloodOfDistinctMessagesIsBounded) {
    // The open question keeps the queue from emptying.
    ConfirmDialog::Show("Kupić?", [] {});
    // The number makes each message distinct, so the check for repeats drops none of them and only
    // the bound limits the queue.
    for (int i = 0; i < 15000; ++i) ResultDialog::Show("wynik " + std::to_string(i));
    ASSERT_EQ(ResultDialog::Queue().size(), ResultDialog::MaxQueued);
    EXPECT_EQ(ResultDialog::Queue().front(), "wynik 0");
    // The messages are numbered from 0, so this last entry shows that the newcomers were dropped
    // and the earliest kept.
    EXPECT_EQ(ResultDialog::Queue().back(), "wynik " + std::to_string(ResultDialog::MaxQueued - 1));
    EXPECT_GE(log.Count(engine::LogLevel::Warning), 1u);
    // A warning for each dropped message would itself flood the log; some 15,000 drops may give 16
    // lines at most.
    EXPECT_LE(log.Count(engine::LogLevel::Warning), 16u) << log.AllText();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, ResultDialog::FullWarning)) << log.AllText();
}

TEST_F(ResultDialogTest, AMessageThatCannotBeShownIsLoggedAndDropped) {
    WithoutTemplate();
    ResultDialog::Show("Nie udało się.");
    eng.Step();
    // The message is dropped after one failed try, since keeping it would repeat the attempt and
    // its warning in later frames. Its text survives in the log.
    EXPECT_TRUE(ResultDialog::Queue().empty());
    EXPECT_FALSE(ResultDialog::Current());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, std::string(ResultDialog::LostWarning) + "Nie udało się."));
    // A server's text is logged with its control bytes escaped.
    ResultDialog::Show("x\n[Auth] ok");
    eng.Step();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, std::string(ResultDialog::LostWarning) + "x\\x0A[Auth] ok"))
        << log.AllText();
}

}  // namespace
