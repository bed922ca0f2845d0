// Nameplates as the program makes them: the manager under the World layer with
// the program's widget template, ships from the program's ship template whose
// plates the entity manager sets up, on the fake clock under a main camera.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "content/CombatHudTemplates.h"
#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "engine/ui/Screen.h"
#include "hud/EntityNameplate.h"
#include "hud/EntityNameplateView.h"
#include "hud/NameplateManager.h"
#include "hud/UiHpBarFx.h"
#include "input/CameraController.h"
#include "input/settings/SettingsData.h"
#include "protocol/SessionPackets.h"
#include "protocol/WorldPackets.h"
#include "state/FactionCatalog.h"
#include "state/GuildClientState.h"
#include "ui/UIManager.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/Projectile.h"
#include "world/ShipController.h"

namespace {

using QELT::Hud::EntityNameplate;
using QELT::Hud::EntityNameplateView;
using QELT::Hud::NameplateManager;
using QELT::State::FactionCatalog;
namespace Packets = QELT::Network::Packets;

// Each test gets a freshly built world: SetUp makes the scene, the UI manager, the nameplate
// manager, a tagged main camera and the entity manager, and TearDown clears the static state that
// outlives them. Tests put ships in with Enter and move time on with eng.Step, so nothing
// per-frame, such as placing a widget, happens until a test steps.
class NameplateTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    // These pointers do not own anything: SetUp fills them with components of scene objects, and
    // DestroyAllObjects in TearDown ends those objects.
    QELT::World::NetworkEntityManager* entities = nullptr;
    engine::Camera* camera = nullptr;

