// The rank and bandera emblems and the ranking and result row views.
#include <gtest/gtest.h>

#include <string>

#include "AssetsDir.h"
#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "maps/battle/IslandBattleZone.h"
#include "profile/RankEmblems.h"
#include "profile/RankingRowViews.h"
#include "ui/Loc.h"
#include "ui/UiHoverFx.h"
#include "ui/UiParts.h"
#include "ui/UiTextStyle.h"

namespace {

using QELT::UI::Bandera::BanderaIconSet;
using QELT::UI::Bandera::BanderaNames;
using QELT::UI::Rank::RankIconSet;
using QELT::UI::Rank::RankTierNames;
using QELT::UI::Ranking::IbResultRowView;
using QELT::UI::Ranking::IbRowData;
using QELT::UI::Ranking::RankingRowView;

// Checks the rank and bandera helpers by plain calls, and the two row views by assembling a row
// from parts, binding data to it and reading its labels, images and button back. An icon set is
// looked up once per run and even a miss is remembered; the fixture therefore resets both sets
// before and after each test, and a test that registers a set after a miss must reset again. Rows
// are bound more than once in a test to show that one binding leaves nothing behind for the next.
class RankViewsTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;

    void SetUp() override {
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
        RankIconSet::ResetForTests();
        BanderaIconSet::ResetForTests();
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        RankIconSet::ResetForTests();
        BanderaIconSet::ResetForTests();
        engine::Localisation::Instance().Clear();
        QELT::UI::Loc::ResetWarnings();
    }
    static std::string L(std::string_view key) { return QELT::UI::Loc::L(key); }
};

TEST_F(RankViewsTest, TierAndBanderaNames) {
    // Tiers run from 1 to 16; just outside that range the name is empty, while the banderas below,
    // 1 to 5, fall back to a text for none.
    for (int tier : {0, 17, -1}) EXPECT_EQ(RankTierNames::Name(tier), "") << tier;
    EXPECT_EQ(RankTierNames::Name(1), L("rank.name_1"));
    EXPECT_EQ(RankTierNames::Name(16), L("rank.name_16"));
    // Should a missing text come back as its own key, the equality above would still hold; this
    // rules that out for tier 16.
    EXPECT_NE(RankTierNames::Name(16), "rank.name_16");
    for (int tier : {0, 6, -2}) EXPECT_EQ(BanderaNames::Name(tier), L("bandera.none")) << tier;
    EXPECT_EQ(BanderaNames::Name(5), L("bandera.tier_5"));
    struct Flag {
        int tier;
        std::string hex;
    };
    for (const Flag f : {Flag{0, "9E9E9E"}, Flag{1, "F2F2F2"}, Flag{2, "40AD59"}, Flag{3, "E8C73B"},
                         Flag{4, "D1453B"}, Flag{5, "1A1A1A"}, Flag{6, "9E9E9E"}, Flag{200, "9E9E9E"}}) {
        const engine::Color c = BanderaNames::FlagColor(f.tier);
        char hex[8];
        // Adding 0.5 before the cast rounds to the nearest step: a channel that comes out as 157.9
        // becomes 158, printed as 9E, where a bare cast would cut it to 157.
        std::snprintf(hex, sizeof hex, "%02X%02X%02X", static_cast<int>(c.r * 255 + 0.5f),
                      static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f));
        EXPECT_EQ(hex, f.hex) << f.tier;
    }
}

TEST_F(RankViewsTest, MissingIconSetsWarnOnceAndAreNotLoadedAgain) {
    EXPECT_EQ(RankIconSet::Instance(), nullptr);
    EXPECT_EQ(BanderaIconSet::Instance(), nullptr);
    auto set = std::make_shared<RankIconSet>();
    // Registering the asset after the first miss must change nothing, because the miss is
    // remembered until ResetForTests.
    engine::Resources::RegisterAsset<RankIconSet>(std::string(RankIconSet::ResourcePath),
                                                  std::shared_ptr<const RankIconSet>(set));
    EXPECT_EQ(RankIconSet::Instance(), nullptr) << "loaded at most once per run";
    EXPECT_EQ(BanderaIconSet::Instance(), nullptr);
    // Instance is called four times in all, twice per set, but only the first miss of each set may
    // warn.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u) << log.AllText();
    EXPECT_NE(log.AllText().find("[RankIconSet]"), std::string::npos);
    EXPECT_NE(log.AllText().find("[BanderaIconSet]"), std::string::npos);
}

