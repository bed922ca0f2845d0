// The bars and combat frames on the fake clock: the bar effect's quantising,
// packing and curves (the same the bar's shader draws), and the HUD's health,
// level and attacker bars as the program's HUD template makes them, fed by the
// real hit handler and the mission store.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "hud/AttackerFrameController.h"
#include "hud/CombatFrameView.h"
#include "hud/HealthBarUI.h"
#include "hud/LevelProgressBarUI.h"
#include "hud/UiHpBarFx.h"
#include "hud/tests/HudTestSupport.h"
#include "protocol/TutorialPackets.h"
#include "state/LocalMissionCache.h"
#include "ui/UiShaderClock.h"
#include "world/HealthSystem.h"
#include "world/HitEventHandler.h"

namespace {

using QELT::UI::UiHpBarFx;
using namespace hudtest;

// --- the bar effect --------------------------------------------------------------------------------

class HpBarFxTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::ui::Image* image = nullptr;
    UiHpBarFx* bar = nullptr;

    void SetUp() override {
        eng.Step(1.0);
        engine::Object* canvas = engine::ui::CreateUiObject("Canvas", nullptr);
        canvas->AddComponent<engine::ui::Canvas>();
        image = engine::ui::CreateUiObject("Bar", canvas)->AddComponent<engine::ui::Image>();
        image->GetComponent<engine::ui::RectTransform>()->SetSizeDelta({200, 10});
        image->SetType(engine::ui::Image::Type::Filled);
        bar = image->GetObject().AddComponent<UiHpBarFx>();
        eng.Step(0.0);
    }
    void TearDown() override { engine::Engine::DestroyAllObjects(); }

    float Now() const { return QELT::UI::UiShaderClock::Now(); }
    // (changed at, packed pair) as the vertices carry them.
    engine::Vector4 Uv1() { return image->Mesh().vertices.at(0).uv1; }
};

TEST_F(HpBarFxTest, QuantisesToStepsOf1023AndPacksBothEnds) {
    const struct {
        float fraction;
        int step;
    } cases[] = {
        {0.5f, 512},  // 511.5: the half goes to the even step
        {0.25f, 256}, {0.75f, 767}, {-0.2f, 0}, {1.7f, 1023}, {NAN, 0}, {1.0f / 1023.0f, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UiHpBarFx::Step(c.fraction), c.step) << c.fraction;
        bar->SetFill(c.fraction, false);
        EXPECT_FLOAT_EQ(bar->Fill(), static_cast<float>(c.step) / 1023.0f) << c.fraction;
        // A jump starts and ends at the value: w = P x 1024 + C with P = C.
        EXPECT_EQ(bar->ExtraData().y, static_cast<float>(c.step * 1024 + c.step)) << c.fraction;
        EXPECT_FLOAT_EQ(bar->ExtraData().x, Now());
    }
    bar->SetFill(0.5f, false);
    eng.Step(0.2);
    bar->SetFill(0.25f, true);
    EXPECT_EQ(Uv1().w, static_cast<float>(512 * 1024 + 256));
    EXPECT_FLOAT_EQ(Uv1().z, Now());
    // The plain drawing of the image shows where the bar settles.
    EXPECT_FLOAT_EQ(image->FillAmount(), 256.0f / 1023.0f);
}

