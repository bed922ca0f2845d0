// The window rules: one exclusive window at a time with its sounds and the
// ownership of Escape, the navigator's history, the window frame and the
// refresh ticker; and two windows driven end to end through the test driver.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/input/Keyboard.h"
#include "engine/Time.h"
#include "guidance/LevelUpChoiceScreen.h"
#include "hud/ChatController.h"
#include "input/audio/Sfx.h"
#include "testing/SoundRig.h"
#include "ui/ExclusiveWindows.h"
#include "ui/ViewRefreshTicker.h"
#include "ui/WindowFrameView.h"
#include "ui/WindowNavigator.h"
#include "ui/tests/DialogTestSupport.h"

namespace {

using namespace QELT::UI;
using QELT::Audio::SfxId;

// A navigable window without a scene object.
struct PlainWindow : INavWindow, IExclusiveWindow {
    explicit PlainWindow(std::string i) : id(std::move(i)) {}
    std::string id;
    std::vector<int> shown;
    int closedExclusive = 0;
    std::function<void(int)> duringShow;
    std::string WindowId() const override { return id; }
    void ShowTab(int tab) override {
        shown.push_back(tab);
        if (duringShow) duringShow(tab);
    }
    void CloseExclusive() override {
        ++closedExclusive;
        ExclusiveWindows::NotifyClosed(this);
    }
};

// A full-screen window as the game's windows are built: one lazily made
// instance of its template on the Modal layer, shown through the navigator,
// closed by its close button or Escape.
class TestWindow : public engine::Component, public IExclusiveWindow, public INavWindow {
public:
    std::string id;
    engine::Ref<engine::Object> root;
    WindowFrameView* frame = nullptr;
    bool visible = false;
    int tab = -1;
    int builds = 0;
    int polls = 0;
    ViewRefreshTicker ticker;

    static TestWindow* Show(const std::string& path, int tab) {
        static std::map<std::string, engine::Ref<TestWindow>> instances;
        TestWindow* w = instances[path].Get();
        if (!w) {
            auto prefab = engine::Resources::LoadTemplate(path);
            w = UIManager::Instance()->ShowPrefab<TestWindow>(prefab.get(), UILayer::Modal);
            instances[path] = w;
        }
        WindowNavigator::Go(w, tab, true);
        return w;
    }

