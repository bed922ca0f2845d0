// The missions panel from the program's templates, driven through the UI test
// driver: its sections and rows, what it keeps across progress updates, the
// expanded section, the row texts and the actions it reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetsDir.h"
#include "content/TemplateList.h"
#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/UiTestDriver.h"
#include "guidance/GuidanceSession.h"
#include "guidance/MissionsPanel.h"
#include "guidance/TutorialAnchor.h"
#include "state/LocalMissionCache.h"
#include "state/TutorialHintClientState.h"
#include "state/tests/StateTestSupport.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/UIManager.h"

namespace {

using QELT::Guidance::MissionEntry;
using QELT::Guidance::MissionItemView;
using QELT::Guidance::MissionSectionView;
using QELT::Guidance::MissionsPanelController;
using QELT::Network::PacketType;
using QELT::State::LocalMissionCache;
namespace Packets = QELT::Network::Packets;

// Follows the missions panel from the cached mission list to its texts, bars and reports. Each
// test puts entries into LocalMissionCache, and the panel groups the open ones into sections by
// period. A signature of periods and ids decides whether an update rewrites the existing rows or
// builds the sections anew, so tests compare addresses to tell the two apart. At most one section
// is expanded, and a collapsed one may have no rows yet. Clicks go through the driver, and the
// recorder keeps the actions reported. Entries made here default to an open mission at 0 of 5.
MissionEntry Mission(std::int32_t id, std::uint8_t period, std::int64_t current = 0, std::int64_t target = 5,
                     std::uint8_t status = 0) {
    MissionEntry e;
    e.MissionId = id;
    e.Period = period;
    e.Current = current;
    e.Target = target;
    e.Status = status;
    e.Title = "tutorial.mission.map";  // any key with a text
    e.HintKey = "tutorial.hint.map";
    return e;
}

class MissionsPanelTest : public statetest::StoreTest {
protected:
    engine::ui::UiTestDriver driver{eng};

    void SetUp() override {
        StoreTest::SetUp();
        recorder.Capture<Packets::MissionActionReport>();
        // Loads the real English tables from the assets directory, so the expected sentences in
        // these tests are the program's own texts and have to change along with them.
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "");
        QELT::Content::RegisterAllTemplates();
        QELT::UI::ConfirmDialog::ResetForTests();
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        LocalMissionCache::Reset();
        QELT::Network::TutorialHintClientState::Clear();
        MakeClient();
    }
    void TearDown() override {
        LocalMissionCache::Reset();
        StoreTest::TearDown();
    }

    // Collects the ids of the mission actions sent so far, in sending order. The type is checked
    // before the any_cast, which throws on a record of another type.
    std::vector<std::string> Reports() const {
        std::vector<std::string> ids;
        for (const auto& s : recorder.sent) {
            if (s.type == PacketType::MissionActionReport)
                ids.push_back(std::any_cast<const Packets::MissionActionReport&>(s.record).ActionId);
        }
        return ids;
    }
    // Runs one frame after Show before a test reads or clicks anything. The result is null if no
    // panel could be made, as happens without its template.
    MissionsPanelController* Open() {
        MissionsPanelController::Show();
        driver.Frame();
        return MissionsPanelController::Instance();
    }
    // Replaces the whole list: a mission left out of the next call is gone from the panel.
    static void Missions(std::vector<MissionEntry> list) { LocalMissionCache::Apply(1, 1, std::move(list)); }
    // Null past the last section. The pointer belongs to the panel's present layout, so after a
    // rebuild it has to be fetched again.
    static MissionSectionView* Section(MissionsPanelController* panel, std::size_t i) {
        return i < panel->Sections().size() ? panel->Sections()[i].Get() : nullptr;
    }
};

// In a signature each section is its period, a colon, the ids with a comma after each, and a
// semicolon: mission 7 in period 4 is written 4:7,;.
struct SignatureCase {
    const char* name;
    std::vector<MissionEntry> missions;
    std::string signature;
};

