/*
 * Shows the unfinished missions in a side panel, grouped by period into sections that fold out one
 * at a time. The controller reads the mission cache, sorts the missions into buckets and compares
 * their signature with the last one: the same layout only gets new progress, a changed one is
 * rebuilt. Sections make their rows when first expanded and report header clicks to the
 * controller, which alone decides what is open. A click on a row shows the mission's hint. The
 * panel is made once by Show and afterwards hidden and shown again, not destroyed.
 */
#include "guidance/MissionsPanel.h"

#include <algorithm>
#include <map>

#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "guidance/TutorialAnchor.h"
#include "guidance/TutorialHintPresenter.h"
#include "state/LocalMissionCache.h"
#include "state/TutorialHintClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/LocArgTokens.h"
#include "ui/SidePanel.h"
#include "ui/UIManager.h"
#include "ui/UiFormat.h"
#include "ui/UiHoverFx.h"

namespace QELT::Guidance {

namespace {

// Awake fills this handle and OnDestroy empties it; Show only reads it, through Instance.
engine::Ref<MissionsPanelController>& Current() {
    static engine::Ref<MissionsPanelController> panel;
    return panel;
}

std::string Localised(std::string_view key, const std::vector<std::string>& tokens) {
    const std::vector<engine::FormatArg> args = UI::LocArgTokens::Resolve(tokens);
    return args.empty() ? UI::Loc::L(key) : UI::Loc::LArgs(key, args);
}

void SetText(const engine::Ref<engine::ui::Text>& text, const std::string& value) {
    if (engine::ui::Text* t = text.Get()) t->SetText(value);
}

// Accepts null, and makes no call when the object already has the wanted state.
void SetActive(engine::Object* o, bool active) {
    if (o && o->ActiveSelf() != active) o->SetActive(active);
}

}  // namespace

// --- MissionHintPresenter ---------------------------------------------------------------------

void MissionHintPresenter::Show(std::string_view messageKey, const std::vector<std::string>& args, int step,
                                int stepCount, bool welcome) {
    const std::string message = Localised(messageKey, args);
    // Checked before the text is put together, since a header or welcome line alone would
    // otherwise open a dialog without a message.
    if (message.empty()) return;
    std::string text;
    // Step 2 of 3 with the welcome gives three parts, each on its own line: header, welcome,
    // message. A mission with a single step has no header.
    if (stepCount > 1) text += UI::Loc::L("tutorial.header", step, stepCount) + "\n";
    if (welcome) text += UI::Loc::L("tutorial.welcome") + "\n";
    text += message;
    UI::ConfirmDialog::ShowInfo(text, UI::Loc::L("tutorial.ok"));
}

void MissionHintPresenter::ShowPlain(std::string_view messageKey, const std::vector<std::string>& args) {
    const std::string message = Localised(messageKey, args);
    if (message.empty()) return;
    UI::ConfirmDialog::ShowInfo(message, UI::Loc::L("tutorial.ok"));
}

// --- MissionItemView --------------------------------------------------------------------------

std::string MissionItemView::Num(std::int64_t value) {
    return UI::UiFormat::Thousands(value);
}

// A reward label of its own replaces the amounts completely. Otherwise amounts of zero or less are
// left out, and two remaining ones are joined with a comma. The result is empty when there is
// nothing to show, and BindStageTexts then hides the label.
std::string MissionItemView::BuildRewardText(const MissionEntry& entry) {
    if (!entry.RewardLabelKey.empty()) return Localised(entry.RewardLabelKey, entry.RewardLabelArgs);
    std::string lp = entry.RewardLevelPoints > 0 ? UI::Loc::L("mission.reward.lp", Num(entry.RewardLevelPoints)) : "";
    std::string silver = entry.RewardSilver > 0 ? UI::Loc::L("mission.reward.silver", Num(entry.RewardSilver)) : "";
    if (!lp.empty() && !silver.empty()) return lp + ", " + silver;
    return lp.empty() ? silver : lp;
}

void MissionItemView::Bind(const MissionEntry& entry, bool goldenBar, std::function<void()> onClick) {
    // Set before BindStageTexts, which picks the fill sprite by it.
    _goldenBar = goldenBar;
    ApplyClickState(std::move(onClick));
    TutorialAnchor::Ensure(&GetObject(), entry.Period == MissionSectionView::TutorialPeriod ? "missions.tutorial_row"
                                                                                           : "missions.row",
                           false);
    // Comes before SetProgress because it records the stage; SetProgress would otherwise see a
    // stage change and might write the texts twice.
    BindStageTexts(entry);
    SetProgress(entry);
}

// An empty function means a plain row: no click bar, no hover effect, no raycast target and a
// disabled button.
void MissionItemView::ApplyClickState(std::function<void()> onClick) {
    // Read before the function is moved into the listener further down, after which it could no
    // longer be tested.
    const bool clickable = static_cast<bool>(onClick);
    if (engine::ui::Image* background = _rowBackground.Get()) {
        background->SetRaycastTarget(clickable);
        background->SetColor(clickable ? ColorRowClickable : ColorRowPlain);
    }
    SetActive(_clickBar.Get(), clickable);
    if (UI::UiHoverFx* fx = _hoverFx.Get()) fx->SetEnabled(clickable);
    if (engine::ui::Button* button = _rowButton.Get()) {
        // Removes earlier listeners, so binding the row again does not make one click run several
        // actions.
        button->Clicked.Clear();
        button->SetEnabled(clickable);
        if (clickable) button->Clicked.Subscribe(std::move(onClick));
    }
}

// Writes what depends on the stage rather than on the count, and remembers the stage so that
// SetProgress can tell when to do it again. A level reward decides the title first; then comes the
// fallback with the mission's id if the title is empty, and last the mission's own title.
void MissionItemView::BindStageTexts(const MissionEntry& entry) {
    _boundStage = entry.Stage;
    std::string title;
    if (entry.RewardLevel != 0) {
        title = UI::Loc::L("mission.title.level_up", static_cast<int>(entry.RewardLevel));
    } else if (entry.Title.empty()) {
        title = UI::Loc::L("mission.fallback_title", entry.MissionId);
    } else {
        title = Localised(entry.Title, entry.TitleArgs);
    }
    SetText(_title, title);
    const std::string reward = BuildRewardText(entry);
    if (engine::ui::Text* label = _rewardLabel.Get()) {
        label->SetText(reward);
        SetActive(&label->GetObject(), !reward.empty());
    }
    if (engine::ui::Image* fill = _fill.Get()) {
        fill->SetType(engine::ui::Image::Type::Filled);
        fill->SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
        fill->SetFillOrigin(0);
        const engine::ui::SpriteRef& sprite = _goldenBar ? _fillGolden : _fillGreen;
        // Without a sprite for this bar colour the fill keeps the one it has.
        if (sprite) fill->SetSprite(sprite);
    }
}

void MissionItemView::SetProgress(const MissionEntry& entry) {
    // A mission can move to its next stage while its row stays, so the title and reward are
    // renewed here.
    if (entry.Stage != _boundStage) BindStageTexts(entry);
    SetText(_counter, Num(entry.Current) + " / " + Num(entry.Target));
    if (engine::ui::Text* badge = _stageBadge.Get()) {
        // The badge, such as "2/3", appears only for missions with more than one stage.
        const bool staged = entry.StageCount > 1;
        SetActive(&badge->GetObject(), staged);
        if (staged) badge->SetText(Num(entry.Stage) + "/" + Num(entry.StageCount));
    }
    if (engine::ui::Image* fill = _fill.Get()) {
        // Current 30 of Target 120 fills 0.25 of the bar, and 150 of 120 is held at 1. A Target of
        // zero or less leaves it empty and avoids the division. The counts are divided as doubles,
        // so a partial count is not cut down to 0.
        float amount = 0.0f;
        if (entry.Target > 0) {
            amount = static_cast<float>(std::clamp(static_cast<double>(entry.Current) / static_cast<double>(entry.Target),
                                                   0.0, 1.0));
        }
        fill->SetFillAmount(amount);
    }
}

// --- MissionSectionView -----------------------------------------------------------------------

void MissionSectionView::Awake() {
    if (engine::ui::Button* header = _headerButton.Get()) {
        header->Clicked.Clear();
        // The section does not fold itself; it passes the click on, so that the controller can
        // close the other sections too.
        header->Clicked.Subscribe([this] { OnHeaderClicked.Raise(*this); });
    }
}

void MissionSectionView::Bind(std::uint8_t period, const std::string& title, const std::vector<MissionEntry>& entries,
                              bool goldenBar, std::function<void(const MissionEntry&)> onItemClicked) {
    _period = period;
    SetText(_title, title);
    if (engine::ui::Button* header = _headerButton.Get()) {
        const std::string id = period == TutorialPeriod ? std::string("missions.tutorial_section")
                                                        : "missions.section." + std::to_string(period);
        if (TutorialAnchor* anchor = TutorialAnchor::Ensure(&header->GetObject(), id, false)) {
            // The provider may be called after this section has been destroyed by a rebuild, so it
            // holds a handle instead of this and then answers false. While the section lives, it
            // answers true as long as the section is folded.
            engine::Ref<MissionSectionView> self(this);
            anchor->PendingProvider = [self] {
                const MissionSectionView* section = self.Get();
                return section && !section->_expanded;
            };
        }
    }
    _onItemClicked = std::move(onItemClicked);
    _goldenBar = goldenBar;
    _entries = entries;
    // Rows of the earlier entries must go first, because BuildRows only appends. A folded section
    // makes none here and waits for SetExpanded.
    ClearRows();
    if (_expanded) BuildRows();
}

void MissionSectionView::ClearRows() {
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        if (MissionItemView* row = it->Get()) engine::Destroy(&row->GetObject());
    }
    _items.clear();
    // Allows SetExpanded to build the rows again.
    _rowsBuilt = false;
}