    std::string WindowId() const override { return id; }
    void ShowTab(int t) override {
        GetObject().SetAsLastSibling();
        root->SetActive(true);
        ExclusiveWindows::NotifyOpening(this);
        if (!visible) ++builds;
        visible = true;
        tab = t;
    }
    void CloseExclusive() override { Hide(); }
    void CloseByUser() {
        Hide();
        WindowNavigator::Reset();
    }
    void Start() override {
        WindowNavigator::Register(this);
        frame->closeButton->Clicked.Subscribe([this] { CloseByUser(); });
    }
    void Update() override {
        if (!visible) return;
        const engine::Keyboard* keyboard = engine::Keyboard::Current();
        if (keyboard && keyboard->WasPressedThisFrame(engine::Key::Escape) && !ConfirmDialog::IsOpen()) {
            CloseByUser();
            return;
        }
        if (ticker.Due()) ++polls;
    }
    void OnDestroy() override { WindowNavigator::Unregister(this); }

private:
    void Hide() {
        ExclusiveWindows::NotifyClosed(this);
        root->SetActive(false);
        visible = false;
    }
};

// A HUD reader that would open the settings on Escape, as the menu bar does.
struct EscapeReader : engine::Component {
    static constexpr int ExecutionOrder = 100;  // after the windows
    int opened = 0;
    void Update() override {
        const engine::Keyboard* keyboard = engine::Keyboard::Current();
        if (keyboard && keyboard->WasPressedThisFrame(engine::Key::Escape) && !ExclusiveWindows::EscapeTakenThisFrame())
            ++opened;
    }
};

// A window template; its "Link" button opens the other window, as windows link to each other.
void BuildWindow(engine::Object& o, const char* id, std::string linked = {}) {
    using QELT::UI::Testing::MakeButton;
    o.AddComponent<engine::ui::RectTransform>()->Stretch();
    auto* w = o.AddComponent<TestWindow>();
    w->id = id;
    engine::Object* root = engine::ui::CreateUiObject("Root", &o);
    root->GetComponent<engine::ui::RectTransform>()->Stretch();
    root->SetActive(false);
    w->root = root;
    auto* frame = root->AddComponent<WindowFrameView>();
    frame->backdrop = root->AddComponent<engine::ui::Image>();
    frame->backButton = MakeButton(root, "Back", {0, 1}, {40, -40}, {60, 60});
    frame->forwardButton = MakeButton(root, "Forward", {0, 1}, {110, -40}, {60, 60});
    frame->helpButton = MakeButton(root, "Help", {1, 1}, {-110, -40}, {60, 60});
    frame->closeButton = MakeButton(root, "Close", {1, 1}, {-40, -40}, {60, 60});
    frame->title = QELT::UI::Testing::Label(root, "Title");
    w->frame = frame;
    engine::ui::Button* link = MakeButton(root, "Link", {0.5f, 0.5f}, {0, 0}, {200, 60});
    link->Clicked.Subscribe([linked] { TestWindow::Show(linked, 0); });
}

class WindowsTest : public QELT::UI::Testing::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        _savedWiki = WindowFrameView::WikiPages();
        ExclusiveWindows::ResetForTests();
        WindowNavigator::ResetForTests();
        QELT::Guidance::LevelUpChoiceScreen::ResetForTests();
        _changed = WindowNavigator::OnChanged().Subscribe([this] { ++changes; });
    }
    void TearDown() override {
        WindowNavigator::OnChanged().Unsubscribe(_changed);
        WindowFrameView::WikiPages() = _savedWiki;
        DialogFixture::TearDown();
        ExclusiveWindows::ResetForTests();
        WindowNavigator::ResetForTests();
        QELT::Guidance::LevelUpChoiceScreen::ResetForTests();
    }
    static std::vector<std::string> Ids() {
        std::vector<std::string> out;
        for (const auto& k : WindowNavigator::History()) out.push_back(k.WindowId + ":" + std::to_string(k.Tab));
        return out;
    }
    int Count(SfxId id) const { return sound.Count(id); }

    QELT::Testing::SoundRig sound;
    int changes = 0;
    PlainWindow shop{"shop"}, ranking{"ranking"}, journal{"journal"};

private:
    engine::EventToken _changed{};
    WindowFrameView::WikiLookup _savedWiki;
};

TEST_F(WindowsTest, BackForwardAndANewStepThatDropsTheForwardHistory) {
    for (PlainWindow* w : {&shop, &ranking, &journal}) WindowNavigator::Register(w);
    WindowNavigator::Go(&shop, 1);
    WindowNavigator::Go(&ranking, 0);
    EXPECT_TRUE(WindowNavigator::CanBack());
    EXPECT_FALSE(WindowNavigator::CanForward());
    WindowNavigator::Back();
    EXPECT_EQ(shop.shown, (std::vector<int>{1, 1}));
    EXPECT_TRUE(WindowNavigator::CanForward());
    EXPECT_FALSE(WindowNavigator::CanBack());
    WindowNavigator::Back();  // nothing further back
    EXPECT_EQ(shop.shown.size(), 2u);
    WindowNavigator::Forward();
    EXPECT_EQ(ranking.shown, (std::vector<int>{0, 0}));
    WindowNavigator::Back();
    WindowNavigator::Go(&journal, 0);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"shop:1", "journal:0"}));
    EXPECT_FALSE(WindowNavigator::CanForward());
    EXPECT_EQ(changes, 6);        // every Go, Back and Forward that moved
    EXPECT_TRUE(sound.Played().empty());  // no window of these is the open one: no tab sound

    // The same window and tab again: no entry, but the tab is shown and OnChanged raised.
    WindowNavigator::Go(&journal, 0);
    EXPECT_EQ(WindowNavigator::History().size(), 2u);
    EXPECT_EQ(journal.shown.size(), 2u);
    EXPECT_EQ(changes, 7);
    WindowNavigator::Go(&journal, 2, false);  // not recorded
    EXPECT_EQ(WindowNavigator::History().size(), 2u);
    WindowNavigator::Reset();
    EXPECT_EQ(WindowNavigator::Index(), -1);
    EXPECT_FALSE(WindowNavigator::CanBack());
    EXPECT_EQ(changes, 9);
}

