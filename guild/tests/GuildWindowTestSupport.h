/*
 * Drives the guild window from both ends: static helpers hand server records to the client state,
 * while clicks, keys and frames go through the UI driver. Requests the window sends land in the
 * recorder, so a test can count them by type or read the last one back. Client state, dialogs,
 * navigation history and the window template are static and outlive a test, so they are reset
 * before and after it. Tests mostly call Own before Open, because faction, guild and role decide
 * which tabs show and which one opens first.
 */
#pragma once
// The guild window as the program makes it (the registered template, handed
// over as the menu bar does, on the Modal layer) on the fake clock, with the
// real English texts and a network client whose sends a recorder takes.
#include <gtest/gtest.h>

#include <any>
#include <stdexcept>
#include <string>
#include <vector>

#include "AssetsDir.h"
#include "content/GuildTemplates.h"
#include "content/TemplateList.h"
#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/ui/UiTestDriver.h"
#include "guild/GuildMenuController.h"
#include "net/NetworkClient.h"
#include "protocol/GuildPackets.h"
#include "protocol/SessionPackets.h"
#include "state/GuildClientState.h"
#include "state/GuildFactionVoteClientState.h"
#include "state/IslandBattleMetaClientState.h"
#include "state/IslandTreasuryClientState.h"
#include "state/tests/StateTestSupport.h"
#include "ui/ConfirmDialog.h"
#include "ui/ExclusiveWindows.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/ResultDialog.h"
#include "ui/UIManager.h"
#include "ui/UiHeaderView.h"
#include "ui/UiHeroCardView.h"
#include "ui/UiKeyValueRowView.h"
#include "guild/GuildJoinTabs.h"
#include "ui/WindowNavigator.h"

namespace guildtest {

namespace Packets = QELT::Network::Packets;
using Packets::GuildRole;
using QELT::Guild::GuildMenuController;
using QELT::Network::PacketType;
using QELT::State::GuildClientState;
using Tab = GuildMenuController::Tab;

// Runs from both SetUp and TearDown, so neither an earlier test's guild nor its open dialogs can
// decide what the next one sees. It also takes the window template away, so SetUp has to set that
// again afterwards.
inline void ResetStatics() {
    GuildClientState::Reset();
    QELT::State::GuildFactionVoteClientState::Reset();
    QELT::State::IslandTreasuryClientState::Reset();
    QELT::Network::IslandBattleMetaClientState::Reset();
    QELT::UI::WindowNavigator::ResetForTests();
    QELT::UI::ExclusiveWindows::ResetForTests();
    QELT::UI::ConfirmDialog::ResetForTests();
    QELT::UI::ResultDialog::Clear();
    GuildMenuController::SetTemplate(nullptr);
}

class GuildWindowTest : public ::testing::Test {
protected:
    // Not zero, because Own treats 0 as having no guild. Tests use GuildId + 1 when they need
    // another guild.
    static constexpr std::int32_t GuildId = 40;

    engine::TestEngine eng;
    engine::LogCapture log;
    // Takes eng when it is built, so eng must stay declared above it: members are constructed in
    // this order.
    engine::ui::UiTestDriver ui{eng};
    statetest::SendRecorder recorder;

    void SetUp() override {
        ResetStatics();
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
        // Capture keeps the record itself for LastSent and Last. Types not listed here, such as
        // GuildInviteListRequest, can still be counted with Sent.
        recorder.Capture<Packets::GuildInviteByKeyRequest>();
        recorder.Capture<Packets::GuildCreateRequest>();
        recorder.Capture<Packets::GuildApplyByTagRequest>();
        recorder.Capture<Packets::GuildRoleChangeRequest>();
        recorder.Capture<Packets::GuildKickRequest>();
        recorder.Capture<Packets::GuildMemberListRequest>();
        // Set before the client object exists and before the first frame, so the recorder is in
        // place for whatever they send.
        QELT::Network::NetworkClient::SetLocalAuthority(&recorder);
        engine::Object::Create("Network")->AddComponent<QELT::Network::NetworkClient>();
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        QELT::Content::RegisterAllTemplates();
        // Comes after RegisterAllTemplates, since the path names a registered template.
        GuildMenuController::SetTemplate(engine::Resources::LoadTemplate(QELT::Content::GuildWindowPath));
        ui.Frame();
        // Drops what start-up logged, so a test that searches the log finds only its own lines.
        log.Clear();
    }
    void TearDown() override {
        // The client lets go of the recorder first, as the recorder is a member of this fixture
        // and dies with it. Objects go before the statics are reset, so no open window is left to
        // react to the emptied state.
        QELT::Network::NetworkClient::SetLocalAuthority(nullptr);
        engine::Engine::DestroyAllObjects();
        ResetStatics();
        engine::Localisation::Instance().Clear();
        QELT::UI::Loc::ResetWarnings();
    }

