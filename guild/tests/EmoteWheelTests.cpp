// The emote wheel as the program makes it ("UI/EmoteWheel" on the Scoreboard
// layer) on the fake clock: which slot a pointer picks at the ring's
// boundaries, a key tap, a hold, a flick, the mobile hold button, the play
// limit's dim look, and the HUD restriction; and the emote catalogue.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/device/Device.h"
#include "engine/input/InputScript.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"
#include "guild/EmoteDatabase.h"
#include "content/EmoteTemplates.h"
#include "guild/EmoteWheelController.h"
#include "guild/EmoteWheelLayout.h"
#include "hud/HudRestriction.h"
#include "input/KeybindManager.h"
#include "input/mobile/PlatformHud.h"
#include "protocol/CosmeticPackets.h"
#include "protocol/SessionPackets.h"
#include "state/EmoteClientState.h"
#include "state/tests/StateTestSupport.h"
#include "ui/Loc.h"
#include "ui/UIManager.h"

namespace {

using QELT::Guild::EmoteDatabase;
using QELT::Guild::EmoteWheelController;
using QELT::Guild::EmoteWheelLayout;
using QELT::Network::EmoteClientState;
using QELT::Network::PacketType;

// Turns each angle into an offset of length 100, well outside the dead zone of 44, so only the
// direction decides. In the half ring the angle is counted in steps of 45 degrees: 22.5 is half a
// step and rounds to 0 (right, slot 2), 67.5 is 1.5 steps and 112.5 is 2.5, and both round to 2
// (up, slot 0), while 157.5 is 3.5 and rounds to 4 (left, slot 1).
TEST(EmoteWheelLayoutTest, PickAtTheBoundaries) {
    struct Case {
        float degrees;
        bool half;
        int slot;
    };
    const Case cases[] = {
        // Full ring: [-45, 45) right, [45, 135) up, [-135, -45) down, the rest left.
        {0, false, 2},    {44.9f, false, 2}, {45, false, 3},  {-45, false, 2},   {134.9f, false, 3},
        {135, false, 1},  {180, false, 1},   {-135, false, 4}, {-135.1f, false, 1}, {-90, false, 4},
        // Half ring: under the horizontal left or right; above it by eighths, halves to even.
        {22.5f, true, 2}, {22.6f, true, 4}, {45, true, 4},    {67.5f, true, 0},  {90, true, 0},
        {112.5f, true, 0}, {112.6f, true, 3}, {157.5f, true, 1}, {-100, true, 1},   {-80, true, 2},
    };
    for (const Case& c : cases) {
        // Names the angle and ring kind in a failure message, since all cases share one
        // expectation.
        SCOPED_TRACE(std::to_string(c.degrees) + (c.half ? " half" : " full"));
        const double r = c.degrees * 3.14159265358979323846 / 180.0;
        EXPECT_EQ(EmoteWheelLayout::Pick(static_cast<float>(100 * std::cos(r)), static_cast<float>(100 * std::sin(r)),
                                         44, c.half),
                  c.slot);
    }
    // Inside the dead zone nothing is picked; at its edge a slot is.
    EXPECT_EQ(EmoteWheelLayout::Pick(43.9f, 0, 44, false), -1);
    // The dead zone excludes its own radius: 43.9 picks nothing, exactly 44 picks the right slot.
    EXPECT_EQ(EmoteWheelLayout::Pick(44.0f, 0, 44, false), 2);
    EXPECT_EQ(EmoteWheelLayout::Pick(0, 10, 44, true), -1);
    // Slot 5 is past the last slot, 4, and must give a zero x instead of reading out of range.
    // Slot 0 of the half ring points straight up, as y grows upwards.
    EXPECT_EQ(EmoteWheelLayout::SlotDirection(5, false).x, 0.0f);
    EXPECT_EQ(EmoteWheelLayout::SlotDirection(0, true).y, 1.0f);
}

TEST(EmoteDatabaseTest, FindsEntriesAndPacksAndLogsAMissingCatalogueOnce) {
    engine::TestEngine eng;
    engine::LogCapture log;
    engine::Resources::ResetForTests();
    EmoteDatabase::ResetForTests();
    EXPECT_EQ(EmoteDatabase::Instance(), nullptr);
    // The second call must fail as quietly as it can: the error count below stays at one.
    EXPECT_EQ(EmoteDatabase::Instance(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[EmoteDatabase] Missing asset \"EmoteDatabase\""));

    // Drops what the failed lookups left behind, so that the next Instance call searches again and
    // finds the asset registered below.
    EmoteDatabase::ResetForTests();
    EmoteDatabase table;
    // Ids 1 and 101 appear twice on purpose: the expectations below require the first entry of a
    // duplicate to win.
    table.packs = {{1, "pack.one"}, {1, "pack.later"}};
    table.emotes = {{101, "e.first", "A"}, {101, "e.second", "B"}, {702, "e.arr", "C"}};
    engine::Resources::RegisterAsset<EmoteDatabase>(EmoteDatabase::ResourcePath, table);
    const EmoteDatabase* db = EmoteDatabase::Instance();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(*db->NameKeyOf(101), "e.first");
    EXPECT_EQ(*db->SpriteOf(702), "C");
    // Pack 7 follows from the emote itself; the pack table above lists only pack 1.
    EXPECT_EQ(db->Find(702)->Pack(), 7);
    EXPECT_EQ(db->Find(5), nullptr);
    EXPECT_EQ(*db->PackNameKeyOf(1), "pack.one");
    EXPECT_EQ(db->PackNameKeyOf(2), nullptr);
    // Catalogue and registered assets outlive the test, so both are cleared for the tests that
    // follow.
    EmoteDatabase::ResetForTests();
    engine::Resources::ResetForTests();
}

// Builds a wheel whose slots 0 to 4 hold the emotes 101 to 105, so a played id tells the slot: 103
// means slot 2. Requests end in the recorder, where Played reads them back. The wheel and key
// manager belong to the engine's scene and are destroyed in TearDown; the pointers here only
// observe them.
class EmoteWheelTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    // Must stay below eng, because members are built in declaration order and the driver is
    // constructed from the engine.
    engine::ui::UiTestDriver ui{eng};
    statetest::SendRecorder recorder;
    EmoteWheelController* wheel = nullptr;
    QELT::Input::KeybindManager* keys = nullptr;

