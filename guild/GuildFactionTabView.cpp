/*
 * Draws the faction page by rebuilding it from shared client stores: change events from those
 * stores, a locale change or a pending flag that flips lead to a full Refresh. Spawned rows are
 * destroyed and made again on such a pass, and two lists, one for the solo choice and one for the
 * vote, own them. Between passes a one-second tick rewrites only the countdown texts in place.
 * Button clicks open a dialog whose confirmation sends a request through a store, and the stores'
 * events then bring the result back to the screen. The population ring subscribes and redraws by
 * itself, but Refresh also drives it.
 */
#include "guild/GuildFactionTabView.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Localisation.h"
#include "engine/Rounding.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/ui/RichText.h"
#include "guidance/TutorialAnchor.h"
#include "guild/GuildMenuController.h"
#include "guild/GuildRowViews.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "state/FactionCatalog.h"
#include "state/FactionPopulationClientState.h"
#include "state/GuildClientState.h"
#include "state/GuildFactionVoteClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/UiHeaderView.h"
#include "ui/UiHeroCardView.h"
#include "ui/UiKeyValueRowView.h"
#include "ui/UiShaderEffects.h"
#include "ui/UiTypography.h"

namespace QELT::Guild {

namespace {

using State::FactionCatalog;
using State::FactionPopulationClientState;
using State::GuildClientState;
using State::GuildFactionVoteClientState;
using UI::Loc;

// Faction ids start at 1, while 0 stands for having no faction. Code below relies on this, using f
// - 1 both as an array index and as a bit position.
constexpr std::uint8_t Factions[] = {1, 2, 3};

void Show(engine::Object* o, bool on) {
    UI::SetActiveIfChanged(o, on);
}

// Switches the object that carries the component, not just the component. An empty reference is
// skipped, so optional parts of the layout need no check at the call.
template <class C>
void ShowOf(const engine::Ref<C>& c, bool on) {
    if (C* component = c.Get()) Show(&component->GetObject(), on);
}

// The text's holder: its parent, or its own object without one.
engine::Object* NoteRoot(engine::ui::Text* text) {
    // Hiding the result hides the parent with all its children, so the text should not share its
    // parent with something that must stay visible.
    if (!text) return nullptr;
    return text->GetObject().Parent() ? text->GetObject().Parent() : &text->GetObject();
}

void SetText(const engine::Ref<engine::ui::Text>& text, std::string_view value) {
    if (engine::ui::Text* t = text.Get()) t->SetText(std::string(value));
}

// Only opens the tag; the caller has to append the closing one after its text.
std::string ColorTag(engine::Color color) {
    return "<color=#" + UI::UiTypography::Hex(color) + ">";
}

// Falls back to 0 without a network client, so comparisons with member ids still work but find no
// real player under normal ids.
std::int32_t OwnPlayerId() {
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    return client ? client->LocalPlayerId() : 0;
}

// The message must already be localised, as only the two button labels are looked up here.
void Ask(std::string_view message, std::function<void()> onConfirm) {
    UI::ConfirmDialog::Show(message, std::move(onConfirm), Loc::L("common.yes"), Loc::L("common.cancel"));
}

}  // namespace

// --- the choice row ------------------------------------------------------------------------------

void GuildFactionChoiceRowView::Bind(std::string_view name, engine::ui::SpriteRef gem, bool interactable,
                                     std::string_view buttonLabel, Action onChoose) {
    if (engine::ui::Text* text = _name.Get()) text->SetText(std::string(name));
    if (engine::ui::Image* image = _gem.Get()) {
        // Tested before the move below, since a moved-from reference can no longer tell whether a
        // sprite was given. Without a sprite the image is disabled and its old sprite stays
        // unseen.
        const bool has = static_cast<bool>(gem);
        if (has) image->SetSprite(std::move(gem));
        image->SetEnabled(has);
    }
    UI::RectButtonView* view = _button.Get();
    if (!view) return;
    view->SetLabel(buttonLabel);
    view->SetInteractable(interactable);
    if (engine::ui::Button* button = view->Button()) {
        // Binding the same row twice would otherwise leave the earlier action subscribed, and one
        // click would run both.
        button->Clicked.Clear();
        button->Clicked.Subscribe([action = std::move(onChoose)] {
            // Calling an empty std::function throws, so a row bound without an action simply
            // ignores the click.
            if (action) action();
        });
    }
}

// --- the population ring -------------------------------------------------------------------------

std::int64_t FactionPopulationRingView::WholePercent(double share) {
    // A share of 0.125 becomes 12.5 and rounds to 12, while 0.375 becomes 37.5 and rounds to 38.
    // Each share is rounded on its own, so the legend need not add up to 100: three equal thirds
    // show as 33, 33 and 33.
    return engine::Rounding::HalfToEvenToInt64(share * 100.0);
}

engine::Color FactionPopulationRingView::LegendColor(std::uint8_t factionId, bool blocked) {
    engine::Color c = FactionCatalog::FactionColor(factionId);
    if (!blocked) return c;
    // Linear step from the faction's channel to the grey's. With a factor of 0.55, a red of 1.0
    // moves towards 0.62 and ends at 1.0 - 0.38 * 0.55 = 0.791.
    const auto toward = [](float from, float to) { return from + (to - from) * BlockedDesaturation; };
    return {toward(c.r, BlockedGray.r), toward(c.g, BlockedGray.g), toward(c.b, BlockedGray.b),
            toward(c.a, BlockedGray.a)};
}

void FactionPopulationRingView::Awake() {
    // Held from Awake to OnDestroy, unlike the store subscriptions, which last only while the
    // component is enabled. A language change therefore also redraws a disabled legend.
    _locale = engine::EventSubscription(engine::Localisation::Instance().OnLocaleChanged,
                                        [this](const std::string&) { Redraw(); });
    // The ring gets the same grey and factor that LegendColor uses, so changing the constants
    // keeps ring and legend in step.
    UI::UiPopulationRingFx::SetPalette(FactionCatalog::FactionColor(1), FactionCatalog::FactionColor(2),
                                       FactionCatalog::FactionColor(3), BlockedGray, BlockedDesaturation);
}

void FactionPopulationRingView::OnEnable() {
    // Each enabling asks for the intro again; the first Redraw that has data uses it up.
    _introPending = true;
    _subscriptions.clear();
    _subscriptions.emplace_back(FactionPopulationClientState::OnChanged, [this] { Redraw(); });
    _subscriptions.emplace_back(GuildClientState::OnChanged, [this] { Redraw(); });
    // The events report only later changes, so what the stores already hold has to be drawn here.
    Redraw();
}

void FactionPopulationRingView::OnDisable() {
    _subscriptions.clear();
}

void FactionPopulationRingView::OnDestroy() {
    _subscriptions.clear();
    _locale.Reset();
}

void FactionPopulationRingView::Redraw() {
    // A received population whose total is zero counts as no data, because shares of nothing would
    // be meaningless percentages.
    const bool hasData = FactionPopulationClientState::Has() && FactionPopulationClientState::Total() > 0;
    const std::uint8_t own = GuildClientState::OwnFactionId();
    const bool inGuild = GuildClientState::InGuild();
    // The player's own faction is never marked blocked, and without data none is, so the legend
    // does not show locks before reachability is known.
    const auto blocked = [&](std::uint8_t f) {
        return hasData && f != own && !FactionPopulationClientState::Reachable(f);
    };
    int mask = 0;
    // Faction f sets bit f - 1: with factions 1 and 3 blocked the mask is 1 + 4 = 5.
    for (std::uint8_t f : Factions)
        if (blocked(f)) mask |= 1 << (f - 1);
    bool intro = false;
    // The flag is cleared only once there is data. A redraw that comes before the population
    // arrives thus leaves the intro for the later one.
    if (hasData && _introPending) {
        intro = true;
        _introPending = false;
    }
    if (UI::UiPopulationRingFx* ring = _ring.Get())
        ring->SetState(FactionPopulationClientState::Share(1), FactionPopulationClientState::Share(2), hasData,
                       hasData ? own : 0, mask, intro);

    const std::array<engine::ui::Text*, 3> lines{_legend1.Get(), _legend2.Get(), _legend3.Get()};
    for (std::uint8_t f : Factions) {
        engine::ui::Text* line = lines[f - 1];
        if (!line) continue;
        const bool isBlocked = blocked(f);
        // The name is escaped because the line is rich text; a character that opens a tag would
        // otherwise break the colouring.
        std::string text = ColorTag(LegendColor(f, isBlocked)) +
                           engine::ui::RichText::Escape(FactionCatalog::FactionShortName(f)) + "</color>  ";
        text += hasData ? std::to_string(WholePercent(FactionPopulationClientState::Share(f))) + "%" : "\xE2\x80\x94";
        // The endings depend on whose line it is. The own faction gets the guild's share when in a
        // guild with data, and a plain marker otherwise. Other factions get the share they would
        // have after the guild moved there, again only in a guild with data. With no faction, own
        // is 0 and matches no line.
        if (f == own && inGuild && hasData) {
            text += "  " + Loc::L("faction.population_you_guild_fmt",
                                  WholePercent(FactionPopulationClientState::OwnGuildShare()));
        } else if (f == own) {
            text += "  " + Loc::L("faction.population_you");
        } else {
            std::string after;
            if (hasData && inGuild)
                after = Loc::L("faction.population_after_move_fmt",
                               WholePercent(FactionPopulationClientState::ShareAfterGuildMove(f)));
            // A blocked faction shows the lock text first and then, if there is one, the share
            // after a move; an open one shows that share alone or nothing.
            if (isBlocked) {
                text += "  " + Loc::L("faction.population_locked");
                if (!after.empty()) text += " \xC2\xB7 " + after;
            } else if (!after.empty()) {
                text += "  " + after;
            }
        }
        line->SetText(text);
        // Only alpha is replaced, so the text's own red, green and blue survive repeated redraws.
        engine::Color color = line->GetColor();
        color.a = isBlocked ? BlockedTextAlpha : 1.0f;
        line->SetColor(color);
    }
}

// --- the tab -------------------------------------------------------------------------------------

engine::ui::SpriteRef GuildFactionTabView::GemFor(std::uint8_t factionId) const {
    return FactionGem(factionId, _gemSapphire, _gemEmerald, _gemRuby);
}

std::int64_t GuildFactionTabView::CooldownDays() {
    // Integer division drops a started day: a cooldown of one and a half DayMs is quoted as 1.
    return GuildClientState::FactionChangeCooldownMs() / FactionCatalog::DayMs;
}

// Covers both kinds of request, the vote action and the solo join. Refresh stores the result and
// Update compares against it.
bool GuildFactionTabView::Busy() {
    return GuildFactionVoteClientState::ActionPending() || GuildClientState::FactionJoinPending();
}

void GuildFactionTabView::DestroyRows(std::vector<engine::Ref<engine::Object>>& rows) {
    // Rows whose object is already gone give a null pointer and are skipped. Clearing the list
    // afterwards makes a second call harmless.
    for (engine::Ref<engine::Object>& row : rows)
        if (engine::Object* o = row.Get()) engine::Destroy(o);
    rows.clear();
}

std::string GuildFactionTabView::Paint(std::string_view text, bool met) const {
    // The text goes into the markup unescaped, so anything containing player input must be escaped
    // by the caller.
    return ColorTag(met ? _conditionMetColor : _conditionUnmetColor) + std::string(text) + "</color>";
}

void GuildFactionTabView::Awake() {
    _locale = engine::EventSubscription(engine::Localisation::Instance().OnLocaleChanged, [this](const std::string&) {
        // This subscription outlives OnDisable, so without the test a language change would spawn
        // rows in a hidden tab. Skipping is fine, as OnEnable refreshes anyway.
        if (GetObject().ActiveInHierarchy() && Enabled()) Refresh();
    });
}

void GuildFactionTabView::OnEnable() {
    _subscriptions.clear();
    _subscriptions.emplace_back(GuildClientState::OnChanged, [this] { Refresh(); });
    _subscriptions.emplace_back(GuildFactionVoteClientState::OnChanged, [this] { Refresh(); });
    _subscriptions.emplace_back(FactionPopulationClientState::OnChanged, [this] { Refresh(); });
    // Sent after subscribing, so the change event for the answer cannot be missed.
    FactionPopulationClientState::SendRequest();
    _tickAccum = 0.0f;
    Refresh();
}

void GuildFactionTabView::OnDisable() {
    _subscriptions.clear();
    DestroyRows(_spawned);
    DestroyRows(_voteSpawned);
    // These references point to objects that _voteSpawned owned and that were just destroyed, so
    // the two lists must be emptied together.
    _conditionRows.clear();
}

void GuildFactionTabView::OnDestroy() {
    _subscriptions.clear();
    _locale.Reset();
}

void GuildFactionTabView::Refresh() {
    // Remembers which pending state the buttons are drawn with, so that Update can notice when it
    // no longer matches.
    _busyWasDrawn = Busy();
    const std::uint8_t own = GuildClientState::OwnFactionId();
    const bool hasFaction = own != 0;
    const bool inGuild = GuildClientState::InGuild();
    const std::int64_t now = Network::NetworkTime::ServerNowMs();

    Show(_soloRoot.Get(), !inGuild);
    Show(_guildVoteRoot.Get(), inGuild);
    if (UI::UiHeaderView* h = _pageHeader.Get()) h->SetTitle(Loc::L("guild.tab_faction"));
    if (UI::UiHeaderView* h = _populationHeader.Get()) h->SetTitle(Loc::L("faction.section_population"));
    if (UI::UiHeaderView* h = _choiceHeader.Get()) h->SetTitle(Loc::L("faction.section_choose"));
    if (UI::UiHeaderView* h = _voteHeader.Get()) h->SetTitle(Loc::L("faction.section_vote"));
    // RenderVote sets this row's visibility but does not run outside a guild, so it has to be
    // hidden here.
    if (!inGuild) Show(_voteActionsRow.Get(), false);

    if (UI::UiHeroCardView* hero = _hero.Get()) {
        Show(&hero->GetObject(), hasFaction);
        if (hasFaction) {
            hero->SetAccent(FactionCatalog::FactionColor(own));
            hero->SetIcon(GemFor(own));
            hero->SetTexts(FactionCatalog::FactionName(own), "");
        }
    }
    SetText(_promptText, Loc::L("faction.pick_first"));
    Show(NoteRoot(_promptText.Get()), !hasFaction);
    SetText(_rulesNote, Loc::L("faction.rules_note"));

    // The cooldown ends at the very moment given: with now equal to the available time, the change
    // is already allowed.
    const bool cooldown = now < GuildClientState::FactionChangeAvailableAtMs();
    // The flag lets Update detect the moment the cooldown runs out. Without a faction there is
    // nothing to wait for, so it stays false.
    if (hasFaction) {
        WriteCooldownLine(now);
        _cooldownWasActive = cooldown;
    } else {
        _cooldownWasActive = false;
    }
    if (FactionPopulationRingView* ring = _populationRing.Get()) ring->Redraw();
    // Outside a guild a player without a faction may choose at once, whatever the cooldown time
    // says; one with a faction must wait for it to pass. In a guild the solo rows are not shown.
    RenderChoiceRows(!inGuild && !(hasFaction && cooldown));
    if (inGuild) {
        RenderVote();
    } else {
        // Removes what a former guild membership left behind, since RenderVote, which normally
        // clears these, is not called here.
        DestroyRows(_voteSpawned);
        _conditionRows.clear();
    }
}

void GuildFactionTabView::WriteCooldownLine(std::int64_t nowMs) {
    UI::UiHeroCardView* hero = _hero.Get();
    if (!hero) return;
    const std::int64_t availableAt = GuildClientState::FactionChangeAvailableAtMs();
    std::string value;
    // A running cooldown takes precedence, also in a guild. Once it is over, a guild member is
    // told that leaving is needed for a solo change, and others that the change is available.
    if (nowMs < availableAt)
        value = FactionCatalog::FormatRemaining(availableAt - nowMs);
    else if (GuildClientState::InGuild())
        value = Loc::L("faction.solo_needs_leave");
    else
        value = Loc::L("faction.available_now");
    hero->SetSubtitle(Loc::L("faction.next_change_label") + ": " + value);
}

void GuildFactionTabView::RenderChoiceRows(bool mayChange) {
    // Comes before the early return, so rows from an earlier pass also disappear when choosing is
    // no longer allowed.
    DestroyRows(_spawned);
    engine::Object* root = _choiceRoot.Get();
    Show(root, mayChange);
    if (!mayChange || !root || !_choiceRowTemplate) return;
    Guidance::TutorialAnchor::Ensure(root, ChoiceAnchorId, false);
    const std::uint8_t own = GuildClientState::OwnFactionId();
    // While a join is on its way the rows stay visible but their buttons are disabled, which keeps
    // a second request from being started from them.
    const bool joinPending = GuildClientState::FactionJoinPending();
    for (std::uint8_t f : Factions) {
        auto* row = MakeRow<GuildFactionChoiceRowView>(_choiceRowTemplate, root);
        if (!row) continue;
        _spawned.emplace_back(&row->GetObject());
        BindChoice(*row, f, own, "faction.choose", !joinPending, [this, f] { ConfirmJoin(f); });
    }
}

void GuildFactionTabView::BindChoice(GuildFactionChoiceRowView& row, std::uint8_t factionId, std::uint8_t current,
                                     std::string_view actionKey, bool free, GuildFactionChoiceRowView::Action action) {
    // The locked label with a dead button is the default, and the two cases below lift it. The
    // current faction is tested first, so it reads as current even when it is not reachable.
    std::string_view label = "faction.population_locked";
    bool interactable = false;
    if (factionId == current) {
        label = "faction.current";
    } else if (FactionPopulationClientState::Reachable(factionId)) {
        label = actionKey;
        interactable = free;
    }
    // The label is still a localisation key up to this point, so actionKey must be a key too and
    // not finished text.
    row.Bind(FactionCatalog::FactionName(factionId), GemFor(factionId), interactable, Loc::L(label),
             std::move(action));
}

void GuildFactionTabView::ConfirmJoin(std::uint8_t factionId) {
    const std::string_view key = GuildClientState::HasFaction() ? "faction.confirm_change" : "faction.confirm_join";
    // The id is captured by value because the dialog answers later, after the row that opened it
    // may have been destroyed by a refresh.
    Ask(Loc::L(key, FactionCatalog::FactionShortName(factionId), CooldownDays()),
        [factionId] { GuildClientState::SendFactionJoin(factionId); });
    // Has to follow Ask, because it marks the dialog that was just opened.
    UI::ConfirmDialog::TagConfirmForTutorial(JoinConfirmAnchorId);
}

void GuildFactionTabView::RenderVote() {
    DestroyRows(_voteSpawned);
    _conditionRows.clear();
    // Held by value, so the status, stance and buttons of this pass agree with each other.
    const Network::Packets::GuildFactionVoteState vote = GuildFactionVoteClientState::Last();
    SetText(_voteRulesNote, Loc::L("faction.vote_rules_note"));
    UI::UiKeyValueRowView* status = _voteStatusRow.Get();
    // Until a vote state has arrived only the status row is filled, with a loading text, and the
    // other parts are hidden. The condition list stays empty, so FillConditions does nothing.
    if (!GuildFactionVoteClientState::Has()) {
        if (status) status->Bind(Loc::L("faction.vote_status_label"), Loc::L("faction.vote_loading"));
        ShowOf(_myStanceRow, false);
        Show(_voteStartRoot.Get(), false);
        ShowOf(_agreeButton, false);
        ShowOf(_cancelVoteButton, false);
        ShowOf(_applyButton, false);
        ShowOf(_pendingHeader, false);
        Show(_voteActionsRow.Get(), false);
        Show(_pendingRoot.Get(), false);
        Show(NoteRoot(_voteRulesNote.Get()), false);
        ShowOf(_conditionsHeader, false);
        Show(_conditionsRoot.Get(), false);
        return;
    }
    const std::string target = FactionCatalog::FactionShortName(vote.TargetFactionId);
    if (status) {
        // With five members of whom three approved, the active status gets the numbers 3 and 5.
        const auto approved = std::count_if(vote.Members.begin(), vote.Members.end(),
                                            [](const auto& m) { return m.Approved; });
        status->Bind(Loc::L("faction.vote_status_label"),
                     vote.VoteActive ? Loc::L("faction.vote_status_active_fmt", target,
                                              static_cast<std::int64_t>(approved),
                                              static_cast<std::int64_t>(vote.Members.size()))
                                     : Loc::L("faction.vote_status_none"));
    }
    RenderConditions();
    if (UI::UiKeyValueRowView* stance = _myStanceRow.Get()) {
        Show(&stance->GetObject(), vote.VoteActive);
        const std::int32_t self = OwnPlayerId();
        // The player's stance is looked up in the member list; someone not found there counts as
        // not having agreed.
        const bool agreed = std::any_of(vote.Members.begin(), vote.Members.end(),
                                        [&](const auto& m) { return m.PlayerId == self && m.Approved; });
        stance->Bind(Loc::L("faction.vote_my_stance_label"),
                     Loc::L(agreed ? "faction.vote_agreed" : "faction.vote_not_agreed"));
    }
    RenderVoteStart();

    const bool busy = GuildFactionVoteClientState::ActionPending();
    // Prepares one action button and reports whether it is on screen. A missing view returns false
    // even if the server allows the action, so the row around the buttons is not shown for it.
    const auto bindAction = [busy](UI::RectButtonView* view, bool shown, std::string_view label, std::string message,
                                   std::function<void()> send) {
        if (!view) return false;
        Show(&view->GetObject(), shown);
        view->SetLabel(Loc::L(label));
        view->SetInteractable(!busy);
        if (engine::ui::Button* button = view->Button()) {
            // The buttons are kept between passes, unlike the rows, so the previous listener with
            // its old message must go first.
            button->Clicked.Clear();
            button->Clicked.Subscribe([message = std::move(message), send = std::move(send)] { Ask(message, send); });
        }
        return shown;
    };
    // The |= operator evaluates its right side every time. A short-circuiting || would leave the
    // later buttons unbound as soon as one was shown.
    bool anyShown = false;
    anyShown |= bindAction(_agreeButton.Get(), vote.CanApprove, "faction.vote_agree_button",
                           Loc::L("faction.vote_confirm_agree_fmt", target),
                           [] { GuildFactionVoteClientState::SendApprove(); });
    anyShown |= bindAction(_cancelVoteButton.Get(), vote.CanCancel, "faction.vote_cancel_button",
                           Loc::L("faction.vote_confirm_cancel"), [] { GuildFactionVoteClientState::SendCancel(); });
    anyShown |= bindAction(_applyButton.Get(), vote.CanApply, "faction.vote_apply_button",
                           Loc::L("faction.vote_confirm_apply_fmt", target, CooldownDays()),
                           [] { GuildFactionVoteClientState::SendApply(); });
    Show(_voteActionsRow.Get(), anyShown);
    Show(NoteRoot(_voteRulesNote.Get()), !vote.VoteActive);
    RenderPending(vote.VoteActive);
    // Must come after RenderPending, which sets the count. If everyone has agreed the list is
    // hidden, while its header stays visible with the text for nobody pending.
    Show(_pendingRoot.Get(), vote.VoteActive && _pendingCount > 0);
}

void GuildFactionTabView::RenderConditions() {
    engine::Object* root = _conditionsRoot.Get();
    // Both the container and the template are needed; lacking either, the header is hidden too
    // rather than standing over an empty section.
    const bool on = root && _conditionRowTemplate;
    ShowOf(_conditionsHeader, on);
    Show(root, on);
    if (UI::UiHeaderView* h = _conditionsHeader.Get()) h->SetTitle(Loc::L("faction.section_conditions"));
    if (!on) return;
    for (int i = 0; i < CondCount; ++i) {
        auto* row = MakeRow<UI::UiKeyValueRowView>(_conditionRowTemplate, root);
        // A row that could not be made leaves the list shorter than CondCount, and FillConditions
        // then writes nothing instead of putting values beside the wrong labels.
        if (!row) continue;
        _voteSpawned.emplace_back(&row->GetObject());
        _conditionRows.emplace_back(row);
    }
    FillConditions(Network::NetworkTime::ServerNowMs());
}

std::array<std::string, GuildFactionTabView::CondCount> GuildFactionTabView::ConditionTexts(std::int64_t now) const {
    const Network::Packets::GuildFactionVoteState& v = GuildFactionVoteClientState::Last();
    // A deadline is met from its exact moment on, so a time of 0 or any past time shows as met.
    // Before it, the remaining time is shown in the unmet colour.
    const auto deadline = [&](std::int64_t at) {
        return now < at ? Paint(FactionCatalog::FormatRemaining(at - now), false) : Paint(Loc::L("faction.cond_met"), true);
    };
    std::array<std::string, CondCount> texts;
    // A level of 0 or below means the captain is offline and is shown without a colour. Otherwise
    // 8 of a required 10 is painted unmet, and 10 of 10 met.
    texts[CondCaptainLevel] =
        v.CaptainLevel <= 0
            ? Loc::L("faction.cond_captain_offline")
            : Paint(engine::Format("{0} / {1}", static_cast<std::int64_t>(v.CaptainLevel),
                                   static_cast<std::int64_t>(v.RequiredCaptainLevel)),
                    v.CaptainLevel >= v.RequiredCaptainLevel);
    texts[CondCaptainTenure] = deadline(v.CaptainReadyAtUnixMs);
    texts[CondGuildCooldown] = deadline(v.GuildChangeAvailableAtUnixMs);
    // With no window in force the condition is met. An open window counts down to its closing and
    // a closed one to its next opening, so the text must be rewritten as time passes.
    if (!v.WindowEnabled)
        texts[CondWindow] = Paint(Loc::L("faction.cond_window_unrestricted"), true);
    else if (v.WindowOpen)
        texts[CondWindow] = Paint(
            Loc::L("faction.vote_window_open_fmt", FactionCatalog::FormatRemaining(v.WindowClosesAtUnixMs - now)), true);
    else
        texts[CondWindow] = Paint(
            Loc::L("faction.vote_window_next_fmt", FactionCatalog::FormatRemaining(v.WindowOpensAtUnixMs - now)), false);
    texts[CondNotChallenger] = v.IsBattleChallenger ? Paint(Loc::L("faction.cond_unmet"), false)
                                                    : Paint(Loc::L("faction.cond_met"), true);
    // Cannot be judged from the values used here, so it gets a neutral, uncoloured text saying it
    // is checked on the action.
    texts[CondNoSignups] = Loc::L("faction.cond_checked_on_action");
    return texts;
}

void GuildFactionTabView::FillConditions(std::int64_t nowMs) {
    // Labels and texts are matched to rows by index, which holds only when all the rows exist.
    if (_conditionRows.size() != static_cast<std::size_t>(CondCount) || !GuildFactionVoteClientState::Has()) return;
    // The order must follow the Cond index constants, because ConditionTexts fills its array by
    // them.
    static constexpr std::string_view Labels[CondCount] = {
        "faction.cond_captain_level", "faction.cond_captain_tenure", "faction.cond_guild_cooldown",
        "faction.vote_window_label",  "faction.cond_not_challenger", "faction.cond_no_signups"};
    const std::array<std::string, CondCount> texts = ConditionTexts(nowMs);
    for (int i = 0; i < CondCount; ++i)
        if (UI::UiKeyValueRowView* row = _conditionRows[static_cast<std::size_t>(i)].Get())
            row->Bind(Loc::L(Labels[i]), texts[static_cast<std::size_t>(i)]);
}

void GuildFactionTabView::RenderVoteStart() {
    const Network::Packets::GuildFactionVoteState& vote = GuildFactionVoteClientState::Last();
    engine::Object* root = _voteStartRoot.Get();
    Show(root, vote.CanStart);
    if (!vote.CanStart || !root || !_choiceRowTemplate) return;
    const bool busy = GuildFactionVoteClientState::ActionPending();
    for (std::uint8_t f : Factions) {
        auto* row = MakeRow<GuildFactionChoiceRowView>(_choiceRowTemplate, root);
        if (!row) continue;
        _voteSpawned.emplace_back(&row->GetObject());
        // The current faction comes from the vote state, not from the player's own faction as in
        // the solo list. The question is put together on the click, and its confirmation sends the
        // start.
        BindChoice(*row, f, vote.CurrentFactionId, "faction.vote_start_button", !busy, [f] {
            Ask(Loc::L("faction.vote_confirm_start_fmt", FactionCatalog::FactionShortName(f)),
                [f] { GuildFactionVoteClientState::SendStart(f); });
        });
    }
}

void GuildFactionTabView::RenderPending(bool voteActive) {
    // Reset before the checks, so that no active vote or a missing template leaves 0 instead of
    // the previous count.
    _pendingCount = 0;
    ShowOf(_pendingHeader, voteActive);
    const Network::Packets::GuildFactionVoteState& vote = GuildFactionVoteClientState::Last();
    engine::Object* root = _pendingRoot.Get();
    if (voteActive && root && _pendingRowTemplate) {
        const std::int32_t self = OwnPlayerId();
        const bool captain = GuildClientState::IsCaptain();
        for (const auto& member : vote.Members) {
            if (member.Approved) continue;
            auto* row = GuildPlayerActionRowView::Make(_pendingRowTemplate, root);
            if (!row) continue;
            // Condition, start and pending rows share this list, which is why only RenderVote
            // clears it and the three helpers merely add to it.
            _voteSpawned.emplace_back(&row->GetObject());
            ++_pendingCount;
            std::string label = PlayerLabel(member.Name, member.PlayerId);
            if (!member.Online) label += " <size=72%><i>" + Loc::L("faction.vote_member_offline") + "</i></size>";
            const std::int32_t id = member.PlayerId;
            RowAction kick;
            // Only the captain gets a kick action, and not on their own row; otherwise an empty
            // action is passed on.
            if (captain && id != self) {
                // Id and name are copied, since the member reference points into the store's
                // state, which may be replaced before the click. The name is escaped so that it
                // cannot act as markup in the question.
                kick = [id, name = member.Name] {
                    Ask(Loc::L("guild.kick_confirm", engine::ui::RichText::Escape(name)),
                        [id] { GuildClientState::SendGuildKick(id); });
                };
            }
            row->Bind(label, RowAction{}, std::move(kick), [id] { GuildMenuController::OpenProfile(id); });
        }
    }
    if (UI::UiHeaderView* h = _pendingHeader.Get())
        h->SetTitle(_pendingCount == 0 ? Loc::L("faction.vote_pending_none")
                                       : Loc::L("faction.vote_pending_header_fmt", _pendingCount));
}

void GuildFactionTabView::Update() {
    // Unscaled time keeps the countdown running when the game's time scale is lowered or set to
    // zero.
    _tickAccum += engine::Time::UnscaledDeltaTime();
    if (_tickAccum < 1.0f) return;
    // Starts again from zero and drops the excess, so a frame of 3.5 seconds causes one tick, not
    // three. The texts are computed from server time, so no drift builds up.
    _tickAccum = 0.0f;
    // Catches a pending flag that changed without a refresh having drawn it, so the buttons do not
    // stay in the wrong state for longer than about a second.
    if (Busy() != _busyWasDrawn) {
        Refresh();
        return;
    }
    if (!GuildClientState::HasFaction()) return;
    const std::int64_t now = Network::NetworkTime::ServerNowMs();
    WriteCooldownLine(now);
    if (GuildClientState::InGuild()) {
        // Rewrites the texts of the existing rows, which avoids destroying and spawning the whole
        // section each second.
        if (GuildFactionVoteClientState::Has()) FillConditions(now);
        return;
    }
    const bool cooldown = now < GuildClientState::FactionChangeAvailableAtMs();
    // The first tick after the cooldown ends needs a full refresh, because the choice rows have to
    // appear. Refresh sets the flag to false itself, so the following ticks go back to writing
    // only the line.
    if (!cooldown && _cooldownWasActive)
        Refresh();
    else
        _cooldownWasActive = cooldown;
}

}  // namespace QELT::Guild