// Appends one row per entry to _items, so callers must make sure that it is empty. Without a body
// or row template it returns with _rowsBuilt still false, and a later expansion tries again.
void MissionSectionView::BuildRows() {
    engine::Object* body = _body.Get();
    if (!body || !_itemPrefab) return;
    for (const MissionEntry& entry : _entries) {
        engine::Object* made = engine::Instantiate(*_itemPrefab, body);
        MissionItemView* row = made ? made->GetComponent<MissionItemView>() : nullptr;
        if (!row) {
            // A template without the row component would leave a stray object in the body, so it
            // is destroyed and the entry skipped.
            if (made) engine::Destroy(made);
            continue;
        }
        std::function<void()> click;
        if (_onItemClicked) {
            click = [callback = _onItemClicked, entry] { callback(entry); };
        }
        row->Bind(entry, _goldenBar, std::move(click));
        _items.emplace_back(row);
    }
    _rowsBuilt = true;
}

// Stores the entries even when there are no rows yet, so that a later expansion starts from
// current values.
void MissionSectionView::SetProgress(const std::vector<MissionEntry>& entries) {
    _entries = entries;
    if (!_rowsBuilt) return;
    // Rows and entries are matched by index. This holds because BuildBuckets sorts by mission id
    // and Refresh comes here only when periods and ids are unchanged. Differing counts lead to a
    // full rebuild of the rows.
    if (_items.size() == _entries.size()) {
        for (std::size_t i = 0; i < _items.size(); ++i) {
            if (MissionItemView* row = _items[i].Get()) row->SetProgress(_entries[i]);
        }
        return;
    }
    ClearRows();
    BuildRows();
}

