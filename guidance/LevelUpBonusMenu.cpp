/*
 * Shows the player's owned stat bonuses and the tiers with picks waiting, and turns a pick into a
 * claim. Show makes a fresh menu, stores it in the file's statics and binds it; from then on
 * player updates and locale changes run the same full Refresh. A claim button opens the choice
 * screen, and its callback sends the claim and closes the menu. Close clears the statics before
 * destroying the object, and OnDestroy relies on that to tell a normal close from a destruction
 * that came from elsewhere.
 */
#include "guidance/LevelUpBonusMenu.h"

#include "engine/Format.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/input/Keyboard.h"
#include "guidance/LevelUpChoiceScreen.h"
#include "guidance/TutorialAnchor.h"
#include "state/LocalPlayerCache.h"
#include "state/TutorialHintClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/LocFormat.h"
#include "ui/UIManager.h"
#include "world/ShipDesignDatabase.h"

namespace QELT::Guidance {

namespace {
struct Statics {
    engine::Ref<LevelUpBonusMenu> instance;
    // The same menu for comparing identity (the handle reads empty once it is being destroyed).
    const LevelUpBonusMenu* current = nullptr;
    std::shared_ptr<const engine::Template> prefab;
};
Statics& S() {
    static Statics s;
    return s;
}

// A failed load is not remembered, so the next Show tries again and warns again.
std::shared_ptr<const engine::Template> Prefab() {
    if (!S().prefab) S().prefab = engine::Resources::LoadTemplate(LevelUpBonusMenu::ResourcePath);
    if (!S().prefab) engine::Log::Warning(LevelUpBonusMenu::MissingPrefabWarning);
    return S().prefab;
}

using State::LocalPlayerCache;
using State::SkillSlotKind;
}  // namespace

void BonusRowView::Bind(std::string_view text) {
    if (_label.Get()) _label->SetText(std::string(text));
}

// Crit is held as a fraction and scaled here: 0.05 is written as "5", without a percent sign. Crit
// damage has no case of its own and takes the default, so 0.25 keeps its two decimals.
std::string LevelUpBonusMenu::FormatDelta(SkillSlotKind kind, float value) {
    const engine::Culture& culture = UI::LocFormat::CurrentCulture();
    switch (kind) {
    case SkillSlotKind::Hp:
    case SkillSlotKind::Damage:
        return engine::FormatWithCulture(culture, "{0:F0}", value);
    case SkillSlotKind::Crit:
        return engine::FormatWithCulture(culture, "{0:F0}", value * 100.0f);
    case SkillSlotKind::Range:
        return engine::FormatWithCulture(culture, "{0:F1}", value);
    default:
        return engine::FormatWithCulture(culture, "{0:F2}", value);
    }
}

std::string LevelUpBonusMenu::RowKey(SkillSlotKind kind) {
    return "bonus.row." + LevelUpChoiceScreen::KindKey(kind);
}

bool LevelUpBonusMenu::IsOpen() {
    return S().instance.Get() != nullptr;
}

LevelUpBonusMenu* LevelUpBonusMenu::Instance() {
    return S().instance.Get();
}

void LevelUpBonusMenu::ResetForTests() {
    S() = Statics{};
}

// The design database is kept as a raw pointer and read on each refresh, so it must outlive the
// menu. Null is allowed and gives an empty ship name and no picture.
void LevelUpBonusMenu::Show(const World::ShipDesignDatabase* designs) {
    Close();
    const std::shared_ptr<const engine::Template> prefab = Prefab();
    UI::UIManager* ui = prefab ? UI::UIManager::Instance() : nullptr;
    if (!ui) return;
    LevelUpBonusMenu* menu = ui->ShowPrefab<LevelUpBonusMenu>(prefab.get(), UI::UILayer::Modal);
    if (!menu) return;
    S().instance = menu;
    S().current = menu;
    menu->GetObject().SetName(prefab->name);
    // Set before Bind, since Bind runs the first Refresh, which already reads the database.
    menu->_designDatabase = designs;
    menu->Bind();
    Network::TutorialHintClientState::ReportAction("ui.bonus_panel.open");
}

void LevelUpBonusMenu::Close() {
    LevelUpBonusMenu* menu = Instance();
    if (!menu) return;
    // Cleared before Destroy, so that OnDestroy finds another value in current and does not report
    // the closing a second time.
    S().instance.Reset();
    S().current = nullptr;
    UI::ExclusiveWindows::NotifyClosed(menu);
    engine::Destroy(&menu->GetObject());
}

void LevelUpBonusMenu::CloseExclusive() {
    Close();
}

void LevelUpBonusMenu::Bind() {
    if (UI::WindowFrameView* frame = _frame.Get())
        if (engine::ui::Button* close = frame->CloseButton()) _closeToken = close->Clicked.Subscribe([] { Close(); });
    for (const auto& ref : _claimButtons)
        if (UI::RectButtonView* view = ref.Get()) TutorialAnchor::Ensure(&view->GetObject(), "bonus.claim", true);
    GetObject().SetAsLastSibling();
    UI::ExclusiveWindows::NotifyOpening(this);
    // Texts and rows are filled in before the overlay is switched on.
    Refresh();
    if (_overlayRoot.Get()) _overlayRoot->SetActive(true);
    // Both listeners capture this, so OnDestroy has to drop their tokens; otherwise an update
    // would call into a destroyed menu.
    _playerToken = LocalPlayerCache::OnUpdated.Subscribe([this] { Refresh(); });
    _localeToken =
        engine::Localisation::Instance().OnLocaleChanged.Subscribe([this](const std::string&) { Refresh(); });
    _subscribed = true;
}

void LevelUpBonusMenu::Refresh() {
    if (UI::WindowFrameView* frame = _frame.Get())
        if (engine::ui::Text* title = frame->Title()) title->SetText(UI::Loc::L("bonus.title"));
    if (_ownedHeader.Get()) _ownedHeader->SetText(UI::Loc::L("bonus.section.owned"));
    if (_claimHeader.Get()) _claimHeader->SetText(UI::Loc::L("bonus.section.claim"));
    RefreshRows();
    RefreshShip();
    bool anyShown = false;
    // RefreshClaimButton indexes the tokens by tier, so the list must have its full size before
    // the loop. Tokens from an earlier refresh keep their place.
    _claimTokens.resize(_claimButtons.size());
    for (std::size_t i = 0; i < _claimButtons.size(); ++i) {
        const auto tier = static_cast<std::int32_t>(i + 1);
        // The |= runs the call for each button; a short-circuiting || would leave the buttons
        // after the first shown one unrefreshed.
        anyShown |= RefreshClaimButton(_claimButtons[i].Get(), tier, LocalPlayerCache::PendingTier(tier));
    }
    if (engine::ui::Text* none = _claimNoneText.Get()) {
        none->GetObject().SetActive(!anyShown);
        if (!anyShown) none->SetText(UI::Loc::L("bonus.claim_none"));
    }
}

// Rows are destroyed and made anew on each refresh. Without the root or the row template the
// existing ones are left alone.
void LevelUpBonusMenu::RefreshRows() {
    if (!_bonusRowsRoot.Get() || !_bonusRowPrefab) return;
    for (const auto& row : _rows)
        if (BonusRowView* r = row.Get()) engine::Destroy(&r->GetObject());
    _rows.clear();
    const std::int32_t mask = LocalPlayerCache::OwnedSkillsMask();
    for (const SkillSlotKind kind : LevelUpChoiceScreen::KindDisplayOrder) {
        const float sum = State::SkillCatalog::OwnedSum(mask, kind);
        if (sum > 0.0f)
            AddRow(UI::Loc::L(RowKey(kind), FormatDelta(kind, sum)));
    }
    // This placeholder also goes into _rows, so Rows() has one element when no bonus is owned.
    if (_rows.empty()) AddRow(UI::Loc::L("bonus.no_upgrades"));
}

void LevelUpBonusMenu::AddRow(const std::string& text) {
    engine::Object* o = engine::Instantiate(*_bonusRowPrefab, &_bonusRowsRoot->GetObject());
    if (!o) return;
    // The number is the count before the row is added, so the first row is "Bonus_0".
    o->SetName("Bonus_" + std::to_string(_rows.size()));
    auto* row = o->GetComponent<BonusRowView>();
    if (!row) row = o->AddComponent<BonusRowView>();
    row->Bind(text);
    _rows.push_back(row);
}

void LevelUpBonusMenu::RefreshShip() {
    const std::int32_t designId = LocalPlayerCache::DesignId();
    if (_shipNameText.Get())
        _shipNameText->SetText(_designDatabase ? _designDatabase->GetDisplayName(designId) : std::string());
    if (_levelText.Get()) _levelText->SetText(UI::Loc::L("bonus.level", LocalPlayerCache::Level()));
    if (engine::ui::Image* preview = _shipPreviewImage.Get()) {
        const std::shared_ptr<engine::Sprite> picture =
            _designDatabase ? _designDatabase->GetThumbnail(designId) : nullptr;
        preview->SetSprite(picture ? engine::ui::MakeSprite(*picture) : nullptr);
        // With no picture the image is switched off, so the one from an earlier refresh does not
        // stay visible.
        preview->SetEnabled(picture != nullptr);
    }
}

// Returns whether the button is shown, which decides the "none" text in Refresh. Tier 3 uses token
// slot 2.
bool LevelUpBonusMenu::RefreshClaimButton(UI::RectButtonView* view, std::int32_t tier, std::int32_t count) {
    if (!view) return false;
    engine::ui::Button* button = view->Button();
    const auto slot = static_cast<std::size_t>(tier - 1);
    // The old listener goes first; otherwise each refresh would add one more, and a single click
    // would open the choice screen several times.
    if (button) button->Clicked.Unsubscribe(_claimTokens[slot]);
    _claimTokens[slot] = {};
    view->GetObject().SetActive(count > 0);
    if (count <= 0) return false;
    view->SetLabel(UI::Loc::L("bonus.claim", tier, count));
    if (button)
        _claimTokens[slot] = button->Clicked.Subscribe([tier] {
            // The mask as it is at the click.
            LevelUpChoiceScreen::Show(tier, LocalPlayerCache::OwnedSkillsMask(), [tier](std::int32_t statIndex) {
                // A cancelled choice arrives as -1: nothing is sent and the menu stays open for
                // another try.
                if (statIndex < 0) return;
                LocalPlayerCache::SendClaimBonus(tier, statIndex);
                Close();
            });
        });
    return true;
}

// Escape closes the menu only if nothing above it used the key. The closed-frame check covers a
// choice screen that took the same key press earlier in this frame and no longer counts as open;
// without it one press would close both.
void LevelUpBonusMenu::Update() {
    const engine::Keyboard* keyboard = engine::Keyboard::Current();
    if (keyboard && keyboard->WasPressedThisFrame(engine::Key::Escape) && !UI::ConfirmDialog::IsOpen() &&
        !LevelUpChoiceScreen::IsOpen() && LevelUpChoiceScreen::ClosedFrame() != engine::Time::FrameCount())
        Close();
}

void LevelUpBonusMenu::OnDestroy() {
    if (_subscribed) {
        LocalPlayerCache::OnUpdated.Unsubscribe(_playerToken);
        engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    }
    _subscribed = false;
    if (UI::WindowFrameView* frame = _frame.Get())
        if (engine::ui::Button* close = frame->CloseButton()) close->Clicked.Unsubscribe(_closeToken);
    // True only when the menu was not closed through Close. The raw pointer is compared because
    // the handle may already read empty here.
    if (S().current == this) {
        S().instance.Reset();
        S().current = nullptr;
        UI::ExclusiveWindows::NotifyClosed(this);
    }
}

}  // namespace QELT::Guidance
