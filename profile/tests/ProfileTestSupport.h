/*
 * Gives the profile window tests a shared fixture, sample packets and helpers for reading the
 * screen. SetUp empties the static stores, starts the texts, puts the recorder in the client's
 * way, spawns the own ship and builds the window last, so a test body starts with a live window
 * and an empty log. A test then feeds data in through the stores, often from the sample packets,
 * and checks what the window shows or what the recorder took. The stores are shared by the whole
 * process, so they are reset at both ends of a test.
 */
#pragma once
// The profile window as the gameplay scene makes it (its template on the
// Modal layer, the program's design tables), on the fake clock, with an own
// ship in the world, the real English texts and a network client whose sends
// a recorder takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetsDir.h"
#include "content/ProfileTemplates.h"
#include "content/ShipTemplate.h"
#include "content/TemplateList.h"
#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/ui/UiTestDriver.h"
#include "guild/EmoteDatabase.h"
#include "profile/ProfileMenuController.h"
#include "profile/RankEmblems.h"
#include "protocol/AbilityPackets.h"
#include "protocol/CosmeticPackets.h"
#include "protocol/ProfilePackets.h"
#include "protocol/SessionPackets.h"
#include "state/EmoteClientState.h"
#include "state/GuildClientState.h"
#include "state/LocalPlayerCache.h"
#include "state/BanderaDetailsClientState.h"
#include "state/BanderaPvpSkillClientState.h"
#include "state/PortPvpClientState.h"
#include "state/RankClientState.h"
#include "state/RankDetailsClientState.h"
#include "state/RemoteProfileClientState.h"
#include "state/SelfStatusClientState.h"
#include "state/tests/StateTestSupport.h"
#include "ui/ConfirmDialog.h"
#include "ui/ExclusiveWindows.h"
#include "ui/Loc.h"
#include "ui/ResultDialog.h"
#include "ui/UIManager.h"
#include "ui/UiHeaderView.h"
#include "ui/UiHeroCardView.h"
#include "ui/UiKeyValueRowView.h"
#include "ui/WindowFrameView.h"
#include "ui/WindowNavigator.h"
#include "world/NetworkEntityManager.h"

namespace profiletest {

namespace Packets = QELT::Network::Packets;
using QELT::Network::PacketType;
using QELT::UI::ProfileMenuController;
using Tab = ProfileMenuController::Tab;
using Kind = ProfileMenuController::DesignKind;

// The id the own ship is spawned with. OtherId has to differ from it, so that a profile shown for
// it belongs to another player.
constexpr std::int32_t OwnId = 7;
constexpr std::int32_t OtherId = 9;

// Puts back the static state that the window and its dialogs use. A new static store read by the
// window needs a line here too, or its data carries over into the next test. It is inline because
// more than one source file may include this header.
inline void ResetStatics() {
    QELT::State::RemoteProfileClientState::Reset();
    QELT::State::LocalPlayerCache::Reset();
    QELT::State::GuildClientState::Reset();
    QELT::State::RankClientState::Reset();
    QELT::State::RankDetailsClientState::Reset();
    QELT::State::BanderaDetailsClientState::Reset();
    QELT::State::BanderaPvpSkillClientState::Reset();
    QELT::State::PortPvpClientState::Reset();
    QELT::State::SelfStatusClientState::Reset();
    QELT::Network::EmoteClientState::Reset();
    QELT::UI::WindowNavigator::ResetForTests();
    QELT::UI::ExclusiveWindows::ResetForTests();
    QELT::UI::ConfirmDialog::ResetForTests();
    QELT::UI::ResultDialog::Clear();
    QELT::UI::Rank::RankIconSet::ResetForTests();
    QELT::UI::Bandera::BanderaIconSet::ResetForTests();
    QELT::Guild::EmoteDatabase::ResetForTests();
}

class ProfileWindowTest : public ::testing::Test {
protected:
    // Has to stay above the driver, which takes a reference to it when it is built.
    engine::TestEngine eng;
    engine::LogCapture log;
    engine::ui::UiTestDriver ui{eng};
    statetest::SendRecorder recorder;
    // These three point to components that belong to engine objects. They are valid from SetUp
    // until TearDown destroys all objects, and the fixture must not delete them.
    QELT::Network::NetworkClient* client = nullptr;
    QELT::World::NetworkEntityManager* entities = nullptr;
    ProfileMenuController* window = nullptr;

