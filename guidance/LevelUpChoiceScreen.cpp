/*
 * Lets the player pick one stat of a bonus tier and reports the index, or -1 for a cancel, to the
 * callback given to Show. Show cancels an open screen, makes a new one and binds it; Bind sets the
 * order of the options and ApplyTexts fills them, again on each locale change. A click on an
 * option, the close button and Escape all end in Confirm, which closes the screen before it calls
 * back. The frame of the last closing is kept in the statics, so other windows can tell that an
 * Escape press was already used.
 */
#include "guidance/LevelUpChoiceScreen.h"

#include "engine/Format.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/input/Keyboard.h"
#include "guidance/LevelUpBonusMenu.h"
#include "guidance/TutorialAnchor.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/UIManager.h"

namespace QELT::Guidance {

namespace {
struct Statics {
    engine::Ref<LevelUpChoiceScreen> instance;
    std::shared_ptr<const engine::Template> prefab;
    std::int64_t closedFrame = -1;
};
Statics& S() {
    static Statics s;
    return s;
}

// Loads on first use and keeps the template for later openings; after a failure each call tries
// again.
std::shared_ptr<const engine::Template> Prefab() {
    if (!S().prefab) S().prefab = engine::Resources::LoadTemplate(LevelUpChoiceScreen::ResourcePath);
    if (!S().prefab) engine::Log::Warning(LevelUpChoiceScreen::MissingPrefabWarning);
    return S().prefab;
}
}  // namespace

// --- an option ---

void LevelUpChoiceOptionView::Bind(std::string_view text, bool interactable, std::function<void()> onClick) {
    UI::RectButtonView* view = _view.Get();
    if (!view) return;
    view->SetLabel(text);
    view->SetInteractable(interactable);
    engine::ui::Button* button = view->Button();
    if (!button) return;
    // The one listener of this view runs the current action; binding again replaces it.
    if (_wired) button->Clicked.Unsubscribe(_clickToken);
    // An option that can't be clicked keeps an empty action, so its listener does nothing even if
    // the button still raises a click.
    _onClick = interactable ? std::move(onClick) : std::function<void()>{};
    _clickToken = button->Clicked.Subscribe([this] {
        if (_onClick) {
            // Runs a copy, because the action may bind this view again or close the screen, and
            // replacing _onClick during its own call would destroy the function being run.
            const std::function<void()> run = _onClick;
            run();
        }
    });
    _wired = true;
}

// --- the screen ---

bool LevelUpChoiceScreen::IsOpen() {
    return S().instance.Get() != nullptr;
}

LevelUpChoiceScreen* LevelUpChoiceScreen::Instance() {
    return S().instance.Get();
}

std::int64_t LevelUpChoiceScreen::ClosedFrame() {
    return S().closedFrame;
}

void LevelUpChoiceScreen::ResetForTests() {
    S() = Statics{};
}

std::string LevelUpChoiceScreen::KindKey(State::SkillSlotKind kind) {
    switch (kind) {
    case State::SkillSlotKind::Hp:
        return "hp";
    case State::SkillSlotKind::Speed:
        return "speed";
    case State::SkillSlotKind::Damage:
        return "damage";
    case State::SkillSlotKind::Crit:
        return "crit";
    case State::SkillSlotKind::Range:
        return "range";
    case State::SkillSlotKind::CritDamage:
        return "crit_dmg";
    default:
        return "reload";
    }
}

std::string LevelUpChoiceScreen::LabelKey(std::int32_t tier, std::int32_t statIndex) {
    // For example, tier 1 with a stat index whose kind is Hp gives "skill.t1.hp".
    return engine::Format("skill.t{0}.{1}", tier, KindKey(State::SkillCatalog::KindOf(tier, statIndex)));
}

void LevelUpChoiceScreen::Show(std::int32_t tier, std::int32_t ownedMask, std::function<void(std::int32_t)> onChoice) {
    // The earlier caller gets its -1 here, before the new screen exists.
    if (LevelUpChoiceScreen* open = Instance()) open->Cancel();
    const std::shared_ptr<const engine::Template> prefab = Prefab();
    UI::UIManager* ui = prefab ? UI::UIManager::Instance() : nullptr;
    LevelUpChoiceScreen* screen = ui ? ui->ShowPrefab<LevelUpChoiceScreen>(prefab.get(), UI::UILayer::Modal) : nullptr;
    if (!screen) {
        if (onChoice) onChoice(-1);
        return;
    }
    S().instance = screen;
    screen->GetObject().SetName(prefab->name);
    screen->Bind(tier, ownedMask, std::move(onChoice));
}

void LevelUpChoiceScreen::Close(bool cancel) {
    LevelUpChoiceScreen* open = Instance();
    if (!open) return;
    if (cancel) {
        open->Cancel();
        return;
    }
    // Dropped first, so this way of closing leaves no callback to run.
    open->_onChoice = nullptr;
    open->CloseScreen();
}

// Registers the screen only if the slot is empty, so a screen made without Show is found too and
// an already registered one is not displaced.
void LevelUpChoiceScreen::Awake() {
    if (!S().instance) S().instance = this;
}

void LevelUpChoiceScreen::Bind(std::int32_t tier, std::int32_t ownedMask, std::function<void(std::int32_t)> onChoice) {
    _onChoice = std::move(onChoice);
    _tier = tier;
    _ownedMask = ownedMask;
    // ApplyTexts does nothing until this is set, so it must come before the call at the end.
    _bound = true;
    if (_overlayRoot.Get()) _overlayRoot->SetActive(true);
    if (_titleText.Get()) TutorialAnchor::Ensure(&_titleText->GetObject(), "bonus.choice", false);
    if (engine::ui::Button* close = _closeButton.Get()) {
        close->Clicked.Unsubscribe(_closeToken);
        _closeToken = close->Clicked.Subscribe([this] { Cancel(); });
    }
    // The order follows from what index 1 is in this tier, not from the tier number.
    const auto& order = State::SkillCatalog::KindOf(tier, 1) == State::SkillSlotKind::CritDamage
                            ? DisplayOrderCritDamage
                            : DisplayOrderSpeed;
    // Only the position among the siblings changes; _options stays indexed by stat. In the crit
    // damage order, k = 3 moves option 1 to fourth place, while in the speed order it comes last
    // at k = 5.
    for (std::size_t k = 0; k < order.size(); ++k) {
        const auto index = static_cast<std::size_t>(order[k]);
        if (index >= _options.size()) continue;
        if (LevelUpChoiceOptionView* option = _options[index].Get())
            option->GetObject().SetSiblingIndex(k);
    }
    engine::Localisation& loc = engine::Localisation::Instance();
    if (!_subscribed) _localeToken = loc.OnLocaleChanged.Subscribe([this](const std::string&) { ApplyTexts(); });
    _subscribed = true;
    ApplyTexts();
}

// Binds each option again with its label, so a locale change also renews the click actions.
// Missing options are skipped. Ownership comes from the mask given at opening and is not read
// again.
void LevelUpChoiceScreen::ApplyTexts() {
    if (!_bound) return;
    if (_titleText.Get()) _titleText->SetText(UI::Loc::L("skill.choice.title", _tier));
    if (_hintText.Get()) _hintText->SetText(UI::Loc::L("skill.choice.hint"));
    for (std::int32_t i = 0; i < State::SkillCatalog::StatsPerTier; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        if (slot >= _options.size()) break;
        LevelUpChoiceOptionView* option = _options[slot].Get();
        if (!option) continue;
        const State::SkillSlotKind kind = State::SkillCatalog::KindOf(_tier, i);
        const std::string key = LabelKey(_tier, i);
        const bool owned = State::SkillCatalog::Owns(_ownedMask, _tier, i);
        std::string label = UI::Loc::L(key, LevelUpBonusMenu::FormatDelta(kind, State::SkillCatalog::Delta(_tier, i)));
        if (owned) label += UI::Loc::L("skill.owned_suffix");
        option->Bind(label, !owned, [this, i] { Confirm(i); });
    }
}

// The callback is moved to a local and the member cleared, so a second Confirm on the same screen
// calls nothing. Closing first means that the callback sees no open screen and may open another,
// and no member is touched after CloseScreen.
void LevelUpChoiceScreen::Confirm(std::int32_t statIndex) {
    std::function<void(std::int32_t)> callback = std::move(_onChoice);
    _onChoice = nullptr;
    CloseScreen();
    if (callback) callback(statIndex);
}

void LevelUpChoiceScreen::Cancel() {
    Confirm(-1);
}

void LevelUpChoiceScreen::CloseScreen() {
    S().closedFrame = engine::Time::FrameCount();
    // The slot is cleared only if it still refers to this screen.
    if (S().instance.Get() == this) S().instance.Reset();
    engine::Destroy(&GetObject());
}

void LevelUpChoiceScreen::Update() {
    const engine::Keyboard* keyboard = engine::Keyboard::Current();
    // An open confirm dialog has priority for Escape, so the screen ignores the key meanwhile.
    if (keyboard && keyboard->WasPressedThisFrame(engine::Key::Escape) && !UI::ConfirmDialog::IsOpen()) Cancel();
}

void LevelUpChoiceScreen::OnDestroy() {
    if (_subscribed) engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    _subscribed = false;
    if (engine::ui::Button* close = _closeButton.Get()) close->Clicked.Unsubscribe(_closeToken);
    // When a newer screen is already registered, neither its slot nor the closed frame is changed.
    // An empty slot means that no other screen took over, so the frame of the destruction is
    // recorded as the closing.
    if (S().instance.Get() == this || !S().instance) {
        S().instance.Reset();
        S().closedFrame = engine::Time::FrameCount();
    }
}

}  // namespace QELT::Guidance