// Rows are made at the first expansion. Folding only hides the body, so the rows stay, go on
// receiving progress and are there at once when the section opens again.
void MissionSectionView::SetExpanded(bool expanded) {
    _expanded = expanded;
    SetActive(_body.Get(), expanded);
    if (expanded && !_rowsBuilt) BuildRows();
    if (engine::Object* chevron = _chevron.Get()) {
        chevron->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, expanded ? -90.0f : 0.0f));
    }
}

void MissionSectionView::SetSeparatorVisible(bool visible) {
    if (engine::ui::Image* separator = _separator.Get()) SetActive(&separator->GetObject(), visible);
}

// --- MissionsPanelController ------------------------------------------------------------------

std::string_view MissionsPanelController::LabelFor(std::uint8_t period) {
    switch (period) {
    case PeriodDaily:
        return LblDaily;
    case PeriodSeasonal:
        return LblSeasonal;
    case PeriodTutorial:
        return LblTutorial;
    case PeriodProgression:
        return LblProgression;
    default:
        return LblOneTime;  // 3, 2 and every period above 5
    }
}

// The pointer leads into this Buckets object and is valid only as long as that lives unchanged.
// Null means that the period has no listed mission.
const std::vector<MissionEntry>* MissionsPanelController::Buckets::Find(std::uint8_t period) const {
    for (const auto& [p, entries] : byPeriod) {
        if (p == period) return &entries;
    }
    return nullptr;
}