    // The recorder is installed as local authority before the client component exists, and the
    // templates are registered before EnsureExists makes the wheel. A failed assertion here keeps
    // the test body from running.
    void SetUp() override {
        Reset();
        recorder.Capture<QELT::Network::Packets::EmotePlayRequest>();
        QELT::Network::NetworkClient::SetLocalAuthority(&recorder);
        engine::Object::Create("Network")->AddComponent<QELT::Network::NetworkClient>();
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        keys = engine::Object::Create("Keys")->AddComponent<QELT::Input::KeybindManager>();
        EmoteWheelController::SetInWorldSource([] { return true; });
        QELT::Content::RegisterEmoteTemplates();
        EmoteWheelController::EnsureExists();
        wheel = EmoteWheelController::Instance();
        ASSERT_NE(wheel, nullptr);
        Own({101, 102, 103, 104, 105});
        // A known pointer position: the key tests expect the wheel to open at this point.
        ui.MoveMouse({600, 400});
    }
    void TearDown() override {
        // The recorder is a member of the fixture, so the client must let go of it before the
        // fixture is destroyed.
        QELT::Network::NetworkClient::SetLocalAuthority(nullptr);
        EmoteWheelController::SetInWorldSource(nullptr);
        engine::Engine::DestroyAllObjects();
        Reset();
    }
    // These states are static and shared by all tests of the process. Clearing them both before
    // and after a test also undoes SetMobile and a restriction left on.
    static void Reset() {
        EmoteClientState::Reset();
        QELT::Hud::HudRestriction::ResetForTests();
        engine::Device::ResetForTests();
        EmoteDatabase::ResetForTests();
    }
    // The owned emotes stay the same five; only the wheel's slots vary. A 0 in wheelSlots leaves
    // that slot empty.
    static void Own(std::vector<std::int32_t> wheelSlots) {
        QELT::Network::Packets::PlayerShipDataResponse data;
        data.OwnedEmotes = {101, 102, 103, 104, 105};
        data.EmoteWheel = std::move(wheelSlots);
        EmoteClientState::ApplyShipData(data);
    }
    // The emotes played so far.
    std::vector<std::int32_t> Played() const {
        std::vector<std::int32_t> out;
        // The type is checked first because any_cast throws when the record holds another type.
        for (const auto& s : recorder.sent)
            if (s.type == PacketType::EmotePlayRequest)
                out.push_back(std::any_cast<const QELT::Network::Packets::EmotePlayRequest&>(s.record).EmoteId);
        return out;
    }
    // Takes effect in the next frame.
    static void HoldKey(bool down) {
        if (down) {
            engine::InputScript::Next().KeyDown(engine::Key::T);
        } else {
            engine::InputScript::Next().KeyUp(engine::Key::T);
        }
    }
    void Frame(double dt = 1.0 / 60.0) { eng.Step(dt); }
    // Holds the key past the hold time and lets go: whether the wheel was open while held.
    bool LongHoldOpensTheWheel() {
        HoldKey(true);
        Frame();
        Frame(0.3);
        // Read before the key goes up, since the release closes the wheel.
        const bool open = EmoteWheelController::IsOpen();
        HoldKey(false);
        Frame();
        return open;
    }
};

