#pragma once
// The journal window: the player's own event log as the server keeps it, in
// three categories (combat, activity, economy), one row per entry with its
// time, day, title, optional detail line and coloured amounts. The server
// decides what belongs where and in which order; the window shows each list
// as received.
//
// One full window (exclusive, navigator id "journal"), made on the first Show
// from the template the menu bar hands over, on the Modal layer; hidden, never
// destroyed, when closed. Each tab selection asks for its category again once
// the held list is 5 s old (the store's rule). Rows are pooled per category;
// the amounts of every row are built in one reused text. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/Text.h"
#include "protocol/ProfilePackets.h"
#include "ui/ExclusiveWindows.h"
#include "ui/UiRowPool.h"
#include "ui/WindowNavigator.h"

namespace QELT::UI {
class RectButtonView;
class UiEmptyStateView;
class UiHeaderView;
class WindowFrameView;
}  // namespace QELT::UI

namespace QELT::UI::Journal {

class JournalRowView : public engine::Component {
public:
    std::string_view TypeName() const override { return "JournalRowView"; }

    engine::Ref<engine::ui::Text> _time, _day, _title, _detail, _amounts;

    // The detail line is shown only when it is not empty.
    void Bind(std::string_view time, std::string_view day, std::string_view title, std::string_view detail,
              std::string_view amounts);
};

class JournalMenuController : public engine::Component, public IExclusiveWindow, public INavWindow {
public:
    static constexpr int TabCount = 3;
    static constexpr std::string_view NavId = "journal";
    static constexpr std::string_view GainColor = "#70CF7A";
    static constexpr std::string_view LossColor = "#E27A5E";
    static constexpr std::string_view MissingTemplateWarning =
        "[JournalMenu] The journal window template is missing; assign it on the menu bar";

    std::string_view TypeName() const override { return "JournalMenuController"; }

    // --- template parts (each may be missing), by category ---
    engine::Ref<engine::Object> _root;
    engine::Ref<WindowFrameView> _frame;
    std::array<engine::Ref<RectButtonView>, TabCount> _tabs;
    std::array<engine::Ref<engine::Object>, TabCount> _pages;
    std::array<engine::Ref<UiHeaderView>, TabCount> _headers;
    std::array<engine::Ref<engine::Object>, TabCount> _listRoots;
    std::array<engine::Ref<UiEmptyStateView>, TabCount> _empties;
    std::array<engine::Ref<engine::ui::Text>, TabCount> _notes;
    std::shared_ptr<const engine::Template> _rowTemplate;

    // --- static entries (the menu bar) ---
    static void SetTemplate(std::shared_ptr<const engine::Template> windowTemplate);
    static std::shared_ptr<const engine::Template> Template();
    static JournalMenuController* EnsureInstance();
    static JournalMenuController* Instance();
    static void Toggle();
    static void Show();
    static void Close();
    static bool IsOpen();

    // --- navigator and exclusive windows ---
    std::string WindowId() const override { return std::string(NavId); }
    // The tab clamped to 0 to 2.
    void ShowTab(int tab) override;
    void CloseExclusive() override;
    void HideByUser();

    void SelectTab(int category);
    void Render();
    void ApplyLocalization();
    int ActiveTab() const { return _active; }
    bool Shown() const;
    UiRowPool<JournalRowView>* Pool(int category) const;

    // The texts of one entry. Names and tags from other players are shown literally.
    static std::string Clock(std::int64_t atMs);
    // Today on or after today's UTC date, yesterday for the day before, else the UTC date "dd.MM".
    static std::string Day(std::int64_t atMs, std::int64_t nowMs);
    static std::string Title(const Network::Packets::JournalEntry& entry);
    static std::string Detail(const Network::Packets::JournalEntry& entry);
    // Silver, gold, shards, LP and BP, each signed and coloured, into the text (cleared first).
    static void Amounts(const Network::Packets::JournalEntry& entry, std::string& out);

    void Update() override;
    void OnDestroy() override;

private:
    void InitOnce();
    void EnsureVisible();
    void HideInternal();

    std::array<std::unique_ptr<UiRowPool<JournalRowView>>, TabCount> _pools;
    int _active = 0;
    std::string _sb;
    bool _inited = false;
    std::vector<engine::EventSubscription> _subscriptions;
};

}  // namespace QELT::UI::Journal