// The signature holds periods and mission ids but no progress, so counting up leaves it unchanged,
// while a mission that appears or drops out alters it. If period 4 is listed and holds missions 12
// and 7, it adds "4:7,12;". Periods missing from OrderedPeriods get no bucket.
MissionsPanelController::Buckets MissionsPanelController::BuildBuckets(const std::vector<MissionEntry>& missions) {
    Buckets buckets;
    std::map<std::uint8_t, std::vector<MissionEntry>> byPeriod;
    for (const MissionEntry& entry : missions) {
        // Missions with status 2 or higher are not shown; reaching it changes the signature and so
        // causes a rebuild.
        if (entry.Status >= 2) continue;
        byPeriod[entry.Period].push_back(entry);
    }
    for (std::uint8_t period : OrderedPeriods) {
        auto found = byPeriod.find(period);
        if (found == byPeriod.end()) continue;
        std::vector<MissionEntry>& bucket = found->second;
        // Sorting by id makes rows and signature independent of the order in the cache.
        std::stable_sort(bucket.begin(), bucket.end(),
                         [](const MissionEntry& a, const MissionEntry& b) { return a.MissionId < b.MissionId; });
        buckets.signature += std::to_string(period) + ":";
        for (const MissionEntry& entry : bucket) buckets.signature += std::to_string(entry.MissionId) + ",";
        buckets.signature += ";";
        // Moved only after the signature has been written, since the move empties the bucket.
        buckets.byPeriod.emplace_back(period, std::move(bucket));
    }
    return buckets;
}

MissionsPanelController* MissionsPanelController::Instance() {
    return Current().Get();
}

// Brings back the live panel if there is one; otherwise makes it from the template. A missing
// template, interface manager or component leaves everything as it was.
void MissionsPanelController::Show() {
    if (MissionsPanelController* live = Instance()) {
        live->SetVisible(true);
        return;
    }
    std::shared_ptr<const engine::Template> source = engine::Resources::LoadTemplate(TemplatePath);
    if (!source) {
        engine::Log::Error(std::string(MissingTemplateError));
        return;
    }
    UI::UIManager* ui = UI::UIManager::Instance();
    auto* made = ui ? ui->ShowPrefab<MissionsPanelController>(source.get(), UI::UILayer::Overlay) : nullptr;
    if (!made) return;
    made->GetObject().SetName(source->name);
    // Init ends with the panel hidden, so the SetVisible after it counts as an opening and is
    // reported.
    made->Init();
    made->SetVisible(true);
}

void MissionsPanelController::Toggle() {
    MissionsPanelController* live = Instance();
    // Asks for visibility, not existence, because a hidden panel stays alive.
    if (live && live->IsPanelVisible()) {
        live->SetVisible(false);
        return;
    }
    Show();
}