TEST_F(HpBarFxTest, ASecondHitDuringTheTrailContinuesFromTheTrail) {
    bar->SetFill(0.8f, true);
    const float first = Now();
    EXPECT_FLOAT_EQ(bar->Start(), 1.0f);
    // Within the delay the trail still stands at full, the fill drops at once.
    eng.Step(0.1);
    EXPECT_FLOAT_EQ(bar->VisibleAt(Now()).trail, 1.0f);
    EXPECT_FLOAT_EQ(bar->VisibleAt(Now()).fill, UiHpBarFx::Quantise(0.8f));
    bar->SetFill(0.6f, true);
    EXPECT_FLOAT_EQ(bar->Start(), 1.0f);  // from the trail, not from the fill of 0.8
    EXPECT_GT(bar->ChangedAt(), first);

    // Later in a trail: s = (0.35 - 0.25) / 0.5 = 0.2, smoothed 0.104.
    eng.Step(0.35);
    const float trail = bar->VisibleAt(Now()).trail;
    EXPECT_NEAR(trail, 1.0f + (UiHpBarFx::Quantise(0.6f) - 1.0f) * 0.104f, 1e-4f);
    bar->SetFill(0.3f, true);
    EXPECT_NEAR(bar->Start(), UiHpBarFx::Quantise(trail), 1e-6f);
    // After delay and duration the trail has reached the fill.
    eng.Step(0.75);
    EXPECT_FLOAT_EQ(bar->VisibleAt(Now()).trail, bar->Fill());
}

TEST_F(HpBarFxTest, AHealStartsFromTheVisibleFill) {
    bar->SetFill(0.4f, true);
    eng.Step(0.5);  // the trail is half way: 0.7
    EXPECT_NEAR(bar->VisibleAt(Now()).trail, 1.0f + (UiHpBarFx::Quantise(0.4f) - 1.0f) * 0.5f, 1e-5f);
    bar->SetFill(0.9f, true);  // above the trail: from the visible fill
    EXPECT_FLOAT_EQ(bar->Start(), UiHpBarFx::Quantise(0.4f));
    eng.Step(0.2);  // u = 0.5, k = 0.5, e = 0.75
    const float start = bar->Start(), end = bar->Fill();
    EXPECT_NEAR(bar->VisibleAt(Now()).fill, start + (end - start) * 0.75f, 1e-5f);
    EXPECT_FLOAT_EQ(bar->VisibleAt(Now()).trail, end);
    eng.Step(0.3);
    EXPECT_FLOAT_EQ(bar->VisibleAt(Now()).fill, end);

    // A heal below a running trail continues from the trail.
    bar->SetFill(0.2f, true);
    eng.Step(0.4);
    const float trail = bar->VisibleAt(Now()).trail;
    bar->SetFill(0.5f, true);
    EXPECT_NEAR(bar->Start(), UiHpBarFx::Quantise(trail), 1e-6f);
}

TEST_F(HpBarFxTest, TheValueAlreadyTargeted) {
    bar->SetFill(0.5f, true);
    const float changed = bar->ChangedAt();
    eng.Step(0.1);
    image->Mesh();
    const auto rebuilds = image->MeshRebuilds();
    // Animated: nothing changes, not even the vertices.
    bar->SetFill(0.5f, true);
    bar->SetFill(0.50004f, true);  // the same step
    image->Mesh();
    EXPECT_EQ(bar->ChangedAt(), changed);
    EXPECT_EQ(image->MeshRebuilds(), rebuilds);
    // A jump to it ends the running animation there.
    bar->SetFill(0.5f, false);
    EXPECT_FLOAT_EQ(bar->Start(), bar->Fill());
    EXPECT_FLOAT_EQ(bar->ChangedAt(), Now());
    EXPECT_FLOAT_EQ(bar->VisibleAt(Now()).trail, bar->Fill());
    image->Mesh();
    const auto settled = image->MeshRebuilds();
    EXPECT_GT(settled, rebuilds);
    // Settled, a further jump to it changes nothing.
    eng.Step(0.1);
    bar->SetFill(0.5f, false);
    image->Mesh();
    EXPECT_EQ(image->MeshRebuilds(), settled);
    EXPECT_LT(bar->ChangedAt(), Now());
}