// A plain TEST without the fixture: BuildBuckets and LabelFor are static and work without a panel.
TEST(MissionBuckets, TheSignatureHoldsPeriodsInPanelOrderAndIdsAscending) {
    // Sections follow the panel's own order of periods, 4, 5, 0, 1, 3, and not their numbers.
    // Within a section the ids are sorted: 12 and 3 go in, 3 and 12 come out. Status 7 is left out
    // just like status 2, while 0 and 1 count as open.
    const std::vector<SignatureCase> cases = {
        {"tutorial 7, daily 12 and 3", {Mission(12, 0), Mission(7, 4), Mission(3, 0)}, "4:7,;0:3,12,;"},
        {"all five periods", {Mission(1, 3), Mission(2, 1), Mission(3, 0), Mission(4, 5), Mission(5, 4)},
         "4:5,;5:4,;0:3,;1:2,;3:1,;"},
        {"period 2 and periods above 5 never show", {Mission(1, 2), Mission(2, 6), Mission(3, 255)}, ""},
        {"completed missions are left out, status 1 is open",
         {Mission(1, 0, 0, 5, 2), Mission(2, 0, 0, 5, 1), Mission(3, 0, 0, 5, 7)}, "0:2,;"},
        {"no missions", {}, ""},
    };
    for (const SignatureCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MissionsPanelController::BuildBuckets(c.missions).signature, c.signature);
    }
    // Period 2 gets no section, yet it has a label: the same fallback that the unknown period 9
    // receives.
    EXPECT_EQ(MissionsPanelController::LabelFor(2), "mission.section.special");
    EXPECT_EQ(MissionsPanelController::LabelFor(9), "mission.section.special");
    EXPECT_EQ(MissionsPanelController::LabelFor(5), "mission.section.progression");
}

TEST_F(MissionsPanelTest, OpeningReportsOnceAndProgressReusesTheRows) {
    Missions({Mission(7, 4, 1, 5), Mission(12, 0, 0, 3), Mission(3, 0, 2, 3)});
    MissionsPanelController* panel = Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetObject().Name(), "MissionsPanel");
    EXPECT_TRUE(MissionsPanelController::IsVisible());
    EXPECT_EQ(Reports(), std::vector<std::string>{"ui.missions.open"});
    // Showing a shown panel refreshes it and reports nothing more.
    MissionsPanelController::Show();
    EXPECT_EQ(Reports().size(), 1u);
    ASSERT_EQ(panel->Sections().size(), 2u);
    MissionSectionView* tutorial = Section(panel, 0);
    MissionSectionView* daily = Section(panel, 1);
    EXPECT_EQ(tutorial->Period(), 4);
    EXPECT_TRUE(tutorial->Expanded());
    EXPECT_FALSE(daily->Expanded());
    EXPECT_FALSE(daily->RowsBuilt());  // a collapsed section builds no rows
    ASSERT_EQ(tutorial->Items().size(), 1u);
    MissionItemView* row = tutorial->Items()[0].Get();
    EXPECT_EQ(row->_counter->GetText(), "1 / 5");
    EXPECT_FLOAT_EQ(row->_fill->FillAmount(), 0.2f);
    // The first section hides its separator, as no section stands above it. Which one is first can
    // change: after the rebuild further down, the daily section hides its own.
    EXPECT_FALSE(tutorial->_separator->GetObject().ActiveSelf());
    EXPECT_TRUE(daily->_separator->GetObject().ActiveSelf());

    // Progress with the same ids: the same sections and rows, new numbers.
    Missions({Mission(7, 4, 2, 5), Mission(12, 0, 1, 3), Mission(3, 0, 3, 3, 1)});
    // Mission 3 is now at 3 / 3, but with status 1 it still counts as open, so no id leaves the
    // list. The signature holds no progress, stays equal, and the old objects are bound to the new
    // numbers.
    EXPECT_EQ(Section(panel, 0), tutorial);
    EXPECT_EQ(tutorial->Items()[0].Get(), row);
    EXPECT_EQ(row->_counter->GetText(), "2 / 5");
    EXPECT_EQ(panel->LayoutSignature(), std::optional<std::string>("4:7,;0:3,12,;"));

    // Hidden and shown again through the toggle: one more report.
    MissionsPanelController::Toggle();
    EXPECT_FALSE(MissionsPanelController::IsVisible());
    MissionsPanelController::Toggle();
    // Only the step from hidden to shown is reported; hiding adds nothing.
    EXPECT_EQ(Reports(), (std::vector<std::string>{"ui.missions.open", "ui.missions.open"}));

    // The tutorial mission completes: a full rebuild, the first remaining section expanded.
    Missions({Mission(7, 4, 5, 5, 2), Mission(12, 0, 1, 3), Mission(3, 0, 3, 3)});
    // Status 2 takes out mission 7, the only one in period 4, so the signature shrinks to 0:3,12,;
    // and the layout is built anew. The expanded period 4 no longer exists, so the first section
    // left takes its place. The pointers tutorial, daily and row must not be used from here on.
    ASSERT_EQ(panel->Sections().size(), 1u);
    EXPECT_EQ(panel->ExpandedPeriod(), 0);
    MissionSectionView* rebuilt = Section(panel, 0);
    EXPECT_TRUE(rebuilt->Expanded());
    ASSERT_EQ(rebuilt->Items().size(), 2u);
    EXPECT_EQ(rebuilt->Items()[0]->_counter->GetText(), "3 / 3");  // id 3 before id 12
    EXPECT_FALSE(rebuilt->_separator->GetObject().ActiveSelf());
}

