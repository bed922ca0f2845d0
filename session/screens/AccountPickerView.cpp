/*
 * Draws remembered accounts as a scrolling list of tiles and turns presses on them into calls to
 * callbacks given through Init. Rebuild is the hub: it reads the account store, destroys the old
 * tiles, makes new ones from the tile template, sizes the list and restores the keyboard
 * selection. _tiles pairs a weak reference to a tile with whether its server is known, and
 * selection, focus order and interactability are derived from that list. Init has to run before
 * tiles can lead anywhere, since the server lookup and the login callback come from it. Forgetting
 * goes through a confirmation, then the store, the coordinator and another Rebuild.
 */
#include "session/screens/AccountPickerView.h"

#include <algorithm>

#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "session/ClientSessionCoordinator.h"
#include "ui/ButtonLabel.h"
#include "ui/ConfirmDialog.h"
#include "ui/RectButtonView.h"
#include "ui/Loc.h"
#include "ui/UiHoverFx.h"
#include "ui/UiParts.h"
#include "ui/UiTextStyle.h"
#include "ui/UiTheme.h"
#include "world/ShipDesignDatabase.h"

namespace QELT::UI {

namespace {
using Network::RememberedAccount;
constexpr std::int64_t MsPerDay = 86400000;

// Maps a time in milliseconds to a whole day number, so that two days can be subtracted. Plain
// integer division rounds towards zero and would put -1 ms on day 0; here it gives -((1 +
// 86399999) / 86400000) = -1. An exact boundary stays put: -86400000 also gives -1.
std::int64_t UtcDay(std::int64_t ms) {
    // Floor division: a time before 1970 still lands on its own day.
    return ms >= 0 ? ms / MsPerDay : -((-ms + MsPerDay - 1) / MsPerDay);
}

// The interface's picture of a design's thumbnail (the same atlas image by name).
engine::ui::SpriteRef Thumbnail(const World::ShipDesignDatabase* designs, std::int32_t designId) {
    // A missing database and a design without a picture both give null, which Bind turns into a
    // disabled image rather than an error.
    if (!designs) return nullptr;
    const std::shared_ptr<engine::Sprite> picture = designs->GetThumbnail(designId);
    if (!picture) return nullptr;
    return engine::ui::MakeSprite(*picture);
}

// The nickname comes from the server and is stored with the account: it shows
// literally, never as markup.
std::string DisplayName(const RememberedAccount& account) {
    // The e-mail stands in as the name while no profile is stored. It is escaped on the same path
    // as the nickname, because both end up in rich text labels and in the forget question.
    return engine::ui::RichText::Escape(account.HasProfile() ? account.Nickname : account.Email);
}
}  // namespace

// --- tile ----------------------------------------------------------------------------

void AccountTileView::Bind(const std::string& titleText, const std::optional<std::string>& levelText,
                           const std::string& detailsText, engine::ui::SpriteRef picture, bool reachable,
                           std::function<void()> onLogin, std::function<void()> onForget) {
    if (engine::ui::Text* t = title.Get()) {
        t->SetText(titleText);
        if (auto* style = t->GetObject().GetComponent<UiTextStyle>()) {
            style->SetTone(reachable ? UiTextTone::Ink : UiTextTone::Muted);
        }
    }
    if (engine::ui::Text* t = level.Get()) {
        t->SetText(levelText.value_or(""));
        // The label object is switched off when there is no level, so an empty text does not
        // remain as an active element.
        t->GetObject().SetActive(levelText && !levelText->empty());
    }
    if (engine::ui::Text* t = details.Get()) t->SetText(detailsText);
    if (engine::ui::Image* image = thumbnail.Get()) {
        image->SetSprite(picture);
        image->SetPreserveAspect(true);
        image->SetEnabled(picture != nullptr);
    }
    // Remembered apart from the button's own state, so that a later SetInteractable(true) cannot
    // enable a tile that has no login action. It must be computed before onLogin is moved into the
    // subscription, since a moved-from function can no longer be tested.
    _hasLogin = reachable && onLogin;
    if (engine::ui::Button* b = button.Get()) {
        // Cleared first because a tile may be bound more than once; otherwise one press would run
        // the old account's action as well as the new one.
        b->Clicked.Clear();
        b->SetInteractable(_hasLogin);
        if (_hasLogin) b->Clicked.Subscribe(std::move(onLogin));
    }
    if (engine::ui::Button* b = forgetButton.Get()) {
        b->Clicked.Clear();
        b->GetObject().SetActive(static_cast<bool>(onForget));
        if (onForget) b->Clicked.Subscribe(std::move(onForget));
    }
}

void AccountTileView::SetInteractable(bool interactable, bool reachable) {
    // The login button needs three conditions at once, while the forget button follows only the
    // screen's state: an account on an unknown server can still be removed from the device.
    if (engine::ui::Button* b = button.Get()) b->SetInteractable(interactable && reachable && _hasLogin);
    if (engine::ui::Button* b = forgetButton.Get()) b->SetInteractable(interactable);
}

void AccountTileView::OnSelect(engine::ui::BaseEventData&) {
    // A press selects too; only keyboard and gamepad navigation hold the highlight.
    if (const engine::ui::Button* b = button.Get(); b && b->IsPointerDown()) return;
    if (UiHoverFx* f = fx.Get()) f->SetHeld(true);
}

void AccountTileView::OnDeselect(engine::ui::BaseEventData&) {
    if (UiHoverFx* f = fx.Get()) f->SetHeld(false);
}

// --- picker --------------------------------------------------------------------------

void AccountPickerView::RegisterDefaultTemplates() {
    // A template already registered under this path wins, and a repeated call does nothing.
    if (engine::Resources::LoadTemplate(TilePath)) return;
    engine::Resources::RegisterTemplate(std::string(TilePath), [](engine::Object& root) {
        auto* rect = root.AddComponent<engine::ui::RectTransform>();
        rect->SetSizeDelta({520, 96});
        auto* element = root.AddComponent<engine::ui::LayoutElement>();
        element->SetPreferredHeight(96);
        auto* tile = root.AddComponent<AccountTileView>();
        auto* background = root.AddComponent<engine::ui::Image>();
        auto* button = root.AddComponent<engine::ui::Button>();
        button->SetTargetGraphic(background);
        // A tile looks like the other controls: rounded and coloured by state, under light ink.
        UiTheme::Button(*button, nullptr);
        tile->button = button;
        tile->thumbnail = Parts::Box(&root, "Thumbnail", {-210, 0}, {80, 80})->AddComponent<engine::ui::Image>();
        tile->title = Parts::Label(&root, "Title", {20, 22}, {360, 36});
        tile->level = Parts::Label(&root, "Level", {180, 22}, {100, 36});
        tile->details = Parts::Label(&root, "Details", {20, -22}, {360, 32});
        tile->forgetButton = Parts::Button(&root, "ForgetButton", {240, 30}, {32, 32}, "X");
    });
}

std::string AccountPickerView::MaskEmail(const std::string& email) {
    if (email.empty()) return {};
    // The first character as a whole code point.
    size_t first = 1;
    while (first < email.size() && (static_cast<unsigned char>(email[first]) & 0xC0) == 0x80) ++first;
    std::string masked = email.substr(0, first) + "***";
    const size_t at = email.find('@', first);
    if (at != std::string::npos) masked += email.substr(at);
    return masked;
}

// Counts day boundaries, not spans of 24 hours: a use at 23:59 UTC seen at 00:01 is 1 day ago. A
// last use in the future, as after a clock change, is clamped to 0, and the upper bound keeps the
// result within int.
int AccountPickerView::DaysSince(std::int64_t lastUsedAtMs, std::int64_t nowMs) {
    const std::int64_t days = UtcDay(nowMs) - UtcDay(lastUsedAtMs);
    return static_cast<int>(std::clamp<std::int64_t>(days, 0, 1000000));
}

std::string AccountPickerView::DetailsLine(const RememberedAccount& account,
                                           const std::optional<std::string>& serverLabel, std::int64_t nowMs) const {
    std::vector<std::string> parts;
    // Only an account with a profile gets the masked e-mail here; without one the tile's title is
    // already the e-mail itself.
    if (account.HasProfile()) parts.push_back(engine::ui::RichText::Escape(MaskEmail(account.Email)));
    parts.push_back(serverLabel ? *serverLabel : Loc::L("login.accounts.server_unavailable"));
    // A time of 0 or less means no recorded use, and the part is left out instead of showing a
    // count of days since 1970.
    if (account.LastUsedAt > 0) {
        const int days = DaysSince(account.LastUsedAt, nowMs);
        if (days == 0) {
            parts.push_back(Loc::L("login.accounts.seen_today"));
        } else if (days == 1) {
            parts.push_back(Loc::L("login.accounts.seen_yesterday"));
        } else {
            parts.push_back(Loc::L("login.accounts.seen_days", days));
        }
    }
    std::string line;
    for (const std::string& part : parts) {
        if (!line.empty()) line += " · ";
        line += part;
    }
    return line;
}

void AccountPickerView::Init(ServerLabelFn serverLabel, std::int32_t serverPort,
                             std::function<void(const RememberedAccount&)> onChoose, std::function<void()> onEmptied,
                             std::function<void()> onOtherAccount, std::function<void()> onRegister) {
    // The callbacks are stored before ApplyLabels, which rebuilds an active picker at once and
    // needs them to label servers and wire the tiles.
    _serverLabel = std::move(serverLabel);
    _serverPort = serverPort;
    _onChoose = std::move(onChoose);
    _onEmptied = std::move(onEmptied);
    RewireClick(otherAccountButton.Get(), std::move(onOtherAccount));
    RewireClick(registerButton.Get(), std::move(onRegister));
    ApplyLabels();
}

void AccountPickerView::ApplyLabels() {
    if (engine::ui::Text* t = titleLabel.Get()) t->SetText(Loc::L("login.accounts.welcome"));
    SetButtonLabel(otherAccountButton.Get(), Loc::L("login.accounts.other"));
    SetButtonLabel(registerButton.Get(), Loc::L("login.register.open"));
    // The tiles hold finished translated texts, so a change of language means building them again.
    // A hidden picker skips this; ShowPicker on the login screen rebuilds it when it appears.
    if (IsActiveAndEnabled()) Rebuild();
}

void AccountPickerView::SetVisible(bool visible) {
    GetObject().SetActive(visible);
    // The links row is a separate object, not necessarily a child of the picker, so it has to be
    // switched along with it.
    if (engine::Object* row = linksRow.Get()) row->SetActive(visible);
}

void AccountPickerView::DestroyTiles() {
    for (auto& [tile, reachable] : _tiles) {
        (void)reachable;
        if (AccountTileView* t = tile.Get()) {
            // Switched off before destruction, so the old tile is already inactive when the new
            // list is measured.
            t->GetObject().SetActive(false);
            engine::Destroy(t->GetObject());
        }
    }
    _tiles.clear();
}

void AccountPickerView::Rebuild() {
    // The selection is kept by position, since the selected object itself is about to be
    // destroyed. Only a selected tile counts; focus on its forget button is not carried over.
    std::optional<int> selectedIndex;
    if (engine::ui::EventSystem* events = engine::ui::EventSystem::Current()) {
        for (size_t i = 0; i < _tiles.size(); ++i) {
            AccountTileView* t = _tiles[i].first.Get();
            if (t && events->CurrentSelected() == &t->GetObject()) selectedIndex = static_cast<int>(i);
        }
    }
    DestroyTiles();
    const std::vector<RememberedAccount> accounts = Network::RememberedAccountsStore::All();
    engine::Object* parent = content.Get();
    if (!parent || !tilePrefab) return;
    const std::int64_t now = engine::Time::UtcNowMs();
    for (const RememberedAccount& account : accounts) {
        // No label means the client does not know the server. The tile is still shown, but muted
        // and without a working login.
        const std::optional<std::string> label = _serverLabel ? _serverLabel(account.Server) : std::nullopt;
        engine::Object* made = engine::Instantiate(*tilePrefab, parent);
        AccountTileView* tile = made ? made->GetComponent<AccountTileView>() : nullptr;
        if (!tile) {
            // A template without the tile component yields an object that nothing would track, so
            // it is removed at once and the account is skipped.
            if (made) engine::Destroy(made);
            continue;
        }
        std::optional<std::string> level;
        if (account.HasProfile() && account.Level > 0) level = Loc::L("login.accounts.level", account.Level);
        const bool reachable = label.has_value();
        std::function<void()> onLogin;
        // The account is captured by value, because the accounts vector is gone when Rebuild
        // returns and the click comes later.
        if (_onChoose) onLogin = [this, account] { _onChoose(account); };
        tile->Bind(DisplayName(account), level, DetailsLine(account, label, now),
                   Thumbnail(designs.get(), account.DesignId), reachable, std::move(onLogin),
                   [this, account] { ConfirmForget(account); });
        _tiles.emplace_back(tile, reachable);
    }
    FitListHeight();
    if (selectedIndex && !_tiles.empty()) {
        // Clamped to the shorter list: with tile 2 of three selected and one account forgotten,
        // min(2, 1) selects the new last tile.
        const int index = std::min(*selectedIndex, static_cast<int>(_tiles.size()) - 1);
        if (AccountTileView* t = _tiles[static_cast<size_t>(index)].first.Get()) {
            if (engine::ui::EventSystem* events = engine::ui::EventSystem::Current())
                events->SetSelected(&t->GetObject());
        }
    }
}

// Lets the list grow with its content up to MaxVisibleTiles tile heights and scroll beyond that.
// With tiles of 96 and no spacing the limit is 3.5 * 96 = 336: three tiles (288) fit, four (384)
// scroll. The half tile shows that more follows.
void AccountPickerView::FitListHeight() {
    engine::ui::LayoutElement* scroll = scrollLayout.Get();
    engine::Object* parent = content.Get();
    if (!scroll || !parent) return;
    auto* contentRect = parent->GetComponent<engine::ui::RectTransform>();
    if (!contentRect) return;
    // The tiles were created in this same call, so the layout is forced now; the preferred height
    // read next has to include them.
    engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*contentRect);
    const float contentHeight = engine::ui::LayoutUtility::GetPreferredHeight(*contentRect);
    float tileHeight = 0.0f;
    if (!_tiles.empty()) {
        if (AccountTileView* t = _tiles.front().first.Get()) {
            if (auto* rt = t->GetObject().GetComponent<engine::ui::RectTransform>())
                tileHeight = engine::ui::LayoutUtility::GetPreferredHeight(*rt);
        }
    }
    // Written as a negated comparison so that a height of 0 or NaN counts as fitting and never
    // produces a zero limit.
    const bool fits = !(tileHeight > 0.0f) || contentHeight <= MaxVisibleTiles * tileHeight;
    scroll->SetPreferredHeight(fits ? contentHeight : MaxVisibleTiles * tileHeight);
    if (auto* view = scroll->GetObject().GetComponent<engine::ui::ScrollRect>()) {
        view->SetVertical(!fits);
        if (engine::ui::Scrollbar* bar = view->VerticalScrollbar()) bar->GetObject().SetActive(!fits);
        if (engine::ui::RectTransform* viewport = view->Viewport()) {
            // Room for the scrollbar is taken from the right edge only while the bar is shown.
            viewport->SetOffsetMax({fits ? 0.0f : -ScrollbarGutter, viewport->OffsetMax().y});
        }
        view->SetVerticalNormalizedPosition(1.0f);
    }
}

