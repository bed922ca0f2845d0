// The resource-gain lines over the own ship, made from the program's line
// template and settings: one line per report, its segments in a fixed order,
// stacking, the limit of lines and the life of a line on the game clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetsDir.h"
#include "content/GuidanceTemplates.h"
#include "effects/ResourceGainFeed.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"
#include "ui/Loc.h"

namespace {

using QELT::Effects::ResourceGainFeed;
using QELT::Effects::ResourceGainPopup;
using QELT::Effects::ResourceGainSettings;
using QELT::Network::Packets::ResourceId;
using Gain = ResourceGainFeed::Gain;

// Pushes resource changes into the feed and reads back the lines it makes: texts, icons, colours,
// slots and lifetimes. The feed is static and loads its settings by resource path, so set-up
// registers the templates and starts the localization before it calls Init, and tests call Init
// again wherever they need an empty feed. Push creates a line at once; frames stepped on the test
// engine then age, move and remove it. Captured log messages show whether a push that made no line
// also reported an error.
class ResourceGainFeedTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    engine::Object* ship = nullptr;

    void SetUp() override {
        QELT::Content::RegisterGuidanceTemplates();
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "");
        ResourceGainFeed::Init();
        ship = engine::Object::Create("Ship");
        // Away from the origin, so that a line over the ship can be told from one left at x = 0.
        ship->SetPosition({10, 0, 5});
    }
    // The lines are static state and would otherwise outlast the test.
    void TearDown() override { ResourceGainFeed::Init(); }

    std::shared_ptr<const ResourceGainSettings> Settings() {
        return engine::Resources::Load<ResourceGainSettings>(ResourceGainSettings::ResourcePath);
    }
    // The settings with another line limit (the program's line and icons).
    void UseMaxLines(int maxLines) {
        // The loaded settings are const, so a copy is changed and put under the same path in place
        // of the old asset. A second call copies the settings of the first, and only the limit
        // differs.
        ResourceGainSettings changed = *Settings();
        changed.maxLines = maxLines;
        engine::Resources::Unregister(ResourceGainSettings::ResourcePath);
        engine::Resources::RegisterAsset<ResourceGainSettings>(std::string(ResourceGainSettings::ResourcePath), changed);
    }
    const ResourceGainPopup* Newest() {
        // The list runs from the oldest line to the newest, so the last entry is the one just
        // pushed; an empty list gives null.
        const auto& lines = ResourceGainFeed::Lines();
        return lines.empty() ? nullptr : lines.back().Get();
    }
};

// The three expected lists run in parallel, one entry for each segment from first to last. They
// must be equally long: the test counts by the texts and uses the same index for the icons and
// losses.
struct SegmentCase {
    const char* name;
    std::vector<Gain> changes;
    std::vector<std::string> texts;
    std::vector<const char*> icons;  // "" for none
    std::vector<bool> loss;
};