TEST_F(RankViewsTest, IconLookupsAndThePlateFallback) {
    RankIconSet set;
    // Lists start at index 0 and tiers at 1, so tier t sits at t - 1: I1 is at index 0, and index
    // 2 of the plates is tier 3.
    for (int t = 1; t <= 16; ++t) set.icons.push_back(engine::ui::MakeSprite("I" + std::to_string(t), {8, 8}));
    set.plateIcons.resize(16);
    set.plateIcons[2] = engine::ui::MakeSprite("P3", {8, 8});
    EXPECT_EQ(set.PlateIconFor(3)->name, "P3");
    EXPECT_EQ(set.PlateIconFor(4)->name, "I4") << "an unset plate falls back to the tier icon";
    for (int tier : {0, 17}) {
        EXPECT_EQ(set.IconFor(tier), nullptr);
        EXPECT_EQ(set.PlateIconFor(tier), nullptr);
    }
    // With five icons left, tier 6 would be index 5, one past the end, and must give null although
    // 6 is a valid tier.
    set.icons.resize(5);
    EXPECT_EQ(set.IconFor(6), nullptr) << "a short list";
    BanderaIconSet flags;
    flags.icons[0] = engine::ui::MakeSprite("F1", {8, 8});
    EXPECT_EQ(flags.IconFor(1)->name, "F1");
    for (int tier : {0, 2, 6}) EXPECT_EQ(flags.IconFor(tier), nullptr) << tier;
}

// --- rows ----------------------------------------------------------------------------------

namespace Parts = QELT::UI::Parts;

// Builds the row by hand, with the parts that the bindings write to. The button gets a child with
// an image of its own, so the header test can check that nested images are switched off too. The
// scene owns the row, and TearDown destroys it with the other objects.
RankingRowView* MakeRankingRow() {
    engine::Object* o = Parts::Panel(nullptr, "Row");
    auto* row = o->AddComponent<RankingRowView>();
    row->_rankLabel = Parts::Label(o, "Rank", {0, 0}, {40, 20});
    row->_nameLabel = Parts::Label(o, "Name", {0, 0}, {40, 20});
    row->_scoreLabel = Parts::Label(o, "Score", {0, 0}, {40, 20});
    engine::Object* plate = Parts::Box(o, "Plate", {0, 0}, {20, 20});
    row->_rankIcon = plate->AddComponent<engine::ui::Image>();
    engine::ui::Button* button = Parts::Button(o, "Profile", {0, 0}, {30, 20});
    engine::Object* icon = Parts::Box(&button->GetObject(), "Icon", {0, 0}, {10, 10});
    icon->AddComponent<engine::ui::Image>();
    row->_profileButton = button;
    row->_hoverFx = o->AddComponent<QELT::UI::UiHoverFx>();
    return row;
}

TEST_F(RankViewsTest, AHeaderRowKeepsAnInertInvisibleButton) {
    RankingRowView* row = MakeRankingRow();
    int clicks = 0;
    row->Bind(3, "Kaper", 1234567, true, [&] { ++clicks; }, " LP");
    EXPECT_EQ(row->_rankLabel->GetText(), "3.");
    EXPECT_EQ(row->_scoreLabel->GetText(), "1 234 567 LP");
    EXPECT_TRUE(row->_hoverFx->IsSelected());
    EXPECT_FALSE(row->_rankIcon->GetObject().ActiveSelf()) << "tier 0: no plate";
    row->_profileButton->Clicked.Raise();
    EXPECT_EQ(clicks, 1);

    // The same row is bound again, so everything that Bind set, the action, the highlight and the
    // button, has to be taken back by BindHeader.
    row->BindHeader("#", "Name", "Score", true);
    engine::ui::Button* button = row->_profileButton.Get();
    EXPECT_TRUE(button->GetObject().ActiveSelf()) << "it keeps the column's width";
    EXPECT_FALSE(button->Interactable());
    for (auto* image : button->GetObject().GetComponentsInChildren<engine::ui::Image>(true))
        EXPECT_FALSE(image->Enabled()) << image->GetObject().Name();
    // Raise calls the handlers directly and ignores that the button is not interactable, so an
    // unchanged count proves that the action itself is gone.
    button->Clicked.Raise();
    EXPECT_EQ(clicks, 1) << "the header lost the row's action";
    EXPECT_FALSE(row->_hoverFx->IsSelected());
    EXPECT_FALSE(row->_hoverFx->Enabled());

    row->BindHeader("#", "Name", "Score", false);
    EXPECT_FALSE(button->GetObject().ActiveSelf());
}

TEST_F(RankViewsTest, PlatesNeedATierAndTheIconSet) {
    RankingRowView* row = MakeRankingRow();
    row->BindFormatted(1, "A", "10", false, nullptr, 4);
    EXPECT_FALSE(row->_rankIcon->GetObject().ActiveSelf()) << "no icon set";
    EXPECT_FALSE(row->_profileButton->GetObject().ActiveSelf()) << "no action, no button";
    // The bind above has already missed the icon set, and the miss is remembered; without this
    // reset the set registered below would not be found.
    RankIconSet::ResetForTests();
    auto set = std::make_shared<RankIconSet>();
    for (int t = 1; t <= 16; ++t) set->icons.push_back(engine::ui::MakeSprite("I" + std::to_string(t), {8, 8}));
    engine::Resources::RegisterAsset<RankIconSet>(std::string(RankIconSet::ResourcePath),
                                                  std::shared_ptr<const RankIconSet>(set));
    row->BindFormatted(1, "A", "10", false, nullptr, 4);
    EXPECT_TRUE(row->_rankIcon->GetObject().ActiveSelf());
    EXPECT_EQ(row->_rankIcon->GetSprite()->name, "I4");
    // The score and the plate were visible from the bind before, so this binding has to hide them
    // itself.
    row->BindPlayerInfo(4711, "B", nullptr);
    EXPECT_EQ(row->_rankLabel->GetText(), "#4711");
    EXPECT_FALSE(row->_scoreLabel->GetObject().ActiveSelf());
    EXPECT_FALSE(row->_rankIcon->GetObject().ActiveSelf());
}