TEST_F(WindowsTest, HistoryKeepsTheNewestTwentySteps) {
    WindowNavigator::Register(&shop);
    for (int tab = 0; tab < 21; ++tab) WindowNavigator::Go(&shop, tab);
    ASSERT_EQ(WindowNavigator::History().size(), static_cast<size_t>(WindowNavigator::Max));
    EXPECT_EQ(WindowNavigator::History().front().Tab, 1);
    EXPECT_EQ(WindowNavigator::History().back().Tab, 20);
    EXPECT_EQ(WindowNavigator::Index(), 19);
}

TEST_F(WindowsTest, StepsCausedByTheNavigatorsOwnShowTabAreDropped) {
    for (PlainWindow* w : {&shop, &ranking, &journal}) WindowNavigator::Register(w);
    WindowNavigator::Go(&shop, 0);
    WindowNavigator::Go(&ranking, 0);
    // Going back to the shop makes it open the journal from inside its ShowTab.
    shop.duringShow = [this](int) { WindowNavigator::Go(&journal, 3); };
    WindowNavigator::Back();
    EXPECT_EQ(journal.shown, (std::vector<int>{3}));
    EXPECT_EQ(Ids(), (std::vector<std::string>{"shop:0", "ranking:0"}));
    EXPECT_EQ(WindowNavigator::Index(), 0);
    // A Go whose ShowTab opens another window records only the outer step.
    shop.duringShow = nullptr;
    ranking.duringShow = [this](int) { WindowNavigator::Go(&journal, 4); };
    WindowNavigator::Go(&ranking, 5);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"shop:0", "ranking:5"}));
}

TEST_F(WindowsTest, AThrowingShowTabLeavesTheNavigatorUsable) {
    WindowNavigator::Register(&shop);
    WindowNavigator::Register(&ranking);
    shop.duringShow = [](int) { throw std::runtime_error("broken window"); };
    EXPECT_THROW(WindowNavigator::Go(&shop, 0), std::runtime_error);
    EXPECT_TRUE(WindowNavigator::History().empty());
    shop.duringShow = nullptr;
    WindowNavigator::Go(&shop, 0);
    WindowNavigator::Go(&ranking, 1);
    EXPECT_EQ(WindowNavigator::History().size(), 2u);

    // An id that is no longer registered: back only raises OnChanged.
    WindowNavigator::Unregister(&shop);
    const int before = changes;
    WindowNavigator::Back();
    EXPECT_EQ(shop.shown.size(), 2u);
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(WindowNavigator::Index(), 0);

    // A later window with the same id replaces the earlier; unregistering the old one then does nothing.
    PlainWindow otherShop{"shop"};
    WindowNavigator::Register(&shop);
    WindowNavigator::Register(&otherShop);
    WindowNavigator::Unregister(&shop);
    EXPECT_EQ(WindowNavigator::Find("shop"), &otherShop);
    PlainWindow nameless{""};
    WindowNavigator::Register(&nameless);
    WindowNavigator::Register(nullptr);
    EXPECT_EQ(WindowNavigator::Find(""), nullptr);

    const WindowNavigator::NavKey a{"shop", 2}, b{"shop", 2}, c{"shop", 3};
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a == c);
    EXPECT_EQ(a.Hash(), (std::hash<std::string>{}("shop") * 397) ^ 2u);
}

