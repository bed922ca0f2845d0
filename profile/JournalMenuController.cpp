/*
 * Runs the journal window: one live instance, made on first need, with a tab, a page and a row
 * pool for each category. Opening and the tab buttons go through WindowNavigator, while SelectTab
 * requests the category's list and draws at once what is already held. When the list arrives, the
 * OnList subscription draws again. Render turns each entry into strings through the static text
 * functions and binds them to pooled rows, so InitOnce, which makes the pools and subscriptions,
 * has to run before anything is shown.
 */
#include "profile/JournalMenuController.h"

#include <algorithm>
#include <utility>

#include "economy/RuneRarityStyle.h"
#include "engine/Format.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/RichText.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkTime.h"
#include "protocol/EconomyPackets.h"
#include "state/FactionCatalog.h"
#include "state/JournalClientState.h"
#include "state/LocalMissionCache.h"
#include "profile/FullWindowSlot.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/LocArgTokens.h"
#include "ui/RectButtonView.h"
#include "ui/UIManager.h"
#include "ui/UiFormat.h"
#include "ui/UiHeaderView.h"
#include "ui/WindowFrameView.h"

namespace QELT::UI::Journal {

namespace {

using Slot = FullWindowSlot<JournalMenuController>;

namespace Packets = Network::Packets;
using Packets::JournalCategory;
using Packets::JournalEntry;
using Packets::JournalKind;
using engine::ui::RichText;
using State::JournalClientState;

// The position is the tab index, which is also cast to JournalCategory, so both tables must keep
// the order of that enumeration.
constexpr std::array<std::string_view, JournalMenuController::TabCount> TabKeys{
    "journal.tab_combat", "journal.tab_activity", "journal.tab_economy"};
constexpr std::array<std::string_view, JournalMenuController::TabCount> NoteKeys{
    "journal.note_combat", "journal.note_activity", "journal.note_economy"};

constexpr std::int64_t DayMs = 24LL * 60 * 60 * 1000;
// A workshop line's name is the text of this prefix and the line's key.
constexpr std::string_view WorkshopLinePrefix = "workshop.line.";

// Days since the epoch of a UTC instant (floor, so that instants before 1970 stay on their day).
std::int64_t UtcDay(std::int64_t ms) {
    // Plain division rounds towards zero and would put -1 ms on day 0. Adding DayMs - 1 to the
    // magnitude rounds it up first: (1 + 86399999) / 86400000 = 1, so the result is day -1.
    return ms >= 0 ? ms / DayMs : -((-ms + DayMs - 1) / DayMs);
}

std::string MapName(std::int64_t mapId) {
    return Maps::MapTileLoader::GetDisplayName(static_cast<std::int32_t>(mapId));
}

// The entry holds only the mission's id, so the name comes from the local cache. A mission that is
// not cached, has more than one stage or has no title gets the general text.
std::string MissionTitle(const JournalEntry& e) {
    for (const Packets::MissionEntry& m : State::LocalMissionCache::Missions()) {
        if (m.MissionId != e.RefId) continue;
        if (m.StageCount <= 1 && !m.Title.empty()) {
            // The title is a text with arguments of its own; they are resolved first and the
            // finished title is then nested in the journal's sentence.
            const std::vector<engine::FormatArg> args = LocArgTokens::Resolve(m.TitleArgs);
            return Loc::L("journal.kind.mission_named", Loc::LArgs(m.Title, args));
        }
        // The id has matched, so a later mission cannot give a better name.
        break;
    }
    return Loc::L("journal.kind.mission_stage");
}

// Returns rich text with its colour markup, so the result must not be escaped afterwards. An
// invalid rarity gives an empty string and the title is built without it.
std::string RarityText(int rarity) {
    if (!Economy::RuneRarityStyle::IsValid(rarity)) return {};
    return "<color=" + std::string(Economy::RuneRarityStyle::ColorHex(rarity)) + ">" +
           Loc::L(Economy::RuneRarityStyle::NameKey(rarity)) + "</color>";
}

std::string ShopItemName(std::string_view key) {
    // Only displayable items are searched; for any other key the key itself is shown, escaped
    // because it ends up in a rich text label.
    for (const Packets::BuyItemDef& item : Packets::BuyItemCatalog::Displayable())
        if (key == item.ItemKey) return Loc::L(item.NameLocKey);
    return RichText::Escape(key);
}

// Appends one coloured amount to what is already in out. Zero adds neither text nor separator, so
// the two spaces stand only between amounts that are shown.
void Amount(std::string& out, std::int64_t value, std::string_view unit) {
    if (value == 0) return;
    if (!out.empty()) out += "  ";
    out += "<color=";
    out += value > 0 ? JournalMenuController::GainColor : JournalMenuController::LossColor;
    out += ">";
    out += value > 0 ? "+" : "-";
    // Thousands writes the magnitude of every value, the smallest one included; only its sign is left out.
    const std::string text = UiFormat::Thousands(value);
    // The sign has been written above, so the one in front of a negative number is cut: for -40
    // the text "-40" is appended from position 1. This relies on Thousands starting a negative
    // value with a one-character minus, and avoids negating the smallest 64-bit value, which would
    // overflow.
    out.append(text, value < 0 ? 1 : 0, std::string::npos);
    out += " ";
    out += unit;
    out += "</color>";
}

}  // namespace

// --- the row ---------------------------------------------------------------------------------

void JournalRowView::Bind(std::string_view time, std::string_view day, std::string_view title, std::string_view detail,
                          std::string_view amounts) {
    const auto set = [](const engine::Ref<engine::ui::Text>& ref, std::string_view text) {
        if (engine::ui::Text* t = ref.Get()) t->SetText(std::string(text));
    };
    set(_time, time);
    set(_day, day);
    set(_title, title);
    set(_detail, detail);
    set(_amounts, amounts);
    // Switched both ways, because a pooled row that last showed no detail must get its line back
    // when the next entry has one.
    if (engine::ui::Text* t = _detail.Get()) SetActiveIfChanged(&t->GetObject(), !detail.empty());
}

// --- static entries --------------------------------------------------------------------------

void JournalMenuController::SetTemplate(std::shared_ptr<const engine::Template> windowTemplate) {
    // A window that is already live stays as it is; the template counts only when the next one is
    // made.
    Slot::Template() = std::move(windowTemplate);
}

std::shared_ptr<const engine::Template> JournalMenuController::Template() {
    return Slot::Template();
}

JournalMenuController* JournalMenuController::Instance() {
    return Slot::Live().Get();
}

JournalMenuController* JournalMenuController::EnsureInstance() {
    // Has to be read before Ensure, which fills the slot; afterwards a new window could not be
    // told from an old one.
    const bool made = !Instance();
    JournalMenuController* window = Slot::Ensure(MissingTemplateWarning);
    if (window && made) window->InitOnce();
    return window;
}

void JournalMenuController::Toggle() {
    if (IsOpen()) {
        Close();
    } else {
        Show();
    }
}

void JournalMenuController::Show() {
    // 0 is the first tab; the tab buttons pass their own index in the same place. Without a
    // window, for want of a template or a UIManager, nothing opens.
    if (JournalMenuController* window = EnsureInstance()) WindowNavigator::Go(window, 0, true);
}

void JournalMenuController::Close() {
    // Uses Instance and not EnsureInstance, so closing never creates a window just to hide it.
    if (JournalMenuController* window = Instance()) window->HideByUser();
}

bool JournalMenuController::IsOpen() {
    const JournalMenuController* window = Instance();
    return window && window->Shown();
}

// The active flag of the root object is the only record of visibility; a window without a root
// counts as hidden.
bool JournalMenuController::Shown() const {
    const engine::Object* root = _root.Get();
    return root && root->ActiveSelf();
}

// Null for a category out of range, and also for a tab whose pool InitOnce could not make, so
// callers must check.
UiRowPool<JournalRowView>* JournalMenuController::Pool(int category) const {
    return category >= 0 && category < TabCount ? _pools[static_cast<std::size_t>(category)].get() : nullptr;
}

// --- set-up and showing ----------------------------------------------------------------------

void JournalMenuController::InitOnce() {
    // A second run would subscribe the buttons and events twice, and one click would then act
    // twice.
    if (_inited) return;
    _inited = true;
    // A tab without a list root, or a window without a row template, gets no pool; Render then
    // still handles its loading and empty texts.
    for (int i = 0; i < TabCount; ++i) {
        engine::Object* parent = _listRoots[static_cast<std::size_t>(i)].Get();
        if (parent && _rowTemplate)
            _pools[static_cast<std::size_t>(i)] = std::make_unique<UiRowPool<JournalRowView>>(_rowTemplate, parent);
    }
    if (WindowFrameView* frame = _frame.Get()) {
        frame->SetHelpTopic(NavId);
        if (engine::ui::Button* close = frame->CloseButton()) close->Clicked.Subscribe([this] { HideByUser(); });
    }
    for (int i = 0; i < TabCount; ++i) {
        RectButtonView* view = _tabs[static_cast<std::size_t>(i)].Get();
        // The index is captured by value, so each button keeps its own tab after the loop has
        // moved on.
        if (engine::ui::Button* button = view ? view->Button() : nullptr)
            button->Clicked.Subscribe([this, i] { WindowNavigator::Go(this, i, true); });
    }
    // A list for a hidden window or another tab is not drawn now; SelectTab reads it from the
    // state when that tab is opened.
    _subscriptions.emplace_back(JournalClientState::OnList, [this](JournalCategory category) {
        if (Shown() && static_cast<int>(category) == _active) Render();
    });
    // Row texts are stored already translated, so a new language needs the rows built again as
    // well as the captions.
    _subscriptions.emplace_back(engine::Localisation::Instance().OnLocaleChanged, [this](const std::string&) {
        ApplyLocalization();
        Render();
    });
    WindowNavigator::Register(this);
    // A new window starts hidden, whatever state the template left it in; EnsureVisible is what
    // shows it.
    SetActiveIfChanged(_root.Get(), false);
}

void JournalMenuController::OnDestroy() {
    // The handlers capture this, so they must be gone before the object is.
    _subscriptions.clear();
    WindowNavigator::Unregister(this);
    // Cleared only when the slot still points here, so that a newer window is not dropped from it.
    if (Slot::Live().Get() == this) Slot::Live() = nullptr;
}

// Out-of-range tabs are pulled to the nearest one: -1 opens tab 0 and 7 opens tab 2. The window is
// made visible first, because a list that arrives is drawn only while it is shown.
void JournalMenuController::ShowTab(int tab) {
    EnsureVisible();
    SelectTab(std::clamp(tab, 0, TabCount - 1));
}

void JournalMenuController::EnsureVisible() {
    // Read before the root is activated, as afterwards the answer would always be shown. A window
    // that is already open is still brought to the front, but its captions are not written again.
    const bool wasHidden = !Shown();
    GetObject().SetAsLastSibling();
    SetActiveIfChanged(_root.Get(), true);
    ExclusiveWindows::NotifyOpening(this);
    if (wasHidden) ApplyLocalization();
}

// Hides the window but, unlike HideByUser, leaves the navigator's state alone.
void JournalMenuController::CloseExclusive() {
    HideInternal();
}

void JournalMenuController::HideByUser() {
    HideInternal();
    WindowNavigator::Reset();
}

void JournalMenuController::HideInternal() {
    ExclusiveWindows::NotifyClosed(this);
    SetActiveIfChanged(_root.Get(), false);
}

void JournalMenuController::SelectTab(int category) {
    // Set before the request, since the OnList handler and Render both go by it.
    _active = category;
    for (int i = 0; i < TabCount; ++i) {
        if (RectButtonView* tab = _tabs[static_cast<std::size_t>(i)].Get()) tab->SetSelected(i == category);
        SetActiveIfChanged(_pages[static_cast<std::size_t>(i)].Get(), i == category);
    }
    JournalClientState::Request(static_cast<JournalCategory>(category));
    // Does not wait for the reply: entries already held appear at once, otherwise the loading text
    // does.
    Render();
}

void JournalMenuController::Update() {
    if (!Shown()) return;
    const engine::Keyboard* keyboard = engine::Keyboard::Current();
    // While a confirmation is open, Escape is left to it, so one press does not close the journal
    // underneath as well.
    if (keyboard && keyboard->WasPressedThisFrame(engine::Key::Escape) && !ConfirmDialog::IsOpen()) HideByUser();
}

// Writes the fixed captions only; the text of the rows belongs to Render, so a language change
// needs both.
void JournalMenuController::ApplyLocalization() {
    if (WindowFrameView* frame = _frame.Get(); frame && frame->Title()) frame->Title()->SetText(Loc::L("journal.title"));
    for (int i = 0; i < TabCount; ++i) {
        const std::string label = Loc::L(TabKeys[static_cast<std::size_t>(i)]);
        if (RectButtonView* tab = _tabs[static_cast<std::size_t>(i)].Get()) tab->SetLabel(label);
        if (UiHeaderView* header = _headers[static_cast<std::size_t>(i)].Get())
            header->Set(label, Loc::L("journal.meta_window"));
        if (engine::ui::Text* note = _notes[static_cast<std::size_t>(i)].Get())
            note->SetText(Loc::L(NoteKeys[static_cast<std::size_t>(i)]));
    }
}

// --- render ----------------------------------------------------------------------------------

void JournalMenuController::Render() {
    // The language handler can call this before any tab has been chosen, and then there is nothing
    // to draw.
    if (_active < 0 || _active >= TabCount) return;
    const auto category = static_cast<JournalCategory>(_active);
    UiRowPool<JournalRowView>* pool = Pool(_active);
    UiEmptyStateView* empty = _empties[static_cast<std::size_t>(_active)].Get();
    // Begin and End enclose the loading and empty cases too, so a pass that takes no rows is still
    // a complete one for the pool.
    if (pool) pool->Begin();
    const std::vector<JournalEntry>& entries = JournalClientState::Entries(category);
    // A list that has not arrived and one that arrived empty get different texts, so this test has
    // to come before the one for empty.
    if (!JournalClientState::IsFetched(category)) {
        if (empty) empty->Show(Loc::L("ranking.loading"));
    } else if (entries.empty()) {
        if (empty) empty->Show(Loc::L("journal.empty"));
    } else {
        if (empty) empty->Hide();
        // Read once for the whole list, so rows drawn around midnight agree on which day is today.
        // It is the server's time, not the device's.
        const std::int64_t now = Network::NetworkTime::ServerNowMs();
        for (const JournalEntry& entry : entries) {
            JournalRowView* row = pool ? pool->Next() : nullptr;
            if (!row) break;
            // One buffer serves all rows: Amounts clears it first, and Bind copies its text into
            // the label before the next turn.
            Amounts(entry, _sb);
            row->Bind(Clock(entry.AtMs), Day(entry.AtMs, now), Title(entry), Detail(entry), _sb);
        }
    }
    if (pool) pool->End();
}

// Hours and minutes are in UTC, matching the UTC days that Day counts.
std::string JournalMenuController::Clock(std::int64_t atMs) {
    return engine::Format("{0:HH:mm}", engine::DateTimeUtc::FromUnixMs(atMs));
}

// Compares calendar days, not spans of 24 hours: at 00:10 an entry from 23:50 is already
// yesterday's. An entry stamped ahead of now counts as today, and older ones show day and month
// without the year.
std::string JournalMenuController::Day(std::int64_t atMs, std::int64_t nowMs) {
    const std::int64_t day = UtcDay(atMs);
    const std::int64_t today = UtcDay(nowMs);
    if (day >= today) return Loc::L("journal.today");
    if (day == today - 1) return Loc::L("journal.yesterday");
    return engine::Format("{0:dd.MM}", engine::DateTimeUtc::FromUnixMs(atMs));
}

std::string JournalMenuController::Title(const JournalEntry& e) {
    // Names go into rich text labels, where markup inside them would otherwise take effect. Where
    // e.Ref serves as a lookup key it is used unescaped, because the key must match exactly.
    const std::string other = RichText::Escape(e.OtherName);
    const std::string ref = RichText::Escape(e.Ref);
    switch (e.Kind) {
    case JournalKind::PvpKill:
        return Loc::L("journal.kind.pvp_kill", other);
    case JournalKind::FriendlyKill:
        return Loc::L("journal.kind.friendly_kill", other);
    case JournalKind::SunkByPlayer:
    case JournalKind::SunkByNpc:
        return Loc::L("journal.kind.sunk_by", other);
    case JournalKind::SunkByZone:
        return Loc::L("journal.kind.sunk_by_zone");
    case JournalKind::MissionStage:
        return MissionTitle(e);
    case JournalKind::LevelUp:
        return Loc::L("journal.kind.level_up", e.RefId);
    case JournalKind::IslandBattle:
        // 1 is won and 2 is void; any other result reads as lost.
        return Loc::L(e.Result == 1   ? "journal.kind.ib_won"
                      : e.Result == 2 ? "journal.kind.ib_void"
                                      : "journal.kind.ib_lost");
    case JournalKind::BountyRaid:
        // A result of 0 or less means there is no place to name, so the sentence without one is
        // used.
        return e.Result <= 0 ? Loc::L("journal.kind.bounty_raid") : Loc::L("journal.kind.bounty_raid_place", e.Result);
    case JournalKind::TreasureChest:
        return Loc::L("journal.kind.treasure_chest", RarityText(e.Result));
    case JournalKind::GrandBattle:
        return Loc::L("journal.kind.grand_battle_place", e.Result);
    case JournalKind::ShopPurchase:
        return Loc::L("journal.kind.shop_purchase", ShopItemName(e.Ref));
    case JournalKind::SilverExchanged:
        return Loc::L("journal.kind.silver_exchanged");
    case JournalKind::AuctionBid:
        // Here Ref is itself a localisation key, so it is translated before it goes into the
        // sentence.
        return Loc::L("journal.kind.auction_bid", Loc::L(e.Ref));
    case JournalKind::AuctionRefund:
        return Loc::L("journal.kind.auction_refund", Loc::L(e.Ref));
    case JournalKind::AuctionWon:
        return Loc::L("journal.kind.auction_won", Loc::L(e.Ref));
    case JournalKind::TreasuryDeposit:
        return Loc::L("journal.kind.treasury_deposit");
    case JournalKind::TravelFee:
        // A reference that is neither the gate nor the nearest port falls to the safe port text.
        return Loc::L(e.Ref == Packets::JournalFee::Gate          ? "journal.kind.fee_gate"
                      : e.Ref == Packets::JournalFee::NearestPort ? "journal.kind.fee_nearest_port"
                                                                  : "journal.kind.fee_safe_port");
    case JournalKind::NicknameChanged:
        return Loc::L("journal.kind.nickname_changed", ref);
    case JournalKind::SkillTreeRespec:
        return Loc::L("journal.kind.skilltree_respec");
    case JournalKind::AdminAdjustment:
        return Loc::L("journal.kind.admin_adjustment");
    case JournalKind::WreckLooted:
        return Loc::L("journal.kind.wreck_looted");
    case JournalKind::WorkshopUpgrade:
        return Loc::L("journal.kind.workshop_upgrade", Loc::L(std::string(WorkshopLinePrefix) + e.Ref), e.Result);
    case JournalKind::CosmeticPurchase:
        return Loc::L("journal.kind.cosmetic_purchase", e.Result);
    case JournalKind::GuildCreated:
        return Loc::L("journal.kind.guild_created", ref);
    case JournalKind::GuildJoined:
        return Loc::L("journal.kind.guild_joined", ref);
    case JournalKind::GuildLeft:
        return Loc::L("journal.kind.guild_left", ref);
    case JournalKind::GuildKicked:
        return Loc::L("journal.kind.guild_kicked", ref);
    case JournalKind::GuildRoleChanged:
        return Loc::L("journal.kind.guild_role_changed", ref,
                      State::FactionCatalog::RoleName(static_cast<std::uint8_t>(e.Result)));
    case JournalKind::GuildCaptainChanged:
        // Only result 3 reads as having received the post; any other value reads as having handed
        // it over.
        return Loc::L(e.Result == 3 ? "journal.kind.guild_captain_received" : "journal.kind.guild_captain_handed", ref);
    case JournalKind::GuildDisbanded:
        return Loc::L("journal.kind.guild_disbanded", ref);
    case JournalKind::GuildFactionChanged:
        return Loc::L("journal.kind.guild_faction_changed", ref,
                      State::FactionCatalog::FactionName(static_cast<std::uint8_t>(e.Result)));
    // A kind that is not listed still gets a title, so its time and amounts remain visible in the
    // list.
    default:
        return Loc::L("journal.kind.unknown");
    }
}

// An empty result means there is nothing to add; the row then hides its detail line.
std::string JournalMenuController::Detail(const JournalEntry& e) {
    const auto kind = static_cast<int>(e.Kind);
    switch (e.Kind) {
    case JournalKind::MissionStage:
        return Loc::L("journal.detail.stage", e.Result);
    case JournalKind::IslandBattle:
    case JournalKind::BountyRaid:
    case JournalKind::GrandBattle: {
        // Without a map the points stand alone; with one, both are joined by a dot.
        std::string map = e.MapId > 0 ? MapName(e.MapId) : std::string();
        const std::string points = Loc::L("journal.detail.points", UiFormat::Thousands(e.Points));
        if (map.empty()) return points;
        return points.empty() ? map : map + " · " + points;
    }
    case JournalKind::ShopPurchase:
    case JournalKind::AuctionWon:
        // For these kinds the Points field holds a number of days.
        return Loc::L("journal.detail.days", e.Points);
    case JournalKind::TreasuryDeposit:
    case JournalKind::TravelFee:
        // The map id is the low 32 bits of RefId. 0x100000007 gives map 7, while 0x100000000 gives
        // 0 and 0x180000000 turns negative as a signed 32-bit number, so both yield no text.
        return e.RefId > 0 && static_cast<std::int32_t>(static_cast<std::uint32_t>(e.RefId & 0xFFFFFFFF)) > 0
                   ? MapName(e.RefId & 0xFFFFFFFF)
                   : std::string();
    case JournalKind::GuildKicked:
    case JournalKind::GuildCaptainChanged:
        return e.OtherName.empty() ? std::string() : Loc::L("journal.detail.by", RichText::Escape(e.OtherName));
    default:
        break;
    }
    // Kinds 1 to 5 are picked by number, so renumbering the enumeration would change which entries
    // name their map.
    if ((kind >= 1 && kind <= 5) || e.Kind == JournalKind::TreasureChest)
        return e.MapId > 0 ? MapName(e.MapId) : std::string();
    return {};
}

void JournalMenuController::Amounts(const JournalEntry& e, std::string& out) {
    // The caller passes the same buffer for each entry, so the previous row's amounts must go
    // first. Silver 250 with shards -3 and the rest 0 then gives "+250" and "-3" with their units,
    // two spaces apart.
    out.clear();
    Amount(out, e.Silver, Loc::L("shop.currency_silver"));
    Amount(out, e.Gold, Loc::L("shop.currency_gold"));
    Amount(out, e.Shards, Loc::L("shop.currency_shards"));
    Amount(out, e.Lp, "LP");
    Amount(out, e.Bp, "BP");
}

}  // namespace QELT::UI::Journal