    // The own faction, guild and role as the own ship data brings them.
    static void Own(std::uint8_t faction, std::int32_t guildId = 0, GuildRole role = GuildRole::None,
                    std::string tag = "ORK") {
        Packets::PlayerShipDataResponse data;
        data.FactionId = faction;
        data.GuildId = guildId;
        // Guild id 0 sends an empty tag whatever the caller passed: Own(1) has no tag, Own(1,
        // GuildId) has ORK.
        data.GuildTag = guildId ? std::move(tag) : std::string();
        data.GuildRole = static_cast<std::uint8_t>(role);
        GuildClientState::ApplyShipData(data);
    }
    static Packets::GuildMemberEntry Member(std::int32_t id, std::string name, GuildRole role, bool online = true,
                                            std::int32_t lp = 0) {
        return {id, std::move(name), role, online, lp};
    }
    static void Members(std::vector<Packets::GuildMemberEntry> members, std::int32_t guildId = GuildId) {
        Packets::GuildMemberListResponse list;
        list.GuildId = guildId;
        list.Tag = "ORK";
        list.FactionId = 1;
        list.Members = std::move(members);
        GuildClientState::HandleMemberList(list);
    }
    // Tenure and rejoin are durations in milliseconds, while joinAvailableAt is a point in Unix
    // time, 0 meaning no cooldown.
    static void CreateInfo(std::int64_t tenureMs, std::int64_t rejoinMs, std::int64_t joinAvailableAt = 0) {
        Packets::GuildCreateInfoResponse info;
        info.MinLevel = 10;
        info.GoldCost = 500;
        info.JoinAvailableAtUnixMs = joinAvailableAt;
        info.RejoinCooldownMs = rejoinMs;
        info.IbOwnGuildTenureMs = tenureMs;
        GuildClientState::HandleCreateInfo(info);
    }

    // Null when no window was made, as after Show without a template.
    GuildMenuController* Window() const { return GuildMenuController::Instance(); }
    GuildMenuController* Open() {
        GuildMenuController::Show();
        ui.Frame();
        return Window();
    }
    // The tabs whose buttons show, in Tab order.
    std::vector<Tab> ShownTabs() const {
        // Needs an open window, since Window() is used without a check.
        std::vector<Tab> shown;
        for (int i = 0; i < GuildMenuController::TabCount; ++i) {
            const QELT::UI::RectButtonView* button = Window()->_tabs[static_cast<std::size_t>(i)].Get();
            if (button && button->GetObject().ActiveSelf()) shown.push_back(static_cast<Tab>(i));
        }
        return shown;
    }
    void ClickTab(Tab tab) {
        ui.Click(Window()->_tabs[static_cast<std::size_t>(tab)]->GetObject());
    }
    std::size_t Sent(PacketType type) const { return recorder.Count(type); }
    // The last record sent with that type (captured types only).
    template <class T>
    const T& LastSent(PacketType type) const {
        // Searches from the back so the newest record wins. T has to be exactly the stored type,
        // or any_cast throws, and the reference points into the recorder's own list.
        for (auto it = recorder.sent.rbegin(); it != recorder.sent.rend(); ++it)
            if (it->type == type) return std::any_cast<const T&>(it->record);
        // GoogleTest's ASSERT macros need a function returning void, so a missing record ends the
        // test by throwing.
        throw std::runtime_error("nothing sent with that type");
    }
    // Closes whatever dialog shows and forgets the waiting results.
    void DismissDialogs() {
        QELT::UI::ResultDialog::Clear();
        QELT::UI::ConfirmDialog::Close();
        ui.Frame();
    }
    // Moves the fake clock, so time-outs of many seconds cost no real waiting.
    void Step(double seconds) { eng.Step(seconds); }
    static std::string L(std::string_view key) { return QELT::UI::Loc::L(key); }
    // The result messages on screen and waiting, oldest first.
    static std::vector<std::string> Results() {
        std::vector<std::string> all;
        if (const auto& current = QELT::UI::ResultDialog::Current()) all.push_back(*current);
        for (const std::string& queued : QELT::UI::ResultDialog::Queue()) all.push_back(queued);
        return all;
    }
    static std::string DialogText() {
        const QELT::UI::ConfirmDialog* dialog = QELT::UI::ConfirmDialog::Live();
        // The marker keeps a missing dialog apart from one whose text is empty.
        return dialog && dialog->messageText ? dialog->messageText->GetText() : std::string("<none>");
    }
    // Looks at one text at a time, so a fragment spread over two labels is not found.
    bool Shows(std::string_view fragment) {
        for (const std::string& text : ui.VisibleTexts())
            if (text.find(fragment) != std::string::npos) return true;
        return false;
    }
};

}  // namespace guildtest
