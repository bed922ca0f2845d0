#pragma once
// The two tabs of a player who has a faction but no guild: Join (apply to a
// guild by its tag, answer received invitations, withdraw own applications)
// and Create (found a guild and see what it costs). Both render on their own
// while enabled and when their store events fire; the guild window drives them
// through Fetch and RefreshSections when they are selected.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/Text.h"
#include "protocol/GuildPackets.h"

namespace QELT::UI {
class UiEmptyStateView;
class UiHeaderView;
class UiInputRowView;
}  // namespace QELT::UI

namespace QELT::Guild {

// A guild tag as typed: trimmed of blanks around it, and exactly three code
// points long; none otherwise.
std::optional<std::string> TypedTag(std::string_view text);

class GuildJoinTabView : public engine::Component {
public:
    static constexpr float ExpiryTickSec = 30.0f;

    std::string_view TypeName() const override { return "GuildJoinTabView"; }

    engine::Ref<UI::UiHeaderView> _pageHeader;
    engine::Ref<UI::UiHeaderView> _header;
    engine::Ref<UI::UiInputRowView> _applyRow;
    engine::Ref<UI::UiHeaderView> _invitesHeader;
    engine::Ref<engine::Object> _inviteListRoot;
    engine::Ref<UI::UiEmptyStateView> _invitesEmpty;
    std::shared_ptr<const engine::Template> _inviteRowTemplate;
    engine::Ref<UI::UiHeaderView> _myApplicationsHeader;
    engine::Ref<engine::Object> _myApplicationsRoot;
    engine::Ref<UI::UiEmptyStateView> _myApplicationsEmpty;
    std::shared_ptr<const engine::Template> _myApplicationRowTemplate;

    void Fetch();
    void RefreshSections();
    void RenderInvites();
    void RenderMyApplications();
    void RenderAll() {
        RenderInvites();
        RenderMyApplications();
    }
    void OnApplyClicked();
    void OnActionResult(const Network::Packets::GuildActionResult& result);
    static std::optional<std::string> CountMeta(int count);

    int AppCount() const { return _appCount; }
    int InviteCount() const { return _inviteCount; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    static void ClearRows(std::vector<engine::Ref<engine::Object>>& rows);

    int _appCount = -1;
    int _inviteCount = -1;
    std::vector<engine::Ref<engine::Object>> _appRows, _inviteRows;
    bool _wired = false;
    bool _drawnInvitePending = false;
    bool _drawnAppCancelPending = false;
    float _nextExpiryTick = 0.0f;
    engine::EventSubscription _locale;
    std::vector<engine::EventSubscription> _subscriptions;
};

class GuildCreateTabView : public engine::Component {
public:
    std::string_view TypeName() const override { return "GuildCreateTabView"; }

    engine::Ref<UI::UiHeaderView> _pageHeader;
    engine::Ref<UI::UiHeaderView> _header;
    engine::Ref<UI::UiInputRowView> _createRow;
    engine::Ref<engine::ui::Text> _costInfoText;

    void RefreshSections();
    void OnCreateClicked();
    void OnCreateResult(const Network::Packets::GuildCreateResult& result);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool _wired = false;
    engine::EventSubscription _locale;
    std::vector<engine::EventSubscription> _subscriptions;
};

}  // namespace QELT::Guild
