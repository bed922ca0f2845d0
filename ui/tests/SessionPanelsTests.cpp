// The logout overlay, the terms and queue panels, the text links and the
// password reveal, driven through their buttons and the network client's events.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTestDriver.h"
#include "net/NetworkClient.h"
#include "ui/LoginQueuePanelController.h"
#include "ui/LogoutScreenController.h"
#include "ui/PasswordRevealToggle.h"
#include "ui/ResultDialog.h"
#include "ui/TermsAcceptPanelController.h"
#include "ui/TextLinkClickHandler.h"
#include "ui/UIManager.h"
#include "ui/UiParts.h"
#include "world/WebLinks.h"

namespace {

using namespace QELT::UI;

// Puts the session panels on screen through a real UIManager and plays the user, the server and
// the clock against them. Make loads a registered template and has the UIManager show it on a
// layer; a test then clicks, raises NetworkClient events, switches the locale or steps the engine,
// and reads the result from the panel's texts, a callback counter, the ResultDialog queue or the
// opened addresses. Templates and the UIManager must exist before Make is called. Dialog queue,
// texts and templates are shared by the whole process, so SetUp clears them before filling them.
class SessionPanelsTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    // Takes the engine declared above it; members are built in declaration order, so this one has
    // to stay below eng.
    engine::ui::UiTestDriver driver{eng};
    engine::Localisation& loc = engine::Localisation::Instance();

    void SetUp() override {
        engine::Resources::ResetForTests();
        ResultDialog::Clear();
        loc.Clear();
        loc.AddEntry("en", "UI", "logout_countdown", "Logging out");
        loc.AddEntry("en", "UI", "logout_in_progress", "Finishing");
        loc.AddEntry("en", "UI", "common.cancel", "Cancel");
        loc.AddEntry("en", "UI", "logout_failed", "Logout failed");
        // Only the two labels that the locale test reads have a Polish text.
        loc.AddEntry("pl", "UI", "logout_countdown", "Wylogowywanie");
        loc.AddEntry("pl", "UI", "common.cancel", "Anuluj");
        loc.AddEntry("en", "UI", "login.queue.position", "Place {0} of {1}");
        loc.AddEntry("en", "UI", "login.queue.server_load", "Server load");
        loc.AddEntry("en", "UI", "login.queue.eta", "ETA {0}");
        loc.AddEntry("en", "UI", "login.queue.waited", "Waited {0}");
        // {0} and {1} take the opening and closing link markup, {2} the version of the terms.
        loc.AddEntry("en", "UI", "login.terms.changed", "Accept the {0}terms{1} v{2}");
        loc.SetSelectedLocale("en");
        LogoutScreenController::RegisterDefaultTemplate();
        TermsAcceptPanelController::RegisterDefaultTemplate();
        LoginQueuePanelController::RegisterDefaultTemplate();
        // Make uses UIManager::Instance() without a null check, so this object has to be there
        // before a test shows a panel.
        engine::Object::Create("UIManager")->AddComponent<UIManager>();
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        ResultDialog::Clear();
        loc.Clear();
    }

    // The local source stays in scope until ShowPrefab returns, as the call is handed only its raw
    // pointer.
    template <class T>
    T* Make(std::string_view path, UILayer layer) {
        auto source = engine::Resources::LoadTemplate(path);
        return UIManager::Instance()->ShowPrefab<T>(source.get(), layer);
    }
    // Init leaves the screen hidden; the countdown starts with Show. Hiding the screen does not
    // destroy it, so a test may go on using the returned pointer and show it again.
    LogoutScreenController* Logout() {
        auto* screen = Make<LogoutScreenController>(LogoutScreenController::TemplatePath, UILayer::Logout);
        screen->Init();
        return screen;
    }
    std::string Countdown(LogoutScreenController* s) { return s->countdownText.Get()->GetText(); }
    std::string Sub(LogoutScreenController* s) { return s->subLabel.Get()->GetText(); }
};

