// The target frame on the fake clock, fed through the real hit handler: shown
// by the own ship's landed hits, its identity bound only when the target
// changes, hit points set by every hit, hidden after its duration of game time
// and bound again by the next hit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "hud/CombatFrameView.h"
#include "hud/TargetFrameController.h"
#include "hud/UiHpBarFx.h"
#include "protocol/CombatPackets.h"
#include "protocol/WorldPackets.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/Projectile.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipController.h"
#include "world/ShipData.h"
#include "world/ShipDesignDatabase.h"

namespace {

using QELT::Hud::CombatFrameView;
using QELT::Hud::TargetFrameController;
using QELT::World::HitEventHandler;
using QELT::World::NetworkEntityManager;
using QELT::World::ShipDesignDatabase;
namespace Packets = QELT::Network::Packets;

// The hits in these tests count as the own ship's when their attacker has this id.
constexpr std::int32_t OwnId = 42;
constexpr double Frame = 1.0 / 60.0;

// Builds a small world with a ship design database, an entity manager, the own ship and a hit
// handler. Tests then call MakeFrame for the frame, Enter for other ships and Land for hits, and
// read the widgets directly.
class TargetFrameTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    engine::Localisation& loc = engine::Localisation::Instance();
    std::shared_ptr<ShipDesignDatabase> designs = std::make_shared<ShipDesignDatabase>();
    std::shared_ptr<const QELT::World::ShipData> data = std::make_shared<const QELT::World::ShipData>();
    NetworkEntityManager* manager = nullptr;
    HitEventHandler* hits = nullptr;
    CombatFrameView* view = nullptr;
    engine::ui::Text* nameText = nullptr;
    engine::ui::Text* guildText = nullptr;
    engine::ui::Text* hpText = nullptr;
    engine::ui::Image* thumbnail = nullptr;
    engine::ui::Image* bar = nullptr;
    engine::Object* trough = nullptr;
    int binds = 0;

