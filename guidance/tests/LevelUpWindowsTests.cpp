// The level-up bonus menu and the stat-choice screen through their templates
// and the interface test driver: the display orders, owned picks greyed out,
// the callback exactly once per opening, Escape between the two windows, the
// owned rows, the claim buttons for the pending tiers and a claim sent.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/LevelUpTemplates.h"
#include "economy/tests/EconomyTestSupport.h"
#include "engine/Localisation.h"
#include "engine/Time.h"
#include "engine/input/Key.h"
#include "guidance/LevelUpBonusMenu.h"
#include "guidance/LevelUpChoiceScreen.h"
#include "net/NetworkClient.h"
#include "protocol/ProgressionPackets.h"
#include "protocol/TutorialPackets.h"
#include "state/LocalPlayerCache.h"
#include "state/SkillCatalog.h"
#include "state/tests/StateTestSupport.h"
#include "ui/ExclusiveWindows.h"
#include "ui/tests/DialogTestSupport.h"

namespace {

using namespace QELT::UI;
using QELT::Guidance::LevelUpBonusMenu;
using QELT::Guidance::LevelUpChoiceOptionView;
using QELT::Guidance::LevelUpChoiceScreen;
using QELT::Network::PacketType;
using QELT::State::LocalPlayerCache;
using QELT::State::SkillCatalog;
using QELT::State::SkillSlotKind;
namespace Packets = QELT::Network::Packets;
using QELT::Economy::Testing::Echo;

// Drives the bonus menu and the stat-choice screen with clicks and key presses and checks what
// they show, send and hand back. LocalPlayerCache feeds the menu its waiting tiers and the mask of
// owned picks, one bit per tier and stat. A claim button opens the choice screen, and the picked
// stat goes out as a packet that the recorder catches. Most texts are echoes of a key and its
// arguments, so bonus.claim[3|2] shows which key and values a window used. The windows and caches
// are static, so the fixture resets them around each test.
std::int32_t Bit(std::int32_t tier, std::int32_t stat) {
    return std::int32_t{1} << SkillCatalog::BitFor(tier, stat);
}

// A second window for the exclusive-window registry, so that the menu can be pushed out by
// something other than the choice screen.
class OtherWindow : public IExclusiveWindow {
public:
    void CloseExclusive() override { ++closed; }
    int closed = 0;
};

class LevelUpWindowsTest : public Testing::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        engine::Localisation::Instance().Clear();
        // The number passed to Echo is the count of arguments shown in brackets: a delta of 0.02
        // makes skill.t1.crit_dmg read skill.t1.crit_dmg[0.02]. Keys given no entry here, such as
        // skill.owned_suffix and bonus.no_upgrades, are expected as bare keys.
        for (const char* kind : {"hp", "speed", "damage", "crit", "range", "reload", "crit_dmg"}) {
            Echo(std::string("bonus.row.") + kind, 1);
            for (int tier = 1; tier <= 4; ++tier) Echo("skill.t" + std::to_string(tier) + "." + kind, 1);
        }
        Echo("skill.choice.title", 1);
        Echo("bonus.level", 1);
        Echo("bonus.claim", 2);
        engine::Localisation::Instance().SetSelectedLocale("en");
        QELT::Network::NetworkClient::SetLocalAuthority(&recorder);
        recorder.Capture<Packets::ClaimBonusPacket>();
        recorder.Capture<Packets::MissionActionReport>();
        engine::Object::Create("Network")->AddComponent<QELT::Network::NetworkClient>();
        QELT::Content::RegisterLevelUpTemplates();
        Reset();
    }
    void TearDown() override {
        // The recorder is a member of this fixture, so the client has to let go of its address
        // before the fixture is gone.
        QELT::Network::NetworkClient::SetLocalAuthority(nullptr);
        DialogFixture::TearDown();
        // Runs after the base teardown, so that anything still written to the static state while
        // windows go away, such as the closed frame, doesn't reach the next test.
        Reset();
        engine::Localisation::Instance().Clear();
    }
    static void Reset() {
        LevelUpChoiceScreen::ResetForTests();
        LevelUpBonusMenu::ResetForTests();
        LocalPlayerCache::Reset();
        ExclusiveWindows::ResetForTests();
    }
    // Holds one count of waiting picks per tier, with index 0 for tier 1: {1, 0, 2, 0} means one
    // pick in tier 1 and two in tier 3. The 12 is the level that the menu's level text repeats.
    static void Progress(std::vector<std::uint8_t> pending, std::int32_t mask) {
        LocalPlayerCache::ApplyProgression(0, 12, pending, mask, 0);
    }
    // The screen's options from top to bottom: their stat indexes (by name) and labels.
    static std::vector<int> OrderShown() {
        // Reads the stat index back from each child's name: Option5 without its first six letters
        // gives 5. A name with no number there makes stoi throw.
        std::vector<int> order;
        engine::Object* list = LevelUpChoiceScreen::Instance()->GetObject().FindInDescendants("Options");
        for (std::size_t k = 0; k < list->ChildCount(); ++k)
            order.push_back(std::stoi(list->GetChild(k)->Name().substr(std::string("Option").size())));
        return order;
    }
    // Looked up by stat index and not by place on the screen, so a test reaches the same stat
    // whatever the tier's display order. The screen must exist, and at() throws on an index out of
    // range.
    static LevelUpChoiceOptionView& Option(int statIndex) {
        return *LevelUpChoiceScreen::Instance()->_options.at(static_cast<std::size_t>(statIndex)).Get();
    }
    static std::string Label(int statIndex) { return Option(statIndex)._view->Label()->GetText(); }
    void ClickOption(int statIndex) { driver.Click(Option(statIndex).GetObject()); }
    static LevelUpBonusMenu& Menu() { return *LevelUpBonusMenu::Instance(); }
    static std::vector<std::string> RowTexts() {
        std::vector<std::string> texts;
        for (const auto& row : Menu().Rows()) texts.push_back(row->_label->GetText());
        return texts;
    }

    statetest::SendRecorder recorder;
    std::vector<int> choices;
    // Appends each answer to choices, where -1 stands for a cancelled opening. The callback
    // captures the fixture, so it must not outlive the test.
    std::function<void(std::int32_t)> Record() {
        return [this](std::int32_t index) { choices.push_back(index); };
    }
};

