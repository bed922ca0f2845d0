/*
 * Turns a choice of player and tab into one visible page and keeps that page current while the
 * window is open. ShowLocal and ShowRemote first set the subject fields (_isSelf, _remoteId,
 * _loaded, _failed) and then hand over to WindowNavigator; ShowTab shows the window, and SelectTab
 * switches the page and ends in RenderActive. Current builds a fresh Subject on each call, from
 * the local stores or the held remote profile, so the window keeps no copy of its own that could
 * go stale. Store events redraw the page, while Update handles what depends on time: polling, the
 * load timeout and the countdowns. Init has to run before InspectPlayer can find a window.
 */
#include "profile/ProfileMenuController.h"

#include <algorithm>

#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/input/Keyboard.h"
#include "profile/ProfileViews.h"
#include "state/EmoteClientState.h"
#include "state/GuildClientState.h"
#include "state/LocalPlayerCache.h"
#include "state/RankClientState.h"
#include "state/RemoteProfileClientState.h"
#include "state/SelfStatusClientState.h"
#include "state/TutorialHintClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/UiHeaderView.h"
#include "ui/WindowFrameView.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"

namespace QELT::UI {

namespace {

// A function-local static is built on first use, so it does not depend on the order in which other
// statics are initialised.
engine::Ref<ProfileMenuController>& ActiveRef() {
    static engine::Ref<ProfileMenuController> active;
    return active;
}

using Tab = ProfileMenuController::Tab;

// SelectTab uses this to turn away tabs that make no sense for another player. ShowTab hides the
// buttons of the same four tabs from its own list, so a new own-only tab must be added in both
// places.
bool OwnOnly(Tab tab) {
    return tab == Tab::Items || tab == Tab::Emotes || tab == Tab::Rank || tab == Tab::Bandera;
}

// The set makes the result ascending and free of duplicates.
std::vector<std::int32_t> Ids(const std::set<std::int32_t>& owned) {
    return {owned.begin(), owned.end()};
}

// Tab labels by Tab value.
constexpr std::array<std::string_view, ProfileMenuController::TabCount> TabKeys{
    "profile.tab_info",     "profile.tab_stats",    "profile.tab_design", "profile.tab_items",
    "profile.tab_speed",    "profile.tab_projectile", "profile.tab_teleport", "profile.tab_emotes",
    "profile.tab_rank",     "bandera.title"};

}  // namespace

// --- the active window and opening ---------------------------------------------------------

ProfileMenuController* ProfileMenuController::Active() {
    return ActiveRef().Get();
}

void ProfileMenuController::InspectPlayer(std::int32_t playerId) {
    if (ProfileMenuController* window = Active()) window->ShowRemote(playerId);
}

void ProfileMenuController::Init(std::shared_ptr<const World::ShipDesignDatabase> ships,
                                 std::shared_ptr<const World::SpeedDesignDatabase> speeds,
                                 std::shared_ptr<const World::ProjectileDesignDatabase> projectiles,
                                 std::shared_ptr<const World::TeleportDesignDatabase> teleports) {
    _db = std::move(ships);
    _speedDesignDb = std::move(speeds);
    _projectileDesignDb = std::move(projectiles);
    _teleportDesignDb = std::move(teleports);
    // The result is dropped on purpose: the call fills the cached _entityManager early, and later
    // calls search again only while that ref is empty.
    EntityManager();
    ActiveRef() = this;
    Wire();
    WindowNavigator::Register(this);
    SetVisible(false);
}

void ProfileMenuController::ShowRemote(std::int32_t playerId) {
    if (playerId <= 0 || playerId == LocalPlayerId()) {
        ShowLocal(Tab::Info);
        return;
    }
    // The subject fields are set before Go, because ShowTab and SelectTab read _isSelf to decide
    // which tabs may be shown.
    _isSelf = false;
    _remoteId = playerId;
    _failed = false;
    Network::Packets::PlayerProfileResponse held;
    // A profile still held from an earlier look counts as loaded at once, which also keeps the
    // timeout in Update from applying. The request below is sent either way, to bring it up to
    // date.
    _loaded = State::RemoteProfileClientState::TryGet(playerId, held);
    // Opened at unscaled time 50.0, the load counts as failed from 60.0 on if nothing has arrived.
    _remoteDeadline = engine::Time::UnscaledTime() + RemoteTimeoutSec;
    ResetProjectileSelection();
    ResetTeleportSelection();
    State::RemoteProfileClientState::SendRequest(playerId);
    _refresh.Restart();
    WindowNavigator::Go(this, static_cast<int>(Tab::Info), true);
}

void ProfileMenuController::ShowLocal(Tab tab) {
    _isSelf = true;
    // The own profile has nothing to wait for: LocalSubject reads the stores directly, so it is
    // loaded from the start and cannot time out.
    _loaded = true;
    _failed = false;
    _remoteId = 0;
    ResetProjectileSelection();
    ResetTeleportSelection();
    WindowNavigator::Go(this, static_cast<int>(tab), true);
}

void ProfileMenuController::ShowTab(int tab) {
    SetVisible(true);
    // The buttons are switched on every show, since the same window may have shown the other kind
    // of subject before.
    for (Tab t : {Tab::Items, Tab::Emotes, Tab::Rank, Tab::Bandera}) {
        if (RectButtonView* button = _tabs[static_cast<std::size_t>(t)].Get())
            SetActiveIfChanged(&button->GetObject(), _isSelf);
    }
    ApplyLocalization();
    UpdateTitle();
    // A tab number from outside is checked before the cast: -1 or 10 opens Info, 9 still opens
    // Bandera.
    const Tab wanted = tab >= 0 && tab < TabCount ? static_cast<Tab>(tab) : Tab::Info;
    SelectTab(wanted);
}

void ProfileMenuController::SelectTab(Tab tab) {
    // A remote subject cannot reach an own-only tab even when the navigator asks for it by number:
    // 7 (Emotes) ends up on Info.
    if (!_isSelf && OwnOnly(tab)) {
        _active = Tab::Info;
        StopItemsTicker();
    } else {
        _active = tab;
        if (tab == Tab::Items) {
            Network::TutorialHintClientState::ReportAction("ui.profile_items.open");
        } else {
            StopItemsTicker();
        }
    }
    for (int i = 0; i < TabCount; ++i) {
        // Compared with _active and not with the tab argument, because the request may have been
        // redirected to Info above.
        const bool on = i == static_cast<int>(_active);
        SetActiveIfChanged(_contents[static_cast<std::size_t>(i)].Get(), on);
        if (RectButtonView* button = _tabs[static_cast<std::size_t>(i)].Get()) button->SetSelected(on);
    }
    RenderActive();
}

void ProfileMenuController::RenderActive() {
    switch (_active) {
    case Tab::Info: RenderInfo(); break;
    case Tab::Stats: RenderStats(); break;
    case Tab::Design: RenderDesign(); break;
    case Tab::Speed: RenderSpeed(); break;
    case Tab::Projectile: RenderProjectile(); break;
    case Tab::Teleport: RenderTeleport(); break;
    case Tab::Items: RenderItems(); break;
    case Tab::Emotes: RenderEmotes(); break;
    // These two pages are only switched on by SelectTab; nothing is drawn for them from here, so
    // store updates leave them untouched.
    case Tab::Rank:
    case Tab::Bandera: break;
    }
}

// --- showing and hiding ---------------------------------------------------------------------

void ProfileMenuController::SetVisible(bool visible) {
    // Without a separate root part the component's own object is what gets shown and hidden.
    // IsOpen makes the same choice, and the two must agree.
    engine::Object* root = _root ? _root.Get() : &GetObject();
    if (visible) {
        ExclusiveWindows::NotifyOpening(this);
        GetObject().SetAsLastSibling();
        if (!root->ActiveSelf()) root->SetActive(true);
    } else {
        ExclusiveWindows::NotifyClosed(this);
        StopItemsTicker();
        if (root->ActiveSelf()) root->SetActive(false);
    }
}

bool ProfileMenuController::IsOpen() const {
    const engine::Object* root = _root ? _root.Get() : &GetObject();
    return root->ActiveSelf();
}

// Also resets the navigator, unlike CloseExclusive, which hides through SetVisible alone and
// leaves the navigator's state as it is.
void ProfileMenuController::HideByUser() {
    SetVisible(false);
    WindowNavigator::Reset();
}

void ProfileMenuController::Close() {
    HideByUser();
}

void ProfileMenuController::Wire() {
    // A second Init must not subscribe the buttons again, or one click would run its handler
    // twice.
    if (_wired) return;
    _wired = true;
    // The frame's own close button wins; the separate one is used only when there is no frame or
    // the frame has none.
    engine::ui::Button* close = _frame && _frame->CloseButton() ? _frame->CloseButton() : _closeButton.Get();
    if (close) close->Clicked.Subscribe([this] { HideByUser(); });
    if (engine::ui::Button* backdrop = _backdropButton.Get()) backdrop->Clicked.Subscribe([this] { HideByUser(); });
    if (WindowFrameView* frame = _frame.Get()) frame->SetHelpTopic(NavId);
    for (int i = 0; i < TabCount; ++i) {
        RectButtonView* view = _tabs[static_cast<std::size_t>(i)].Get();
        engine::ui::Button* button = view ? view->Button() : nullptr;
        if (!button) continue;
        button->Clicked.Subscribe([this, i] {
            // The draft is reset on the tab click and not in SelectTab or RenderActive, because
            // those also run when a store or the language changes and would throw away unsaved
            // edits.
            if (static_cast<Tab>(i) == Tab::Emotes) ResetEmoteDraft();
            WindowNavigator::Go(this, i, true);
        });
    }
    if (engine::ui::Button* guild = _rowGuildButton.Get()) guild->Clicked.Subscribe([this] { OnGuildClicked(); });
    // The bound matches the size of _designTabs, and k is cast straight to DesignKind, so a fifth
    // kind needs both changed.
    for (int k = 0; k < 4; ++k) {
        RectButtonView* view = _designTabs[static_cast<std::size_t>(k)].selectButton.Get();
        engine::ui::Button* button = view ? view->Button() : nullptr;
        if (button) button->Clicked.Subscribe([this, k] { OnDesignConfirm(static_cast<DesignKind>(k)); });
    }
    if (RectButtonView* view = _emoteSaveButton.Get(); view && view->Button())
        view->Button()->Clicked.Subscribe([this] { OnEmoteSave(); });
    if (RectButtonView* view = _emoteClearButton.Get(); view && view->Button())
        view->Button()->Clicked.Subscribe([this] { OnEmoteClearSlot(); });
}

void ProfileMenuController::ApplyLocalization() {
    for (int i = 0; i < TabCount; ++i) {
        if (RectButtonView* button = _tabs[static_cast<std::size_t>(i)].Get())
            button->SetLabel(Loc::L(TabKeys[static_cast<std::size_t>(i)]));
    }
    if (UiHeaderView* h = _playerGroupHeader.Get()) h->SetTitle(Loc::L("profile.group_player"));
    if (UiHeaderView* h = _looksGroupHeader.Get()) h->SetTitle(Loc::L("profile.group_looks"));
    // DesignKind and Tab number the same pages differently: Speed is kind 1 but tab 4, because
    // Stats and Items lie between. The keys are therefore paired by hand and not computed from the
    // kind.
    const std::array<std::pair<UiHeaderView*, std::string_view>, 7> pages{
        {{_infoPageHeader.Get(), TabKeys[0]},
         {_statsPageHeader.Get(), TabKeys[1]},
         {_itemsPageHeader.Get(), TabKeys[3]},
         {Kind(DesignKind::Ship).pageHeader.Get(), TabKeys[2]},
         {Kind(DesignKind::Speed).pageHeader.Get(), TabKeys[4]},
         {Kind(DesignKind::Projectile).pageHeader.Get(), TabKeys[5]},
         {Kind(DesignKind::Teleport).pageHeader.Get(), TabKeys[6]}}};
    for (const auto& [header, key] : pages) {
        if (header) header->SetTitle(Loc::L(key));
    }
    if (UiHeaderView* h = _emotesPageHeader.Get()) h->SetTitle(Loc::L("profile.emotes_wheel"));
    if (UiHeaderView* h = _emoteOwnedHeader.Get()) h->SetTitle(Loc::L("profile.emotes_owned"));
    if (UiHeaderView* h = _detailsHeader.Get()) h->SetTitle(Loc::L("profile.section_details"));
    for (DesignTab& tab : _designTabs) {
        if (RectButtonView* button = tab.selectButton.Get()) button->SetLabel(Loc::L("profile.design_select"));
    }
    if (RectButtonView* b = _emoteSaveButton.Get()) b->SetLabel(Loc::L("profile.emotes_save"));
    if (RectButtonView* b = _emoteClearButton.Get()) b->SetLabel(Loc::L("profile.emotes_clear_slot"));
}

void ProfileMenuController::UpdateTitle() {
    engine::ui::Text* title = _frame && _frame->Title() ? _frame->Title() : _titleText.Get();
    if (title) title->SetText(Loc::L("profile.title"));
}

// --- the subject ------------------------------------------------------------------------------

World::NetworkEntityManager* ProfileMenuController::EntityManager() const {
    // Const callers can fill the cache because the ref is mutable. While nothing is found, each
    // call searches the scene again.
    if (!_entityManager) _entityManager = engine::FindFirstObjectOfType<World::NetworkEntityManager>();
    return _entityManager.Get();
}

World::NetworkShipController* ProfileMenuController::LocalPlayer() const {
    World::NetworkEntityManager* manager = EntityManager();
    return manager ? manager->LocalPlayer() : nullptr;
}

std::int32_t ProfileMenuController::LocalPlayerId() const {
    const World::NetworkShipController* own = LocalPlayer();
    // 0 stands for no own ship yet; ShowRemote treats ids of 0 or less as the own profile.
    return own ? own->networkPlayerId : 0;
}

ProfileMenuController::Subject ProfileMenuController::LocalSubject() const {
    using State::LocalPlayerCache;
    using State::GuildClientState;
    Subject s;
    s.PlayerId = LocalPlayerId();
    s.Name = LocalPlayerCache::PlayerName();
    s.Level = LocalPlayerCache::Level();
    s.LevelPoints = LocalPlayerCache::LevelPoints();
    s.BattlePoints = LocalPlayerCache::BattlePoints();
    s.FactionId = GuildClientState::OwnFactionId();
    s.InGuild = GuildClientState::InGuild();
    s.GuildTag = GuildClientState::OwnGuildTag();
    s.GuildId = GuildClientState::OwnGuildId();
    s.MaxHP = LocalPlayerCache::MaxHP();
    s.Damage = LocalPlayerCache::Damage();
    s.Speed = LocalPlayerCache::Speed();
    s.AttackRange = LocalPlayerCache::AttackRange();
    s.ReloadTime = LocalPlayerCache::ReloadTime();
    s.CritChance = LocalPlayerCache::CritChance();
    s.CritMultiplier = LocalPlayerCache::CritMultiplier();
    s.Breakdown = LocalPlayerCache::Breakdown();
    s.CurrentDesignId = LocalPlayerCache::DesignId();
    if (World::NetworkShipController* own = LocalPlayer()) {
        // The design the ship is wearing wins over the cached one if it has a valid id: cache 3
        // and ship 7 give 7, cache 3 and ship 0 keep 3.
        if (auto* look = own->GetComponent<World::ShipAppearanceManager>(); look && look->GetCurrentDesignId() > 0)
            s.CurrentDesignId = look->GetCurrentDesignId();
    }
    s.OwnedDesigns = Ids(LocalPlayerCache::OwnedDesigns());
    s.CurrentSpeedDesignId = LocalPlayerCache::SpeedDesignId();
    s.OwnedSpeedDesigns = Ids(LocalPlayerCache::OwnedSpeedDesigns());
    s.CurrentProjectileDesignId = LocalPlayerCache::ProjectileDesignId();
    s.OwnedProjectileDesigns = Ids(LocalPlayerCache::OwnedProjectileDesigns());
    s.CurrentTeleportDesignId = LocalPlayerCache::TeleportDesignId();
    s.OwnedTeleportDesigns = Ids(LocalPlayerCache::OwnedTeleportDesigns());
    s.RegisteredAtUnixMs = LocalPlayerCache::RegisteredAtUnixMs();
    s.IsOnline = true;
    s.LastActiveUnixMs = 0;
    s.Bandera = State::RankClientState::OwnBandera();
    s.RankTier = State::RankClientState::OwnTier();
    return s;
}

ProfileMenuController::Subject ProfileMenuController::Current() const {
    if (_isSelf) return LocalSubject();
    Subject s;
    s.PlayerId = _remoteId;
    Network::Packets::PlayerProfileResponse p;
    // Until a profile is held, the subject has only its id and the defaults, so it reads as
    // offline with no designs owned.
    if (!State::RemoteProfileClientState::TryGet(_remoteId, p)) return s;
    s.PlayerId = p.PlayerId;
    s.Name = p.Name;
    s.Level = p.Level;
    s.LevelPoints = p.LevelPoints;
    s.BattlePoints = p.BattlePoints;
    s.FactionId = p.FactionId;
    // The response is not asked for a guild flag: membership is derived from the tag, so a player
    // with an empty tag counts as having no guild.
    s.InGuild = !p.GuildTag.empty();
    s.GuildTag = p.GuildTag;
    s.GuildId = p.GuildId;
    s.MaxHP = p.MaxHP;
    s.Damage = p.Damage;
    s.Speed = p.Speed;
    s.AttackRange = p.AttackRange;
    s.ReloadTime = p.ReloadTime;
    s.CritChance = p.CritChance;
    s.CritMultiplier = p.CritMultiplier;
    s.Breakdown = p.Breakdown;
    s.CurrentDesignId = p.CurrentDesignId;
    s.OwnedDesigns = p.OwnedDesigns;
    s.CurrentSpeedDesignId = p.CurrentSpeedDesignId;
    s.OwnedSpeedDesigns = p.OwnedSpeedDesigns;
    s.CurrentProjectileDesignId = p.CurrentProjectileDesignId;
    s.OwnedProjectileDesigns = p.OwnedProjectileDesigns;
    s.CurrentTeleportDesignId = p.CurrentTeleportDesignId;
    s.OwnedTeleportDesigns = p.OwnedTeleportDesigns;
    s.RegisteredAtUnixMs = p.RegisteredAtUnixMs;
    s.IsOnline = p.IsOnline;
    s.LastActiveUnixMs = p.LastActiveUnixMs;
    s.Bandera = p.Bandera;
    s.RankTier = p.RankTier;
    return s;
}

// --- per frame and store events ---------------------------------------------------------------

void ProfileMenuController::Update() {
    // A hidden window does no work here: no polling, no timeout, no countdown.
    if (!IsVisible()) return;
    const engine::Keyboard* keyboard = engine::Keyboard::Current();
    // While a confirm dialog is open, Escape leaves this window alone, so one key press does not
    // close both.
    if (keyboard && keyboard->WasPressedThisFrame(engine::Key::Escape) && !ConfirmDialog::IsOpen()) {
        HideByUser();
        return;
    }
    if (_active == Tab::Stats && _loaded) {
        // The boost is looked up only for the own profile, and a change in either direction
        // redraws before the planned time.
        const bool boostChanged = _isSelf && LocalBoostActive() != _timedBoost;
        // _timedUntil starts at infinity, so the time test stays false until a finite time is
        // stored. It is compared with real time since startup, not with the unscaled time used for
        // the remote deadline.
        if (engine::Time::RealtimeSinceStartup() >= _timedUntil || boostChanged) RenderStats();
    }
    if (!_isSelf && _loaded) {
        Network::Packets::PlayerProfileResponse p;
        // Due is asked last, so the ticker is consulted only when a held profile says the player
        // is online. An offline player is not polled.
        if (State::RemoteProfileClientState::TryGet(_remoteId, p) && p.IsOnline && _refresh.Due())
            State::RemoteProfileClientState::SendRequest(_remoteId);
    }
    // Setting _failed makes this run once per opening. An answer that comes later is still
    // accepted, as OnRemoteProfile clears the flag again.
    if (!_isSelf && !_loaded && !_failed && engine::Time::UnscaledTime() >= _remoteDeadline) {
        _failed = true;
        UpdateTitle();
        SelectTab(Tab::Info);
    }
    if (_itemsTickAt && engine::Time::RealtimeSinceStartup() >= *_itemsTickAt) {
        if (_active != Tab::Items) {
            StopItemsTicker();
        } else {
            RefreshItemsRemaining();
            // Counted from now and not from the missed time: a step due at 20.0 but run at 20.3
            // sets the next to 21.3, so a long stall causes one refresh instead of a burst.
            _itemsTickAt = engine::Time::RealtimeSinceStartup() + 1.0f;
        }
    }
    // The store's save window can end without an answer: the Save button follows it.
    if (_active == Tab::Emotes && Network::EmoteClientState::SavePending() != _savePendingShown) UpdateEmoteButtons();
}

void ProfileMenuController::OnEnable() {
    // A non-empty list means the subscriptions are already in place, so enabling twice does not
    // double the handlers.
    if (!_unsubscribe.empty()) return;
    auto follow = [this](auto& event, auto handler) {
        const engine::EventToken token = event.Subscribe(std::move(handler));
        // The token is copied but the event is held by reference, so each event must outlive its
        // entry in _unsubscribe.
        _unsubscribe.push_back([&event, token] { event.Unsubscribe(token); });
    };
    follow(State::LocalPlayerCache::OnUpdated, [this] { OnPlayerDataUpdated(); });
    follow(State::GuildClientState::OnChanged, [this] { OnPlayerDataUpdated(); });
    follow(State::RemoteProfileClientState::OnReceived,
           [this](const Network::Packets::PlayerProfileResponse& p) { OnRemoteProfile(p.PlayerId); });
    follow(engine::Localisation::Instance().OnLocaleChanged, [this](const std::string&) { OnLocaleChanged(); });
    follow(State::SelfStatusClientState::Changed, [this] { OnSelfStatusChanged(); });
    follow(Network::EmoteClientState::Changed, [this] { OnEmotesChanged(); });
    follow(Network::EmoteClientState::WheelSaved, [this](bool accepted) { OnEmoteWheelSaved(accepted); });
    follow(State::RankClientState::Changed, [this] { OnOwnRankChanged(); });
}

void ProfileMenuController::OnDisable() {
    for (auto& drop : _unsubscribe) drop();
    _unsubscribe.clear();
}

void ProfileMenuController::OnDestroy() {
    OnDisable();
    // Cleared only if this is still the active window; a newer one may have replaced it through
    // its own Init.
    if (ActiveRef().Get() == this) ActiveRef() = nullptr;
    WindowNavigator::Unregister(this);
}

void ProfileMenuController::OnPlayerDataUpdated() {
    // Own data has no part in a remote profile, so these events redraw nothing while another
    // player is shown.
    if (IsVisible() && _isSelf) RenderActive();
}

void ProfileMenuController::OnRemoteProfile(std::int32_t playerId) {
    // Answers can arrive after the user has moved on: with player 12 open, a late profile for
    // player 9 is ignored.
    if (_isSelf || playerId != _remoteId) return;
    _loaded = true;
    _failed = false;
    // The flags above are updated even while hidden; only the drawing waits.
    if (IsVisible()) {
        UpdateTitle();
        RenderActive();
    }
}

void ProfileMenuController::OnLocaleChanged() {
    // Nothing is lost by skipping a hidden window, since ShowTab sets all labels again on the next
    // opening.
    if (!IsVisible()) return;
    ApplyLocalization();
    UpdateTitle();
    RenderActive();
}

void ProfileMenuController::OnSelfStatusChanged() {
    if (IsVisible() && _isSelf && _active == Tab::Stats) RenderStats();
}

void ProfileMenuController::OnOwnRankChanged() {
    // The own tier and Bandera reach the subject through LocalSubject, and this event redraws them
    // only where Info is showing; other tabs need no redraw from here.
    if (_isSelf && IsVisible() && _active == Tab::Info) RenderInfo();
}

}  // namespace QELT::UI