engine::ui::Button* AccountPickerView::FirstTile() const {
    for (const auto& [tile, reachable] : _tiles) {
        // Unreachable tiles are passed over, since focus on a disabled button would lead nowhere.
        // The result is null when no tile can log in.
        if (reachable && tile.Get()) return tile.Get()->Button();
    }
    return nullptr;
}

AccountTileView* AccountPickerView::TileAt(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return _tiles[static_cast<size_t>(index)].first.Get();
}

void AccountPickerView::CollectFocusables(std::vector<engine::ui::Selectable*>& out) const {
    // The order is the Tab order: each tile's login button, then its forget button, then the two
    // links. Entries may be null where a tile or button is gone.
    for (const auto& entry : _tiles) {
        AccountTileView* t = entry.first.Get();
        out.push_back(t ? t->Button() : nullptr);
        out.push_back(t ? t->ForgetButton() : nullptr);
    }
    out.push_back(otherAccountButton.Get());
    out.push_back(registerButton.Get());
}

void AccountPickerView::SetInteractable(bool interactable) {
    for (const auto& [tile, reachable] : _tiles) {
        if (AccountTileView* t = tile.Get()) t->SetInteractable(interactable, reachable);
    }
    RectButtonView::Apply(otherAccountButton.Get(), interactable);
    RectButtonView::Apply(registerButton.Get(), interactable);
}

