// The skill-bar widgets on the fake clock: the icon's bright and dimmed look and
// its fade, the toggle badge's pop, the key badge that waits for the key
// bindings and follows rebinding, and the cooldown read-outs of the HUD the
// program builds (whole seconds rounded up, hidden at 0; the ability's active
// shade; the regeneration wait after a hit).
#include <cmath>
#include <memory>

#include "hud/CooldownsUI.h"
#include "hud/SkillBadges.h"
#include "hud/SkillIconState.h"
#include "hud/tests/HudTestSupport.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace {

using namespace hudtest;
using QELT::Hud::CooldownsUI;
using QELT::UI::SkillIconState;
using QELT::Hud::SkillKeybindBadge;
using QELT::Hud::SkillToggleIndicator;
using QELT::Input::GameAction;
using QELT::State::SkillTreeClientState;
using SkillTreeId = Packets::SkillTreeId;

// For values that come out of a blend or a product; values that must be reached exactly use
// EXPECT_FLOAT_EQ instead.
constexpr float Tolerance = 1e-4f;

// A bare scene with no HUD, client or key manager. The key badge test relies on that absence,
// since it creates the manager itself halfway through.
class WidgetTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    void SetUp() override {
        engine::SceneManager::RegisterScene("WidgetTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("WidgetTest");
        eng.Step(0.0);
    }
    void TearDown() override { engine::Engine::DestroyAllObjects(); }

    // The image belongs to the object made under the parent, so the returned pointer is valid only
    // while that object lives.
    static engine::ui::Image* ImageOn(engine::Object& parent, const char* name, engine::Color color) {
        auto* image = engine::ui::CreateUiObject(name, &parent)->AddComponent<engine::ui::Image>();
        image->SetColor(color);
        return image;
    }
};

TEST_F(WidgetTest, AnIconJumpsToItsFirstLookThenFadesOverItsTime) {
    engine::Object* button = engine::ui::CreateUiObject("Skill", nullptr);
    auto* state = button->AddComponent<SkillIconState>();
    state->icon = ImageOn(*button, "Icon", {1, 1, 1, 0.8f});
    state->frame = ImageOn(*button, "Frame", {1, 1, 1, 0.6f});
    state->iconMaterial = std::make_shared<engine::Material>(nullptr, "SkillIcon");
    // The tint's alpha of 0.1 differs from the frame's 0.6, so a tint that wrongly replaced the
    // alpha would show up below.
    state->SetFrameTint({1.0f, 0.5f, 0.25f, 0.1f});

    // The first call shows the dimmed look at once, alphas kept, the tint's alpha not applied.
    state->SetAvailable(false, false);
    EXPECT_NEAR(state->icon->GetColor().r, 0.42f, Tolerance);
    EXPECT_FLOAT_EQ(state->icon->GetColor().a, 0.8f);
    // The dimmed frame is the tint times 0.55: red 1.0 gives 0.55 and green 0.5 gives 0.275.
    EXPECT_NEAR(state->frame->GetColor().r, 0.55f, Tolerance);
    EXPECT_NEAR(state->frame->GetColor().g, 0.275f, Tolerance);
    EXPECT_FLOAT_EQ(state->frame->GetColor().a, 0.6f);
    ASSERT_NE(state->MaterialInstance(), nullptr);
    EXPECT_EQ(state->MaterialInstance()->Name(), "SkillIcon (Instance)");
    // The widget writes the saturation to its own copy; writing to the source would change the
    // look of other icons sharing that material.
    EXPECT_NE(state->MaterialInstance(), state->iconMaterial);
    EXPECT_FLOAT_EQ(state->MaterialInstance()->GetFloat(engine::Shader::PropertyToID("_Saturation")), 0.0f);

    // A later change fades over 0.12 s of unscaled time, even with the game paused.
    engine::Time::SetTimeScale(0.0f);
    state->SetAvailable(true, false);
    eng.Step(0.06);
    // 0.06 s of 0.12 s is half way, so the red is 0.42 + 0.58 * 0.5 = 0.71.
    EXPECT_NEAR(state->FadePosition(), 0.5f, Tolerance);
    EXPECT_NEAR(state->icon->GetColor().r, 0.42f + 0.58f * 0.5f, Tolerance);
    // 0.16 s have now passed in total, more than the fade lasts, so the position must stop at 1
    // and not run past it.
    eng.Step(0.1);
    EXPECT_FLOAT_EQ(state->FadePosition(), 1.0f);
    EXPECT_FLOAT_EQ(state->icon->GetColor().r, 1.0f);
    engine::Time::SetTimeScale(1.0f);

    // Instant: no fade.
    state->SetAvailable(false, true);
    EXPECT_FLOAT_EQ(state->FadePosition(), 0.0f);
}