TEST_F(HpBarFxTest, TheMaterialsDurationsReplaceTheDefaults) {
    using Type = engine::ShaderPropertyType;
    const std::vector<engine::ShaderProperty> properties{{"_TrailDelay", Type::Float, 0.25f},
                                                         {"_TrailDuration", Type::Float, 0.5f},
                                                         {"_HealDuration", Type::Float, 0.4f}};
    auto shader = std::make_shared<engine::Shader>("Test/HpBar", properties);
    bar->material = std::make_shared<engine::Material>(shader);
    bar->material->SetFloat("_TrailDelay", 0.0f);
    bar->material->SetFloat("_TrailDuration", 1.0f);
    bar->SetFill(0.0f, true);
    eng.Step(0.5);  // s = 0.5, smoothed 0.5
    EXPECT_NEAR(bar->VisibleAt(Now()).trail, 0.5f, 1e-5f);
}

// --- the HUD's bars and frames ---------------------------------------------------------------------

class CombatHudTest : public HudTest {
protected:
    QELT::World::HitEventHandler* hits = nullptr;

    void SetUp() override {
        HudTest::SetUp();
        loc.AddEntry("en", "UI", "hud.health_format", "{0} / {1}");
        loc.AddEntry("en", "UI", "hud.lp_format", "{0} / {1} LP");
        loc.AddEntry("en", "UI", "hud.combat_attacker", "Attacker");
        loc.AddEntry("en", "UI", "hud.combat_target", "Target");
        loc.SetSelectedLocale("en");
        hits = engine::Object::Create("Hits")->AddComponent<QELT::World::HitEventHandler>();
        QELT::State::LocalMissionCache::Reset();
        ui.Frame();
    }
    void TearDown() override {
        QELT::State::LocalMissionCache::Reset();
        HudTest::TearDown();
    }