// No NetworkClient is created here, so nothing can answer the logout and both phases run to their
// end: ten seconds of counting, then about five of waiting.
TEST_F(SessionPanelsTest, LogoutCountsDownThenFailsOverWhenTheServerNeverAnswers) {
    LogoutScreenController* screen = Logout();
    EXPECT_FALSE(screen->IsVisible());
    int dismissed = 0;
    screen->OnDismissed.Subscribe([&] { ++dismissed; });
    screen->Show();
    EXPECT_TRUE(screen->IsVisible());
    EXPECT_EQ(Countdown(screen), "10");
    EXPECT_EQ(Sub(screen), "Logging out");
    // Collects the distinct texts in the order they appear, so a skipped, repeated or reversed
    // number would show up in the comparison.
    std::vector<std::string> shown{Countdown(screen)};
    // 101 steps of 0.1 s go just past ten seconds, so what follows the 1 is recorded as well.
    for (int i = 0; i < 101; ++i) {
        eng.Step(0.1);
        if (Countdown(screen) != shown.back()) shown.push_back(Countdown(screen));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", ""}));
    eng.Step(0.05);
    EXPECT_EQ(Sub(screen), "Finishing");
    EXPECT_TRUE(screen->IsVisible());
    // The steps so far add up to 14.95 s, and the next one makes 15.15 s: the two checks enclose
    // the moment at which the screen gives up.
    eng.Step(4.8);  // 14.9 s
    EXPECT_TRUE(screen->IsVisible());
    EXPECT_EQ(dismissed, 0);
    eng.Step(0.2);  // 15.1 s
    EXPECT_FALSE(screen->IsVisible());
    EXPECT_EQ(dismissed, 1);
    // The message may still be queued or already be the current one, so both places are counted;
    // together they must hold exactly one.
    ASSERT_EQ(ResultDialog::Queue().size() + (ResultDialog::Current() ? 1u : 0u), 1u);
    EXPECT_EQ(ResultDialog::Queue().empty() ? *ResultDialog::Current() : ResultDialog::Queue().front(),
              "Logout failed");
}

TEST_F(SessionPanelsTest, LogoutRunsOnUnscaledTime) {
    LogoutScreenController* screen = Logout();
    // At scale zero, scaled time stands still. The 16 s stepped below are enough for countdown and
    // wait only if the screen counts unscaled time.
    engine::Time::SetTimeScale(0.0f);
    screen->Show();
    for (int i = 0; i < 16; ++i) eng.Step(1.0);
    // The time scale is global, so it is put back for the tests that follow.
    engine::Time::SetTimeScale(1.0f);
    EXPECT_FALSE(screen->IsVisible());
}

TEST_F(SessionPanelsTest, ASecondShowChangesNothingAndCancelDismissesOnce) {
    LogoutScreenController* screen = Logout();
    int dismissed = 0;
    screen->OnDismissed.Subscribe([&] { ++dismissed; });
    screen->Show();
    eng.Step(4.2);
    // 10 - 4.2 = 5.8 s left, rounded up to 6. Had the second Show restarted the countdown, the
    // text would be 10 again.
    EXPECT_EQ(Countdown(screen), "6");
    screen->Show();
    EXPECT_EQ(Countdown(screen), "6");
    driver.Click(screen->cancelButton.Get()->GetObject());
    EXPECT_FALSE(screen->IsVisible());
    EXPECT_EQ(dismissed, 1);
    EXPECT_TRUE(ResultDialog::Queue().empty());
    EXPECT_FALSE(ResultDialog::Current());
    // 20 s is beyond the point where an unanswered logout gives up; a timer left running would
    // dismiss a second time.
    eng.Step(20.0);  // nothing runs any more
    EXPECT_EQ(dismissed, 1);
}

TEST_F(SessionPanelsTest, ServerCancelAndCompletion) {
    // The screen gets the server's answers through this client's events, so it is created before
    // the screen.
    engine::Object* network = engine::Object::Create("NetworkManager");
    auto* client = network->AddComponent<QELT::Network::NetworkClient>();
    LogoutScreenController* screen = Logout();
    int dismissed = 0;
    // One counter serves all the rounds below: it stays 0 after the plain cancel, becomes 1 with
    // the dead ship and must not move after that.
    screen->OnDismissed.Subscribe([&] { ++dismissed; });

    screen->Show();
    client->OnLogoutCancelled.Raise(3);  // any reason but a dead ship: hidden only
    EXPECT_FALSE(screen->IsVisible());
    EXPECT_EQ(dismissed, 0);
    EXPECT_TRUE(ResultDialog::Queue().empty() && !ResultDialog::Current());

    screen->Show();
    client->OnLogoutCancelled.Raise(LogoutScreenController::ReasonRejectedDead);
    EXPECT_FALSE(screen->IsVisible());
    EXPECT_EQ(dismissed, 1);
    // The negated form of the check above: at least one message is queued or showing.
    EXPECT_FALSE(ResultDialog::Queue().empty() && !ResultDialog::Current());

    // Drops the rejection message, so that the empty check at the end speaks only for the
    // completed logout.
    ResultDialog::Clear();
    screen->Show();
    // Completion arrives with three seconds still to count, so it has to stop a running countdown
    // and not just the wait after it.
    eng.Step(7.0);
    client->OnLogoutComplete.Raise();
    EXPECT_FALSE(screen->IsVisible());
    EXPECT_FALSE(screen->IsInProgress());
    EXPECT_EQ(dismissed, 1);
    // Long enough for the failure message to appear if completion had left the timer running.
    eng.Step(20.0);
    EXPECT_TRUE(ResultDialog::Queue().empty() && !ResultDialog::Current());
    // Hidden again, later signals of the client reach nothing.
    client->OnLogoutCancelled.Raise(LogoutScreenController::ReasonRejectedDead);
    EXPECT_EQ(dismissed, 1);
}

TEST_F(SessionPanelsTest, ALocaleChangeWhileCountingRewritesTheLabels) {
    LogoutScreenController* screen = Logout();
    screen->Show();
    EXPECT_EQ(screen->cancelButton.Get()->GetObject().GetComponentInChildren<engine::ui::Text>()->GetText(), "Cancel");
    // No frame is stepped before the checks, so the labels must be rewritten during the locale
    // change itself.
    loc.SetSelectedLocale("pl");
    EXPECT_EQ(Sub(screen), "Wylogowywanie");
    EXPECT_EQ(screen->cancelButton.Get()->GetObject().GetComponentInChildren<engine::ui::Text>()->GetText(), "Anuluj");
}

// Minutes do not roll over into hours and seconds take two digits: 125 = 2 * 60 + 5 gives 2:05,
// and 3600 gives 60:00.
TEST(QueueDuration, Formats) {
    EXPECT_EQ(LoginQueuePanelController::FormatDuration(0), "0:00");
    EXPECT_EQ(LoginQueuePanelController::FormatDuration(7), "0:07");
    EXPECT_EQ(LoginQueuePanelController::FormatDuration(125), "2:05");
    EXPECT_EQ(LoginQueuePanelController::FormatDuration(3600), "60:00");
}

TEST_F(SessionPanelsTest, QueuePanelShowsTheLastStatusAndTheWait) {
    engine::Object* network = engine::Object::Create("NetworkManager");
    auto* client = network->AddComponent<QELT::Network::NetworkClient>();
    auto* panel = Make<LoginQueuePanelController>(LoginQueuePanelController::TemplatePath, UILayer::Modal);
    int cancelled = 0;
    panel->Open([&] { ++cancelled; });
    // The fixture adds no text for this key, so the key itself appears. It is the message shown
    // until a status arrives.
    EXPECT_EQ(panel->messageText.Get()->GetText(), "login_logging_in");
    EXPECT_FALSE(panel->backdropButton.Get()->Interactable());

    QELT::Network::Packets::LoginQueueStatus status;
    status.Position = 12;
    status.QueueLength = 40;
    status.EtaSeconds = 125;
    status.Reason = QELT::Network::Packets::LoginQueueReason::ServerLoad;
    client->Signals().QueueStatus = status;
    // The status travels with a sequence number, and each new status in this test raises it. A
    // status stored without a new number would not look new to a reader that compares numbers.
    client->Signals().QueueStatusSeq = 1;
    eng.Step(7.0);
    EXPECT_EQ(panel->messageText.Get()->GetText(), "Place 12 of 40\nServer load\nETA 2:05\nWaited 0:07");

    // With no estimate and the reason Busy, the ETA and reason lines drop out, while the place and
    // the wait remain.
    status.EtaSeconds = 0;
    status.Reason = QELT::Network::Packets::LoginQueueReason::Busy;
    client->Signals().QueueStatus = status;
    client->Signals().QueueStatusSeq = 2;
    // 7.1 s have passed since Open; the wait is cut to whole seconds and still reads 0:07.
    eng.Step(0.1);
    EXPECT_EQ(panel->messageText.Get()->GetText(), "Place 12 of 40\nWaited 0:07");

    // A Ref turns null once its object is destroyed. The raw panel pointer must not be used after
    // the close button has been clicked.
    engine::Ref<LoginQueuePanelController> live(panel);
    // The backdrop is not interactable, so a click beside the panel does not give up the place in
    // the queue.
    driver.Click(panel->backdropButton.Get()->GetObject());
    EXPECT_EQ(cancelled, 0);
    driver.Click(panel->closeButton.Get()->GetObject());
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(live.Get(), nullptr);
}

TEST_F(SessionPanelsTest, QueuePanelClosedByTheStateCallsNoHandler) {
    auto* panel = Make<LoginQueuePanelController>(LoginQueuePanelController::TemplatePath, UILayer::Modal);
    int cancelled = 0;
    panel->Open([&] { ++cancelled; });
    engine::Ref<LoginQueuePanelController> live(panel);
    panel->Close();
    // The object may or may not outlive Close until the end of the frame. If it does, a late
    // Cancel must not reach the handler either.
    if (LoginQueuePanelController* still = live.Get()) still->Cancel();
    // Gives a destruction put off to the end of the frame the chance to happen before the Ref is
    // checked.
    eng.Step(0.1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(live.Get(), nullptr);
}

TEST_F(SessionPanelsTest, TermsPanelDecidesOnceAndOpensTheTermsLink) {
    auto* panel = Make<TermsAcceptPanelController>(TermsAcceptPanelController::TemplatePath, UILayer::Modal);
    std::vector<bool> decisions;
    panel->Open("", [&](bool accepted) { decisions.push_back(accepted); });
    // VisibleText leaves out the link, colour and underline tags that were put in for {0} and {1}.
    EXPECT_EQ(panel->messageText.Get()->VisibleText(), "Accept the terms v");
    engine::Object* acceptObject = &panel->acceptButton.Get()->GetObject();
    // The point is taken before the first click, because the button is gone when the second one
    // needs it.
    const engine::Vector2 at = engine::ui::UiTestDriver::CenterOf(*acceptObject);
    driver.Click(at);
    driver.Click(at);  // the panel went with the first decision
    EXPECT_EQ(decisions, std::vector<bool>{true});

    auto* second = Make<TermsAcceptPanelController>(TermsAcceptPanelController::TemplatePath, UILayer::Modal);
    second->Open("7", [&](bool accepted) { decisions.push_back(accepted); });
    // The terms link opens the site's terms page; other ids open nothing.
    engine::Application::ResetForTests();
    QELT::World::WebLinks::SetSiteUrl("https://example.invalid");
    // Raises the link signal directly, so this part tests the panel's reaction and not the hit
    // testing of the text.
    second->messageLinks.Get()->LinkClicked.Raise("privacy");
    EXPECT_TRUE(engine::Application::OpenedUrls().empty());
    second->messageLinks.Get()->LinkClicked.Raise("terms");
    EXPECT_EQ(engine::Application::OpenedUrls(), std::vector<std::string>{QELT::World::WebLinks::TermsUrl()});
    QELT::World::WebLinks::SetSiteUrl("");
    engine::Application::ResetForTests();
    // Clicking the backdrop decides nothing; the close button below counts as a refusal.
    driver.Click(second->backdropButton.Get()->GetObject());
    EXPECT_EQ(decisions.size(), 1u);
    driver.Click(second->closeButton.Get()->GetObject());
    EXPECT_EQ(decisions, (std::vector<bool>{true, false}));
}

TEST(TextLinks, MarkupNamesTheIdAndTheGold) {
    // The caller puts its own words between the two parts. The closing tags run in reverse order
    // of the opening ones, so the markup nests.
    const auto [open, close] = TextLinkClickHandler::Markup("terms");
    EXPECT_EQ(open, "<link=\"terms\"><color=#EBC773><u>");
    EXPECT_EQ(close, "</u></color></link>");
}

TEST_F(SessionPanelsTest, AClickOnALinkRaisesItsIdAndNothingElse) {
    engine::Object* canvasObject = engine::ui::CreateUiObject("Canvas", nullptr);
    canvasObject->AddComponent<engine::ui::Canvas>();
    // Clicks find their target through the raycaster, so a canvas without one would leave the link
    // unreachable.
    canvasObject->AddComponent<engine::ui::GraphicRaycaster>();
    engine::Object* textObject = engine::ui::CreateUiObject("Text", canvasObject);
    auto* rt = textObject->GetComponent<engine::ui::RectTransform>();
    rt->SetSizeDelta({900, 60});
    auto* text = textObject->AddComponent<engine::ui::Text>();
    // Both are switched off first, so that the checks after AddComponent prove the handler turns
    // them on. It needs the first to receive clicks and the second for the link tags to be read as
    // markup.
    text->SetRaycastTarget(false);
    text->SetRichText(false);
    auto* handler = textObject->AddComponent<TextLinkClickHandler>();
    EXPECT_TRUE(text->RaycastTarget());
    EXPECT_TRUE(text->RichTextEnabled());
    const auto [t1, t2] = TextLinkClickHandler::Markup("terms");
    const auto [p1, p2] = TextLinkClickHandler::Markup("privacy");
    text->SetText("Read " + t1 + "TERMS" + t2 + " and " + p1 + "PRIVACY" + p2 + " now");
    // Layout and glyph positions have to be current before CenterOf and LinkAt can give meaningful
    // points.
    engine::ui::Canvas::ForceUpdateCanvases();
    text->ForceMeshUpdate();

    // Without a listener a click on a link does nothing and does not fail.
    const engine::Vector2 centre = engine::ui::UiTestDriver::CenterOf(*textObject);
    driver.Click(centre);

    std::vector<std::string> ids;
    handler->LinkClicked.Subscribe([&](const std::string& id) { ids.push_back(id); });
    // Sweep the text's line: each link is hit somewhere, the plain words never raise.
    const engine::ui::Rect r = rt->ScreenRect();
    // Moves the glyphs, so the mesh is rebuilt before LinkAt is asked about them.
    text->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
    text->ForceMeshUpdate();
    for (float x = r.x + 2; x < r.x + r.width; x += 8) {
        const engine::Vector2 p{x, centre.y};
        // The text's own hit test serves as the reference: the handler must raise exactly the id
        // found at that point, once per click.
        const std::string under = text->LinkAt(p);
        const size_t before = ids.size();
        driver.Click(p);
        if (under.empty()) {
            EXPECT_EQ(ids.size(), before) << x;
        } else {
            // An ASSERT, because ids.back() on the next line needs at least one element.
            ASSERT_EQ(ids.size(), before + 1) << x;
            EXPECT_EQ(ids.back(), under);
        }
    }
    // Without this, a sweep that missed both links would satisfy the loop's checks without testing
    // a link.
    ASSERT_FALSE(ids.empty());
    EXPECT_NE(std::find(ids.begin(), ids.end(), "terms"), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), "privacy"), ids.end());
    for (const std::string& id : ids) EXPECT_TRUE(id == "terms" || id == "privacy") << id;
}

}  // namespace