TEST_F(MissionsPanelTest, HeaderClicksExpandOneSectionAndAllCollapsedStaysCollapsed) {
    Missions({Mission(7, 4), Mission(12, 0), Mission(20, 1)});
    MissionsPanelController* panel = Open();
    ASSERT_EQ(panel->Sections().size(), 3u);
    // The collapsed daily header is a pending anchor; the expanded tutorial one is not.
    engine::ui::Rect rect{};
    const auto* dailyAnchor = QELT::Guidance::TutorialAnchor::Find("missions.section.0", rect);
    const auto* tutorialAnchor = QELT::Guidance::TutorialAnchor::Find("missions.tutorial_section", rect);
    ASSERT_NE(dailyAnchor, nullptr);
    ASSERT_NE(tutorialAnchor, nullptr);
    EXPECT_TRUE(dailyAnchor->IsPending());
    EXPECT_FALSE(tutorialAnchor->IsPending());
    EXPECT_FALSE(tutorialAnchor->Pulse());

    // Index 1 is the daily section, period 0. Opening it has to collapse the tutorial section, and
    // its rows are built at this moment, not before.
    driver.Click(Section(panel, 1)->_headerButton->GetObject());
    EXPECT_EQ(panel->ExpandedPeriod(), 0);
    EXPECT_FALSE(Section(panel, 0)->Expanded());
    EXPECT_TRUE(Section(panel, 1)->Expanded());
    EXPECT_TRUE(Section(panel, 1)->RowsBuilt());
    EXPECT_FLOAT_EQ(Section(panel, 1)->_chevron->LocalEulerAngles().z, 270.0f);
    driver.Click(Section(panel, 1)->_headerButton->GetObject());
    // A click on the expanded header collapses it. PeriodNone has to differ from 0, because period
    // 0 is the daily section.
    EXPECT_EQ(panel->ExpandedPeriod(), MissionsPanelController::PeriodNone);
    for (const auto& s : panel->Sections()) EXPECT_FALSE(s->Expanded());
    // A rebuild keeps every section collapsed.
    Missions({Mission(7, 4), Mission(12, 0), Mission(20, 1), Mission(21, 1)});
    // Mission 21 changes the signature and forces the rebuild. Having nothing expanded is a choice
    // that is kept, unlike an expanded period that vanishes, for which the first section opens
    // instead.
    ASSERT_EQ(panel->Sections().size(), 3u);
    EXPECT_EQ(panel->ExpandedPeriod(), MissionsPanelController::PeriodNone);
    for (const auto& s : panel->Sections()) EXPECT_FALSE(s->Expanded());
    // Hiding keeps the expanded period and the sections.
    MissionSectionView* kept = Section(panel, 2);
    MissionsPanelController::Hide();
    MissionsPanelController::Show();
    EXPECT_EQ(Section(panel, 2), kept);
}