    template <typename T>
    T* Find(const char* name) const {
        engine::Object* o = hud->GetObject().FindInDescendants(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    NetworkShipController* Enter(std::int32_t id, const std::string& name, int hp = 800) {
        Packets::EntityEnterAOI entry;
        entry.EntityId = id;
        entry.Position = {10.0f, 0.0f};
        entry.Destination = entry.Position;
        entry.MaxHp = 1000;
        entry.CurrentHp = hp;
        entry.DisplayName = name;
        entry.Attackable = true;
        entities->SpawnRemotePlayer(entry);
        ui.Frame();
        return entities->GetEntity(id);
    }
    void HitOwn(std::int32_t attacker, int damage, int ownHpAfter) {
        hits->Handle(Packets::HitEvent{attacker, OwnId, damage, ownHpAfter, 1000, 0, false, 1, 1});
    }
    float Time() const { return engine::Time::ScaledTime(); }
};

TEST_F(CombatHudTest, TheHealthBarJumpsOnTheFirstValueAfterASpawnAndAnimatesLater) {
    auto* health = Find<QELT::Hud::HealthBarUI>("Bars");
    ASSERT_NE(health, nullptr);
    UiHpBarFx* bar = health->hpBar.Get();
    ASSERT_NE(bar, nullptr);
    NetworkShipController* own = Spawn();
    own->Health()->SetHPFromServer(1000, 600);
    EXPECT_FLOAT_EQ(bar->Start(), bar->Fill());  // jumped
    EXPECT_FLOAT_EQ(bar->Fill(), UiHpBarFx::Quantise(0.6f));
    EXPECT_EQ(health->healthBarText->GetText(), "600 / 1 000");
    ui.Frame();
    own->Health()->SetHPFromServer(1000, 12345 / 100);
    EXPECT_FLOAT_EQ(bar->Start(), UiHpBarFx::Quantise(0.6f));  // animated from what showed
    EXPECT_EQ(health->healthBarText->GetText(), "123 / 1 000");
    // A maximum of 0 shows an empty bar.
    own->Health()->SetHPFromServer(0, 0);
    EXPECT_FLOAT_EQ(bar->Fill(), 0.0f);

    // A new own ship: the bar is full again and its first value jumps.
    entities->DespawnLocalPlayer();
    NetworkShipController* again = Spawn();
    EXPECT_FLOAT_EQ(bar->Fill(), 1.0f);
    EXPECT_FALSE(health->HasHp());
    again->Health()->SetHPFromServer(1000, 300);
    EXPECT_FLOAT_EQ(bar->Start(), bar->Fill());
}

TEST_F(CombatHudTest, TheAttackerFrameShowsExtendsRebindsAndTargets) {
    auto* controller = Find<QELT::Hud::AttackerFrameController>("AttackerFrame");
    ASSERT_NE(controller, nullptr);
    QELT::Hud::CombatFrameView* view = controller->view.Get();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->kind, QELT::Hud::CombatFrameView::Kind::Attacker);
    EXPECT_EQ(view->headerText->GetText(), "Attacker");
    EXPECT_EQ(view->accentBar->GetColor(), view->attackerAccent);
    EXPECT_TRUE(view->attackerGlow->ActiveSelf());
    EXPECT_FALSE(view->IsVisible());
    Spawn();
    NetworkShipController* pirate = Enter(7, "<b>Bold</b>", 800);

    // Unknown attackers and hits without a shooter leave the frame alone.
    HitOwn(0, 10, 990);
    HitOwn(99, 10, 980);
    EXPECT_FALSE(view->IsVisible());

    HitOwn(7, 20, 960);
    EXPECT_TRUE(view->IsVisible());
    EXPECT_EQ(controller->ShownAttackerId(), 7);
    EXPECT_EQ(view->nameText->GetText(), engine::ui::RichText::Escape("<b>Bold</b>"));
    EXPECT_EQ(view->hpText->GetText(), "800 / 1 000");
    EXPECT_FLOAT_EQ(view->visualRoot->LocalScale().x, QELT::Hud::CombatFrameView::PunchScale);
    // The punch eases back to 1 within 0.15 s.
    ui.Frame();
    EXPECT_LT(view->visualRoot->LocalScale().x, QELT::Hud::CombatFrameView::PunchScale);
    for (int i = 0; i < 10; ++i) ui.Frame();
    EXPECT_FLOAT_EQ(view->visualRoot->LocalScale().x, 1.0f);

    // Live hit points follow the attacker's health; a second hit extends the time without a punch.
    pirate->Health()->SetHPFromServer(1000, 500);
    EXPECT_EQ(view->hpText->GetText(), "500 / 1 000");
    eng.Step(4.0);
    HitOwn(7, 20, 940);
    EXPECT_FLOAT_EQ(view->visualRoot->LocalScale().x, 1.0f);
    EXPECT_NEAR(controller->HideAtTime(), Time() + controller->showDurationSec, 1e-4f);

    // A click targets the attacker and punches.
    view->Clicked.Raise();
    EXPECT_EQ(entities->LocalPlayer()->GetComponent<QELT::Input::ShipTargetingSystem>()->TargetId(), 7);
    EXPECT_FLOAT_EQ(view->visualRoot->LocalScale().x, QELT::Hud::CombatFrameView::PunchScale);

    // The attacker leaves: the frame stays until its time, and a hit after it comes back binds it live again.
    entities->DespawnEntities({7});
    ui.Frame();
    EXPECT_TRUE(view->IsVisible());
    EXPECT_FALSE(controller->TracksHealth());
    NetworkShipController* back = Enter(7, "Back", 300);
    HitOwn(7, 20, 920);
    EXPECT_TRUE(controller->TracksHealth());
    EXPECT_EQ(view->nameText->GetText(), engine::ui::RichText::Escape("Back"));
    back->Health()->SetHPFromServer(1000, 250);
    EXPECT_EQ(view->hpText->GetText(), "250 / 1 000");

    // The time runs out: hidden; the next hit punches again.
    eng.Step(controller->showDurationSec + 0.1);
    ui.Frame();
    EXPECT_FALSE(view->IsVisible());
    EXPECT_EQ(controller->ShownAttackerId(), 0);
    HitOwn(7, 20, 900);
    EXPECT_FLOAT_EQ(view->visualRoot->LocalScale().x, QELT::Hud::CombatFrameView::PunchScale);
}

TEST_F(CombatHudTest, AFrameOfAShipThatCannotBeAttackedShowsNoHitPoints) {
    auto* view = Find<QELT::Hud::CombatFrameView>("TargetFrame");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->headerText->GetText(), "Target");
    EXPECT_EQ(view->accentBar->GetColor(), view->targetAccent);
    view->SetIdentity("Fort", "", nullptr, false);
    view->SetHp(10, 100);
    EXPECT_FALSE(view->hpTrough->ActiveSelf());
    EXPECT_EQ(view->hpText->GetText(), "");
    // A hidden frame raises no click.
    int clicks = 0;
    view->Clicked.Subscribe([&] { ++clicks; });
    engine::ui::PointerEventData data;
    view->OnPointerClick(data);
    EXPECT_EQ(clicks, 0);
    view->Show();
    view->OnPointerClick(data);
    EXPECT_EQ(clicks, 1);
}

