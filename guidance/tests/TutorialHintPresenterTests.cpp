// The server's tutorial hints in the information dialog: at once in the world,
// at GameplayReady when they came while loading, never after a logout, and
// again on demand.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AssetsDir.h"
#include "content/TemplateList.h"
#include "engine/Engine.h"
#include "guidance/GuidanceSession.h"
#include "guidance/TutorialHintPresenter.h"
#include "state/TutorialHintClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/UIManager.h"

namespace {

using QELT::Guidance::GuidanceSession;
using QELT::Guidance::TutorialHintPresenter;
using QELT::Network::TutorialHintClientState;
using QELT::UI::ConfirmDialog;
namespace Packets = QELT::Network::Packets;

// The session as the presenter sees it: in the world or not, and the state
// changes of a coordinator that exists once `hasCoordinator` is set.
class HintPresenterTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    GuidanceSession saved = GuidanceSession::Current();
    bool inWorld = false;
    bool hasCoordinator = true;
    // Stands for the coordinator's subscriptions: each entry is one call the presenter made to
    // watch the state, so the size shows whether it subscribed twice.
    std::vector<std::function<void(std::int32_t)>> watchers;

    void SetUp() override {
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "");
        QELT::Content::RegisterAllTemplates();
        ConfirmDialog::ResetForTests();
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        TutorialHintClientState::Clear();
        GuidanceSession::Current().IsInWorld = [this] { return inWorld; };
        GuidanceSession::Current().WatchStateChanges = [this](std::function<void(std::int32_t)> f) {
            // False tells the presenter that there is no coordinator yet and that it is not
            // watching, so it has to try again later.
            if (!hasCoordinator) return false;
            watchers.push_back(std::move(f));
            return true;
        };
        // Init drops the watch remembered from an earlier test. It runs after the session's
        // functions are replaced, so the next watch lands in this fixture's list.
        TutorialHintPresenter::Init();  // a new coordinator to watch
    }
    void TearDown() override {
        // The session goes back first, as its functions capture this fixture and must not be
        // called once it is gone.
        GuidanceSession::Current() = saved;
        TutorialHintClientState::Clear();
        TutorialHintPresenter::Init();
    }
    void State(std::int32_t state) {
        for (const auto& w : watchers) w(state);
    }
    // An empty string stands for a closed dialog, so a comparison with a text also proves that the
    // dialog is open.
    static std::string Shown() { return ConfirmDialog::IsOpen() ? ConfirmDialog::Live()->messageText->GetText() : ""; }
    static Packets::TutorialHint Hint(std::uint8_t kind, std::uint8_t step, std::string key) {
        return Packets::TutorialHint{kind, step, 3, std::move(key), {}};
    }
};

TEST_F(HintPresenterTest, KindOneOpensAtOnceInTheWorldAndANewerOneReplacesIt) {
    inWorld = true;
    // No frame is run anywhere here: the dialog opens within Apply.
    TutorialHintClientState::Apply(Hint(1, 1, "tutorial.hint.missions"));
    EXPECT_EQ(Shown(), "The missions panel lists everything you can do. Open it from the menu bar.");
    EXPECT_FALSE(TutorialHintClientState::Pending().has_value());
    TutorialHintClientState::Apply(Hint(1, 2, "tutorial.hint.map"));
    EXPECT_EQ(Shown(), "The sea chart shows the islands, the havens and the routes between them.");
    // Showing a hint uses up the pending one but keeps it as the last, which is what ShowLast
    // reads.
    EXPECT_EQ(TutorialHintClientState::Last()->MessageKey, "tutorial.hint.map");
    EXPECT_TRUE(watchers.empty());  // never had to wait
}