TEST_F(EmoteWheelTest, ATapPlaysSlotZeroAndAnEmptySlotZeroPlaysNothing) {
    HoldKey(true);
    Frame();
    // Still shorter than the hold time, so the release counts as a tap.
    Frame(0.1);
    HoldKey(false);
    Frame();
    EXPECT_EQ(Played(), (std::vector<std::int32_t>{101}));
    EXPECT_FALSE(EmoteWheelController::IsOpen());

    Own({0, 102, 103, 104, 105});
    HoldKey(true);
    Frame();
    HoldKey(false);
    Frame();
    // The count stays at the one emote from the first tap.
    EXPECT_EQ(Played().size(), 1u);
}

TEST_F(EmoteWheelTest, HoldingOpensTheFullRingAtThePointerAndReleasePlaysThePickedSlot) {
    HoldKey(true);
    Frame();
    // These two steps bracket the hold time: after 0.1 s the wheel is still closed, after 0.21 s
    // it is open.
    Frame(0.1);
    EXPECT_FALSE(EmoteWheelController::IsOpen());
    Frame(0.11);
    ASSERT_TRUE(EmoteWheelController::IsOpen());
    EXPECT_TRUE(wheel->OpenedByKey());
    EXPECT_FALSE(wheel->HalfRingShown());
    EXPECT_EQ(wheel->Origin(), (engine::Vector2{600, 400}));
    EXPECT_EQ(wheel->_hint->GetText(), QELT::UI::Loc::L("emote.wheel.pick"));
    // The offset from the origin is (100, 5), about 3 degrees above the horizontal, which is slot
    // 2 and therefore emote 103.
    ui.MoveMouse({700, 405});
    EXPECT_EQ(wheel->Hover(), 2);
    EXPECT_EQ(wheel->_hint->GetText(), QELT::UI::Loc::L("emote.103"));
    HoldKey(false);
    Frame();
    EXPECT_EQ(Played(), (std::vector<std::int32_t>{103}));
    EXPECT_FALSE(EmoteWheelController::IsOpen());

    // Released near the press point: nothing.
    HoldKey(true);
    Frame();
    Frame(0.25);
    ASSERT_TRUE(EmoteWheelController::IsOpen());
    // The pointer was left at (700, 405), so this wheel opened there. The offset is now (10, 5),
    // about 11 long and inside the dead zone.
    ui.MoveMouse({710, 410});
    HoldKey(false);
    Frame();
    EXPECT_EQ(Played().size(), 1u);
}

// Movement alone opens the wheel here, after a single ordinary frame of holding. The offset (0,
// -100) points down to slot 4, so the release plays 105.
TEST_F(EmoteWheelTest, AFlickOpensAndPicksAtOnce) {
    HoldKey(true);
    Frame();
    ui.MoveMouse({600, 300});  // straight down, before the hold time
    EXPECT_TRUE(EmoteWheelController::IsOpen());
    EXPECT_EQ(wheel->Hover(), 4);
    HoldKey(false);
    Frame();
    EXPECT_EQ(Played(), (std::vector<std::int32_t>{105}));
}

