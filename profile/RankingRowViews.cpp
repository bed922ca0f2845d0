/*
 * Fills the text, icons, stripe colours and button actions of ranked-list and scoreboard rows, and
 * switches the parts of a page on and off. Data runs one way: the bind calls turn raw values into
 * text and write it to labels, and a page view forwards to its column header and pinned row. Rows
 * are bound again and again with other data, so a bind must overwrite or hide what the previous
 * one left. Each referenced part is checked before use, so a template may leave parts out.
 */
#include "profile/RankingRowViews.h"

#include <string>

#include "engine/Format.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RichText.h"
#include "maps/battle/IslandBattleZone.h"
#include "profile/RankEmblems.h"
#include "ui/UiFormat.h"
#include "ui/UiHeaderView.h"
#include "ui/UiHoverFx.h"
#include "ui/UiTextStyle.h"
#include "ui/UiTypography.h"

namespace QELT::UI::Ranking {

namespace {

// Only a text that changes is set: a list bound again with the same values allocates nothing.
void SetText(const engine::Ref<engine::ui::Text>& text, std::string_view value) {
    if (engine::ui::Text* t = text.Get(); t && t->GetText() != value) t->SetText(std::string(value));
}

// Rank 1 gives "1."; there is no lower bound, so 0 gives "0.", which BindPlayerInfo replaces
// afterwards.
std::string Place(int rank) {
    return std::to_string(rank) + ".";
}

// A header's button: kept for its width, but inert and drawn with nothing.
void MakeInert(engine::ui::Button* button) {
    if (!button) return;
    button->Clicked.Clear();
    button->SetInteractable(false);
    // Only the images are switched off, not the object, so the layout still reserves the button's
    // column. Nothing in these views switches them on again: a row bound as a header should stay
    // one.
    for (engine::ui::Image* image : button->GetObject().GetComponentsInChildren<engine::ui::Image>(true)) {
        if (image->Enabled()) image->SetEnabled(false);
    }
}

// The row binds call only SetSelected, never SetEnabled, so a header row keeps its hover effect
// off.
void SetHoverOff(const engine::Ref<UiHoverFx>& fx) {
    if (UiHoverFx* hover = fx.Get()) {
        hover->SetSelected(false);
        hover->SetEnabled(false);
    }
}

void WireButton(engine::ui::Button* button, const RowAction& action) {
    if (!button) return;
    // The old listeners go first; otherwise a row bound to a second player would also run the
    // first player's action. An empty action hides the button and leaves it without a listener.
    button->Clicked.Clear();
    SetActiveIfChanged(&button->GetObject(), static_cast<bool>(action));
    if (action) button->Clicked.Subscribe(action);
}

}  // namespace

// --- RankingRowView -------------------------------------------------------------------------

void RankingRowView::BindFormatted(int rank, std::string_view name, std::string_view scoreText, bool highlight,
                                   RowAction onAction, int rankTier) {
    // Tier 0 hides the plate. The name is written as given, without escaping, so a caller showing
    // player-made names escapes them first; IbResultRowView::Bind does that itself.
    SetRankIcon(rankTier);
    SetText(_rankLabel, Place(rank));
    SetText(_nameLabel, name);
    SetText(_scoreLabel, scoreText);
    if (UiHoverFx* hover = _hoverFx.Get()) hover->SetSelected(highlight);
    WireAction(std::move(onAction));
}

void RankingRowView::Bind(int rank, std::string_view name, std::int64_t score, bool highlight, RowAction onAction,
                          std::string_view suffix) {
    BindFormatted(rank, name, UiFormat::Thousands(score) + std::string(suffix), highlight, std::move(onAction), 0);
}

void RankingRowView::BindPlayerInfo(std::int32_t playerId, std::string_view name, RowAction onAction) {
    // The order matters: Bind writes "0." as the place and 0 as the score, then UseIdColumn hides
    // the score and the last line replaces the place, so id 42 reads "#42".
    Bind(0, name, 0, false, std::move(onAction));
    UseIdColumn();
    SetText(_rankLabel, "#" + std::to_string(playerId));
}

void RankingRowView::BindHeader(std::string_view rank, std::string_view name, std::string_view score,
                                bool profileColumn) {
    SetRankIcon(0);
    SetText(_rankLabel, rank);
    SetText(_nameLabel, name);
    SetText(_scoreLabel, score);
    SetHoverOff(_hoverFx);
    _action = nullptr;
    // Must go together with Clicked.Clear below: the clear removes the one listener WireAction
    // added, and with the flag still true a later bind would never add it back.
    _actionWired = false;
    if (engine::ui::Button* button = _profileButton.Get()) {
        button->Clicked.Clear();
        SetActiveIfChanged(&button->GetObject(), profileColumn);
        if (profileColumn) MakeInert(button);
    }
}

void RankingRowView::BindIdHeader(std::string_view id, std::string_view name) {
    // The empty score caption is never seen, because UseIdColumn hides that label right after.
    BindHeader(id, name, "", true);
    UseIdColumn();
}

void RankingRowView::SetRankIcon(int tier) {
    engine::ui::Image* image = _rankIcon.Get();
    if (!image) return;
    // Stays empty for tier 0 and when no icon set is loaded; an empty sprite then hides the icon
    // object instead of leaving a blank image.
    engine::ui::SpriteRef sprite;
    if (tier != 0) {
        if (const Rank::RankIconSet* set = Rank::RankIconSet::Instance()) sprite = set->PlateIconFor(tier);
    }
    image->SetSprite(sprite);
    SetActiveIfChanged(&image->GetObject(), static_cast<bool>(sprite));
}

void RankingRowView::SetActionIcon(engine::ui::SpriteRef sprite) {
    engine::ui::Button* button = _profileButton.Get();
    if (!button || !sprite) return;
    // The lookup is by name, so the button's child in the row template has to be called "Icon". An
    // empty sprite leaves the present icon, and no bind resets it.
    if (engine::Object* icon = button->GetObject().FindChild("Icon")) {
        if (auto* image = icon->GetComponent<engine::ui::Image>()) image->SetSprite(std::move(sprite));
    }
}

// Header and rows both pass through here, so their ID columns get the same width of 84. No other
// bind restores the width, the alignment or the hidden score: a row keeps this layout once it has
// it.
void RankingRowView::UseIdColumn() {
    if (engine::ui::Text* rank = _rankLabel.Get()) {
        auto* layout = rank->GetObject().GetComponent<engine::ui::LayoutElement>();
        if (!layout) layout = rank->GetObject().AddComponent<engine::ui::LayoutElement>();
        layout->SetMinWidth(IdColumnWidth);
        layout->SetPreferredWidth(IdColumnWidth);
        rank->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
    }
    if (engine::ui::Text* score = _scoreLabel.Get()) SetActiveIfChanged(&score->GetObject(), false);
}

void RankingRowView::WireAction(RowAction onAction) {
    engine::ui::Button* button = _profileButton.Get();
    if (!button) return;
    if (!_actionWired) {
        button->Clicked.Clear();
        // The listener reads _action at click time, so a new bind only swaps the stored function
        // and need not subscribe again.
        button->Clicked.Subscribe([this] {
            if (_action) _action();
        });
        _actionWired = true;
    }
    // Tested before the move below, since a moved-from std::function may no longer tell whether it
    // held an action.
    SetActiveIfChanged(&button->GetObject(), static_cast<bool>(onAction));
    _action = std::move(onAction);
}

// --- RankingPageView ---------------------------------------------------------------------------

void RankingPageView::SetTitle(std::string_view text) {
    if (UiHeaderView* header = _header.Get()) header->SetTitle(text);
}

void RankingPageView::SetMeta(std::string_view text) {
    if (UiHeaderView* header = _header.Get()) header->SetMeta(text);
}

void RankingPageView::ShowEmpty(std::string_view text) {
    if (UiEmptyStateView* empty = _empty.Get()) empty->Show(text);
    SetActive(_columnHeaderRoot.Get(), false);
    SetActive(_pinnedRoot.Get(), false);
}

// Brings back the column header only; the pinned row that ShowEmpty hid returns with the next
// SetPinned or SetPinnedFormatted.
void RankingPageView::HideEmpty() {
    if (UiEmptyStateView* empty = _empty.Get()) empty->Hide();
    SetActive(_columnHeaderRoot.Get(), true);
}

void RankingPageView::SetPinnedFormatted(int rank, std::string_view name, std::string_view scoreText,
                                         RowAction onAction, int rankTier) {
    // The pinned row is always bound as highlighted.
    if (RankingRowView* row = _pinned.Get()) row->BindFormatted(rank, name, scoreText, true, std::move(onAction), rankTier);
    SetActive(_pinnedRoot.Get(), true);
}

void RankingPageView::SetPinned(int rank, std::string_view name, std::int64_t score, RowAction onAction,
                                std::string_view suffix) {
    SetPinnedFormatted(rank, name, UiFormat::Thousands(score) + std::string(suffix), std::move(onAction), 0);
}

void RankingPageView::HidePinned() {
    SetActive(_pinnedRoot.Get(), false);
}

void RankingPageView::BindColumnHeader(std::string_view rank, std::string_view name, std::string_view score,
                                       bool profileColumn) {
    if (RankingRowView* row = _columnHeader.Get()) row->BindHeader(rank, name, score, profileColumn);
}

void RankingPageView::BindIdColumnHeader(std::string_view id, std::string_view name) {
    if (RankingRowView* row = _columnHeader.Get()) row->BindIdHeader(id, name);
}

void RankingPageView::SetActive(engine::Object* object, bool on) {
    SetActiveIfChanged(object, on);
}

// --- IbResultRowView ------------------------------------------------------------------------------

void IbResultRowView::Bind(const IbRowData& data, RowAction onProfile) {
    SetText(_rankLabel, Place(data.Rank));
    std::string name;
    if (data.Tag.empty()) {
        name = engine::ui::RichText::Escape(data.Nick);
    } else {
        // Worked out once, at the first row with a tag, and kept for the rest of the run. Tag
        // "ORKA" and nick "Sailor3" give a muted "[ORKA]" followed by "Sailor3"; the colour markup
        // is added around the escaped parts, so it still takes effect.
        static const std::string tagHex = UiTypography::MutedHexOn(UiSurface::Dark);
        name = "<color=#" + tagHex + ">[" + engine::ui::RichText::Escape(data.Tag) + "]</color> " +
               engine::ui::RichText::Escape(data.Nick);
    }
    if (!data.OutOfBattleNote.empty()) name += " <size=80%>· " + data.OutOfBattleNote + "</size>";
    SetText(_nameLabel, name);
    SetText(_sinksLabel, data.Sinks < 0 ? std::string("—") : UiFormat::Thousands(data.Sinks));
    SetText(_killsLabel, UiFormat::Thousands(data.CombatPoints));
    SetText(_bastionsLabel, UiFormat::Thousands(data.BastionPoints));
    SetText(_totalLabel, UiFormat::Thousands(data.Total));
    SetText(_deathsLabel, UiFormat::Thousands(data.Deaths));
    if (engine::ui::Image* stripe = _sideStripe.Get()) {
        // Switched on at every bind because BindHeader switches it off.
        stripe->SetEnabled(true);
        stripe->SetColor(data.SideColor);
    }
    if (UiHoverFx* hover = _hoverFx.Get()) hover->SetSelected(data.Mine);
    // Comes from the note alone, so a reused row loses its dimming when the next player has no
    // note.
    SetDimmed(!data.OutOfBattleNote.empty());
    WireButton(_profileButton.Get(), onProfile);
}

void IbResultRowView::BindHeader(std::string_view rank, std::string_view nick, std::string_view total,
                                 std::string_view sinks, std::string_view deaths, std::string_view kills,
                                 std::string_view bastions) {
    SetText(_rankLabel, rank);
    SetText(_nameLabel, nick);
    const std::array<std::pair<const engine::Ref<engine::ui::Text>*, std::string_view>, 5> captions{
        {{&_totalLabel, total}, {&_sinksLabel, sinks}, {&_deathsLabel, deaths}, {&_killsLabel, kills},
         {&_bastionsLabel, bastions}}};
    for (const auto& [label, caption] : captions) {
        engine::ui::Text* text = label->Get();
        if (!text) continue;
        text->SetText(std::string(caption));
        UiTextStyle* style = text->GetComponent<UiTextStyle>();
        if (!style) style = text->GetObject().AddComponent<UiTextStyle>();
        if (style->Fit() != UiTextFit::Label) style->SetFit(UiTextFit::Label);
    }
    if (engine::ui::Image* stripe = _sideStripe.Get()) stripe->SetEnabled(false);
    SetHoverOff(_hoverFx);
    if (engine::ui::Button* button = _profileButton.Get()) {
        if (auto* own = button->GetComponent<engine::ui::Image>()) own->SetEnabled(false);
        MakeInert(button);
    }
}

engine::Color IbResultRowView::SideColor(int side, int viewerSide) {
    // A viewer on side 1 sees side 0 in the enemy colour and side 1 in the own colour. Any other
    // viewer value, such as -1, gets the neutral pair, where every side but 0 takes the defender
    // colour.
    if (viewerSide == 0 || viewerSide == 1) {
        engine::Color c = side == viewerSide ? Maps::IslandBattleZone::OwnBorderColor
                                             : Maps::IslandBattleZone::EnemyBorderColor;
        // Forces the shared border colour opaque for the stripe; c is a copy, so the zone's
        // constant is untouched.
        c.a = 1.0f;
        return c;
    }
    return side == 0 ? AttackerNeutral : DefenderNeutral;
}

// The position is the index into _baseColors, so this order must stay fixed while a row is dimmed.
// Missing labels appear as null.
std::array<engine::ui::Text*, 7> IbResultRowView::Texts() const {
    return {_rankLabel.Get(),  _nameLabel.Get(),  _totalLabel.Get(),   _sinksLabel.Get(),
            _deathsLabel.Get(), _killsLabel.Get(), _bastionsLabel.Get()};
}

void IbResultRowView::SetDimmed(bool dimmed) {
    // Repeating the same state does nothing, so the colours held in _baseColors are used only on a
    // real change.
    if (dimmed == _dimmed) return;
    _dimmed = dimmed;
    const std::array<engine::ui::Text*, 7> texts = Texts();
    for (std::size_t i = 0; i < texts.size(); ++i) UiTextStyle::SetDimmed(texts[i], dimmed, _baseColors[i]);
}

}  // namespace QELT::UI::Ranking