TEST_F(WindowsTest, OpeningAnotherWindowClosesThePreviousOneWithOnlyTheOpenSound) {
    ExclusiveWindows::NotifyOpening(&shop);
    ExclusiveWindows::NotifyOpening(&shop);  // already open: no second sound
    ExclusiveWindows::NotifyOpening(&ranking);
    EXPECT_EQ(shop.closedExclusive, 1);
    EXPECT_EQ(Count(SfxId::WindowOpen), 2);
    EXPECT_EQ(Count(SfxId::WindowClose), 0);
    EXPECT_TRUE(ExclusiveWindows::IsActive(&ranking));
    EXPECT_FALSE(ExclusiveWindows::IsActive(&shop));
    EXPECT_TRUE(ExclusiveWindows::IsActive(static_cast<INavWindow*>(&ranking)));  // through either base
    EXPECT_EQ(ExclusiveWindows::ClosedFrame(), -1);

    eng.StepFrames(3);
    ExclusiveWindows::NotifyClosed(&shop);  // not the open one: silent
    EXPECT_EQ(Count(SfxId::WindowClose), 0);
    ExclusiveWindows::NotifyClosed(&ranking);
    EXPECT_EQ(Count(SfxId::WindowClose), 1);
    EXPECT_EQ(ExclusiveWindows::ClosedFrame(), engine::Time::FrameCount());
    EXPECT_FALSE(ExclusiveWindows::AnyOpen());

    ExclusiveWindows::NotifyOpening(&journal);
    eng.Step();
    ExclusiveWindows::CloseActive();  // silent, ClosedFrame kept
    EXPECT_EQ(journal.closedExclusive, 1);
    EXPECT_EQ(Count(SfxId::WindowClose), 1);
    EXPECT_EQ(ExclusiveWindows::ClosedFrame(), engine::Time::FrameCount() - 1);
    ExclusiveWindows::NotifyOpening(nullptr);
    EXPECT_FALSE(ExclusiveWindows::AnyOpen());
}

TEST_F(WindowsTest, EscapeIsTakenByDialogsWindowsTheLevelUpScreenAndTyping) {
    eng.Step();
    EXPECT_FALSE(ExclusiveWindows::EscapeTakenThisFrame());
    ConfirmDialog::Show("?", [] {});
    EXPECT_TRUE(ExclusiveWindows::EscapeTakenThisFrame());
    ConfirmDialog::Close();
    ExclusiveWindows::NotifyOpening(&shop);
    EXPECT_TRUE(ExclusiveWindows::EscapeTakenThisFrame());
    ExclusiveWindows::NotifyClosed(&shop);
    EXPECT_TRUE(ExclusiveWindows::EscapeTakenThisFrame());  // closed in this frame
    eng.Step();
    EXPECT_FALSE(ExclusiveWindows::EscapeTakenThisFrame());

    engine::Object* levelUp = engine::Object::Create("LevelUp");
    levelUp->AddComponent<QELT::Guidance::LevelUpChoiceScreen>();
    EXPECT_TRUE(ExclusiveWindows::EscapeTakenThisFrame());
    engine::Destroy(levelUp);
    EXPECT_EQ(QELT::Guidance::LevelUpChoiceScreen::ClosedFrame(), engine::Time::FrameCount());
    EXPECT_TRUE(ExclusiveWindows::EscapeTakenThisFrame());
    eng.Step();
    EXPECT_FALSE(ExclusiveWindows::EscapeTakenThisFrame());

    auto* chat = engine::Object::Create("Chat")->AddComponent<QELT::Hud::ChatController>();
    auto* chatInput = engine::ui::CreateUiObject("ChatInput", UIManager::Instance()->GetLayerRoot(UILayer::Hud))
                          ->AddComponent<engine::ui::InputField>();
    chat->_inputField = chatInput;
    chatInput->ActivateInputField();
    EXPECT_TRUE(ExclusiveWindows::EscapeTakenThisFrame());
    chatInput->DeactivateInputField();
    EXPECT_FALSE(QELT::Hud::ChatController::IsTyping());
    // Any focused text field counts as typing.
    engine::Object* fieldObject =
        engine::ui::CreateUiObject("Field", UIManager::Instance()->GetLayerRoot(UILayer::Hud));
    auto* field = fieldObject->AddComponent<engine::ui::InputField>();
    EXPECT_FALSE(QELT::Hud::ChatController::IsTyping());
    field->ActivateInputField();
    EXPECT_TRUE(QELT::Hud::ChatController::IsTyping());
    EXPECT_TRUE(ExclusiveWindows::EscapeTakenThisFrame());
}