// Fills all seven labels through the addresses of their fields. White is set as a known base
// colour, so that a dimmed label can be told by a red channel below 0.5 and a restored one by 1.
IbResultRowView* MakeResultRow() {
    engine::Object* o = Parts::Panel(nullptr, "Result");
    auto* row = o->AddComponent<IbResultRowView>();
    for (auto* text : {&row->_rankLabel, &row->_nameLabel, &row->_sinksLabel, &row->_killsLabel,
                       &row->_bastionsLabel, &row->_totalLabel, &row->_deathsLabel}) {
        engine::ui::Text* label = Parts::Label(o, "T", {0, 0}, {600, 20});
        label->SetWrapping(false);
        label->SetColor({1, 1, 1, 1});
        *text = label;
    }
    row->_sideStripe = Parts::Box(o, "Stripe", {0, 0}, {4, 20})->AddComponent<engine::ui::Image>();
    row->_profileButton = Parts::Button(o, "Profile", {0, 0}, {30, 20});
    row->_hoverFx = o->AddComponent<QELT::UI::UiHoverFx>();
    return row;
}

TEST_F(RankViewsTest, ResultRowsShowDashesEscapeNamesAndDimPlayersWhoLeft) {
    IbResultRowView* row = MakeResultRow();
    IbRowData data;
    data.Rank = 2;
    data.Tag = "<b>T</b>";
    data.Nick = "Kaper<color=#FF0000>";
    data.Sinks = -1;
    data.CombatPoints = 12000;
    data.Total = 1000000;
    data.Mine = true;
    row->Bind(data, nullptr);
    EXPECT_EQ(row->_sinksLabel->GetText(), "—");
    EXPECT_EQ(row->_killsLabel->GetText(), "12 000");
    EXPECT_EQ(row->_totalLabel->GetText(), "1 000 000");
    // The tag and the nick read as typed; only the tag's colour is markup.
    EXPECT_EQ(row->_nameLabel->VisibleText(), "[<b>T</b>] Kaper<color=#FF0000>");
    EXPECT_EQ(row->_nameLabel->GetText().rfind("<color=#", 0), 0u);
    EXPECT_TRUE(row->_hoverFx->IsSelected());
    EXPECT_FALSE(row->Dimmed());
    EXPECT_FALSE(row->_profileButton->GetObject().ActiveSelf());

    data.OutOfBattleNote = "left";
    data.Sinks = 3;
    row->Bind(data, [] {});
    EXPECT_TRUE(row->Dimmed());
    EXPECT_EQ(row->_sinksLabel->GetText(), "3");
    EXPECT_NE(row->_nameLabel->GetText().find(" <size=80%>· left</size>"), std::string::npos);
    for (auto* text : {&row->_rankLabel, &row->_nameLabel, &row->_sinksLabel, &row->_killsLabel,
                       &row->_bastionsLabel, &row->_totalLabel, &row->_deathsLabel})
        EXPECT_LT((*text)->GetColor().r, 0.5f);
    // Clearing the note and binding again has to undo the dimming; colours worked out from already
    // dimmed ones would not get back to 1.
    data.OutOfBattleNote.clear();
    row->Bind(data, [] {});
    EXPECT_FLOAT_EQ(row->_deathsLabel->GetColor().r, 1.0f) << "undimmed to its own colour";
}

TEST_F(RankViewsTest, SideColours) {
    using QELT::Maps::IslandBattleZone;
    struct Case {
        int side, viewer;
        engine::Color expected;
    };
    const engine::Color own{IslandBattleZone::OwnBorderColor.r, IslandBattleZone::OwnBorderColor.g,
                            IslandBattleZone::OwnBorderColor.b, 1.0f};
    const engine::Color enemy{IslandBattleZone::EnemyBorderColor.r, IslandBattleZone::EnemyBorderColor.g,
                              IslandBattleZone::EnemyBorderColor.b, 1.0f};
    // A viewer on side 0 or 1 sees the same side as own and the other as enemy. For viewers 255
    // and -1 there is no own side: side 0 gets the attacker's neutral colour, and sides 1 and 7
    // the defender's.
    const std::vector<Case> cases{
        {0, 0, own},   {1, 0, enemy}, {1, 1, own}, {0, 1, enemy},
        {0, 255, IbResultRowView::AttackerNeutral}, {1, 255, IbResultRowView::DefenderNeutral},
        {7, -1, IbResultRowView::DefenderNeutral},
    };
    for (const Case& c : cases) EXPECT_EQ(IbResultRowView::SideColor(c.side, c.viewer), c.expected) << c.side << c.viewer;
    // Pins the actual value, since the cases above take their expected colours from the constants
    // themselves.
    EXPECT_EQ(own, (engine::Color{0.62f, 1.0f, 0.68f, 1.0f}));
}

}  // namespace