namespace {

TEST_F(SessionPanelsTest, RevealingThePasswordKeepsItAPasswordFieldAndTheCaret) {
    engine::Object* canvasObject = engine::ui::CreateUiObject("Canvas", nullptr);
    canvasObject->AddComponent<engine::ui::Canvas>();
    canvasObject->AddComponent<engine::ui::GraphicRaycaster>();
    auto* field = QELT::UI::Parts::Input(canvasObject, "Password", {0, 0}, {400, 50});
    field->SetContentType(engine::ui::InputField::ContentType::Password);
    field->SetText("s3cret");
    engine::ui::Button* eye = QELT::UI::Parts::Button(canvasObject, "Eye", {250, 0}, {40, 40});
    const engine::ui::SpriteRef open = engine::ui::MakeSprite("open", {16, 16});
    const engine::ui::SpriteRef shut = engine::ui::MakeSprite("shut", {16, 16});
    // Added as a template adds it: the references are set before it wakes.
    engine::ui::Canvas::ForceUpdateCanvases();
    auto* toggle = eye->GetObject().AddComponent<PasswordRevealToggle>();
    toggle->input = field;
    toggle->visibleIcon = open;
    toggle->hiddenIcon = shut;
    // Applies the masked state and its icon now that the field and both sprites are assigned.
    toggle->SetVisible(false);
    // In the middle of six characters, so that a jump to either end would be noticed.
    field->SetCaretPosition(3);
    EXPECT_EQ(field->TextComponent()->VisibleText(), "******");

    driver.Click(eye->GetObject());
    EXPECT_TRUE(toggle->IsVisible());
    EXPECT_EQ(field->TextComponent()->VisibleText(), "s3cret");
    // Still a password field: an on-screen keyboard offers no suggestions for it.
    EXPECT_EQ(field->GetContentType(), engine::ui::InputField::ContentType::Password);
    EXPECT_TRUE(field->IsPassword());
    EXPECT_EQ(field->CaretPosition(), 3);
    EXPECT_EQ(dynamic_cast<engine::ui::Image*>(eye->TargetGraphic())->GetSprite(), open);

    // The second click must undo both the text and the icon, so the toggle works in either
    // direction.
    driver.Click(eye->GetObject());
    EXPECT_FALSE(toggle->IsVisible());
    EXPECT_EQ(field->TextComponent()->VisibleText(), "******");
    EXPECT_EQ(dynamic_cast<engine::ui::Image*>(eye->TargetGraphic())->GetSprite(), shut);
}

}  // namespace
