/*
 * Writes values into rows whose texts, images and buttons are already linked, and skips the parts
 * that are not. Each bind replaces what the last one set, so a row can be bound again with other
 * data. The click action is handed over on every bind and lives in the button until the next one.
 */
#include "guild/BastionRowViews.h"

#include <string>
#include <utility>

#include "engine/Format.h"
#include "engine/SaturatingMath.h"
#include "engine/SceneGraph.h"
#include "engine/ui/RichText.h"
#include "ui/RectButtonView.h"
#include "ui/UiFormat.h"
#include "ui/UiHeaderView.h"
#include "ui/UiHoverFx.h"
#include "ui/UiTextStyle.h"

namespace QELT::Guild {

namespace {

void SetText(const engine::Ref<engine::ui::Text>& text, std::string_view value) {
    if (engine::ui::Text* t = text.Get()) t->SetText(std::string(value));
}

}  // namespace

void BastionRowView::Bind(std::string_view title, std::string_view tierText, int tier, std::string_view buttonLabel,
                          std::string_view costText, Action onUpgrade, bool interactable) {
    SetText(_label, title);
    SetText(_tierText, tierText);
    SetText(_upgradeCostText, costText);
    for (std::size_t p = 0; p < _tierPips.size(); ++p) {
        engine::ui::Image* pip = _tierPips[p].Get();
        if (!pip) continue;
        // With tier 2 and three pips, pips 0 and 1 are full and pip 2 is empty. A tier of zero or
        // less fills none, and one above the number of pips fills them all.
        const bool done = static_cast<int>(p) < tier;
        pip->SetSprite(done ? _pipFull : _pipEmpty);
        pip->SetColor(done ? _pipDone : _pipFuture);
    }
    const bool hasAction = static_cast<bool>(onUpgrade);
    if (engine::ui::Button* button = _upgradeButton.Get()) {
        UI::SetActiveIfChanged(&button->GetObject(), hasAction);
        // The old action has to go first, or after a second bind one click would run both.
        button->Clicked.Clear();
        if (hasAction) button->Clicked.Subscribe(std::move(onUpgrade));
    }
    if (UI::RectButtonView* view = _upgradeButtonView.Get()) {
        view->SetLabel(buttonLabel);
        view->SetInteractable(interactable);
        UI::UiTextStyle::SetDimmed(_upgradeCostText.Get(), !interactable, _upgradeCostBase);
    } else if (engine::ui::Button* button = _upgradeButton.Get()) {
        button->SetInteractable(interactable);
    }
}

void TreasuryContributorRowView::Bind(int rank, std::string_view nick, std::int64_t deposited, std::int64_t raid,
                                      bool ownRow) {
    SetText(_rankLabel, engine::Format("{0}.", rank));
    // Escaped so that markup typed into a nick shows as plain characters and does not style the
    // row.
    SetText(_nameLabel, engine::ui::RichText::Escape(nick));
    SetText(_depositedLabel, UI::UiFormat::Thousands(deposited));
    SetText(_raidLabel, UI::UiFormat::Thousands(raid));
    SetText(_totalLabel, UI::UiFormat::Thousands(engine::SaturatingAdd(deposited, raid)));
    if (UI::UiHoverFx* fx = _hoverFx.Get()) {
        // The highlight marks the player's own row; other rows have the effect switched off.
        fx->SetEnabled(ownRow);
        fx->SetSelected(ownRow);
    }
}

// The captions go in as given, without the escaping that Bind applies to nicks.
void TreasuryContributorRowView::BindHeader(std::string_view rank, std::string_view nick, std::string_view deposited,
                                            std::string_view raid, std::string_view total) {
    SetText(_rankLabel, rank);
    SetText(_nameLabel, nick);
    SetText(_depositedLabel, deposited);
    SetText(_raidLabel, raid);
    SetText(_totalLabel, total);
    if (UI::UiHoverFx* fx = _hoverFx.Get()) {
        fx->SetSelected(false);
        fx->SetEnabled(false);
    }
}

}  // namespace QELT::Guild