void MissionsPanelController::Hide() {
    if (MissionsPanelController* live = Instance()) live->SetVisible(false);
}

bool MissionsPanelController::IsVisible() {
    const MissionsPanelController* live = Instance();
    return live && live->IsPanelVisible();
}

void MissionsPanelController::Awake() {
    Current() = this;
    _localeToken = engine::Localisation::Instance().OnLocaleChanged.Subscribe([this](const std::string&) {
        SetText(_headerText, UI::Loc::L("mission.panel.title"));
        // The signature does not depend on the language. Without this reset Refresh would only
        // update progress, and the section titles would stay in the old language.
        _layoutSignature.reset();
        Refresh();
    });
}

void MissionsPanelController::OnDestroy() {
    engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    if (engine::Object* panel = _panel.Get()) {
        if (auto* side = panel->GetComponent<UI::SidePanel>()) side->CloseRequested.Unsubscribe(_closeRequestedToken);
    }
    // Leaves the handle alone if another panel has registered since.
    if (Current().Get() == this) Current() = nullptr;
}

// Updates are followed only while the component is enabled. Changes missed in between are picked
// up by SetVisible(true), which refreshes by itself.
void MissionsPanelController::OnEnable() {
    _missionsToken = State::LocalMissionCache::OnUpdated.Subscribe([this] { Refresh(); });
}

void MissionsPanelController::OnDisable() {
    State::LocalMissionCache::OnUpdated.Unsubscribe(_missionsToken);
}

void MissionsPanelController::Init() {
    // A second run would subscribe to CloseRequested again and lose the first token.
    if (_initialized) return;
    _initialized = true;
    SetText(_headerText, UI::Loc::L("mission.panel.title"));
    if (engine::ui::Button* close = _closeButton.Get()) {
        close->Clicked.Clear();
        close->Clicked.Subscribe([this] { SetVisible(false); });
    }
    if (engine::Object* panel = _panel.Get()) {
        if (auto* side = panel->GetComponent<UI::SidePanel>()) {
            _closeRequestedToken = side->CloseRequested.Subscribe([this] { SetVisible(false); });
        }
    }
    SetVisible(false);
}

bool MissionsPanelController::IsPanelVisible() const {
    const engine::Object* panel = _panel.Get();
    return panel && panel->ActiveSelf();
}

void MissionsPanelController::SetVisible(bool visible) {
    // Read before the change, so that only a step from hidden to visible is reported as an
    // opening; showing a visible panel just refreshes it.
    const bool was = IsPanelVisible();
    SetActive(_panel.Get(), visible);
    if (!visible) return;
    if (!was) Network::TutorialHintClientState::ReportAction(Network::TutorialActions::MissionsPanelOpened);
    Refresh();
}

// Tutorial missions bring back the last tutorial hint and report that it was opened. The others
// show their own hint text, with a step header if they have several stages, and report nothing.
void MissionsPanelController::ShowHint(const MissionEntry& entry) {
    if (entry.Period != PeriodTutorial) {
        MissionHintPresenter::Show(entry.HintKey, entry.HintArgs, entry.Stage, entry.StageCount, false);
        return;
    }
    TutorialHintPresenter::ShowLast();
    Network::TutorialHintClientState::ReportAction(Network::TutorialActions::MissionHintOpened);
}

// Chooses between updating progress in place and rebuilding. It also runs while the panel is
// hidden, since visibility is not checked.
void MissionsPanelController::Refresh() {
    if (!_content.Get() || !_sectionPrefab) return;
    Buckets buckets = BuildBuckets(State::LocalMissionCache::Missions());
    // With no missions there is no live section, so each refresh goes to Rebuild, which then just
    // shows the empty label.
    const bool anySection =
        std::any_of(_sections.begin(), _sections.end(), [](const auto& s) { return s.Get() != nullptr; });
    if (_layoutSignature && buckets.signature == *_layoutSignature && anySection) {
        for (const auto& ref : _sections) {
            MissionSectionView* section = ref.Get();
            if (!section) continue;
            if (const std::vector<MissionEntry>* bucket = buckets.Find(section->Period())) section->SetProgress(*bucket);
        }
        return;
    }
    _layoutSignature = buckets.signature;
    Rebuild(buckets);
}