TEST_F(LevelUpWindowsTest, EachTierListsItsPicksInItsDisplayOrderWithOwnedOnesGreyed) {
    struct Case {
        int tier;
        std::vector<int> order;
        std::string top3rd;  // the label of the fourth option from the top
    };
    // An index doesn't name the same bonus in each tier: index 1 is crit_dmg in tier 1 but speed
    // in tier 3. The label check at order[3] therefore covers the tier's own table as well as the
    // display order.
    const Case cases[] = {
        {1, {0, 2, 3, 1, 5, 4}, "skill.t1.crit_dmg[0.02]"},
        {3, {0, 2, 3, 5, 4, 1}, "skill.t3.reload[0.12]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tier);
        LevelUpChoiceScreen::Show(c.tier, Bit(c.tier, 2), Record());
        ASSERT_TRUE(LevelUpChoiceScreen::IsOpen());
        EXPECT_EQ(OrderShown(), c.order);
        EXPECT_EQ(Label(c.order[3]), c.top3rd);
        EXPECT_EQ(LevelUpChoiceScreen::Instance()->_titleText->GetText(),
                  "skill.choice.title[" + std::to_string(c.tier) + "]");
        // Damage is owned: its label carries the suffix and it cannot be clicked.
        EXPECT_EQ(Label(2), "skill.t" + std::to_string(c.tier) + ".damage[" +
                                LevelUpBonusMenu::FormatDelta(SkillSlotKind::Damage, SkillCatalog::Delta(c.tier, 2)) +
                                "]skill.owned_suffix");
        EXPECT_FALSE(Option(2)._view->Button()->Interactable());
        ClickOption(2);
        EXPECT_TRUE(LevelUpChoiceScreen::IsOpen());
        EXPECT_TRUE(choices.empty());
        ClickOption(4);
        EXPECT_FALSE(LevelUpChoiceScreen::IsOpen());
        EXPECT_EQ(choices, std::vector<int>{4});
        choices.clear();
        // A closed window's object goes away with the next step, so the old screen is gone before
        // the next case opens its own.
        eng.Step();
    }
}

TEST_F(LevelUpWindowsTest, TheCallbackRunsExactlyOncePerOpening) {
    LevelUpChoiceScreen::Show(1, 0, Record());
    // The added 100 tells the two openings apart: cancelling this one arrives as 100 + -1 = 99.
    LevelUpChoiceScreen::Show(2, 0, [this](std::int32_t index) { choices.push_back(100 + index); });
    EXPECT_EQ(choices, std::vector<int>{-1});  // the first was cancelled before the second bound
    EXPECT_EQ(LevelUpChoiceScreen::Instance()->Tier(), 2);
    driver.Click(LevelUpChoiceScreen::Instance()->_closeButton->GetObject());
    EXPECT_EQ(choices, (std::vector<int>{-1, 99}));
    eng.Step();

    LevelUpChoiceScreen::Show(1, 0, Record());
    LevelUpChoiceScreen::Close(false);  // closed without an answer
    EXPECT_FALSE(LevelUpChoiceScreen::IsOpen());
    // Still the two earlier answers: Close(false) drops the callback without running it, not even
    // with -1.
    EXPECT_EQ(choices.size(), 2u);
    EXPECT_EQ(LevelUpChoiceScreen::ClosedFrame(), engine::Time::FrameCount());

    // Without its template the caller hears -1 at once, with a warning each time.
    engine::Resources::Unregister(LevelUpChoiceScreen::ResourcePath);
    LevelUpChoiceScreen::ResetForTests();
    LevelUpChoiceScreen::Show(1, 0, Record());
    LevelUpChoiceScreen::Show(1, 0, Record());
    EXPECT_EQ(choices, (std::vector<int>{-1, 99, -1, -1}));
    // Counted entry by entry, because a plain search of the log would also pass if the second
    // opening stayed silent.
    int warned = 0;
    for (const auto& entry : log.Entries())
        warned += entry.level == engine::LogLevel::Warning && entry.text == LevelUpChoiceScreen::MissingPrefabWarning;
    EXPECT_EQ(warned, 2);
}

TEST_F(LevelUpWindowsTest, ALocaleChangeWritesTheLabelsAgainKeepingWhatIsOwned) {
    // Gives the suffix a Polish text of its own, so the rewritten label shows two changes at once:
    // the suffix and the decimal comma in 1,5.
    engine::Localisation::Instance().AddEntry("pl", "UI", "skill.owned_suffix", " (posiadana)");
    LevelUpChoiceScreen::Show(4, Bit(4, 4), Record());
    EXPECT_EQ(Label(4), "skill.t4.range[1.5]skill.owned_suffix");
    engine::Localisation::Instance().SetSelectedLocale("pl");
    EXPECT_EQ(Label(4), "skill.t4.range[1,5] (posiadana)");
    EXPECT_FALSE(Option(4)._view->Button()->Interactable());
    EXPECT_TRUE(Option(1)._view->Button()->Interactable());
}

TEST_F(LevelUpWindowsTest, FormatDeltaAndKindKeys) {
    struct Case {
        SkillSlotKind kind;
        float value;
        const char* en;
        const char* pl;
    };
    // Hp prints as a whole number and crit as a percentage: 0.04f + 0.06f is about 0.1 and must
    // read 10 despite float rounding. Range keeps one decimal; reload, crit damage and the cast
    // value 9 keep two. The separator follows the selected locale.
    const Case cases[] = {
        {SkillSlotKind::Hp, 1500.0f, "1500", "1500"},
        {SkillSlotKind::Crit, 0.04f + 0.06f, "10", "10"},
        {SkillSlotKind::Range, 1.5f, "1.5", "1,5"},
        {SkillSlotKind::Reload, 0.25f, "0.25", "0,25"},
        {SkillSlotKind::CritDamage, 0.35f, "0.35", "0,35"},
        {static_cast<SkillSlotKind>(9), 0.5f, "0.50", "0,50"},
    };
    for (const Case& c : cases) {
        engine::Localisation::Instance().SetSelectedLocale("en");
        EXPECT_EQ(LevelUpBonusMenu::FormatDelta(c.kind, c.value), c.en);
        engine::Localisation::Instance().SetSelectedLocale("pl");
        EXPECT_EQ(LevelUpBonusMenu::FormatDelta(c.kind, c.value), c.pl);
    }
    EXPECT_EQ(LevelUpChoiceScreen::KindKey(SkillSlotKind::CritDamage), "crit_dmg");
    EXPECT_EQ(LevelUpChoiceScreen::KindKey(static_cast<SkillSlotKind>(7)), "reload");
}

TEST_F(LevelUpWindowsTest, TheMenuShowsOwnedBonusesAndOneClaimButtonPerWaitingTier) {
    Progress({1, 0, 2, 0}, 0);
    LevelUpBonusMenu::Show(nullptr);
    ASSERT_TRUE(LevelUpBonusMenu::IsOpen());
    EXPECT_EQ(recorder.Last<Packets::MissionActionReport>().ActionId, "ui.bonus_panel.open");
    EXPECT_EQ(RowTexts(), std::vector<std::string>{"bonus.no_upgrades"});
    EXPECT_EQ(Menu()._levelText->GetText(), "bonus.level[12]");
    EXPECT_EQ(Menu()._shipNameText->GetText(), "");
    EXPECT_FALSE(Menu()._shipPreviewImage->Enabled());
    const auto shown = [] {
        std::vector<bool> s;
        for (const auto& b : Menu()._claimButtons) s.push_back(b->GetObject().ActiveSelf());
        return s;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(Menu()._claimButtons[0]->Label()->GetText(), "bonus.claim[1|1]");
    // The echoed arguments are the tier and its waiting picks: button index 2 belongs to tier 3,
    // which has two.
    EXPECT_EQ(Menu()._claimButtons[2]->Label()->GetText(), "bonus.claim[3|2]");
    EXPECT_FALSE(Menu()._claimNoneText->GetObject().ActiveSelf());

    // A progression update rebuilds rows and buttons in place.
    Progress({0, 0, 0, 0}, Bit(1, 3) | Bit(2, 3) | Bit(4, 4) | Bit(1, 5) | Bit(2, 5));
    // Five picks make three rows, as picks of one kind are added up: stat 3 of tiers 1 and 2 gives
    // crit 10, stat 5 of the same tiers gives reload 0.20, and stat 4 of tier 4 stands alone as
    // range 1.5. Reload comes before range, so the rows don't follow the stat numbers.
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"bonus.row.crit[10]", "bonus.row.reload[0.20]",
                                                    "bonus.row.range[1.5]"}));
    EXPECT_EQ(Menu().Rows()[2]->GetObject().Name(), "Bonus_2");
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(Menu()._claimNoneText->GetObject().ActiveSelf());
    EXPECT_EQ(Menu()._claimNoneText->GetText(), "bonus.claim_none");
}