    void SetUp() override {
        ResetStatics();
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
        // Lists the packets whose contents the tests read back with Last. A test that just counts
        // a type, as with ChangeSpeedDesignRequest, works without an entry here.
        recorder.Capture<Packets::PlayerProfileRequest>();
        recorder.Capture<Packets::ChangeDesignRequest>();
        recorder.Capture<Packets::EmoteWheelSetRequest>();
        recorder.Capture<Packets::RankDetailsRequest>();
        recorder.Capture<Packets::BanderaDetailsRequest>();
        recorder.Capture<Packets::BanderaPvpActivateRequest>();
        QELT::Network::NetworkClient::SetLocalAuthority(&recorder);
        client = engine::Object::Create("Network")->AddComponent<QELT::Network::NetworkClient>();
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        // Comes before the ship template is loaded and the window is made, since both depend on
        // registered templates.
        QELT::Content::RegisterAllTemplates();
        entities = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        // The ship template and the container have to be set before SpawnLocalPlayer, which makes
        // the ship from them.
        entities->shipBasePrefab = engine::Resources::LoadTemplate(QELT::ShipTemplatePath);
        entities->entitiesContainer = engine::Object::Create("EntityRoot");
        // A failed ASSERT leaves SetUp at once. GoogleTest then skips the test body but still runs
        // TearDown, so TearDown has to cope with a half-built scene.
        ASSERT_TRUE(entities->SpawnLocalPlayer(OwnId, {0, 0, 0}));
        window = QELT::Content::MakeProfileWindow();
        ASSERT_NE(window, nullptr);
        ui.Frame();
        // Drops what the setup logged, so the log holds just the messages of the test itself.
        log.Clear();
    }
    void TearDown() override {
        // The recorder dies with the fixture, so the static pointer to it has to be cleared before
        // that, and before the objects go down.
        QELT::Network::NetworkClient::SetLocalAuthority(nullptr);
        engine::Engine::DestroyAllObjects();
        // Runs after the objects are destroyed, so no live window reacts to the stores being
        // emptied.
        ResetStatics();
        engine::Localisation::Instance().Clear();
        QELT::UI::Loc::ResetWarnings();
    }

    std::size_t Sent(PacketType type) const { return recorder.Count(type); }
    void Step(double seconds) { eng.Step(seconds); }

    // Builds a full answer for another player, returned by value so that a test can change fields
    // before applying it. The current design is 2 of the owned 1 and 2, which the tests on remote
    // tiles rely on.
    static Packets::PlayerProfileResponse Profile(std::int32_t id, bool online = true) {
        Packets::PlayerProfileResponse p;
        p.PlayerId = id;
        p.Name = "Kaper";
        p.Level = 12;
        p.LevelPoints = 12500;
        p.BattlePoints = 300;
        p.FactionId = 2;
        p.GuildTag = "ORKA";
        p.GuildId = 5;
        p.MaxHP = 1500;
        p.Damage = 100;
        p.Speed = 10.0f;
        p.AttackRange = 30.0f;
        p.ReloadTime = 2.0f;
        p.CritChance = 0.1f;
        p.CritMultiplier = 1.5f;
        p.RegisteredAtUnixMs = 1700000000000;  // 2023-11-14 22:13 UTC
        p.IsOnline = online;
        p.LastActiveUnixMs = 1700000000000;
        p.CurrentDesignId = 2;
        p.OwnedDesigns = {1, 2};
        p.RankTier = 3;
        p.Bandera = 2;
        return p;
    }
    // The own ship data as the server sends it.
    static void OwnData(const std::vector<std::int32_t>& emotes = {101, 102, 103},
                        const std::vector<std::int32_t>& wheel = {101, 102, 0, 0, 0}) {
        // Fields that are not set here keep the packet's defaults. A test that needs projectile or
        // teleport designs builds its own packet instead.
        Packets::PlayerShipDataResponse data;
        data.PlayerName = "Bosman";
        data.Level = 4;
        data.MaxHP = 1000;
        data.DefaultDamage = 80;
        data.DefaultSpeed = 12.0f;
        data.CritChance = 0.0f;
        data.CritMultiplier = 1.5f;
        data.DesignId = 1;
        data.OwnedDesigns = {1, 2};
        data.SpeedDesignId = 1;
        data.OwnedSpeedDesigns = {1};
        data.OwnedEmotes = emotes;
        // Five slots, where 0 is an empty one. The default wheel leaves slots 2 to 4 empty, and
        // the default owned list has 103 free to assign.
        data.EmoteWheel = wheel;
        QELT::State::LocalPlayerCache::Apply(data);
    }

    std::string ValueOf(const engine::Ref<QELT::UI::UiKeyValueRowView>& row) const {
        return row && row->_value ? row->_value->VisibleText() : std::string("<none>");
    }
    // The hero card's title as the player reads it.
    std::string Title() const { return window->_infoHero->_title->VisibleText(); }
    template <class... Args>
    static std::string L(std::string_view key, const Args&... args) {
        return QELT::UI::Loc::L(key, args...);
    }
    // Visible texts contain one that holds the fragment.
    bool Shows(std::string_view fragment) {
        // Searches the visible texts of the whole interface and not just those of the window. A
        // short fragment can therefore match somewhere else.
        for (const std::string& text : ui.VisibleTexts())
            if (text.find(fragment) != std::string::npos) return true;
        return false;
    }
};

}  // namespace profiletest