TEST_F(EmoteWheelTest, NothingHappensWhileTypingOutsideTheWorldOrUnderTheRestriction) {
    auto* field = engine::ui::CreateUiObject("Field", QELT::UI::UIManager::Instance()->GetLayerRoot(
                                                          QELT::UI::UILayer::Hud))
                      ->AddComponent<engine::ui::InputField>();
    // A focused text field takes the keyboard, so the hold must neither open the wheel nor play
    // anything.
    field->ActivateInputField();
    EXPECT_FALSE(LongHoldOpensTheWheel());
    field->DeactivateInputField();
    EXPECT_TRUE(Played().empty());

    // Restricted: the key tap still plays, the wheel never opens; turned on while open, it closes without playing.
    QELT::Hud::HudRestriction::Set(true);
    EXPECT_FALSE(LongHoldOpensTheWheel());
    QELT::Hud::HudRestriction::Set(false);
    // Drives the wheel without the key, through the same static calls a hold button can use.
    EmoteWheelController::BeginHold({600, 400});
    ASSERT_TRUE(EmoteWheelController::IsOpen());
    // Puts the pointer on the right slot, so that closing the wheel by a mistaken release would
    // play 103 and fail the check below.
    EmoteWheelController::MoveHold({700, 400});
    QELT::Hud::HudRestriction::Set(true);
    EXPECT_FALSE(EmoteWheelController::IsOpen());
    EXPECT_TRUE(Played().empty());

    // Lifted first, so that only the world check can keep the wheel closed in the last part.
    QELT::Hud::HudRestriction::Set(false);
    EmoteWheelController::SetInWorldSource([] { return false; });
    EmoteWheelController::BeginHold({600, 400});
    EXPECT_FALSE(EmoteWheelController::IsOpen());
}

// The wheel from SetUp was made for the desktop layout, so this test places a hold button of its
// own and switches the device to mobile.
TEST_F(EmoteWheelTest, TheHoldButtonOpensTheHalfRingOnTheButtonAndReleasePlaysTheSlotUnderTheFinger) {
    engine::Device::SetMobile(true);
    engine::Object* button = engine::ui::CreateUiObject(
        "EmoteButton", QELT::UI::UIManager::Instance()->GetLayerRoot(QELT::UI::UILayer::Hud));
    auto* rect = button->GetComponent<engine::ui::RectTransform>();
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetAnchoredPosition({1700, 200});
    rect->SetSizeDelta({100, 100});
    button->AddComponent<engine::ui::Image>();
    auto* hold = button->AddComponent<QELT::Guild::EmoteWheelHoldButton>();
    // One frame lets the layout settle before the centre is measured.
    ui.Frame();
    const engine::Vector2 centre = engine::ui::UiTestDriver::CenterOf(*button);

    ui.Press(centre, engine::ui::PointerType::Touch, 1);
    ASSERT_TRUE(EmoteWheelController::IsOpen());
    EXPECT_TRUE(wheel->HalfRingShown());
    EXPECT_EQ(hold->HoldingPointer(), 1);
    EXPECT_TRUE(wheel->_deadZoneMark->ActiveSelf());
    // The offset (80, 80) lies at 45 degrees, which is slot 4 in the half ring and plays 105; in
    // the full ring the same angle would be slot 3.
    ui.Release({centre.x + 80, centre.y + 80}, engine::ui::PointerType::Touch, 1);  // upper right
    EXPECT_EQ(Played(), (std::vector<std::int32_t>{105}));
    EXPECT_FALSE(EmoteWheelController::IsOpen());

    // A quick tap on the button opens and closes without playing.
    ui.Tap(centre);
    EXPECT_FALSE(EmoteWheelController::IsOpen());
    EXPECT_EQ(Played().size(), 1u);
}

TEST_F(EmoteWheelTest, AfterThreePlaysTheOpenWheelDimsUntilTheOldestIsSixSecondsOld) {
    // All three plays share one clock time, and each must be accepted, so the limit is reached
    // exactly when the wheel opens.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(EmoteClientState::SendPlay(102));
    EmoteWheelController::BeginHold({600, 400});
    ASSERT_TRUE(EmoteWheelController::IsOpen());
    EXPECT_TRUE(wheel->CooldownShown());
    EXPECT_FLOAT_EQ(wheel->_ringGroup->Alpha(), 0.45f);
    EXPECT_EQ(wheel->_hint->GetText(), QELT::UI::Loc::L("emote.wheel.cooldown"));
    // One step takes all three plays past six seconds. The wheel stays open and must brighten by
    // itself, without a new press.
    Frame(6.1);
    EXPECT_FALSE(wheel->CooldownShown());
    EXPECT_FLOAT_EQ(wheel->_ringGroup->Alpha(), 1.0f);
    EXPECT_EQ(wheel->_hint->GetText(), QELT::UI::Loc::L("emote.wheel.pick"));
}