TEST_F(ResourceGainFeedTest, SegmentsAreSummedPerResourceInTheFixedOrder) {
    const std::vector<SegmentCase> cases = {
        {"silver and gold", {{ResourceId::Silver, 100}, {ResourceId::Gold, 5}}, {"+100", "+5"},
         {"Effects/Gain/Silver", "Effects/Gain/Gold"}, {false, false}},
        {"message order does not matter", {{ResourceId::Gold, 5}, {ResourceId::Silver, 100}}, {"+100", "+5"},
         {"Effects/Gain/Silver", "Effects/Gain/Gold"}, {false, false}},
        {"two entries of one resource are summed", {{ResourceId::Silver, 100}, {ResourceId::Silver, 50}}, {"+150"},
         {"Effects/Gain/Silver"}, {false}},
        {"points carry their suffix and no icon",
         {{ResourceId::Shards, 2}, {ResourceId::BattlePoints, 5}, {ResourceId::LevelPoints, 10}},
         {"+10 LP", "+5 BP", "+2"}, {"", "", "Effects/Gain/Shards"}, {false, false, false}},
        {"a loss: minus sign, no plus, loss colour", {{ResourceId::Silver, -30}, {ResourceId::Gold, 7}}, {"-30", "+7"},
         {"Effects/Gain/Silver", "Effects/Gain/Gold"}, {true, false}},
        {"no grouping of large sums", {{ResourceId::Gold, 1234567}}, {"+1234567"}, {"Effects/Gain/Gold"}, {false}},
        {"deltas that cancel out give no segment", {{ResourceId::Silver, 100}, {ResourceId::Silver, -100}, {ResourceId::Gold, 1}},
         {"+1"}, {"Effects/Gain/Gold"}, {false}},
    };
    const auto settings = Settings();
    ASSERT_NE(settings, nullptr);
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the line of the case before, so that the newest line can only come from this push.
        ResourceGainFeed::Init();
        ResourceGainFeed::Push(ship, c.changes);
        const ResourceGainPopup* line = Newest();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetObject().Name(), "ResourceGainLine");
        // Stops the test on a wrong count, since the loop below indexes the parts.
        ASSERT_EQ(line->Parts().size(), c.texts.size());
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            const auto& part = line->Parts()[i];
            EXPECT_EQ(part.label->GetText(), c.texts[i]);
            // A segment without an icon still has its icon component, but disabled.
            const bool hasIcon = *c.icons[i] != '\0';
            EXPECT_EQ(part.icon->Enabled(), hasIcon);
            if (hasIcon) {
                EXPECT_EQ(part.icon->GetSprite()->name, c.icons[i]);
            }
            // The colour goes by the sign of each segment and not of the whole line: -30 silver
            // and +7 gold stand side by side in loss and gain colour.
            EXPECT_EQ(part.color, c.loss[i] ? settings->lossColor : settings->gainColor);
            EXPECT_EQ(part.label->GetColor(), part.color);  // full alpha at birth
        }
    }
    // Sums of zero only, an empty list or no ship: no line at all.
    ResourceGainFeed::Init();
    ResourceGainFeed::Push(ship, {{ResourceId::Silver, 100}, {ResourceId::Silver, -100}});
    ResourceGainFeed::Push(ship, std::vector<Gain>{});
    ResourceGainFeed::Push(nullptr, ResourceId::Silver, 5);
    EXPECT_FALSE(ResourceGainFeed::IsShowing());
    // Pushes that add up to nothing are ordinary input and must not be logged as errors; the count
    // covers all the cases above as well.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(ResourceGainFeedTest, TheNewestLineSitsLowestAndTheOldestGoesBeyondTheLimit) {
    // Zero is among the limits to show that one line is still kept.
    for (const int maxLines : {0, 1, 3, 5}) {
        SCOPED_TRACE(maxLines);
        ResourceGainFeed::Init();
        // Swapped after Init and before the first push, so that all six pushes work under this
        // limit.
        UseMaxLines(maxLines);
        const int kept = maxLines < 1 ? 1 : maxLines;
        std::vector<engine::Ref<ResourceGainPopup>> made;
        for (int i = 0; i < 6; ++i) {
            ResourceGainFeed::Push(ship, ResourceId::Silver, 10 + i);
            // The Ref turns null once its line is destroyed, which lets the checks below ask about
            // lines that are gone. It takes a non-const pointer, hence the cast.
            made.emplace_back(const_cast<ResourceGainPopup*>(Newest()));
            eng.Step(0.05);
        }
        const auto& lines = ResourceGainFeed::Lines();
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(kept));
        for (int i = 0; i < kept; ++i) {
            // With a limit of 3 the list holds made[3], made[4] and made[5].
            EXPECT_EQ(lines[i].Get(), made[6 - kept + i].Get());
            EXPECT_FLOAT_EQ(lines[i]->SlotTarget(), static_cast<float>(kept - 1 - i) * 1.6f);
        }
        // The dismissed lines fade out within 0.15 s and are gone.
        const int dismissed = 6 - kept;
        if (dismissed > 0) {
            // The line pushed out last, by the sixth push. It may still be fading or already be
            // destroyed, and both are right.
            ASSERT_TRUE(made[5 - kept].Get() == nullptr || made[5 - kept]->IsDismissed());
        }
        // Just past the fade of 0.15 s, while the oldest kept line is less than half a second old
        // and far from the end of its own life.
        eng.Step(0.16);
        for (int i = 0; i < dismissed; ++i) EXPECT_EQ(made[i].Get(), nullptr) << i;
        for (int i = dismissed; i < 6; ++i) EXPECT_NE(made[i].Get(), nullptr) << i;
    }
}