TEST_F(LevelUpWindowsTest, AClaimUsesTheMaskAtTheClickSendsThePickAndClosesTheMenu) {
    Progress({0, 0, 2, 0}, 0);
    LevelUpBonusMenu::Show(nullptr);
    // Arrives while the menu is open. A button that had kept the mask from the opening would leave
    // stat 1 clickable in the screen below.
    Progress({0, 0, 2, 0}, Bit(3, 1));  // speed of tier 3 owned since opening
    driver.Click(Menu()._claimButtons[2]->GetObject());
    ASSERT_TRUE(LevelUpChoiceScreen::IsOpen());
    EXPECT_FALSE(Option(1)._view->Button()->Interactable());
    ClickOption(0);
    EXPECT_FALSE(LevelUpChoiceScreen::IsOpen());
    EXPECT_FALSE(LevelUpBonusMenu::IsOpen());
    ASSERT_EQ(recorder.Count(PacketType::ClaimBonus), 1u);
    // The first value is the tier, 3, not the button's index 2; the second is the picked stat
    // index, 0.
    EXPECT_EQ(recorder.Last<Packets::ClaimBonusPacket>(), (Packets::ClaimBonusPacket{3, 0}));
}

TEST_F(LevelUpWindowsTest, EscapeClosesOnlyTheChoiceScreenOverTheMenu) {
    Progress({1, 0, 0, 0}, 0);
    LevelUpBonusMenu::Show(nullptr);
    driver.Click(Menu()._claimButtons[0]->GetObject());
    ASSERT_TRUE(LevelUpChoiceScreen::IsOpen());
    // With a confirm dialog open Escape belongs to the dialog.
    ConfirmDialog::Show("?", [] {});
    driver.PressKey(engine::Key::Escape);
    EXPECT_TRUE(LevelUpChoiceScreen::IsOpen());
    ConfirmDialog::Close();
    // One press may close one window only. The menu stays open underneath, and the cancelled
    // choice must not send a claim.
    driver.PressKey(engine::Key::Escape);
    EXPECT_FALSE(LevelUpChoiceScreen::IsOpen());
    EXPECT_TRUE(LevelUpBonusMenu::IsOpen());
    EXPECT_EQ(recorder.Count(PacketType::ClaimBonus), 0u);
    driver.PressKey(engine::Key::Escape);
    EXPECT_FALSE(LevelUpBonusMenu::IsOpen());

    // The other way round: a screen made before the menu takes the key first in the frame.
    eng.Step();
    LevelUpChoiceScreen::Show(1, 0, Record());
    LevelUpBonusMenu::Show(nullptr);
    // When the menu gets to see this key the screen is already closed, so a check for an open
    // screen alone would let the same press close both. The closing frame, equal to the current
    // one, still shows that the key has been used.
    driver.PressKey(engine::Key::Escape);
    EXPECT_FALSE(LevelUpChoiceScreen::IsOpen());
    EXPECT_TRUE(LevelUpBonusMenu::IsOpen());
    EXPECT_EQ(choices, std::vector<int>{-1});
}

TEST_F(LevelUpWindowsTest, AnotherFullWindowClosesTheMenuAndAMissingTemplateOpensNothing) {
    LevelUpBonusMenu::Show(nullptr);
    OtherWindow shop;
    ExclusiveWindows::NotifyOpening(&shop);
    EXPECT_FALSE(LevelUpBonusMenu::IsOpen());
    // IsOpen turns false at once, but the object itself is only expected to be gone after a step.
    eng.Step();
    EXPECT_EQ(engine::FindFirstObjectOfType<LevelUpBonusMenu>(), nullptr);
    // shop lives on the stack, so the registry is told to forget it before it goes out of scope.
    ExclusiveWindows::NotifyClosed(&shop);

    engine::Resources::Unregister(LevelUpBonusMenu::ResourcePath);
    LevelUpBonusMenu::ResetForTests();
    LevelUpBonusMenu::Show(nullptr);
    EXPECT_FALSE(LevelUpBonusMenu::IsOpen());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, LevelUpBonusMenu::MissingPrefabWarning));
}

}  // namespace