TEST_F(WidgetTest, TheUnavailableBrightnessOverrideAndAFrameThatIgnoresAvailability) {
    engine::Object* button = engine::ui::CreateUiObject("Skill", nullptr);
    auto* state = button->AddComponent<SkillIconState>();
    state->icon = ImageOn(*button, "Icon", {1, 1, 1, 1});
    state->frame = ImageOn(*button, "Frame", {1, 1, 1, 1});
    state->SetAvailable(false, true);

    struct Case {
        std::optional<float> override;
        float icon;
    };
    // An override of 0 is a real value and gives a black icon; only an empty optional goes back to
    // the usual 0.42. The new brightness shows without another SetAvailable call.
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.7f, 0.7f}, Case{std::nullopt, 0.42f}}) {
        state->SetUnavailableBrightness(c.override);
        EXPECT_NEAR(state->icon->GetColor().r, c.icon, Tolerance);
    }
    // Only the frame returns to full brightness; the icon keeps showing that the skill is
    // unavailable.
    state->SetFrameIgnoresAvailability(true);
    EXPECT_FLOAT_EQ(state->frame->GetColor().r, 1.0f);
    EXPECT_NEAR(state->icon->GetColor().r, 0.42f, Tolerance);
    // Without a source material only brightness and tint work.
    EXPECT_EQ(state->MaterialInstance(), nullptr);
}