Packets::MissionEntry Mission(std::int32_t id, std::uint8_t stage, std::int64_t current, std::int64_t target,
                              std::uint8_t period = 5, std::uint8_t status = 0, std::uint8_t rewardLevel = 2) {
    Packets::MissionEntry m;
    m.MissionId = id;
    m.Period = period;
    m.Stage = stage;
    m.Current = current;
    m.Target = target;
    m.Status = status;
    m.RewardLevel = rewardLevel;
    return m;
}

TEST_F(CombatHudTest, TheLevelBarFollowsTheLevelMissionAndStacksUnderTheHealthBar) {
    auto* level = Find<QELT::Hud::LevelProgressBarUI>("Bars");
    ASSERT_NE(level, nullptr);
    UiHpBarFx* bar = level->lpBar.Get();
    engine::ui::RectTransform* lp = level->lpTrough.Get();
    engine::ui::RectTransform* hp = level->hpTrough.Get();
    EXPECT_FALSE(level->Shown());
    EXPECT_FALSE(lp->GetObject().ActiveSelf());
    EXPECT_FLOAT_EQ(hp->AnchoredPosition().y, 0.0f);

    const auto apply = [](std::vector<Packets::MissionEntry> missions) {
        QELT::State::LocalMissionCache::Apply(1, 1, missions);
    };
    // Only an open progression mission with a level reward counts; the first in the list.
    apply({Mission(1, 0, 5, 10, 0), Mission(2, 0, 5, 10, 5, 2), Mission(3, 0, 5, 10, 5, 0, 0),
           Mission(4, 1, 12345, 50000), Mission(5, 0, 1, 2)});
    EXPECT_TRUE(level->Shown());
    EXPECT_EQ(level->MissionId(), 4);
    EXPECT_EQ(level->lpText->GetText(), "12 345 / 50 000 LP");
    EXPECT_FLOAT_EQ(bar->Start(), bar->Fill());  // a new mission jumps
    EXPECT_TRUE(lp->GetObject().ActiveSelf());
    EXPECT_FLOAT_EQ(hp->AnchoredPosition().y, lp->SizeDelta().y * 0.5f);
    EXPECT_FLOAT_EQ(lp->AnchoredPosition().y, -hp->SizeDelta().y * 0.5f);

    // Progress in the stage animates; a new stage jumps.
    ui.Frame();
    apply({Mission(4, 1, 25000, 50000)});
    EXPECT_LT(bar->Start(), bar->Fill());
    ui.Frame();
    apply({Mission(4, 2, 100, 50000)});
    EXPECT_FLOAT_EQ(bar->Start(), bar->Fill());
    // A target of 0 is an empty bar.
    apply({Mission(4, 3, 100, 0)});
    EXPECT_FLOAT_EQ(bar->Fill(), 0.0f);

    // No level mission: hidden, and the health bar is back in its place.
    apply({});
    EXPECT_FALSE(level->Shown());
    EXPECT_EQ(level->MissionId(), -1);
    EXPECT_FALSE(lp->GetObject().ActiveSelf());
    EXPECT_FLOAT_EQ(hp->AnchoredPosition().y, 0.0f);
}

}  // namespace