TEST_F(MissionsPanelTest, RowClicksShowTheHintOrReportTheTutorialHint) {
    // The session outlives this panel, so the function set here is removed again at the end of the
    // test.
    QELT::Guidance::GuidanceSession::Current().IsInWorld = [] { return true; };
    MissionEntry daily = Mission(12, 0);
    daily.HintKey = "tutorial.hint.map";
    daily.Stage = 1;
    daily.StageCount = 3;
    Missions({Mission(7, 4), daily});
    MissionsPanelController* panel = Open();
    // The tutorial row: no hint stored, nothing to show, but the action is reported.
    driver.Click(Section(panel, 0)->Items()[0]->GetObject());
    EXPECT_FALSE(QELT::UI::ConfirmDialog::IsOpen());
    EXPECT_EQ(Reports().back(), "ui.mission_hint.open");
    // A stored hint is shown again.
    QELT::Network::TutorialHintClientState::Apply(Packets::TutorialHint{0, 2, 4, "tutorial.hint.hint", {}});
    // Closes any dialog that is open by now, so the one found after the click must come from the
    // click.
    QELT::UI::ConfirmDialog::Close();
    driver.Click(Section(panel, 0)->Items()[0]->GetObject());
    ASSERT_TRUE(QELT::UI::ConfirmDialog::IsOpen());
    EXPECT_EQ(QELT::UI::ConfirmDialog::Live()->messageText->GetText(),
              "Tutorial · step 2/4\nEvery mission has a hint: click it in the panel.");
    QELT::UI::ConfirmDialog::Close();
    // A daily row: its own hint with the step header, no report.
    const std::size_t reports = Reports().size();
    driver.Click(Section(panel, 1)->_headerButton->GetObject());
    driver.Click(Section(panel, 1)->Items()[0]->GetObject());
    ASSERT_TRUE(QELT::UI::ConfirmDialog::IsOpen());
    // The header takes 1/3 from the mission's own Stage and StageCount, although a tutorial hint
    // with 2/4 is still stored.
    EXPECT_EQ(QELT::UI::ConfirmDialog::Live()->messageText->GetText(),
              "Tutorial · step 1/3\nThe sea chart shows the islands, the havens and the routes between them.");
    EXPECT_EQ(QELT::UI::ConfirmDialog::Live()->confirmLabel->GetText(), "Got it");
    EXPECT_EQ(Reports().size(), reports);
    QELT::Guidance::GuidanceSession::Current().IsInWorld = nullptr;
}

// An empty reward means that the label is hidden, not shown blank. The fill is the bar's share
// from 0 to 1.
struct RowCase {
    const char* name;
    MissionEntry entry;
    std::string title, counter, reward;
    bool badge;
    float fill;
};

TEST_F(MissionsPanelTest, RowsShowTitleCounterBadgeRewardAndBar) {
    // Takes the entry by value and returns the changed copy, so that a table row can set extra
    // fields within one expression.
    auto with = [](MissionEntry e, auto change) {
        change(e);
        return e;
    };
    // A reward level replaces the title key's text: level 3 reads Reach level 3. The bar is
    // limited at both ends: 7 of 5 keeps its counter but fills 1.0, and a target of 0 gives 0.0
    // without a division by zero. The badge needs more than one stage: a StageCount of 3 shows it,
    // 1 doesn't.
    const std::vector<RowCase> cases = {
        {"level-up mission", with(Mission(1, 0, 2, 5), [](MissionEntry& e) { e.RewardLevel = 3; }), "Reach level 3",
         "2 / 5", "", false, 0.4f},
        {"fallback title and both rewards",
         with(Mission(2, 0, 0, 0),
              [](MissionEntry& e) {
                  // Without a title key the row falls back to the mission's id, Mission 2. Both
                  // rewards share one label, and 2500 is grouped with a space.
                  e.Title.clear();
                  e.RewardLevelPoints = 150;
                  e.RewardSilver = 2500;
              }),
         "Mission 2", "0 / 0", "150 LP, 2 500 silver", false, 0.0f},
        {"over the target, silver only, staged",
         with(Mission(3, 0, 7, 5),
              [](MissionEntry& e) {
                  e.RewardSilver = 40;
                  e.Stage = 2;
                  e.StageCount = 3;
              }),
         "Open the sea chart", "7 / 5", "40 silver", true, 1.0f},
        {"a reward label wins (server text shown literally)", with(Mission(4, 0, 1, 2),
                                     [](MissionEntry& e) {
                                         // The label key takes precedence, so the 5 silver set
                                         // below doesn't appear. The argument txt:9 loses its
                                         // prefix and is wrapped in noparse, which keeps markup in
                                         // such a text from taking effect.
                                         e.RewardLabelKey = "mission.reward.lp";
                                         e.RewardLabelArgs = {"txt:9"};
                                         e.RewardSilver = 5;
                                         e.StageCount = 1;
                                     }),
         "Open the sea chart", "1 / 2", "<noparse>9</noparse> LP", false, 0.5f},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        Missions({c.entry});
        // The first case opens the panel and the later ones use it again. Each case has an id of
        // its own, so the signature changes and the row must be fetched anew each time.
        MissionsPanelController* panel = MissionsPanelController::Instance() ? MissionsPanelController::Instance() : Open();
        MissionsPanelController::Show();
        ASSERT_EQ(panel->Sections().size(), 1u);
        ASSERT_EQ(panel->Sections()[0]->Items().size(), 1u);
        const MissionItemView* row = panel->Sections()[0]->Items()[0].Get();
        EXPECT_EQ(row->_title->GetText(), c.title);
        EXPECT_EQ(row->_counter->GetText(), c.counter);
        EXPECT_EQ(row->_rewardLabel->GetObject().ActiveSelf(), !c.reward.empty());
        if (!c.reward.empty()) {
            EXPECT_EQ(row->_rewardLabel->GetText(), c.reward);
        }
        EXPECT_EQ(row->_stageBadge->GetObject().ActiveSelf(), c.badge);
        EXPECT_FLOAT_EQ(row->_fill->FillAmount(), c.fill);
        EXPECT_EQ(row->_fill->GetSprite()->name, "UI/Missions/BarGreen");
        EXPECT_EQ(row->_rowBackground->GetColor(), MissionItemView::ColorRowClickable);
    }
    // A new stage of the same mission replaces title and reward in place.
    MissionEntry staged = Mission(5, 1, 1, 3);
    staged.Stage = 1;
    staged.StageCount = 2;
    staged.RewardSilver = 10;
    Missions({staged});
    MissionSectionView* seasonal = MissionsPanelController::Instance()->Sections()[0].Get();
    EXPECT_TRUE(seasonal->Expanded());  // the expanded section went, so the first one opens
    ASSERT_EQ(seasonal->Items().size(), 1u);
    MissionItemView* row = seasonal->Items()[0].Get();
    // Period 1 gets the golden bar, where the daily cases above had the green one.
    EXPECT_EQ(row->_fill->GetSprite()->name, "UI/Missions/BarGolden");
    EXPECT_EQ(row->_stageBadge->GetText(), "1/2");
    // Period and id stay the same, so the signature doesn't change with the stage and no rebuild
    // helps. The row has to notice that its bound stage is out of date and write the reward and
    // the badge again.
    staged.Stage = 2;
    staged.RewardSilver = 20;
    Missions({staged});
    EXPECT_EQ(seasonal->Items()[0].Get(), row);
    EXPECT_EQ(row->BoundStage(), 2);
    EXPECT_EQ(row->_rewardLabel->GetText(), "20 silver");
    EXPECT_EQ(row->_stageBadge->GetText(), "2/2");
}