    void SetUp() override {
        loc.Clear();
        // The hit point text is built from this entry, which is why the tests expect strings such
        // as 380 / 500.
        loc.AddEntry("en", "UI", "hud.health_format", "{0} / {1}");
        loc.SetSelectedLocale("en");
        engine::SceneManager::RegisterScene("TargetFrameTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("TargetFrameTest");
        eng.Step(0.0);

        engine::Resources::RegisterTemplate("Test/Hull", [](engine::Object&) {});
        // Each design has a thumbnail named after its id, so the sprite's name tells which design
        // was bound.
        for (std::int32_t id : {7, 9}) {
            ShipDesignDatabase::DesignEntry e;
            e.designId = id;
            e.modelPrefab = engine::Resources::LoadTemplate("Test/Hull");
            e.thumbnail = std::make_shared<engine::Sprite>("Thumb" + std::to_string(id), nullptr,
                                                           engine::RenderRect{0, 0, 64, 48});
            designs->designs.push_back(e);
        }
        manager = engine::Object::Create("Entities")->AddComponent<NetworkEntityManager>();
        // Each ship spawned from this template gets the fixture's data and designs. The callback
        // captures the fixture, so the template must not be used after the fixture is gone;
        // TearDown resets the resources.
        manager->shipBasePrefab = QELT::Content::ShipTemplateWith("Test/Ship", [this](engine::Object& root) {
            root.GetComponent<QELT::World::NetworkShipController>()->shipData = data;
            root.GetComponent<QELT::World::ShipAppearanceManager>()->designDatabase = designs;
        });
        // The own ship is spawned before a hit is handled, so that the world knows which attacker
        // is the local player.
        manager->SpawnLocalPlayer(OwnId, {0, 0, 0});
        hits = engine::Object::Create("Hits")->AddComponent<HitEventHandler>();
        eng.Step(Frame);
    }
    void TearDown() override {
        // The objects go first, then the static state of projectiles, shots, templates and texts
        // that would otherwise carry over into the next test.
        engine::Engine::DestroyAllObjects();
        QELT::World::Projectile::ResetForTests();
        QELT::World::ShipController::ResetShotsForTests();
        engine::Resources::ResetForTests();
        loc.Clear();
    }

    // A frame with every part, under a controller that starts on the next frame.
    TargetFrameController* MakeFrame(bool withView = true) {
        engine::Object* hud = engine::ui::CreateUiObject("TargetFrame", nullptr);
        auto* controller = hud->AddComponent<TargetFrameController>();
        controller->designDatabase = designs;
        // Without a view the widget pointers stay as they were, null in a fresh fixture, so a test
        // that passes false must not read them.
        if (withView) {
            view = hud->AddComponent<CombatFrameView>();
            engine::Object* root = engine::ui::CreateUiObject("Visual", hud);
            view->visualRoot = root;
            thumbnail = engine::ui::CreateUiObject("Thumb", root)->AddComponent<engine::ui::Image>();
            nameText = engine::ui::CreateUiObject("Name", root)->AddComponent<engine::ui::Text>();
            guildText = engine::ui::CreateUiObject("Guild", root)->AddComponent<engine::ui::Text>();
            trough = engine::ui::CreateUiObject("Trough", root);
            bar = engine::ui::CreateUiObject("Bar", trough)->AddComponent<engine::ui::Image>();
            hpText = engine::ui::CreateUiObject("Hp", trough)->AddComponent<engine::ui::Text>();
            view->thumbnailImage = thumbnail;
            view->nameText = nameText;
            view->guildText = guildText;
            view->hpTrough = trough;
            view->hpBar = bar->GetObject().AddComponent<QELT::UI::UiHpBarFx>();
            view->hpText = hpText;
            controller->view = view;
        }
        // The controller needs this frame to start; a hit landed before it could go unnoticed.
        eng.Step(Frame);
        return controller;
    }

    // Brings another ship into the world through the same packet type the server uses. Its place
    // depends on its id, which keeps ships apart, and its destination equals its position, so it
    // stands still. It enters with 500 of 500 hit points.
    void Enter(std::int32_t id, const std::string& name, const std::string& guild, std::int32_t design,
               bool attackable = true) {
        Packets::EntityEnterAOI entry;
        entry.EntityId = id;
        entry.Position = {10.0f * static_cast<float>(id), 0.0f};
        entry.Destination = entry.Position;
        entry.MaxHp = 500;
        entry.CurrentHp = 500;
        entry.DisplayName = name;
        entry.GuildTag = guild;
        entry.DesignId = design;
        entry.Attackable = attackable;
        manager->SpawnRemotePlayer(entry);
        // Zero seconds pass, so entering a ship does not disturb the hide times that tests compute
        // from the clock.
        eng.Step(0.0);
    }

    // Sends a hit through the real handler. Damage is a fixed 10 whatever hpAfter says, so the
    // frame must show the hit points the packet reports and not subtract the damage itself.
    void Land(std::int32_t target, int hpAfter, std::int32_t attacker = OwnId) {
        Packets::HitEvent h;
        h.AttackerId = attacker;
        h.TargetId = target;
        h.Damage = 10;
        h.TargetCurrentHP = hpAfter;
        h.TargetMaxHP = 500;
        hits->Handle(h);
    }

    // Whether the identity was bound since the last look: each binding writes the name.
    bool Rebound() {
        const bool rebound = !nameText->GetText().empty();
        // Emptying the name arms the check for the next binding, so each call covers only what
        // happened since the previous one. It works only for ships with a name that is not empty.
        nameText->SetText("");
        return rebound;
    }
};

TEST_F(TargetFrameTest, StartsHiddenAndShowsTheShipOfALandedHit) {
    MakeFrame();
    EXPECT_FALSE(view->IsVisible());
    Enter(-5, "Pirate", "SEA", 7);

    Land(-5, 380);
    EXPECT_TRUE(view->IsVisible());
    // The label holds the escaped form of the name, so the expected value is escaped the same way.
    EXPECT_EQ(nameText->GetText(), engine::ui::RichText::Escape("Pirate"));
    EXPECT_EQ(guildText->GetText(), "[" + engine::ui::RichText::Escape("SEA") + "]");
    EXPECT_TRUE(guildText->Enabled());
    ASSERT_NE(thumbnail->GetSprite(), nullptr);
    EXPECT_EQ(thumbnail->GetSprite()->name, "Thumb7");
    EXPECT_EQ(thumbnail->GetSprite()->size, (engine::Vector2{64, 48}));
    EXPECT_TRUE(thumbnail->Enabled());
    EXPECT_EQ(hpText->GetText(), "380 / 500");
    // The bar fills in steps, so the share of 0.76 goes through the same rounding before it is
    // compared.
    EXPECT_FLOAT_EQ(bar->FillAmount(), QELT::UI::UiHpBarFx::Quantise(380.0f / 500.0f));
    EXPECT_TRUE(trough->ActiveSelf());
}

// Only the own ship's hits count: a hit by another ship or on the own ship shows nothing.
TEST_F(TargetFrameTest, HitsThatAreNotTheOwnShipsLeaveTheFrameHidden) {
    MakeFrame();
    Enter(-5, "Pirate", "", 7);
    Enter(-6, "Other", "", 7);
    // Another ship hits the pirate, then the pirate hits the own ship; neither has the own ship as
    // its attacker.
    Land(-5, 400, -6);
    Land(OwnId, 400, -5);
    EXPECT_FALSE(view->IsVisible());
    EXPECT_EQ(nameText->GetText(), "");
}

TEST_F(TargetFrameTest, IdentityIsBoundOnlyWhenTheTargetChangesAndHitPointsOnEveryHit) {
    MakeFrame();
    Enter(-5, "Pirate", "SEA", 7);
    Enter(-6, "Corsair", "", 9);
    // The fifth step returns to the first ship and must bind again, since only the last target is
    // remembered. In the sixth, 1200 hit points exceed the maximum of 500: the text shows them
    // uncut, with the thousands separated by a space.
    const struct {
        std::int32_t target;
        int hp;
        bool rebound;
        const char* thumb;
        const char* text;
    } steps[] = {
        {-5, 450, true, "Thumb7", "450 / 500"},  {-5, 400, false, "Thumb7", "400 / 500"},
        {-5, 350, false, "Thumb7", "350 / 500"}, {-6, 300, true, "Thumb9", "300 / 500"},
        {-5, 250, true, "Thumb7", "250 / 500"},  {-5, 1200, false, "Thumb7", "1 200 / 500"},
    };
    for (const auto& s : steps) {
        Land(s.target, s.hp);
        // Called once per step, because the call itself empties the name.
        EXPECT_EQ(Rebound(), s.rebound) << s.target << " " << s.hp;
        EXPECT_EQ(thumbnail->GetSprite()->name, s.thumb) << s.hp;
        EXPECT_EQ(view->Hp(), s.hp);
        EXPECT_EQ(hpText->GetText(), s.text);
        eng.Step(Frame);
    }
    // Over the maximum the bar stays full.
    EXPECT_FLOAT_EQ(bar->FillAmount(), 1.0f);
    // A ship without a tag shows none.
    Land(-6, 200);
    // The previous target had a tag, so this also shows that the old one is cleared and not left
    // standing.
    EXPECT_FALSE(guildText->Enabled());
    EXPECT_EQ(guildText->GetText(), "");
}

TEST_F(TargetFrameTest, HidesAfterItsDurationOfGameTimeAndALaterHitBindsAgain) {
    TargetFrameController* frame = MakeFrame();
    // Set before the first hit, because the hide time is worked out when a hit lands.
    frame->showDurationSec = 2.0f;
    Enter(-5, "Pirate", "", 7);

    Land(-5, 450);
    // No step runs between the hit and this reading, so it is exactly the time of the hit.
    const float firstHit = engine::Time::ScaledTime();
    EXPECT_FLOAT_EQ(frame->HideAtTime(), firstHit + 2.0f);
    eng.Step(1.5);
    // A further hit pushes the hide time out to 2 s after it.
    Land(-5, 400);
    // 1.5 s have passed since the first hit, and two more seconds from now make 3.5.
    EXPECT_FLOAT_EQ(frame->HideAtTime(), firstHit + 3.5f);
    // This reaches 3.4 s after the first hit, just short of the new hide time and well past the
    // old one at 2.0.
    eng.Step(1.9);
    EXPECT_TRUE(view->IsVisible());

    // Half speed: the remaining 0.1 s of game time take 0.2 s.
    engine::Time::SetTimeScale(0.5f);
    // At half speed this adds 0.05 s of game time, giving 3.45; the 0.15 s that follow add 0.075
    // and pass 3.5.
    eng.Step(0.1);
    EXPECT_TRUE(view->IsVisible());
    eng.Step(0.15);
    EXPECT_FALSE(view->IsVisible());
    // Zero and -1 are the resting values. Forgetting the target is what makes a later hit on the
    // same ship count as a change and bind again.
    EXPECT_EQ(frame->ShownTargetId(), 0);
    EXPECT_EQ(frame->HideAtTime(), -1.0f);
    engine::Time::SetTimeScale(1.0f);

    // The next hit on the same ship shows it again with its identity bound anew.
    Rebound();
    // The call above only empties the name and its result is dropped, so the check below sees just
    // this hit's binding.
    Land(-5, 350);
    EXPECT_TRUE(view->IsVisible());
    EXPECT_TRUE(Rebound());
    EXPECT_EQ(frame->ShownTargetId(), -5);
}

// The shipped templates can leave parts out: without a view the hits are
// ignored; without an entity manager the frame shows the hit points but no ship.
TEST_F(TargetFrameTest, WithoutAViewOrAnEntityManager) {
    TargetFrameController* blind = MakeFrame(false);
    Enter(-5, "Pirate", "SEA", 7);
    Land(-5, 450);
    // The hit must leave no trace: neither a target nor a running hide time.
    EXPECT_EQ(blind->ShownTargetId(), 0);
    EXPECT_EQ(blind->HideAtTime(), -1.0f);
    eng.StepFrames(3);
    // The frame without a view is removed before the second half, so that only the new frame is
    // there to react to the event.
    engine::Destroy(&blind->GetObject());

    // From here on Enter cannot be used, as it spawns through this manager.
    engine::Destroy(&manager->GetObject());
    eng.Step(Frame);
    TargetFrameController* frame = MakeFrame();
    Packets::HitEvent h;
    h.AttackerId = OwnId;
    h.TargetId = -5;
    h.TargetCurrentHP = 300;
    h.TargetMaxHP = 500;
    // The event is raised directly instead of through the handler, so the frame alone is tested
    // with no manager to look the ship up in.
    HitEventHandler::OnLocalPlayerHitLanded().Raise(h);
    EXPECT_TRUE(view->IsVisible());
    EXPECT_EQ(frame->ShownTargetId(), -5);
    // Name and thumbnail come from the ship and stay empty, while the hit points come from the
    // packet and are shown.
    EXPECT_EQ(nameText->GetText(), "");
    EXPECT_EQ(thumbnail->GetSprite(), nullptr);
    EXPECT_EQ(hpText->GetText(), "300 / 500");
}

// A ship that cannot be attacked shows no hit points: the trough is hidden and
// the text is left alone.
TEST_F(TargetFrameTest, AShipThatCannotBeAttackedShowsNoHitPoints) {
    MakeFrame();
    Enter(-5, "Trader", "", 7, false);
    // The hit still opens the frame and counts as landed; just the hit point part is left out.
    Land(-5, 450);
    EXPECT_TRUE(view->IsVisible());
    EXPECT_FALSE(trough->ActiveSelf());
    // The text was empty when the label was created and must still be so, which shows that nothing
    // was written under the hidden trough.
    EXPECT_EQ(hpText->GetText(), "");
}

// Names and tags are other players' text and show literally.
TEST_F(TargetFrameTest, NamesAndTagsShowLiterally) {
    MakeFrame();
    // The name and tag look like markup on purpose. The id is positive here, so ships with ids of
    // either sign can be shown.
    Enter(5, "<color=red>Boss</color>", "<b>X</b>", 7);
    Land(5, 450);
    // Plain returns the text without its markup. Tags that survive it were escaped and are shown
    // as typed; tags taken as formatting would be missing.
    EXPECT_EQ(engine::ui::RichText::Plain(nameText->GetText()), "<color=red>Boss</color>");
    EXPECT_EQ(engine::ui::RichText::Plain(guildText->GetText()), "[<b>X</b>]");
}

// A destroyed frame no longer follows the hits.
TEST_F(TargetFrameTest, ADestroyedFrameLetsGoOfTheHits) {
    // The event is static and may have other listeners, so the count is compared with its value
    // before the frame was made and not with zero.
    const std::size_t before = HitEventHandler::OnLocalPlayerHitLanded().SubscriberCount();
    TargetFrameController* frame = MakeFrame();
    EXPECT_EQ(HitEventHandler::OnLocalPlayerHitLanded().SubscriberCount(), before + 1);
    engine::Destroy(&frame->GetObject());
    // The step lets the destruction finish before the subscribers are counted. The frame pointer
    // must not be used after it.
    eng.Step(Frame);
    EXPECT_EQ(HitEventHandler::OnLocalPlayerHitLanded().SubscriberCount(), before);
}

}  // namespace