void AccountPickerView::ConfirmForget(const RememberedAccount& account) {
    // The dialog can outlive the picker, so its callback holds a weak reference and checks it. The
    // account is copied, because the tile that supplied it may be rebuilt while the question is
    // open.
    engine::Ref<AccountPickerView> self(this);
    ConfirmDialog::Show(
        Loc::L("login.accounts.forget_question", DisplayName(account)),
        [self, account] {
            if (AccountPickerView* picker = self.Get()) picker->Forget(account);
        },
        Loc::L("common.yes"), Loc::L("common.cancel"));
}

void AccountPickerView::Forget(const RememberedAccount& account) {
    // The local entry is removed first and regardless of the server, so the account leaves the
    // list even when no revocation can be sent.
    Network::RememberedAccountsStore::Remove(account.Email, account.Server);
    // The token goes only to the account's own server, and only to one the client knows.
    if (auto* coordinator = Network::ClientSessionCoordinator::Instance();
        coordinator && !account.Server.empty() && _serverLabel && _serverLabel(account.Server)) {
        coordinator->ForgetDeviceToken(account.Token, account.Server, _serverPort);
    }
    Rebuild();
    // Checked after Rebuild, when _tiles reflects the removal; the owner then switches to another
    // view.
    if (_tiles.empty() && _onEmptied) _onEmptied();
}

void AccountPickerView::OnDestroy() {
    DestroyTiles();
}

}  // namespace QELT::UI