TEST_F(WindowsTest, ADestroyedWindowNoLongerCountsAsOpen) {
    engine::Resources::RegisterTemplate("UI/ShopWindow", [](engine::Object& o) { BuildWindow(o, "shop"); });
    TestWindow* w = TestWindow::Show("UI/ShopWindow", 0);
    ASSERT_TRUE(ExclusiveWindows::IsActive(w));
    engine::Destroy(&w->GetObject());
    EXPECT_FALSE(ExclusiveWindows::AnyOpen());
    EXPECT_EQ(ExclusiveWindows::Active(), nullptr);
    EXPECT_EQ(WindowNavigator::Find("shop"), nullptr);
    ExclusiveWindows::NotifyOpening(&ranking);  // the destroyed one is not closed again
    EXPECT_EQ(Count(SfxId::WindowOpen), 2);
}

class WindowFlowTest : public WindowsTest {
protected:
    void SetUp() override {
        WindowsTest::SetUp();
        engine::Resources::RegisterTemplate("UI/ShopWindow",
                                            [](engine::Object& o) { BuildWindow(o, "shop", "UI/RankingWindow"); });
        engine::Resources::RegisterTemplate("UI/RankingWindow",
                                            [](engine::Object& o) { BuildWindow(o, "ranking", "UI/ShopWindow"); });
        // The HUD's shop button.
        engine::ui::Button* shopButton = QELT::UI::Testing::MakeButton(
            UIManager::Instance()->GetLayerRoot(UILayer::Hud), "ShopButton", {0, 0}, {60, 60}, {80, 80});
        shopButton->Clicked.Subscribe([] { TestWindow::Show("UI/ShopWindow", 1); });
        hud = engine::Object::Create("Hud")->AddComponent<EscapeReader>();
    }
    bool Shown(TestWindow* w, const char* part) {
        engine::Object* o = w->GetObject().FindInDescendants(part);
        return o && o->ActiveInHierarchy();
    }
    EscapeReader* hud = nullptr;
};

TEST_F(WindowFlowTest, AWindowOpenedNavigatedAndClosedByEscapeThroughTheDriver) {
    driver.Click(*engine::FindObject("ShopButton"));
    TestWindow* shopWindow = engine::FindObject("ShopWindow")->GetComponent<TestWindow>();
    eng.Step();  // the window starts: registered and wired
    ASSERT_TRUE(shopWindow->visible);
    EXPECT_EQ(shopWindow->tab, 1);
    EXPECT_EQ(shopWindow->GetObject().Name(), "ShopWindow");
    EXPECT_EQ(shopWindow->GetObject().Parent()->Name(), "Canvas_Modal");
    EXPECT_EQ(Count(SfxId::WindowOpen), 1);
    EXPECT_FALSE(Shown(shopWindow, "Back"));
    EXPECT_FALSE(Shown(shopWindow, "Forward"));
    EXPECT_FALSE(Shown(shopWindow, "Help"));  // no wiki page

    TestWindow::Show("UI/ShopWindow", 2);  // a tab change inside the open window
    EXPECT_EQ(Count(SfxId::Tab), 1);
    EXPECT_EQ(Count(SfxId::WindowOpen), 1);
    EXPECT_TRUE(Shown(shopWindow, "Back"));

    // Another exclusive window, opened from the shop, closes the shop; the history keeps it.
    driver.Click(*shopWindow->GetObject().FindInDescendants("Link"));
    TestWindow* rankingWindow = engine::FindObject("RankingWindow")->GetComponent<TestWindow>();
    eng.Step();
    EXPECT_TRUE(rankingWindow->visible);
    EXPECT_FALSE(shopWindow->visible);
    EXPECT_FALSE(Shown(shopWindow, "Title"));
    EXPECT_EQ(Count(SfxId::WindowOpen), 2);
    EXPECT_EQ(Count(SfxId::WindowClose), 0);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"shop:1", "shop:2", "ranking:0"}));

    // Back through the ranking window's own back button.
    driver.Click(*rankingWindow->GetObject().FindInDescendants("Back"));
    EXPECT_TRUE(shopWindow->visible);
    EXPECT_EQ(shopWindow->tab, 2);
    EXPECT_FALSE(rankingWindow->visible);
    EXPECT_TRUE(Shown(shopWindow, "Forward"));
    driver.Click(*shopWindow->GetObject().FindInDescendants("Forward"));
    EXPECT_TRUE(rankingWindow->visible);
    EXPECT_EQ(shopWindow->builds, 2);

    // A confirm dialog takes Escape first.
    ConfirmDialog::Show("?", [] {});
    driver.PressKey(engine::Key::Escape);
    EXPECT_TRUE(rankingWindow->visible);
    ConfirmDialog::Close();

    // Escape closes the window by the user: one close sound, the history gone,
    // and the HUD does not open its settings with the same Escape.
    const int closesBefore = Count(SfxId::WindowClose);
    driver.PressKey(engine::Key::Escape);
    EXPECT_FALSE(rankingWindow->visible);
    EXPECT_EQ(Count(SfxId::WindowClose), closesBefore + 1);
    EXPECT_EQ(ExclusiveWindows::ClosedFrame(), engine::Time::FrameCount());
    EXPECT_TRUE(WindowNavigator::History().empty());
    EXPECT_EQ(hud->opened, 0);
    driver.PressKey(engine::Key::Escape);  // nothing open: now the HUD may have it
    EXPECT_EQ(hud->opened, 1);

    // The close button does the same.
    driver.Click(*engine::FindObject("ShopButton"));
    EXPECT_TRUE(shopWindow->visible);
    driver.Click(*shopWindow->GetObject().FindInDescendants("Close"));
    EXPECT_FALSE(shopWindow->visible);
    EXPECT_FALSE(ExclusiveWindows::AnyOpen());
}

