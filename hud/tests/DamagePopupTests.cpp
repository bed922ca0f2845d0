// The damage numbers on the fake clock: text, colour, size, outline and life
// of each kind of hit, the rise, punch and fade, the pool across a scene's end
// and the teleport rule.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "hud/DamagePopup.h"

namespace {

using QELT::Hud::DamagePopup;

// Every test runs in a registered, otherwise empty scene with one tagged main camera that looks
// down at the origin. Its objects are destroyed again in TearDown, so popups made by one test do
// not stay behind as live objects for the next.
class DamagePopupTest : public ::testing::Test {
protected:
    engine::TestEngine eng;

    void SetUp() override {
        engine::SceneManager::RegisterScene("PopupTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("PopupTest");
        // A step of zero seconds gives the scene load a frame without moving the clock, so the
        // camera is created after it and each test still starts its timing from zero.
        eng.Step(0.0);
        engine::Object* cam = engine::Object::Create("Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        cam->SetPosition({0.0f, 30.0f, -30.0f});
        cam->LookAt({0.0f, 0.0f, 0.0f});
    }
    void TearDown() override { engine::Engine::DestroyAllObjects(); }
};

// No clock step runs in this test, so every value read is the one Create set. Damage of zero or
// less counts as blocked whatever the critical flag says: -4 with crit true gives "0" with the
// plain size, no outline, 2 s of life and the plain punch.
TEST_F(DamagePopupTest, EachKindOfHitHasItsTextColourSizeAndLife) {
    // Read only for its colour fields, so the table follows their defaults, while sizes, lives and
    // punches are spelled out as numbers.
    DamagePopup defaults;
    const struct {
        const char* what;
        int damage;
        bool crit;
        const char* text;
        engine::Color colour;
        float size;
        float outline;
        float life;
        float punch;
    } cases[] = {
        {"hit", 57, false, "-57", defaults.damageColor, 5.2f, 0.0f, 2.0f, 1.35f},
        {"critical hit", 57, true, "-57!", defaults.critColor, 5.2f * 1.35f, 0.25f, 2.5f, 1.6f},
        {"blocked", 0, false, "0", defaults.blockedColor, 5.2f, 0.0f, 2.0f, 1.35f},
        {"blocked critical", 0, true, "0", defaults.blockedColor, 5.2f, 0.0f, 2.0f, 1.35f},
        {"negative", -4, true, "0", defaults.blockedColor, 5.2f, 0.0f, 2.0f, 1.35f},
    };
    for (const auto& c : cases) {
        DamagePopup* popup = DamagePopup::Create({1.0f, 2.0f, 3.0f}, c.damage, c.crit, nullptr);
        engine::ui::Text* text = popup->TextComponent();
        ASSERT_NE(text, nullptr) << c.what;
        EXPECT_EQ(popup->GetObject().Name(), "DamagePopup") << c.what;
        EXPECT_EQ(text->GetText(), c.text) << c.what;
        EXPECT_EQ(text->GetColor(), c.colour) << c.what;
        EXPECT_FLOAT_EQ(text->FontSize(), c.size) << c.what;
        EXPECT_FLOAT_EQ(text->OutlineWidth(), c.outline) << c.what;
        EXPECT_EQ(text->BaseStyle(), engine::ui::FontStyle::Bold) << c.what;
        EXPECT_FLOAT_EQ(popup->Lifetime(), c.life) << c.what;
        // The popup is born at its full punch scale and shrinks to 1 from there.
        EXPECT_FLOAT_EQ(popup->GetObject().LocalScale().x, c.punch) << c.what;
        EXPECT_EQ(text->FontMaterial().GetInt("_ZTest"), DamagePopup::ZTestAlways) << c.what;
        auto* canvas = popup->GetComponent<engine::ui::Canvas>();
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->GetRenderMode(), engine::ui::RenderMode::WorldSpace);
        EXPECT_EQ(canvas->SortingOrder(), DamagePopup::SortingOrder);
        EXPECT_NEAR(popup->GetObject().Position().x, 1.0f, 1e-5f) << c.what;
    }
    // One popup per table row: with the clock standing still none has expired, and none took over
    // another's object.
    EXPECT_EQ(DamagePopup::Live().size(), 5u);
}

TEST_F(DamagePopupTest, ACriticalHitRisesPunchesFadesAndGoesBackToThePool) {
    DamagePopup* popup = DamagePopup::Create({0.0f, 1.0f, 0.0f}, 57, true, nullptr);
    const engine::Color gold = popup->critColor;
    eng.Step(0.075);  // half the punch: e = 0.75
    // The scale runs from 1.6 towards 1, so three quarters of the way is 1.6 - 0.45 = 1.15.
    EXPECT_NEAR(popup->GetObject().LocalScale().x, 1.6f + 0.75f * (1.0f - 1.6f), 1e-4f);
    // The rise is 2 units a second from the start height, here 1 + 0.15.
    EXPECT_NEAR(popup->GetObject().Position().y, 1.0f + 2.0f * 0.075f, 1e-4f);
    eng.Step(0.1);
    // At 0.175 s the punch, 0.15 s long, is over. The exact comparison holds only if the easing is
    // clamped at its end and does not run past 1.
    EXPECT_FLOAT_EQ(popup->GetObject().LocalScale().x, 1.0f);
    // Fully opaque up to half of its 2.5 s, then fading.
    eng.Step(1.0);
    // The age is 1.175 s, just short of the 1.25 s where the fade begins.
    EXPECT_FLOAT_EQ(popup->TextComponent()->GetColor().a, 1.0f);
    eng.Step(0.7);  // t = 1.875: a = 1 - 0.625 / 1.25
    EXPECT_NEAR(popup->TextComponent()->GetColor().a, 0.5f, 1e-4f);
    // The fade touches alpha alone; the critical colour stays as it was.
    EXPECT_FLOAT_EQ(popup->TextComponent()->GetColor().r, gold.r);
    EXPECT_TRUE(popup->GetObject().ActiveSelf());
    eng.Step(0.7);
    // At 2.575 s the 2.5 s life is over: the object is switched off and leaves the live list, but
    // is not destroyed, which is what allows its reuse below.
    EXPECT_FALSE(popup->GetObject().ActiveSelf());
    EXPECT_TRUE(DamagePopup::Live().empty());

    // The next hit takes the same object again, set up afresh.
    DamagePopup* again = DamagePopup::Create({5.0f, 1.0f, 0.0f}, 8, false, nullptr);
    // The pool hands back the very object of the critical hit, so whatever that hit changed (faded
    // alpha, outline 0.25, life 2.5 s) must be set again by Create, or it would show on this plain
    // hit.
    EXPECT_EQ(again, popup);
    EXPECT_EQ(again->TextComponent()->GetText(), "-8");
    EXPECT_FLOAT_EQ(again->TextComponent()->GetColor().a, 1.0f);
    EXPECT_FLOAT_EQ(again->TextComponent()->OutlineWidth(), 0.0f);
    EXPECT_FLOAT_EQ(again->Lifetime(), 2.0f);
}

TEST_F(DamagePopupTest, ATeleportKeepsTheShipsNumbersWithItAndRemovesTheRest) {
    engine::Object* ship = engine::Object::Create("Own");
    engine::Object* other = engine::Object::Create("Other");
    // The last argument ties a number to the object it belongs to; the teleport sorts the popups
    // by it.
    DamagePopup* onShip = DamagePopup::Create({1.0f, 3.0f, 1.0f}, 20, false, ship);
    DamagePopup* onOther = DamagePopup::Create({4.0f, 3.0f, 4.0f}, 30, false, other);
    DamagePopup* loose = DamagePopup::Create({7.0f, 3.0f, 7.0f}, 40, false, nullptr);
    DamagePopup::OnTeleported(ship, {100.0f, 0.0f, -50.0f});
    // The offset is added to the current position: 1 + 100 here, 1 - 50 on z.
    EXPECT_NEAR(onShip->GetObject().Position().x, 101.0f, 1e-4f);
    EXPECT_NEAR(onShip->GetObject().Position().z, -49.0f, 1e-4f);
    EXPECT_TRUE(onShip->GetObject().ActiveSelf());
    EXPECT_FALSE(onOther->GetObject().ActiveSelf());
    EXPECT_FALSE(loose->GetObject().ActiveSelf());
    EXPECT_EQ(DamagePopup::Live().size(), 1u);
    // Without a ship every number goes.
    DamagePopup::OnTeleported(nullptr, {1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(DamagePopup::Live().empty());
    // The number was removed without being moved first, otherwise x would read 102.
    EXPECT_NEAR(onShip->GetObject().Position().x, 101.0f, 1e-4f);
}

TEST_F(DamagePopupTest, PopupsGoneWithTheirSceneAreSkipped) {
    DamagePopup* live = DamagePopup::Create({0, 0, 0}, 10, false, nullptr);
    DamagePopup* idle = DamagePopup::Create({0, 0, 0}, 11, false, nullptr);
    // Neither popup was created with an owner, so the object passed here matches none of them and
    // the call sends idle to the pool. The asserts below make sure the pool is not empty when the
    // scene goes.
    DamagePopup::OnTeleported(live->GetObject().GetScene() ? &live->GetObject() : nullptr, {0, 0, 0});
    ASSERT_FALSE(idle->GetObject().ActiveSelf());
    ASSERT_GE(DamagePopup::IdleCount(), 1u);
    // The scene ends: idle and live popups go with it.
    engine::SceneManager::LoadScene("PopupTest");
    eng.Step();
    eng.Step();
    EXPECT_TRUE(DamagePopup::Live().empty());
    DamagePopup* fresh = DamagePopup::Create({2, 0, 0}, 12, false, nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->TextComponent()->GetText(), "-12");
    // The pooled entry died with the old scene. Create has to drop such entries instead of handing
    // them out or leaving them in the count.
    EXPECT_EQ(DamagePopup::IdleCount(), 0u);
    EXPECT_EQ(DamagePopup::Live().size(), 1u);
    // A teleport meets nothing destroyed.
    DamagePopup::OnTeleported(nullptr, {0, 0, 0});
    EXPECT_TRUE(DamagePopup::Live().empty());
}

}  // namespace