TEST_F(EmoteWheelTest, APressNearTheEdgeKeepsTheRingOnScreenButPicksFromThePressPoint) {
    HoldKey(true);
    ui.MoveMouse({5, 5});
    Frame(0.25);
    ASSERT_TRUE(EmoteWheelController::IsOpen());
    const engine::ui::Rect ring = wheel->_ring->ScreenRect();
    // Half a unit of slack absorbs rounding in the ring's placement.
    EXPECT_GE(ring.XMin(), -0.5f);
    EXPECT_GE(ring.YMin(), -0.5f);
    // Measured from the press point (5, 5) the offset is (100, 0), which is slot 2. The ring's
    // centre has been shifted inwards, so measuring from there would give another offset.
    ui.MoveMouse({105, 5});
    EXPECT_EQ(wheel->Hover(), 2);
    HoldKey(false);
    Frame();
    EXPECT_EQ(Played(), (std::vector<std::int32_t>{103}));
}

// Checks the button that comes with the wheel itself: present but inactive on the desktop, then
// active, on screen and usable once a wheel is made for touch.
TEST_F(EmoteWheelTest, OnlyTheTouchLayoutCarriesTheHoldButtonAtTheRightEdgeAndHoldingItPlays) {
    engine::Object* desktopButton = wheel->GetObject().FindInDescendants("HoldButton");
    ASSERT_NE(desktopButton, nullptr);
    EXPECT_FALSE(desktopButton->ActiveInHierarchy());

    // The touch layout's wheel, as a new login makes it.
    engine::Destroy(&wheel->GetObject());
    // A frame passes so the old wheel is gone before EnsureExists is asked for a new one.
    ui.Frame();
    engine::Device::SetMobile(true);
    EmoteWheelController::EnsureExists();
    // The pointer from SetUp refers to the destroyed wheel and has to be replaced.
    wheel = EmoteWheelController::Instance();
    ASSERT_NE(wheel, nullptr);
    ui.Frame();
    engine::Object* button = wheel->GetObject().FindInDescendants("HoldButton");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->ActiveInHierarchy());
    ASSERT_NE(button->GetComponent<QELT::Guild::EmoteWheelHoldButton>(), nullptr);
    // The layer root's rectangle serves as the screen bounds for the placement checks.
    const engine::ui::Rect screen =
        engine::ui::RectTransform::Of(*QELT::UI::UIManager::Instance()->GetLayerRoot(QELT::UI::UILayer::Scoreboard))
            ->ScreenRect();
    const engine::ui::Rect placed = engine::ui::RectTransform::Of(*button)->ScreenRect();
    EXPECT_GE(placed.XMin(), screen.XMin());
    EXPECT_LE(placed.XMax(), screen.XMax());
    EXPECT_GE(placed.YMin(), screen.YMin());
    EXPECT_LE(placed.YMax(), screen.YMax());
    EXPECT_GT(placed.XMin(), screen.XMin() + screen.width * 0.75f);  // at the right, clear of the chat
    EXPECT_GE(placed.width, 48.0f);                                   // a thumb's size on the screen

    // The finger goes down on the button and slides down-left: the left slot plays.
    const engine::Vector2 centre = engine::ui::UiTestDriver::CenterOf(*button);
    ui.Press(centre, engine::ui::PointerType::Touch, 1);
    ASSERT_TRUE(EmoteWheelController::IsOpen());
    EXPECT_TRUE(wheel->HalfRingShown());
    EXPECT_EQ(wheel->Origin(), centre);
    // The half disc hangs from the top of the ring's square down to 56 units below the centre.
    const float side = wheel->_ring->Size().y;
    for (const engine::ui::Image* image : {wheel->_disc.Get(), wheel->_rim.Get()}) {
        EXPECT_EQ(image->GetType(), engine::ui::Image::Type::Filled);
        EXPECT_EQ(image->GetFillMethod(), engine::ui::Image::FillMethod::Vertical);
        EXPECT_EQ(image->FillOrigin(), 1);  // the top
        EXPECT_NEAR(image->FillAmount(), (side / 2 + 56.0f) / side, 1e-5f);
    }
    // The offset (-70, -70) lies below the horizontal on the left, which the half ring gives to
    // slot 1, so 102 plays.
    ui.Release({centre.x - 70, centre.y - 70}, engine::ui::PointerType::Touch, 1);
    EXPECT_EQ(Played(), (std::vector<std::int32_t>{102}));
    EXPECT_FALSE(EmoteWheelController::IsOpen());
}

}  // namespace