TEST_F(HintPresenterTest, OtherKindsWaitForTheHelpButtonWithTheirStepHeader) {
    inWorld = true;
    // Kind 0 opens nothing and leaves nothing pending; it is merely remembered until ShowLast asks
    // for it.
    TutorialHintClientState::Apply(Hint(0, 1, "tutorial.hint.hint"));
    EXPECT_FALSE(ConfirmDialog::IsOpen());
    EXPECT_FALSE(TutorialHintClientState::Pending().has_value());
    TutorialHintPresenter::ShowLast();
    EXPECT_EQ(Shown(), "Tutorial · step 1/3\nWelcome aboard, captain!\nEvery mission has a hint: click it in the panel.");
    ConfirmDialog::Close();
    TutorialHintClientState::Apply(Hint(0, 2, "tutorial.hint.hint"));
    TutorialHintPresenter::ShowLast();
    // The key is the same as before and the welcome line is gone, so that line comes from step 1
    // and not from the hint's text.
    EXPECT_EQ(Shown(), "Tutorial · step 2/3\nEvery mission has a hint: click it in the panel.");
    ConfirmDialog::Close();
    // Outside the world the help shows nothing, stored hint or not.
    inWorld = false;
    TutorialHintPresenter::ShowLast();
    EXPECT_FALSE(ConfirmDialog::IsOpen());
}

TEST_F(HintPresenterTest, AHintWhileLoadingOpensAtGameplayReadyAndNeverAfterALogout) {
    TutorialHintClientState::Apply(Hint(1, 1, "tutorial.hint.welcome"));
    EXPECT_FALSE(ConfirmDialog::IsOpen());
    ASSERT_EQ(watchers.size(), 1u);
    EXPECT_TRUE(TutorialHintPresenter::IsWatchingSession());
    TutorialHintClientState::Apply(Hint(1, 1, "tutorial.hint.welcome"));
    // A second watcher would handle each state change twice.
    EXPECT_EQ(watchers.size(), 1u);  // watched once
    State(5);                         // still loading
    EXPECT_FALSE(ConfirmDialog::IsOpen());
    inWorld = true;
    // In these tests 9 is the state in which the world is ready and 0 the logout; 5 lies in
    // between and must not open the dialog. The player is put in the world first, as the presenter
    // opens hints there.
    State(9);
    EXPECT_EQ(Shown(), "Your missions show what to do next. Follow the guide's bubble.");
    EXPECT_FALSE(TutorialHintClientState::Pending().has_value());
    ConfirmDialog::Close();
    State(9);  // nothing pending: nothing again
    EXPECT_FALSE(ConfirmDialog::IsOpen());

    // Logged out before the world: forgotten for good.
    inWorld = false;
    TutorialHintClientState::Apply(Hint(1, 1, "tutorial.hint.welcome"));
    // The logout clears the last hint along with the pending one. With the pending one alone
    // cleared, ShowLast would still show the old session's hint after the next login.
    State(0);
    EXPECT_FALSE(TutorialHintClientState::Pending().has_value());
    EXPECT_FALSE(TutorialHintClientState::Last().has_value());
    inWorld = true;
    State(9);
    EXPECT_FALSE(ConfirmDialog::IsOpen());
    TutorialHintPresenter::ShowLast();
    EXPECT_FALSE(ConfirmDialog::IsOpen());
}

TEST_F(HintPresenterTest, WithoutACoordinatorTheHintWaitsAndInitSubscribesOnce) {
    hasCoordinator = false;
    TutorialHintClientState::Apply(Hint(1, 1, "tutorial.hint.welcome"));
    EXPECT_FALSE(TutorialHintPresenter::IsWatchingSession());
    EXPECT_TRUE(TutorialHintClientState::Pending().has_value());
    hasCoordinator = true;
    // The first hint could not start a watch and stayed pending. The next one tries again and
    // succeeds, now that a coordinator exists.
    TutorialHintClientState::Apply(Hint(1, 1, "tutorial.hint.welcome"));
    EXPECT_TRUE(TutorialHintPresenter::IsWatchingSession());
    const std::size_t subscribers = TutorialHintClientState::OnHint.SubscriberCount();
    TutorialHintPresenter::Init();
    TutorialHintPresenter::Init();
    // Init can run again without adding a handler; otherwise one hint would be handled several
    // times. It also ends the session watch, which a new coordinator needs.
    EXPECT_EQ(TutorialHintClientState::OnHint.SubscriberCount(), subscribers);
    EXPECT_FALSE(TutorialHintPresenter::IsWatchingSession());
}

}  // namespace