TEST_F(WindowFlowTest, HelpButtonFollowsTheWikiAndTheTickerPollsEveryFiveSeconds) {
    WindowFrameView::WikiPages() = [](std::string_view id) -> std::optional<std::string> {
        if (id == "shop") return std::string("https://wiki.test.invalid/en/wiki/economy/shop");
        return std::nullopt;
    };
    TestWindow* w = TestWindow::Show("UI/ShopWindow", 0);
    eng.Step();
    EXPECT_FALSE(Shown(w, "Help"));  // no topic yet
    w->frame->SetHelpTopic("shop");
    EXPECT_TRUE(Shown(w, "Help"));
    engine::Application::ResetForTests();
    driver.Click(*w->GetObject().FindInDescendants("Help"));
    EXPECT_EQ(engine::Application::OpenedUrls(),
              (std::vector<std::string>{"https://wiki.test.invalid/en/wiki/economy/shop"}));
    w->frame->SetHelpTopic("bank");
    EXPECT_FALSE(Shown(w, "Help"));

    // A fresh ticker was due at once; then once per 5 s of unscaled time, whatever the time scale.
    EXPECT_EQ(w->polls, 1);
    engine::Time::SetTimeScale(0.25f);
    for (int i = 0; i < 60 * 12; ++i) eng.Step();
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(w->polls, 3);
    ViewRefreshTicker ticker;
    EXPECT_TRUE(ticker.Due());
    EXPECT_FALSE(ticker.Due());
    eng.Step(4.0);
    ticker.Restart();
    eng.Step(4.0);
    EXPECT_FALSE(ticker.Due());
    eng.Step(1.5);
    EXPECT_TRUE(ticker.Due());

    // The backdrop's material: the first one is remembered, null puts it back.
    auto first = std::make_shared<engine::Material>(nullptr, "Default");
    auto tinted = std::make_shared<engine::Material>(nullptr, "Shop");
    w->frame->backdropMaterial = first;
    w->frame->SetBackdropMaterial(tinted);
    EXPECT_EQ(w->frame->backdropMaterial, tinted);
    w->frame->SetBackdropMaterial(nullptr);
    EXPECT_EQ(w->frame->backdropMaterial, first);
}

}  // namespace