TEST_F(ResourceGainFeedTest, ALineLivesTwoPointSixGameSecondsAndRisesWhereTheShipWas) {
    // Shows that lifetimes follow the game clock: the steps below add up to 1, 1.2, 1.4, 2.4 and
    // 2.62 game seconds.
    engine::Time::SetTimeScale(2.0f);  // game time runs twice as fast as the frames
    ResourceGainFeed::Push(ship, ResourceId::Gold, 3);
    ResourceGainPopup* line = const_cast<ResourceGainPopup*>(Newest());
    ASSERT_NE(line, nullptr);
    // Placed at once, punched to 1.5 and 4.5 above the ship.
    EXPECT_FLOAT_EQ(line->GetObject().LocalScale().x, 1.5f);
    EXPECT_NEAR(line->GetObject().Position().y, 4.5f, 1e-4);
    EXPECT_NEAR(line->GetObject().Position().x, 10.0f, 1e-4);
    eng.Step(0.5);  // 1 game second
    // The punch in size has ended, while the line goes on rising.
    EXPECT_FLOAT_EQ(line->GetObject().LocalScale().x, 1.0f);
    const float heightAtOne = line->GetObject().Position().y;
    EXPECT_GT(heightAtOne, 4.5f);
    // The ship goes; the line keeps rising at its last position.
    ship->SetPosition({12, 0, 5});
    // The line needs a frame with the ship at x = 12 before the ship is destroyed, or its last
    // known position would still be x = 10.
    eng.Step(0.1);
    engine::Destroy(ship);
    eng.Step(0.1);
    EXPECT_NEAR(line->GetObject().Position().x, 12.0f, 1e-4);
    EXPECT_GT(line->GetObject().Position().y, heightAtOne);
    // 2.4 game seconds in: still showing and fading; at 2.6 it is gone.
    eng.Step(0.5);
    // Checked first, because the next line reads the popup through a plain pointer that is good
    // only while the line exists.
    ASSERT_TRUE(ResourceGainFeed::IsShowing());
    EXPECT_LT(line->Parts()[0].label->GetColor().a, 0.5f);
    // 0.22 game seconds more make 2.62, just past the life of 2.6. The popup pointer must not be
    // used after this.
    eng.Step(0.11);
    EXPECT_FALSE(ResourceGainFeed::IsShowing());
    // The time scale is static and would speed up the clock of later tests.
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(ResourceGainFeedTest, WithoutTheSettingsNothingIsShownAndTheErrorSaysWhy) {
    engine::Resources::Unregister(ResourceGainSettings::ResourcePath);
    // Init follows the removal, so that the feed starts over without the settings.
    ResourceGainFeed::Init();
    ResourceGainFeed::Push(ship, ResourceId::Silver, 1);
    EXPECT_FALSE(ResourceGainFeed::IsShowing());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "[ResourceGainFeed] Brak Resources/ResourceGainSettings albo prefabu linii — napis „+N” "
                             "nie wyświetli się"));
    // Registered again, the next push loads the new copy.
    QELT::Content::RegisterGuidanceTemplates();
    // No Init in between: a failed load is not remembered, and the next push tries again.
    ResourceGainFeed::Push(ship, ResourceId::Silver, 1);
    EXPECT_TRUE(ResourceGainFeed::IsShowing());
}

}  // namespace