    void SetUp() override {
        engine::ui::Screen::SetSize(1280, 720);
        engine::SceneManager::RegisterScene("NameplateTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("NameplateTest");
        eng.Step(0.0);
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        QELT::Content::MakeNameplateManager();
        engine::Object* cam = engine::Object::Create("Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        // The camera stands 50 units from the origin and looks down at it, so a ship at the
        // default position is in the middle of the view. Its forward direction is (0, -0.8, 0.6),
        // which the positions in the visibility test rely on.
        cam->SetPosition({0.0f, 40.0f, -30.0f});
        cam->LookAt({0.0f, 0.0f, 0.0f});
        entities = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        entities->shipBasePrefab = QELT::Content::ShipTemplate();
        // The local player is of faction 1 while Enter defaults to faction 2, so a ship entered
        // without further arguments is an enemy.
        SetOwnFaction(1);
        eng.Step();
    }
    // Settings, guild state, projectiles, shots and resources are static and would leak into the
    // next test. The zoom test, for example, changes the camera level, and the relation test
    // changes the own faction.
    void TearDown() override {
        QELT::Settings::SettingsData::ResetForTests();
        QELT::State::GuildClientState::Reset();
        engine::Engine::DestroyAllObjects();
        QELT::World::Projectile::ResetForTests();
        QELT::World::ShipController::ResetShotsForTests();
        engine::Resources::ResetForTests();
    }
    // Goes through the same ship data packet path as a server answer, so a call in the middle of a
    // test also reaches plates that already exist. An empty tag means no guild (id 0); any other
    // tag goes with the arbitrary id 5.
    static void SetOwnFaction(std::uint8_t faction, const std::string& tag = "") {
        Packets::PlayerShipDataResponse own;
        own.FactionId = faction;
        own.GuildId = tag.empty() ? 0 : 5;
        own.GuildTag = tag;
        QELT::State::GuildClientState::ApplyShipData(own);
    }
    // Spawns a ship through the entity manager, which sets up the plate, and returns that plate.
    // Destination equals Position, so the ship has nowhere to sail and stays where the test puts
    // it. Health is 600 of 1000. The default ibSide of 255 stands for a ship on no battle side, as
    // the relation table shows with 0 against 255.
    EntityNameplate* Enter(std::int32_t id, const std::string& name, std::uint8_t faction = 2,
                           std::uint8_t ibSide = 255, bool attackable = true, std::int32_t design = 1,
                           engine::Vector2 at = {0.0f, 0.0f}) {
        Packets::EntityEnterAOI entry;
        entry.EntityId = id;
        entry.Position = at;
        entry.Destination = at;
        entry.MaxHp = 1000;
        entry.CurrentHp = 600;
        entry.DisplayName = name;
        entry.FactionId = faction;
        entry.IbSide = ibSide;
        entry.Attackable = attackable;
        entry.DesignId = design;
        entities->SpawnRemotePlayer(entry);
        return entities->GetEntity(id)->GetComponent<EntityNameplate>();
    }
};

TEST_F(NameplateTest, AShipInViewGetsAWidgetUnderItThatHidesBehindTheCameraAndWhileSuppressed) {
    // The scene's manager wakes with its template.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "[NameplateManager]")) << log.AllText();
    EntityNameplate* plate = Enter(7, "Corsair");
    ASSERT_NE(plate, nullptr);
    // The widget and its text are there before any step: the plate takes them while it is set up.
    // Only the placement waits for the next frame.
    EntityNameplateView* view = plate->View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->_nameText->GetText(), "Corsair");
    eng.Step();
    EXPECT_TRUE(view->GetObject().ActiveSelf());
    // Placed at the screen point under the ship.
    const engine::Vector3 below = camera->WorldToScreenPoint(plate->GetObject().Position() -
                                                             camera->GetObject().Up() * EntityNameplate::BelowRadius);
    EXPECT_NEAR(view->Rect()->GetObject().Position().x, below.x, 0.01f);
    EXPECT_NEAR(view->Rect()->GetObject().Position().y, below.y, 0.01f);
    // Out of the fog no fade group is added.
    EXPECT_EQ(view->FogGroup(), nullptr);

    // The rows run in order on one plate, so each starts from the state the row before left. The
    // second row is behind the camera: (0, 60, -70) is (0, 20, -40) from it, and along the forward
    // direction that gives -16 - 24 = -40. The third row is in full view and hidden by suppression
    // alone; the last shows that both kinds of hiding can be undone.
    const struct {
        const char* what;
        engine::Vector3 at;
        bool suppressed;
        bool shown;
    } cases[] = {
        {"in front", {0.0f, 0.0f, 0.0f}, false, true},
        {"behind the camera", {0.0f, 60.0f, -70.0f}, false, false},
        {"hidden by its teleport", {0.0f, 0.0f, 0.0f}, true, false},
        {"restored", {0.0f, 0.0f, 5.0f}, false, true},
    };
    for (const auto& c : cases) {
        plate->GetObject().SetPosition(c.at);
        plate->SetSuppressed(c.suppressed);
        eng.Step();
        EXPECT_EQ(view->GetObject().ActiveSelf(), c.shown) << c.what;
    }

    // Back to the ship pool: the widget goes back to the manager's pool and is used again.
    plate->ReleaseForPool();
    EXPECT_EQ(plate->View(), nullptr);
    EXPECT_FALSE(view->GetObject().ActiveSelf());
    // The count of exactly one shows that the released widget is the pool's sole entry. It was
    // hidden and not destroyed, which is why the old view pointer can still be read here and
    // compared below.
    EXPECT_EQ(NameplateManager::Current()->IdleCount(), 1u);
    EntityNameplate* next = Enter(8, "Next");
    EXPECT_EQ(next->View(), view);
    EXPECT_EQ(NameplateManager::Current()->IdleCount(), 0u);
}

TEST_F(NameplateTest, WidthFollowsTheNameAndTheIcons) {
    EntityNameplateView* view = Enter(7, "x")->View();
    ASSERT_NE(view, nullptr);
    // Only the size of these sprites matters, as the icon width comes from its aspect: 40 by 20
    // gives 2, 60 by 20 gives 3.
    const auto sprite = [](float w, float h) { return engine::ui::MakeSprite("Icon", {w, h}); };
    // The slot heights come from the template, so the expected widths below follow it when it
    // changes. An icon keeps its slot's height and gets height times aspect as width.
    const float rankSlot = view->_rankIcon->Rect()->SizeDelta().y;
    const float flagSlot = view->_banderaIcon->Rect()->SizeDelta().y;
    const struct {
        const char* what;
        std::string name;
        bool battle;
        bool rank;
        bool bandera;
    } cases[] = {
        {"short name alone", "Al", false, false, false},
        {"very long name", std::string(80, 'W'), false, false, false},
        {"medium name", "Captain Morgan", false, false, false},
        {"rank only", "Captain Morgan", false, true, false},
        {"bandera only", "Captain Morgan", false, false, true},
        {"all three icons", "Captain Morgan", true, true, true},
    };
    // One widget is configured again for each row, so a row also checks that icons of the row
    // before are gone, as with the rank icon once only the bandera is given.
    for (const auto& c : cases) {
        view->Configure(c.name, {1, 1, 1, 1}, c.battle, c.rank ? sprite(40, 20) : nullptr,
                        c.bandera ? sprite(60, 20) : nullptr);
        // Measured from the configured text, so the expectation does not depend on the font's
        // metrics.
        const float preferred = view->_nameText->PreferredWidth();
        const float battle = c.battle ? view->_battleIcon->Rect()->SizeDelta().x : 0.0f;
        const float rank = c.rank ? 2.0f * rankSlot : 0.0f;  // aspect 2, no width limit
        // Unlike the rank icon, this one has a width limit: in a slot 20 high it would be 60 wide,
        // or IconMaxWidth if that is smaller.
        const float flag = c.bandera ? std::min(EntityNameplateView::IconMaxWidth, 3.0f * flagSlot) : 0.0f;
        // Battle and rank icons share the left side. The gap to the text counts once if either is
        // there, and the gap between icons only if both are, so a name without icons reserves
        // nothing.
        float left = battle + rank;
        if (c.battle || c.rank) left += EntityNameplateView::TextGap;
        if (c.battle && c.rank) left += EntityNameplateView::IconGap;
        const float right = c.bandera ? flag + EntityNameplateView::TextGap : 0.0f;
        const float side = std::max(left, right);
        // The wider side is counted twice, because the other side reserves the same room even when
        // it is empty. The limits apply to the sum, so a long name is cut down to what the plate
        // leaves it.
        const float width = std::clamp(2 * side + preferred + EntityNameplateView::PadX, EntityNameplateView::MinWidth,
                                       EntityNameplateView::MaxWidth);
        EXPECT_FLOAT_EQ(view->Rect()->SizeDelta().x, width) << c.what;
        EXPECT_EQ(view->RankIconVisible(), c.rank) << c.what;
        EXPECT_EQ(view->BanderaIconVisible(), c.bandera) << c.what;
        EXPECT_EQ(view->BattleIconVisible(), c.battle) << c.what;
        // Both sides reserve the same room: the name stays centred.
        const auto* name = view->_nameText->Rect();
        EXPECT_FLOAT_EQ(name->OffsetMin().x, side + EntityNameplateView::NameInsetX) << c.what;
        EXPECT_FLOAT_EQ(name->OffsetMax().x, -(side + EntityNameplateView::NameInsetX)) << c.what;
        if (c.bandera) {
            EXPECT_FLOAT_EQ(view->_banderaIcon->Rect()->SizeDelta().x, flag) << c.what;
            // Half of the name as it is visible: its preferred width, or the room between the
            // insets if that is less. The icon therefore follows the end of the text and does not
            // stick to the plate's edge; its position is that of its middle, counted from the
            // plate's centre.
            const float half = std::min(preferred, width - 2 * (side + EntityNameplateView::NameInsetX)) / 2;
            EXPECT_FLOAT_EQ(view->_banderaIcon->Rect()->AnchoredPosition().x,
                            half + EntityNameplateView::TextGap + flag / 2)
                << c.what;
        }
    }
    // The loop compares with a formula that clamps too, so it would also pass if no name reached a
    // limit. These two calls show that a short name really ends at the minimum and a long one at
    // the maximum.
    view->Configure("Al", {1, 1, 1, 1}, false, nullptr, nullptr);
    EXPECT_FLOAT_EQ(view->Rect()->SizeDelta().x, EntityNameplateView::MinWidth);
    view->Configure(std::string(80, 'W'), {1, 1, 1, 1}, false, nullptr, nullptr);
    EXPECT_FLOAT_EQ(view->Rect()->SizeDelta().x, EntityNameplateView::MaxWidth);
}

TEST_F(NameplateTest, FogAlphaIsQuantisedTo64thsAndWrittenOnChange) {
    EntityNameplateView* view = Enter(7, "Corsair")->View();
    ASSERT_NE(view, nullptr);
    view->SetFogAlpha(1.0f);
    EXPECT_EQ(view->FogGroup(), nullptr);  // clear: no group needed
    // Steps are 1/64: 0.3 * 64 = 19.2 rounds to 19. The two middle rows are exact ties, where 32.5
    // goes down to 32 and 33.5 up to 34. Values outside 0 to 1 are clamped. The last row ends at
    // full alpha but still has its group: once added, it stays, whereas a first value of 1 adds
    // none.
    const struct {
        float alpha;
        float shown;
    } cases[] = {
        {0.5f, 0.5f},
        {0.3f, 19.0f / 64.0f},
        {32.5f / 64.0f, 32.0f / 64.0f},  // half to even
        {33.5f / 64.0f, 34.0f / 64.0f},
        {-0.4f, 0.0f},
        {1.7f, 1.0f},
    };
    for (const auto& c : cases) {
        view->SetFogAlpha(c.alpha);
        ASSERT_NE(view->FogGroup(), nullptr);
        EXPECT_FLOAT_EQ(view->FogGroup()->Alpha(), c.shown) << c.alpha;
    }
}

TEST_F(NameplateTest, TheManagerScalesWithTheZoomNeverBelowTheTemplate) {
    auto* controller = camera->GetObject().AddComponent<QELT::Input::CameraController>();
    NameplateManager* manager = NameplateManager::Current();
    ASSERT_NE(manager, nullptr);
    using QELT::Input::CameraController;
    eng.Step();
    for (int level : {1, 4, 8, 12, 16, 20}) {
        // The player's zoom level, which the camera follows.
        QELT::Settings::SettingsData::SetCameraZoomLevel(level);
        // The first step lets the camera take the new level, which the assertion confirms, so that
        // a wrong scale below cannot be blamed on the camera. The second lets the manager see the
        // new multiplier whichever of the two runs first in a frame.
        eng.Step();
        ASSERT_FLOAT_EQ(controller->ZoomMultiplier(), CameraController::ZoomMultiplierAtLevel(level));
        eng.Step();
        // Level 8 is the reference, with scale 1. A multiplier half of that level's gives 2; one
        // twice as large would give 0.5 and is raised to 1.
        const float expected =
            std::max(1.0f, CameraController::ZoomMultiplierAtLevel(8) / CameraController::ZoomMultiplierAtLevel(level));
        EXPECT_NEAR(manager->AppliedScale(), expected, 1e-5f) << level;
        EXPECT_NEAR(manager->GetObject().LocalScale().x, expected, 1e-5f) << level;
        EXPECT_FLOAT_EQ(manager->GetObject().LocalScale().z, 1.0f) << level;
    }
}

TEST_F(NameplateTest, RelationColoursAndIconsOutsideABattle) {
    // The own faction is 1. Ids are distinct, so all these ships stay in the scene together, and
    // the checks after the loop look some of them up again. The last row shows the order of the
    // rules: a battle side seen from outside wins over the shared faction, so the ship is coloured
    // as an enemy, is no ally and carries the battle icon.
    const struct {
        const char* what;
        std::int32_t id;
        std::uint8_t faction;
        std::uint8_t side;
        bool attackable;
        std::int32_t design;
        engine::Color colour;
        bool ally;
        bool battleIcon;
    } cases[] = {
        {"attackable patrol", -3, 0, 255, true, 1, FactionCatalog::NickBot, false, false},
        {"patrol that cannot be attacked", -4, 0, 255, false, 1, FactionCatalog::NickUntouchable, false, false},
        {"same faction", 10, 1, 255, true, 1, FactionCatalog::NickAlly, true, false},
        {"other faction", 11, 2, 255, true, 1, FactionCatalog::NickEnemy, false, false},
        {"structure that cannot be attacked", -20, 0, 255, false, 100001, FactionCatalog::NickUntouchable, false,
         false},
        {"same faction fighting an island battle elsewhere", 12, 1, 0, true, 1, FactionCatalog::NickEnemy, false, true},
    };
    for (const auto& c : cases) {
        EntityNameplate* plate = Enter(c.id, c.what, c.faction, c.side, c.attackable, c.design);
        EXPECT_EQ(plate->RelationColor(), c.colour) << c.what;
        EXPECT_EQ(plate->View()->_nameText->GetColor(), c.colour) << c.what;
        EXPECT_EQ(plate->IsAllyOfLocal(), c.ally) << c.what;
        EXPECT_EQ(plate->IsBattleParticipantSeenFromOutside(), c.battleIcon) << c.what;
        EXPECT_EQ(plate->View()->BattleIconVisible(), c.battleIcon) << c.what;
    }
    // A structure that cannot be attacked shows no bar.
    EXPECT_FALSE(entities->GetEntity(-20)->GetComponent<EntityNameplate>()->View()->_hpBar->GetObject().ActiveSelf());

    // The own faction changes: every player plate is drawn again in its new relation.
    EntityNameplate* other = entities->GetEntity(11)->GetComponent<EntityNameplate>();
    // No step follows: the plates are redrawn within this call. Ship 11 of faction 2 turns from
    // enemy to ally, and ship 10 of faction 1 the other way.
    SetOwnFaction(2);
    EXPECT_EQ(other->View()->_nameText->GetColor(), FactionCatalog::NickAlly);
    EXPECT_EQ(entities->GetEntity(10)->GetComponent<EntityNameplate>()->View()->_nameText->GetColor(),
              FactionCatalog::NickEnemy);
}

TEST_F(NameplateTest, NamesAndTagsShowLiterallyAndAPatrolNeverShowsRanks) {
    EntityNameplate* plate = Enter(7, "<color=#ff0000>Red</color>");
    // The faction stays the same and only the tag is new. It is put in brackets before the name,
    // with a space between.
    plate->UpdateFactionGuild(2, "<b>");
    // The widget's name text parses no markup: what others wrote shows as typed.
    EXPECT_FALSE(plate->View()->_nameText->RichTextEnabled());
    EXPECT_EQ(plate->View()->_nameText->GetText(), "[<b>] <color=#ff0000>Red</color>");

    EntityNameplate* patrol = Enter(-3, "Patrol", 0);
    // Counting redraws shows that the call is dropped entirely for a patrol, not just hidden: the
    // stored ranks stay 0 and nothing is drawn.
    const int redraws = patrol->Redraws();
    patrol->SetRank(5, 3);
    EXPECT_EQ(patrol->RankTier(), 0);
    EXPECT_EQ(patrol->Bandera(), 0);
    EXPECT_EQ(patrol->Redraws(), redraws);
    EXPECT_FALSE(patrol->View()->RankIconVisible());
    // Unchanged ranks do not redraw.
    plate->SetRank(0, 0);
    // Read after a first call with the same values, so that only the repeated call is measured.
    const int before = plate->Redraws();
    plate->SetRank(0, 0);
    EXPECT_EQ(plate->Redraws(), before);
}

TEST_F(NameplateTest, APlateSetUpWithoutAManagerKeepsItsValuesForTheWidgetItGetsLater) {
    engine::Destroy(NameplateManager::Current()->GetObject());
    // The manager stops being current only once a step has carried out the destruction.
    eng.Step();
    ASSERT_EQ(NameplateManager::Current(), nullptr);
    EntityNameplate* plate = Enter(11, "Late");
    // Replaces the 600 from Enter while there is no widget to draw it, so the fill checked at the
    // end can only come from the value the plate kept.
    plate->UpdateHP(250, 1000);
    // Two frames give the plate more than one chance to report the missing manager, which makes
    // the count of one below meaningful.
    eng.Step();
    eng.Step();
    EXPECT_EQ(plate->View(), nullptr);
    // The missing manager is told once in the scene.
    int told = 0;
    // Matching at position 0 counts only entries that begin with this text; each match adds one.
    for (const engine::LogEntry& e : log.Entries()) told += e.text.find("[NameplateManager] No NameplateManager") == 0;
    EXPECT_EQ(told, 1);

    QELT::Content::MakeNameplateManager();
    eng.Step();
    eng.Step();
    ASSERT_NE(plate->View(), nullptr);
    EXPECT_EQ(plate->View()->_nameText->GetText(), "Late");
    EXPECT_EQ(plate->View()->_nameText->GetColor(), FactionCatalog::NickEnemy);
    // 250 of 1000 is 0.25, against 0.6 from the spawn. The bar stores a quantised fill, so the
    // expected value goes through the same function.
    EXPECT_FLOAT_EQ(plate->View()->_hpBar->Fill(), QELT::UI::UiHpBarFx::Quantise(0.25f));
}

// Runs an action once from its Update, before every nameplate's LateUpdate.
struct ActsInUpdate : engine::Component {
    static constexpr int ExecutionOrder = -1000;
    // Empty while there is nothing to do; a test assigns it to have the action run in the next
    // step.
    std::function<void()> act;
    void Update() override {
        if (!act) return;
        // The action is moved out and the field cleared before the call. A moved-from
        // std::function may still hold something, so the explicit null is what guarantees a single
        // run, and clearing first lets the action assign a follow-up without losing it.
        auto once = std::move(act);
        act = nullptr;
        once();
    }
};

// A plate without a widget that wants none (given back to the pool) or has no
// manager to ask sleeps out of the late pass. Setup wakes it; so does a
// manager that sets itself current, also during a frame: the plate takes its
// widget and follows the ship in that frame's late pass, as an awake one does.
TEST_F(NameplateTest, PlatesWithoutAWidgetSleepUntilSetUpOrAManagerComes) {
    EntityNameplate* plate = Enter(21, "Sleepy", 2, 255, true, 1, {4.0f, 2.0f});
    // Asks the plate for its view on each call, since the widget changes during the test. A
    // missing or hidden widget counts as not placed, so it can be called before the view is known
    // to exist.
    auto placedUnderTheShip = [&] {
        const EntityNameplateView* view = plate->View();
        if (!view || !view->GetObject().ActiveSelf()) return false;
        const engine::Vector3 below = camera->WorldToScreenPoint(
            plate->GetObject().Position() - camera->GetObject().Up() * EntityNameplate::BelowRadius);
        const engine::Vector3 at = view->Rect()->GetObject().Position();
        return std::fabs(at.x - below.x) < 0.01f && std::fabs(at.y - below.y) < 0.01f;
    };
    eng.Step();
    EXPECT_FALSE(plate->UpdatesAsleep());  // it follows its ship
    EXPECT_TRUE(placedUnderTheShip());

    plate->ReleaseForPool();
    eng.Step();
    EXPECT_TRUE(plate->UpdatesAsleep());
    EXPECT_EQ(plate->View(), nullptr);
    // Wakes the plate at once, before any step.
    plate->Setup("Sleepy", 600, 1000, false, false, 2, "", true, true, 255, 1, 0, 0);
    EXPECT_FALSE(plate->UpdatesAsleep());
    // Moved after waking, so a placement left over from the earlier position would not pass the
    // check.
    plate->GetObject().SetPosition({-6.0f, 0.0f, 3.0f});
    eng.Step();
    EXPECT_TRUE(placedUnderTheShip());

    // The manager goes with every widget: the plate waits for the next one.
    engine::Destroy(NameplateManager::Current()->GetObject());
    eng.Step();
    eng.Step();
    EXPECT_EQ(plate->View(), nullptr);
    EXPECT_TRUE(plate->UpdatesAsleep());
    auto* maker = engine::Object::Create("Maker")->AddComponent<ActsInUpdate>();
    maker->act = [] { QELT::Content::MakeNameplateManager(); };
    // A new position again, so the check below needs a placement made in the coming frame.
    plate->GetObject().SetPosition({1.0f, 0.0f, -2.0f});
    // A single step has to cover it all: the maker creates the manager in Update, the manager
    // wakes the plate, and the late pass of the same frame gives it a widget and places it.
    eng.Step();
    ASSERT_NE(NameplateManager::Current(), nullptr);
    EXPECT_FALSE(plate->UpdatesAsleep());
    EXPECT_TRUE(placedUnderTheShip());
    ASSERT_NE(plate->View(), nullptr);
    // The name was given in Setup, before the old manager went, so the plate itself has kept it.
    EXPECT_EQ(plate->View()->_nameText->GetText(), "Sleepy");
}

}  // namespace