TEST_F(WidgetTest, TheToggleBadgePopsInWithAnOvershootAndFadesOutAtFullSize) {
    engine::Object* button = engine::ui::CreateUiObject("Skill", nullptr);
    engine::Object* badge = engine::ui::CreateUiObject("Badge", button);
    auto* indicator = button->AddComponent<SkillToggleIndicator>();
    indicator->badge = badge;
    indicator->badgeGroup = badge->AddComponent<engine::ui::CanvasGroup>();
    // The first call sets the look at once: the alpha is 0 before any step has run.
    indicator->SetOn(false);
    EXPECT_FLOAT_EQ(indicator->badgeGroup->Alpha(), 0.0f);

    indicator->SetOn(true);
    float largest = 0.0f;
    // Twelve steps make 0.18 s, enough for the pop to finish. The largest scale is kept on the
    // way, as the overshoot is gone by the end.
    for (int i = 0; i < 12; ++i) {
        eng.Step(0.015);
        largest = std::max(largest, badge->LocalScale().x);
        if (i == 0) EXPECT_GT(badge->LocalScale().x, 0.6f);
    }
    EXPECT_GT(largest, 1.0f);  // the ease-out-back overshoots
    EXPECT_FLOAT_EQ(badge->LocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(indicator->badgeGroup->Alpha(), 1.0f);

    indicator->SetOn(false);
    // Half the alpha is left after 0.075 s, while the scale stays at 1: switching off fades
    // without shrinking.
    eng.Step(0.075);
    EXPECT_NEAR(indicator->badgeGroup->Alpha(), 0.5f, Tolerance);
    EXPECT_FLOAT_EQ(badge->LocalScale().x, 1.0f);

    struct Ease {
        float x, e;
    };
    // The curve is 1 + 2.70158 * (x - 1)^3 + 1.70158 * (x - 1)^2. At 0.5 that is 1 - 0.3377 +
    // 0.4254 = 1.0877, already above the final 1.
    for (const Ease& c : {Ease{0.0f, 0.0f}, Ease{1.0f, 1.0f}, Ease{0.5f, 1.0f - 2.70158f / 8 + 1.70158f / 4}}) {
        EXPECT_NEAR(SkillToggleIndicator::EaseOutBack(c.x), c.e, Tolerance);
    }
}

TEST_F(WidgetTest, AKeyBadgeWaitsForTheBindingsFollowsRebindingAndHidesWithoutABinding) {
    engine::Object* badgeObject = engine::ui::CreateUiObject("KeyBadge", nullptr);
    auto* background = badgeObject->AddComponent<engine::ui::Image>();
    auto* text = engine::ui::CreateUiObject("Key", badgeObject)->AddComponent<engine::ui::Text>();
    auto* badge = badgeObject->AddComponent<SkillKeybindBadge>();
    badge->keyText = text;
    badge->SetAction(GameAction::Repair);
    // No manager yet: nothing to show, and the badge tries again every frame.
    EXPECT_TRUE(badge->Waiting());
    EXPECT_FALSE(text->Enabled());
    EXPECT_FALSE(background->Enabled());
    // Frames without a manager must neither fail nor make the badge give up, since the manager
    // appears only after them.
    eng.StepFrames(3);

    auto* keys = engine::Object::Create("Keys")->AddComponent<QELT::Input::KeybindManager>();
    eng.Step();
    EXPECT_FALSE(badge->Waiting());
    EXPECT_TRUE(badge->Subscribed());
    EXPECT_EQ(text->GetText(), keys->GetKeyLabel(GameAction::Repair));
    EXPECT_TRUE(text->Enabled());
    EXPECT_TRUE(background->Enabled());

    // No step runs between the rebinding and the check, so the new text has to come through the
    // subscription and not from a look on the next frame.
    keys->Rebind(GameAction::Repair, QELT::Input::InputBinding::FromKey(engine::Key::V));
    EXPECT_EQ(text->GetText(), QELT::Input::KeybindManager::KeyLabel(engine::Key::V));
    keys->Unbind(GameAction::Repair);
    EXPECT_EQ(text->GetText(), "");
    EXPECT_FALSE(text->Enabled());
    EXPECT_FALSE(background->Enabled());
    keys->RestoreDefaults();
}

class CooldownTest : public HudTest {
protected:
    NetworkShipController* own = nullptr;
    CooldownsUI* cooldowns = nullptr;

    // The base SetUp may have stopped early with hud still null, so the failure is checked before
    // the ship and the HUD are used.
    void SetUp() override {
        HudTest::SetUp();
        if (HasFatalFailure()) return;
        own = Spawn();
        ASSERT_NE(own, nullptr);
        cooldowns = hud->GetComponent<CooldownsUI>();
        ASSERT_NE(cooldowns, nullptr);
        // The widget must have found the spawned ship by itself; the regeneration test changes
        // that ship and reads the widget.
        ASSERT_EQ(cooldowns->PlayerShip(), own);
    }
    // Reads the label object's own switch, regardless of whether its parents are active.
    bool Shown(const engine::ui::Text* label) const { return label->GetObject().ActiveSelf(); }
};

TEST_F(CooldownTest, ACooldownLabelShowsWholeSecondsRoundedUpAndHidesAtZero) {
    // The first skill goes to slot F and the second to slot V, which decides the label or shade a
    // test has to read.
    SkillTreeClientState::ForceRotation(SkillTreeId::SelfHeal, SkillTreeId::Invisibility);
    engine::ui::Text* label = cooldowns->slotFCooldownText.Get();
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(Shown(label));

    QELT::State::SelfHealClientState::Apply(Packets::SelfHealState{2500, 0});
    struct Step {
        double advance;
        bool shown;
        const char* text;
    };
    // Each turn also runs a frame of 1/60 s, so the time left at the checks is about 2.48, 1.97,
    // 1.05 and 0.13 s, then below zero. Rounded up that gives 3, 2, 2, 1 and a hidden label.
    for (const Step& s : {Step{0.0, true, "3"}, Step{0.5, true, "2"}, Step{0.9, true, "2"}, Step{0.9, true, "1"},
                          Step{0.2, false, ""}}) {
        eng.Clock().Advance(s.advance);
        ui.Frame();
        EXPECT_EQ(Shown(label), s.shown) << s.text;
        if (s.shown) EXPECT_EQ(label->GetText(), s.text);
    }

    // 0.2 s left is the number 1; the label goes at exactly 0.
    QELT::State::SelfHealClientState::Apply(Packets::SelfHealState{200, 0});
    ui.Frame();
    EXPECT_TRUE(Shown(label));
    EXPECT_EQ(label->GetText(), "1");
    // Together with the frame already run this uses up the whole 0.2 s.
    eng.Clock().Advance(0.2 - Frame);
    ui.Frame();
    EXPECT_FALSE(Shown(label));
}

TEST_F(CooldownTest, TheActiveShadeOfASlotFollowsItsAbility) {
    SkillTreeClientState::ForceRotation(SkillTreeId::SlowField, SkillTreeId::Invisibility);
    engine::ui::Image* shade = cooldowns->slotVActiveOverlay.Get();
    ASSERT_NE(shade, nullptr);
    EXPECT_FALSE(shade->GetObject().ActiveSelf());

    // A remaining time of -1 has no end to count towards, so the shade stays full.
    Invisibility(true, -1, 0);  // permanent
    ui.Frame();
    EXPECT_TRUE(shade->GetObject().ActiveSelf());
    EXPECT_FLOAT_EQ(shade->FillAmount(), 1.0f);

    // The 4000 ms on arrival count as the full length; one second later three quarters are left.
    // The tolerance of 0.02 is wider than a frame, which is about 0.004 of the length.
    Invisibility(true, 4000, 0);
    ui.Frame();
    eng.Clock().Advance(1.0);
    ui.Frame();
    EXPECT_NEAR(shade->FillAmount(), 0.75f - Frame / 4.0, 0.02);

    Invisibility(false, 0, 20000);
    ui.Frame();
    EXPECT_FALSE(shade->GetObject().ActiveSelf());
    EXPECT_EQ(cooldowns->slotVCooldownText->GetText(), "20");
}

TEST_F(CooldownTest, TheRegenerationShadeEmptiesOverTheDelayAfterAHit) {
    engine::ui::Image* shade = cooldowns->repairActiveOverlay.Get();
    ASSERT_NE(shade, nullptr);
    // The last value is the delay of 8 s after a hit, so 4 s later the shade is half empty.
    own->SetRegenDataFromServer(500.0f, 5.0f, 8.0f);
    own->SetHPFromServer(1000, 600);
    own->SetRegenEnabled(true);
    own->NotifyDamageReceived();
    ui.Frame();
    ASSERT_TRUE(shade->GetObject().ActiveSelf());
    EXPECT_NEAR(shade->FillAmount(), 1.0f, 0.01f);
    eng.Clock().Advance(4.0);
    ui.Frame();
    EXPECT_NEAR(shade->FillAmount(), 0.5f, 0.01f);

    struct Case {
        const char* name;
        std::int32_t hp;
        bool regen;
    };
    // Right after a hit there is still no shade when nothing will regenerate. The second case
    // keeps the health at 600 so that only the switch can be the cause.
    for (const Case& c : {Case{"full", 1000, true}, Case{"regeneration off", 600, false}}) {
        SCOPED_TRACE(c.name);
        own->SetHPFromServer(1000, c.hp);
        own->SetRegenEnabled(c.regen);
        own->NotifyDamageReceived();
        ui.Frame();
        EXPECT_FALSE(shade->GetObject().ActiveSelf());
    }
}

}  // namespace