TEST_F(MissionsPanelTest, NoOpenMissionShowsTheEmptyLabelAndNoTemplateOpensNothing) {
    // None of the three gets a section: periods 2 and 6 have none, and mission 3 is completed with
    // status 2.
    Missions({Mission(1, 2), Mission(2, 6), Mission(3, 0, 5, 5, 2)});
    MissionsPanelController* panel = Open();
    EXPECT_TRUE(panel->Sections().empty());
    ASSERT_TRUE(panel->_emptyLabel->ActiveSelf());
    EXPECT_EQ(panel->_emptyLabel->GetComponent<engine::ui::Text>()->GetText(), "No open missions right now.");
    // The update reaches the open panel directly: the label is checked with no frame in between.
    Missions({Mission(4, 0)});
    EXPECT_FALSE(panel->_emptyLabel->ActiveSelf());
    // The close button hides the panel.
    driver.Click(panel->_closeButton->GetObject());
    EXPECT_FALSE(MissionsPanelController::IsVisible());

    // An existing panel, even a hidden one, would simply be shown again without its template. It
    // has to be gone before the toggle can reach the missing-template path.
    engine::Destroy(&panel->GetObject());
    eng.Step();
    engine::Resources::Unregister(MissionsPanelController::TemplatePath);
    MissionsPanelController::Toggle();
    EXPECT_EQ(MissionsPanelController::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "[HudMenuBar] Brak referencji missionsPanelPrefab — przypisz prefab MissionsPanel w "
                             "Inspektorze."));
}

TEST_F(MissionsPanelTest, ALocaleChangeRebuildsWithTheNewTexts) {
    Missions({Mission(7, 4)});
    MissionsPanelController* panel = Open();
    EXPECT_EQ(panel->_headerText->GetText(), "Missions");
    MissionSectionView* before = Section(panel, 0);
    EXPECT_EQ(before->_title->GetText(), "Tutorial");
    ASSERT_TRUE(engine::Localisation::Instance().SetSelectedLocale("pl"));
    EXPECT_EQ(panel->_headerText->GetText(), "Misje");
    EXPECT_EQ(Section(panel, 0)->_title->GetText(), "Samouczek");
    // The ids are unchanged, so the signature alone would have kept the old section; the locale
    // change has to force the rebuild. The old pointer is compared only as an address and not
    // followed.
    EXPECT_NE(Section(panel, 0), before);
    // The selected locale belongs to the shared Localisation instance, so English is put back for
    // whatever runs next.
    engine::Localisation::Instance().SetSelectedLocale("en");
}

}  // namespace
