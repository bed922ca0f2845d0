#pragma once
// The island-battle challenges tab of the guild window: a form to challenge
// another guild to a battle on a map and at a start time of the server's grid,
// the challenges received (accept, decline), the challenges sent (withdraw)
// and the agreed battles (cancel where allowed). The server owns every rule;
// the form only offers the grid the rules describe and checks what the player
// typed before sending.
//
// One component in the tab's content object, enabled while the tab shows. An
// action holds every row button and the send button back until the list that
// follows its result has been drawn, or for at most 5 s. Main thread only.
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
#include "guild/GuildRowViews.h"
#include "protocol/IslandBattlePackets.h"

namespace QELT::Settings {
class SettingsDropdownRow;
}
namespace QELT::UI {
class UiEmptyStateView;
class UiHeaderView;
class UiInputRowView;
}  // namespace QELT::UI

namespace QELT::Guild {

class IbChallengesTabView : public engine::Component {
public:
    static constexpr std::int64_t DayMs = 86'400'000;
    static constexpr float PendingTimeout = 5.0f;
    static constexpr std::string_view NoOption = "\xE2\x80\x94";  // —

    std::string_view TypeName() const override { return "IbChallengesTabView"; }

    // --- template parts (each may be missing) ---
    engine::Ref<UI::UiHeaderView> _pageHeader;
    engine::Ref<engine::ui::Text> _note;
    engine::Ref<UI::UiHeaderView> _formHeader;
    engine::Ref<Settings::SettingsDropdownRow> _mapRow, _dayRow, _timeRow;
    engine::Ref<UI::UiInputRowView> _tagRow;
    engine::Ref<UI::UiHeaderView> _incomingHeader, _outgoingHeader, _scheduledHeader;
    engine::Ref<engine::Object> _incomingRoot, _outgoingRoot, _scheduledRoot;
    engine::Ref<UI::UiEmptyStateView> _incomingEmpty, _outgoingEmpty, _scheduledEmpty;
    std::shared_ptr<const engine::Template> _rowTemplate;

    void Fetch();
    void Render();
    void RenderForm(const Network::Packets::IbChallengeRules& rules, bool ok);
    void RenderLists(bool has, const Network::Packets::IbChallengeListResponse& reply);
    static void SetOptions(Settings::SettingsDropdownRow* row, const std::vector<std::string>& options, int index);
    void RebuildDays(const Network::Packets::IbChallengeRules& rules);
    void RebuildTimes();
    static std::int32_t DayKey(std::int64_t unixMs);
    static std::int64_t DayStart(std::int32_t dayKey);
    static std::int64_t FirstSlot(std::int32_t dayKey, std::int64_t earliestMs, int stepMinutes);
    static std::optional<std::string> Meta(int count);
    static void ShowEmpty(UI::UiEmptyStateView* empty, bool has, std::uint8_t reasonCode, int count,
                          std::string_view emptyKey);
    static std::string When(std::int64_t unixMs);
    // The day option's text: the weekday in the selected locale, then the UTC date.
    static std::string DayText(std::int32_t dayKey);
    static std::string Label(std::string_view tag, std::uint8_t faction, std::int32_t mapId, std::uint8_t teamSize,
                             std::int64_t startMs);
    void AddRow(engine::Object* container, const std::string& label, RowAction onAccept, RowAction onCancel,
                std::int32_t guildId);
    std::vector<std::string> UnmetConditions(std::string_view tag) const;
    static void AddMembersCondition(std::vector<std::string>& unmet);
    static bool ShowUnmet(const std::vector<std::string>& unmet);
    void OnChallengeClicked();
    void Send(const std::function<void()>& action);

    // The current choices and what the dropdowns offer.
    std::int32_t SelectedMapId() const { return _selMapId; }
    std::int32_t SelectedDayKey() const { return _selDayKey; }
    std::int64_t SelectedSlotMs() const { return _selSlotMs; }
    const std::vector<std::int32_t>& DayKeys() const { return _dayKeys; }
    const std::vector<std::int64_t>& SlotTimes() const { return _slotMs; }
    bool Pending() const { return _pending; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void OnChallenges(const Network::Packets::IbChallengeListResponse& list);
    void OnChallengeResult(const Network::Packets::IbChallengeResult& result);
    void Wire();

    std::int32_t _selMapId = 0;
    std::int32_t _selDayKey = -1;
    std::int64_t _selSlotMs = 0;
    std::vector<std::int32_t> _mapIds;
    std::vector<std::int32_t> _dayKeys;
    std::vector<std::int64_t> _slotMs;
    bool _pending = false;
    bool _resultSeen = false;
    float _pendingSince = 0.0f;
    std::vector<engine::Ref<engine::Object>> _rows;
    bool _wired = false;
    std::optional<engine::EventSubscription> _locale;
    std::vector<engine::EventSubscription> _store;
};

}  // namespace QELT::Guild
