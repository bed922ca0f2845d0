// The skill bar of the HUD the program builds, on the fake clock: each hotkey
// and each button press takes its path (a store's command, the own ship, the
// targeting system's auto attack), in the order the hotkeys are read; the
// invisibility gate of 0.5 s of real time; auto attack against invisibility;
// the slots' look by the tree they hold; and keys ignored while the player types.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "hud/HudSkillTooltip.h"
#include "hud/SkillBadges.h"
#include "hud/SkillIconState.h"
#include "hud/tests/HudTestSupport.h"
#include "input/GameAction.h"
#include "input/WorldActionInput.h"
#include "ui/UiParts.h"

namespace {

using namespace hudtest;
using QELT::Hud::HudSkillTooltip;
using QELT::UI::SkillIconState;
using QELT::Hud::SkillKeybindBadge;
using QELT::Input::GameAction;
using QELT::State::SkillTreeClientState;
using SkillTreeId = Packets::SkillTreeId;

class SkillBarTest : public HudTest {
protected:
    NetworkShipController* own = nullptr;

    void SetUp() override {
        HudTest::SetUp();
        if (HasFatalFailure()) return;
        own = Spawn();
        ASSERT_NE(own, nullptr);
        ASSERT_EQ(hud->PlayerShip(), own);
        ASSERT_NE(Targeting(), nullptr);
    }
    engine::ui::Button* ButtonNamed(const char* name) const {
        engine::Object* o = hud->GetObject().FindInDescendants(name);
        return o ? o->GetComponent<engine::ui::Button>() : nullptr;
    }
};

// One row per hotkey, in the order the HUD reads them: the button it presses
// and what either press does.
struct Path {
    GameAction action;
    const char* button;
    std::function<void()> arrange;
    std::function<bool(const statetest::SendRecorder&, const QELT::Input::ShipTargetingSystem&)> done;
};

std::vector<Path> Paths() {
    using R = const statetest::SendRecorder&;
    using T = const QELT::Input::ShipTargetingSystem&;
    return {
        {GameAction::AutoAttackOn, "AttackButton", [] {}, [](R, T t) { return t.IsAutoAttackEnabled(); }},
        {GameAction::SpeedBoost, "SpeedButton", [] {},
         [](R r, T) { return r.Count(PacketType::SpeedBoostCommand) == 1; }},
        {GameAction::SlowField, "SlotFButton",
         [] { SkillTreeClientState::ForceRotation(SkillTreeId::SelfHeal, SkillTreeId::Invisibility); },
         [](R r, T) { return r.Count(PacketType::SelfHealCommand) == 1; }},
        {GameAction::Invisibility, "SlotVButton", [] {},
         [](R r, T) {
             return r.Count(PacketType::InvisibilityCommand) == 1 &&
                    r.Last<Packets::InvisibilityCommand>().Action == Packets::InvisibilityCommand::Activate;
         }},
        {GameAction::Repair, "RepairButton", [] {},
         [](R r, T) {
             return r.Count(PacketType::RegenToggleCommand) == 1 && r.Last<Packets::RegenToggleCommand>().Enabled;
         }},
    };
}

TEST_F(SkillBarTest, EachHotkeyAndItsButtonTakeTheSamePath) {
    for (bool byKey : {true, false}) {
        for (const Path& path : Paths()) {
            SCOPED_TRACE(std::string(QELT::Input::EnumName(path.action)) + (byKey ? " by key" : " by click"));
            recorder.sent.clear();
            Targeting()->EnableAutoAttack(false);
            own->SetRegenEnabled(false);  // the repair press asks for the opposite
            QELT::State::SelfHealClientState::Reset();
            SkillTreeClientState::ForceRotation(SkillTreeId::SlowField, SkillTreeId::Invisibility);
            path.arrange();
            eng.Clock().Advance(1.0);  // past the gates of an earlier press
            ui.Frame();
            if (byKey) {
                Press(path.action);
            } else {
                engine::ui::Button* button = ButtonNamed(path.button);
                ASSERT_NE(button, nullptr);
                ui.Click(button->GetObject());
            }
            EXPECT_TRUE(path.done(recorder, *Targeting())) << recorder.sent.size() << " sent";
        }
    }
}

TEST_F(SkillBarTest, BothAutoAttackKeysInOneFrameLeaveItOffAndTheBadgeShowsTheKeyThatChangesIt) {
    auto* badge = hud->attackKeyBadge.Get();
    ASSERT_NE(badge, nullptr);
    Press(GameAction::AutoAttackOn);
    ASSERT_TRUE(Targeting()->IsAutoAttackEnabled());
    EXPECT_EQ(badge->action, GameAction::AutoAttackOff);
    EXPECT_EQ(badge->keyText->GetText(), QELT::Input::KeybindManager::Instance()->GetKeyLabel(GameAction::AutoAttackOff));

    PressTogether({GameAction::AutoAttackOn, GameAction::AutoAttackOff});
    EXPECT_FALSE(Targeting()->IsAutoAttackEnabled());
    EXPECT_EQ(badge->action, GameAction::AutoAttackOn);
}

TEST_F(SkillBarTest, InvisibilityIsSentOnceWithinHalfASecondAndNeverWhileActiveOrCoolingDown) {
    Press(GameAction::Invisibility);
    eng.Clock().Advance(0.3);
    Press(GameAction::Invisibility);
    EXPECT_EQ(InvisibilityActions(), (std::vector<std::uint8_t>{1}));

    eng.Clock().Advance(0.25);  // 0.5 s and more after the first
    Press(GameAction::Invisibility);
    EXPECT_EQ(InvisibilityActions(), (std::vector<std::uint8_t>{1, 1}));

    struct Case {
        const char* name;
        bool active;
        std::int32_t cooldownMs;
    };
    for (const Case& c : {Case{"active", true, 0}, Case{"cooling down", false, 4000}}) {
        SCOPED_TRACE(c.name);
        Invisibility(c.active, c.active ? 5000 : 0, c.cooldownMs);
        eng.Clock().Advance(1.0);
        recorder.sent.clear();
        Press(GameAction::Invisibility);
        EXPECT_TRUE(InvisibilityActions().empty());
        EXPECT_FALSE(hud->abilitySlotVButton->Interactable());
    }
}

TEST_F(SkillBarTest, AutoAttackCancelsInvisibilityFirstAndFollowsItsStartAndEnd) {
    Invisibility(true, 5000, 0);
    EXPECT_FALSE(Targeting()->IsAutoAttackEnabled());
    Press(GameAction::AutoAttackOn);
    EXPECT_EQ(InvisibilityActions(), (std::vector<std::uint8_t>{0}));
    EXPECT_TRUE(Targeting()->IsAutoAttackEnabled());

    // Invisibility starting switches auto attack off; its end switches it on
    // even when the player had switched it off.
    Invisibility(false, 0, 0);
    Invisibility(true, 5000, 0);
    EXPECT_FALSE(Targeting()->IsAutoAttackEnabled());
    Invisibility(false, 0, 20000);
    EXPECT_TRUE(Targeting()->IsAutoAttackEnabled());
}

TEST_F(SkillBarTest, ASlotLooksAndActsByTheTreeItHolds) {
    struct Case {
        SkillTreeId tree;
        bool interactable;
        bool tooltip;
    };
    for (const Case& c : {Case{SkillTreeId::None, false, false}, Case{SkillTreeId::SelfHeal, true, true},
                          Case{SkillTreeId::Invisibility, true, true}}) {
        SCOPED_TRACE(static_cast<int>(c.tree));
        SkillTreeClientState::ForceRotation(c.tree, SkillTreeId::SlowField);
        eng.Clock().Advance(1.0);
        ui.Frame();
        engine::ui::Button* slotF = hud->abilitySlotFButton.Get();
        EXPECT_EQ(slotF->Interactable(), c.interactable);
        // No entitlement is active: an available slot is still drawn dimmed.
        EXPECT_FALSE(hud->IconStateOf(slotF)->Available());
        HudSkillTooltip* tip = slotF->GetObject().GetComponent<HudSkillTooltip>();
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(!HudSkillTooltip::Compose(tip->Provider()).empty(), c.tooltip);
    }
    // The icons follow the skill-tree change: a slot without a tree keeps its icon.
    SkillTreeClientState::ForceRotation(SkillTreeId::SelfHeal, SkillTreeId::SlowField);
    EXPECT_EQ(hud->IconStateOf(hud->abilitySlotFButton.Get())->IconSprite(), hud->selfHealIcon);
    EXPECT_EQ(hud->IconStateOf(hud->abilitySlotVButton.Get())->IconSprite(), hud->slowFieldIcon);
    SkillTreeClientState::ForceRotation(SkillTreeId::None, SkillTreeId::SlowField);
    EXPECT_EQ(hud->IconStateOf(hud->abilitySlotFButton.Get())->IconSprite(), hud->selfHealIcon);

    // An entitlement makes a usable slot bright, over the icon's fade.
    SkillTreeClientState::ForceRotation(SkillTreeId::Invisibility, SkillTreeId::SlowField);
    QELT::State::LocalPlayerCache::SetEntitlementExpiry(static_cast<std::uint8_t>(Packets::BuyItemId::Invisibility),
                                                        engine::Time::UtcNowMs() + 3600000);
    ui.Frame();
    SkillIconState* icon = hud->IconStateOf(hud->abilitySlotFButton.Get());
    EXPECT_TRUE(icon->Available());
    EXPECT_LT(icon->FadePosition(), 1.0f);
    eng.StepFrames(10);
    EXPECT_FLOAT_EQ(icon->FadePosition(), 1.0f);
}

TEST_F(SkillBarTest, KeysDoNothingWhileThePlayerTypesButTheButtonsKeepUpdating) {
    Targeting()->EnableAutoAttack(false);  // on by default: the key would switch it on
    engine::ui::InputField* field = QELT::UI::Parts::Input(&hud->GetObject(), "Field", {0, 0}, {200, 40});
    ui.Events().SetSelected(&field->GetObject());
    ui.Frame();
    ASSERT_TRUE(QELT::Input::UIInputState::IsTypingInInputField());
    for (GameAction action : {GameAction::AutoAttackOn, GameAction::Invisibility, GameAction::Repair}) {
        Press(action);
    }
    EXPECT_FALSE(Targeting()->IsAutoAttackEnabled());
    EXPECT_TRUE(recorder.sent.empty());
    // The look still follows the state: invisibility cooling down makes the slot unusable.
    Invisibility(false, 0, 3000);
    ui.Frame();
    EXPECT_FALSE(hud->abilitySlotVButton->Interactable());
}

}  // namespace
