/*
 * Draws the player's rune points per bonus as rows and gauges. Show makes the window visible and
 * has ApplyLocalization set the fixed texts, which ends in Render; after that each change of
 * RuneClientState renders again while the window is open. Render reads the points of each bonus
 * and passes them with finished texts to the row and gauge views, which work out fills, pips and
 * the tip themselves. InitOnce has to run first, since it creates the rows and the subscriptions.
 */
#include "economy/RunesMenuController.h"

#include <algorithm>

#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/input/Keyboard.h"
#include "state/LocalPlayerCache.h"
#include "state/RuneClientState.h"
#include "state/SkillCatalog.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/LocFormat.h"
#include "ui/UIManager.h"
#include "ui/UiTextStyle.h"

namespace QELT::UI::Runes {
namespace {

using State::RuneBonus;
using State::RuneCatalog;

float DistanceSquared(engine::Color a, engine::Color b) {
    const float r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b, al = a.a - b.a;
    return r * r + g * g + bl * bl + al * al;
}

void SetColorIfChanged(engine::ui::Image& image, engine::Color c) {
    // The limit applies to the squared distance, so it means a difference of about 0.00001. One
    // step of an 8-bit channel, 1/255, squares to about 0.000015 and is still written.
    if (DistanceSquared(image.GetColor(), c) > 1e-10f) image.SetColor(c);
}

std::int32_t PercentAt(RuneBonus bonus, std::int32_t level) {
    switch (bonus) {
    case RuneBonus::Loot:
        return RuneCatalog::LootPct(level);
    case RuneBonus::Hunter:
        return RuneCatalog::HunterPct(level);
    case RuneBonus::Discount:
        return RuneCatalog::DiscountPct(level);
    default:
        // This table is indexed directly, so the level is clamped first; a level out of range
        // would otherwise read past the array.
        return RuneCatalog::CritBonusPctByLevel[static_cast<std::size_t>(RuneCatalog::ClampLevel(level))];
    }
}

// The sections stand for positive, negative and zero: 5 gives +5, -5 gets a true minus sign, and 0
// has no sign.
constexpr const char* SignedInteger = "+0;\u22120;0";
// Same pattern with up to two decimals, trailing zeros dropped: 2.5 stays +2.5 and 3 becomes +3.
constexpr const char* SignedDecimal = "+0.##;\u22120.##;0";

}  // namespace

// --- pips, rows and gauges -------------------------------------------------------------------------------

void RuneStagePips::Apply(const std::array<engine::Ref<engine::ui::Image>, 4>& pips, std::int32_t points,
                          const engine::ui::SpriteRef& full, const engine::ui::SpriteRef& empty, engine::Color done,
                          engine::Color current, engine::Color future) {
    // The level is the number of finished stages. At level 2, pips 0 and 1 are done, pip 2 is
    // current and pip 3 is future; at level 4 no pip is current.
    const std::int32_t level = RuneCatalog::LevelOf(points);
    for (std::size_t i = 0; i < pips.size(); ++i) {
        engine::ui::Image* pip = pips[i].Get();
        if (!pip) continue;
        const auto index = static_cast<std::int32_t>(i);
        const engine::ui::SpriteRef& sprite = index < level ? full : empty;
        // A missing sprite leaves the pip's present picture in place instead of blanking it.
        if (sprite && pip->GetSprite() != sprite) pip->SetSprite(sprite);
        SetColorIfChanged(*pip, index < level ? done : index == level ? current : future);
    }
}

void RuneBonusRowView::SetIcon(const engine::ui::SpriteRef& sprite) {
    if (_icon.Get() && sprite) _icon->SetSprite(sprite);
}

void RuneBonusRowView::SetTexts(const std::string& name, const std::string& value) {
    if (_nameLabel.Get()) _nameLabel->SetText(name);
    if (_valueLabel.Get()) _valueLabel->SetText(value);
}

void RuneBonusRowView::SetProgress(std::int32_t points, std::int32_t currentStage,
                                   const std::array<std::string, 4>& stageTexts) {
    // The old stage is read before it is overwritten, because the label tones below are touched
    // only when the stage has moved.
    const std::int32_t previous = _drawnStage;
    _drawnStage = currentStage;
    const std::int32_t level = RuneCatalog::LevelOf(points);
    for (std::int32_t s = 0; s < 4; ++s) {
        const auto i = static_cast<std::size_t>(s);
        if (engine::ui::Image* fill = _stageFills[i].Get()) {
            fill->SetFillAmount(RuneCatalog::StageFill(points, s));
            // Once all four stages are full, none is drawn in the current colour.
            SetColorIfChanged(*fill, level < 4 && s == currentStage ? _fillCurrent : _fillDone);
        }
        if (engine::ui::Text* label = _stageLabels[i].Get()) {
            label->SetText(stageTexts[i]);
            if (currentStage != previous)
                if (auto* style = label->GetObject().GetComponent<UiTextStyle>())
                    style->SetTone(s > currentStage ? UiTextTone::Muted : UiTextTone::Ink);
        }
    }
    RuneStagePips::Apply(_stagePips, points, _pipFull, _pipEmpty, _pipDone, _pipCurrent, _pipFuture);
    PlaceTip(points, currentStage, level >= 4);
}

void RuneBonusRowView::PlaceTip(std::int32_t points, std::int32_t stage, bool full) {
    engine::ui::RectTransform* tip = _tip.Get();
    if (!tip) return;
    const float f = RuneCatalog::StageFill(points, stage);
    // The stage is checked before it is used as an index, so one outside 0 to 3 just hides the
    // tip.
    engine::ui::Image* fill = stage >= 0 && stage < 4 ? _stageFills[static_cast<std::size_t>(stage)].Get() : nullptr;
    const bool shown = !full && f > 0.0f && fill;
    if (tip->GetObject().ActiveSelf() != shown) tip->GetObject().SetActive(shown);
    if (!shown) return;
    engine::Object* parent = fill->GetObject().Parent();
    // The tip moves under the parent of the current stage's fill, so that the anchors below are
    // measured against that bar and not the previous stage's.
    if (parent && tip->GetObject().Parent() != parent) tip->GetObject().SetParent(parent, false);
    // The fill fraction serves as the horizontal anchor: at 0.4 the tip sits 40 percent along the
    // bar at half height, and follows if the bar changes size.
    tip->SetAnchors({f, 0.5f}, {f, 0.5f});
    tip->SetAnchoredPosition({0, 0});
}

void RuneGaugeView::Init(const engine::ui::SpriteRef& icon, std::int32_t index) {
    if (icon && _icon.Get()) _icon->SetSprite(icon);
    // Each gauge gets its own seed, starting at 1.
    if (_halo.Get()) _halo->SetSeed(static_cast<float>(index + 1));
    for (std::size_t i = 0; i < _ticks.size(); ++i) {
        engine::ui::RectTransform* tick = _ticks[i].Get();
        if (!tick) continue;
        const float start = i == 0 ? 0.0f : static_cast<float>(RuneCatalog::StageEnd[i - 1]);
        // Tick 0 marks the start of the circle, each later one the end of the stage before it. The
        // minus sign turns clockwise: a stage ending at a quarter of MaxPoints puts the tick at
        // -90 degrees.
        tick->GetObject().SetLocalEulerAngles(
            {0.0f, 0.0f, -start * 360.0f / static_cast<float>(RuneCatalog::MaxPoints)});
    }
}

void RuneGaugeView::SetName(const std::string& text) {
    if (_nameLabel.Get()) _nameLabel->SetText(text);
}

void RuneGaugeView::SetProgress(std::int32_t points, const std::string& percentText) {
    // Points are divided as floats, so half of MaxPoints gives 0.5; the clamp keeps points outside
    // the range from leaving 0 to 1.
    if (_fill.Get()) _fill->SetFillAmount(std::clamp(static_cast<float>(points) / RuneCatalog::MaxPoints, 0.0f, 1.0f));
    if (_percentLabel.Get()) _percentLabel->SetText(percentText);
    RuneStagePips::Apply(_stagePips, points, _pipFull, _pipEmpty, _pipDone, _pipCurrent, _pipFuture);
}

// --- the window ------------------------------------------------------------------------------------------

void RunesMenuController::Show() {
    if (RunesMenuController* w = EnsureInstance()) w->EnsureVisible();
}
void RunesMenuController::Close() {
    if (IsOpen()) Instance()->HideInternal();
}

void RunesMenuController::InitOnce() {
    if (_inited) return;
    _inited = true;
    if (WindowFrameView* frame = _frame.Get())
        if (engine::ui::Button* close = frame->CloseButton()) close->Clicked.Subscribe([this] { HideInternal(); });
    // Changes that arrive while the window is hidden are not drawn. Nothing is lost, because
    // opening it renders from the store again.
    _storeToken = State::RuneClientState::Changed.Subscribe([this] {
        if (_root.Get() && _root->ActiveSelf()) Render();
    });
    engine::Localisation& loc = engine::Localisation::Instance();
    if (_subscribed) loc.OnLocaleChanged.Unsubscribe(_localeToken);
    _localeToken = loc.OnLocaleChanged.Subscribe([this](const std::string&) { ApplyLocalization(); });
    _subscribed = true;
    BuildRows();
    for (std::size_t i = 0; i < _gauges.size(); ++i)
        if (RuneGaugeView* g = _gauges[i].Get()) g->Init(_bonusIcons[i], static_cast<std::int32_t>(i));
    // The window starts hidden, so the first EnsureVisible sees it as hidden and draws everything.
    if (_root.Get()) _root->SetActive(false);
}

void RunesMenuController::BuildRows() {
    if (!_rowsRoot.Get() || !_rowPrefab) return;
    for (std::size_t b = 0; b < RuneCatalog::BonusKeys.size(); ++b) {
        engine::Object* o = engine::Instantiate(*_rowPrefab, &_rowsRoot->GetObject());
        if (!o) continue;
        o->SetName("RuneRow_" + std::string(RuneCatalog::BonusKeys[b]));
        auto* row = o->GetComponent<RuneBonusRowView>();
        // A prefab without the component still gives a row; its parts are then unassigned and the
        // setters skip them.
        if (!row) row = o->AddComponent<RuneBonusRowView>();
        if (b < _bonusIcons.size()) row->SetIcon(_bonusIcons[b]);
        _rows.push_back(row);
    }
}

void RunesMenuController::EnsureVisible() {
    // Read before the root is activated, since afterwards the window would look open already.
    // Calling Show on an open window thus only raises it, without a redraw.
    const bool wasHidden = !_root.Get() || !_root->ActiveSelf();
    GetObject().SetAsLastSibling();
    if (_root.Get()) _root->SetActive(true);
    ExclusiveWindows::NotifyOpening(this);
    if (wasHidden) ApplyLocalization();
}

void RunesMenuController::ApplyLocalization() {
    if (WindowFrameView* frame = _frame.Get())
        if (engine::ui::Text* title = frame->Title()) title->SetText(Loc::L("rune.menu_title"));
    const auto& chance = RuneCatalog::ZoneDropChancePct;
    if (_hintText.Get()) _hintText->SetText(Loc::L("rune.menu_hint", chance[0], chance[1], chance[2], chance[3]));
    if (_loadingText.Get()) _loadingText->SetText(Loc::L("rune.loading"));
    for (std::size_t i = 0; i < _gauges.size(); ++i)
        if (RuneGaugeView* g = _gauges[i].Get()) g->SetName(Loc::L(BonusKey(static_cast<RuneBonus>(i))));
    // The row texts are localised too and are set only in Render, so a change of language must end
    // with it.
    Render();
}

std::string RunesMenuController::BonusKey(RuneBonus bonus) {
    const auto i = static_cast<std::size_t>(bonus);
    // A bonus beyond the key table gives just the prefix instead of reading outside the array.
    return "rune.bonus." + std::string(i < RuneCatalog::BonusKeys.size() ? RuneCatalog::BonusKeys[i] : "");
}

std::string RunesMenuController::FormatValue(RuneBonus bonus, std::int32_t level) {
    const engine::Culture& culture = LocFormat::CurrentCulture();
    switch (bonus) {
    case RuneBonus::Loot:
    case RuneBonus::Hunter:
        return Loc::L("rune.percent", LocFormat::Number(PercentAt(bonus, level), SignedInteger, culture));
    case RuneBonus::Discount:
        // The discount is shown without a sign, unlike loot and hunter.
        return Loc::L("rune.percent", std::to_string(PercentAt(bonus, level)));
    case RuneBonus::Crit: {
        // The crit value is a multiplier that includes the bonus from the player's owned skills,
        // not only the runes. It always has two decimals, so 1.5 reads 1.50.
        const float skill = State::SkillCatalog::CritDamageBonus(State::LocalPlayerCache::OwnedSkillsMask());
        return "\u00D7" +
               LocFormat::Number(static_cast<double>(RuneCatalog::CritMultiplier(level, skill)), "0.00", culture);
    }
    default:
        return {};
    }
}

std::string RunesMenuController::FormatValueWithNext(RuneBonus bonus, std::int32_t level) {
    const std::string value = FormatValue(bonus, level);
    // Level 4 is the last, so there is no next value to preview. At level 2 the text shows the
    // value of level 2, followed by that of level 3 in the highlight colour.
    if (level >= 4) return value;
    return value + " <color=#" + std::string(NextValueHex) + ">\u203A " + FormatValue(bonus, level + 1) + "</color>";
}

void RunesMenuController::Render() {
    const bool has = State::RuneClientState::HasData();
    if (_loadingText.Get()) _loadingText->GetObject().SetActive(!has);
    if (_rowsRoot.Get()) _rowsRoot->GetObject().SetActive(has);
    if (_gaugesRoot.Get()) _gaugesRoot->SetActive(has);
    // Until the store has data only the loading text is visible, and the points are not read.
    if (!has) return;
    const engine::Culture& culture = LocFormat::CurrentCulture();
    for (std::size_t b = 0; b < _rows.size() && b < RuneCatalog::BonusKeys.size(); ++b) {
        const auto bonus = static_cast<RuneBonus>(b);
        const std::string key = BonusKey(bonus);
        const std::int32_t points = State::RuneClientState::PointsOf(bonus);
        const std::int32_t level = RuneCatalog::LevelOf(points);
        for (std::int32_t s = 0; s < 4; ++s) {
            // The four texts are rebuilt for each bonus in a shared member, so they must be filled
            // before this bonus's SetProgress call.
            _stageTexts[static_cast<std::size_t>(s)] =
                Loc::L("rune.percent", LocFormat::Number(RuneCatalog::StepDelta(bonus, s), SignedDecimal, culture));
        }
        if (RuneBonusRowView* row = _rows[b].Get()) {
            row->SetTexts(Loc::L(key), Loc::L(key + ".desc", FormatValueWithNext(bonus, level)));
            row->SetProgress(points, RuneCatalog::CurrentStage(points), _stageTexts);
        }
        if (RuneGaugeView* g = _gauges[b].Get()) {
            g->SetProgress(points, Loc::L("rune.percent", RuneCatalog::FormatPercent(
                                                              RuneCatalog::TotalPercentHundredths(points), culture)));
        }
    }
}

void RunesMenuController::Update() {
    if (!_root.Get() || !_root->ActiveSelf()) return;
    const engine::Keyboard* keyboard = engine::Keyboard::Current();
    // Escape belongs to an open ConfirmDialog first; the window closes on it only when no dialog
    // is up.
    if (keyboard && keyboard->WasPressedThisFrame(engine::Key::Escape) && !ConfirmDialog::IsOpen()) HideInternal();
}

void RunesMenuController::CloseExclusive() {
    HideInternal();
}

void RunesMenuController::HideInternal() {
    // The close button, Escape, Close and CloseExclusive all end here, so ExclusiveWindows hears
    // of each closing.
    ExclusiveWindows::NotifyClosed(this);
    if (_root.Get()) _root->SetActive(false);
}

void RunesMenuController::OnDestroy() {
    // Both handlers capture this and have to be removed before the object is gone. ForgetInstance
    // then keeps the statics from using the destroyed window.
    State::RuneClientState::Changed.Unsubscribe(_storeToken);
    if (_subscribed) engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    _subscribed = false;
    ForgetInstance(this);
}

}  // namespace QELT::UI::Runes