// Replaces all sections. The open period is kept in the controller, not in the sections, and so
// survives the rebuild.
void MissionsPanelController::Rebuild(const Buckets& buckets) {
    for (auto it = _sections.rbegin(); it != _sections.rend(); ++it) {
        if (MissionSectionView* section = it->Get()) engine::Destroy(&section->GetObject());
    }
    _sections.clear();
    engine::Object* content = _content.Get();
    for (const auto& [period, bucket] : buckets.byPeriod) {
        // A period without entries gets no header.
        if (bucket.empty()) continue;
        engine::Object* made = engine::Instantiate(*_sectionPrefab, content);
        MissionSectionView* section = made ? made->GetComponent<MissionSectionView>() : nullptr;
        if (!section) {
            if (made) engine::Destroy(made);
            continue;
        }
        // The fourth argument gives only seasonal missions the golden bar. ShowHint needs no
        // controller object, so it is passed as a plain function.
        section->Bind(period, UI::Loc::L(LabelFor(period)), bucket, period == PeriodSeasonal, &ShowHint);
        section->OnHeaderClicked.Subscribe([this](MissionSectionView& clicked) { HandleHeaderClicked(clicked); });
        _sections.emplace_back(section);
    }
    // The separator stands above a section, so the first one has none.
    for (std::size_t i = 0; i < _sections.size(); ++i) _sections[i]->SetSeparatorVisible(i != 0);
    // If the open period has disappeared, the first section opens in its place. When the player
    // has folded everything, PeriodNone is kept and nothing is opened.
    if (!_sections.empty() && _expandedPeriod != PeriodNone) {
        const bool held = std::any_of(_sections.begin(), _sections.end(),
                                      [&](const auto& s) { return s->Period() == _expandedPeriod; });
        if (!held) _expandedPeriod = _sections.front()->Period();
    }
    // Comes after Bind, which stored the entries, because expanding a section builds its rows from
    // them.
    ApplyExpansion();
    if (engine::Object* empty = _emptyLabel.Get()) {
        SetActive(empty, _sections.empty());
        if (_sections.empty()) {
            if (engine::ui::Text* text = EmptyText()) text->SetText(UI::Loc::L("mission.panel.empty"));
        }
    }
}

void MissionsPanelController::ApplyExpansion() {
    for (const auto& ref : _sections) {
        if (MissionSectionView* section = ref.Get()) section->SetExpanded(section->Period() == _expandedPeriod);
    }
}

// A click on the open section folds it and leaves none open; a click on another one moves the
// expansion there.
void MissionsPanelController::HandleHeaderClicked(MissionSectionView& section) {
    _expandedPeriod = section.Period() == _expandedPeriod ? PeriodNone : section.Period();
    ApplyExpansion();
    // Expanding or folding changes the height of the content, so the layout is brought up to date
    // at once instead of waiting for the next layout pass.
    engine::ui::Canvas::ForceUpdateCanvases();
    if (engine::Object* content = _content.Get()) {
        if (auto* rect = content->GetComponent<engine::ui::RectTransform>()) {
            engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
        }
    }
}

// Looks on the label object first, then among its children, and keeps the result. If nothing is
// found, the next call searches again.
engine::ui::Text* MissionsPanelController::EmptyText() {
    if (engine::ui::Text* known = _emptyText.Get()) return known;
    engine::Object* empty = _emptyLabel.Get();
    if (!empty) return nullptr;
    engine::ui::Text* found = empty->GetComponent<engine::ui::Text>();
    if (!found) found = empty->GetComponentInChildren<engine::ui::Text>(true);
    _emptyText = found;
    return found;
}

}  // namespace QELT::Guidance
