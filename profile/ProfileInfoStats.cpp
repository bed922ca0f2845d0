// The Info and Stats tabs of the profile window.
#include <cmath>
#include <limits>

#include "engine/Format.h"
#include "engine/Time.h"
#include "engine/ui/RichText.h"
#include "guild/GuildMenuController.h"
#include "profile/ProfileMenuController.h"
#include "profile/RankEmblems.h"
#include "state/FactionCatalog.h"
#include "state/RemoteProfileClientState.h"
#include "ui/Loc.h"
#include "ui/StatBreakdownFormatter.h"
#include "ui/TimedStatEffects.h"
#include "ui/UiFormat.h"
#include "ui/UiHeaderView.h"
#include "ui/UiHeroCardView.h"
#include "ui/UiKeyValueRowView.h"
#include "ui/UiTypography.h"
#include "world/NetworkShipController.h"
#include "world/ShipDesignDatabase.h"
#include "world/SpeedBoostSystem.h"

namespace QELT::UI {

namespace {

using engine::ui::RichText;
using Formatter = StatBreakdownFormatter;

// Stands for a value that is known to be absent, and in the stats also for a failed load.
constexpr std::string_view Dash = "—";
// Stands for a value that has not arrived yet.
constexpr std::string_view Ellipsis = "…";

// Only ids 1 to 3 have a colour and a gem here; 0 or 4 is shown as no faction.
bool IsFaction(std::uint8_t id) {
    return id >= 1 && id <= 3;
}

void Activate(engine::Object* o, bool on) {
    SetActiveIfChanged(o, on);
}

// Turns a ref to an optional template part into its object, or null if the part is not there, so
// callers need no check of their own for each part.
template <class T>
engine::Object* ObjectOf(const engine::Ref<T>& ref) {
    T* part = ref.Get();
    return part ? &part->GetObject() : nullptr;
}

// An image without a sprite is hidden instead of being left as an empty box.
void SetImage(const engine::Ref<engine::ui::Image>& ref, engine::ui::SpriteRef sprite) {
    engine::ui::Image* image = ref.Get();
    if (!image) return;
    // Must be read before the move below, which empties the sprite.
    const bool has = static_cast<bool>(sprite);
    image->SetSprite(std::move(sprite));
    Activate(&image->GetObject(), has);
}

std::string OneDecimal(float value) {
    return engine::Format("{0:0.#}", value);
}

}  // namespace

// --- Info -----------------------------------------------------------------------------------

void ProfileMenuController::RenderInfo() {
    // The tab has three states. A failed load hides the hero card and the rows and shows the
    // error; a running load shows the rows with an ellipsis; a finished one fills in the values.
    const bool shown = !_failed;
    Activate(ObjectOf(_infoHero), shown);
    Activate(ObjectOf(_detailsHeader), shown);
    for (auto* row : {&_rowFaction, &_rowGuild, &_rowRegistered, &_rowBandera, &_rowRank}) Activate(ObjectOf(*row), shown);
    if (_failed) {
        if (UiEmptyStateView* error = _infoError.Get()) error->Show(Loc::L("profile.load_failed"));
        return;
    }
    // Takes away the error of an earlier failed render before the rows are filled again.
    if (UiEmptyStateView* error = _infoError.Get()) error->Hide();

    const Subject s = Current();
    // The filler for the rest of this method: a dash once loaded, where the value is missing, and
    // an ellipsis while loading.
    const std::string_view dash = _loaded ? Dash : Ellipsis;

    if (UiHeroCardView* hero = _infoHero.Get()) {
        engine::ui::SpriteRef icon;
        if (_loaded && _db) {
            // A design without a thumbnail leaves the icon null.
            if (const auto picture = _db->GetThumbnail(s.CurrentDesignId)) icon = engine::ui::MakeSprite(*picture);
        }
        hero->SetIcon(icon);
        hero->SetAccent(_loaded && IsFaction(s.FactionId) ? State::FactionCatalog::FactionColor(s.FactionId)
                                                          : UiHeroCardView::NeutralAccent);
        std::string subtitle;
        if (_loaded) {
            // The own profile counts as online whatever the flag says, as its player is the one
            // looking at it.
            if (s.IsOnline || _isSelf) {
                subtitle = "<color=#" + std::string(OnlineHex) + ">" + Loc::L("profile.online") + "</color>";
            } else {
                subtitle = Loc::L("profile.info_last_active") + ": " + FormatDateTime(s.LastActiveUnixMs);
            }
            // The id goes in front of the status, as in "#42 · " followed by the online text; an
            // id of 0 or less adds nothing.
            if (s.PlayerId > 0) subtitle = engine::Format("#{0} · ", s.PlayerId) + subtitle;
        }
        // The text is rendered as rich text, so the name is escaped; otherwise tags typed into a
        // name would change the formatting. The guild tag below is escaped for the same reason.
        hero->SetTexts(_loaded ? RichText::Escape(s.Name) : std::string(dash), subtitle);
        hero->SetTile(0, Loc::L("profile.info_level"), _loaded ? std::to_string(s.Level) : std::string(dash));
        hero->SetTile(1, Loc::L("profile.info_lp"), _loaded ? UiFormat::Thousands(s.LevelPoints) : std::string(dash));
        hero->SetTile(2, Loc::L("profile.info_bp"), _loaded ? UiFormat::Thousands(s.BattlePoints) : std::string(dash));
    }

    if (UiKeyValueRowView* row = _rowFaction.Get()) {
        std::string value(dash);
        if (_loaded && IsFaction(s.FactionId)) {
            value = "<color=#" + UiTypography::Hex(State::FactionCatalog::FactionColor(s.FactionId)) + ">" +
                    State::FactionCatalog::FactionShortName(s.FactionId) + "</color>";
        }
        row->Bind(Loc::L("profile.info_faction"), value);
    }
    // An unknown faction or an unfinished load passes null, which makes SetImage hide the gem.
    SetImage(_rowFactionGem, _loaded ? (s.FactionId == 1   ? _gemSapphire
                                        : s.FactionId == 2 ? _gemEmerald
                                        : s.FactionId == 3 ? _gemRuby
                                                           : nullptr)
                                     : nullptr);
    if (UiKeyValueRowView* row = _rowGuild.Get()) {
        std::string value(dash);
        if (_loaded) value = s.InGuild ? "[" + RichText::Escape(s.GuildTag) + "]" : std::string(Dash);
        row->Bind(Loc::L("profile.info_guild"), value);
    }
    // The link to the guild depends on the guild id, not on the InGuild flag that decides the
    // row's text.
    if (engine::ui::Button* button = _rowGuildButton.Get()) Activate(&button->GetObject(), _loaded && s.GuildId > 0);
    if (UiKeyValueRowView* row = _rowRegistered.Get())
        row->Bind(Loc::L("profile.info_registered"), _loaded ? FormatDate(s.RegisteredAtUnixMs) : std::string(dash));
    if (UiKeyValueRowView* row = _rowBandera.Get())
        row->Bind(Loc::L("bandera.title"), _loaded ? Bandera::BanderaNames::Name(s.Bandera) : std::string(Ellipsis));
    if (UiKeyValueRowView* row = _rowRank.Get()) {
        std::string name = _loaded ? Rank::RankTierNames::Name(s.RankTier) : std::string();
        // An empty name covers two cases: still loading, which gives the ellipsis, and a rank tier
        // without a name, which gives the dash.
        row->Bind(Loc::L("profile.tab_rank"), name.empty() ? std::string(dash) : name);
    }
    engine::ui::SpriteRef rankIcon;
    if (_loaded) {
        if (const Rank::RankIconSet* set = Rank::RankIconSet::Instance()) rankIcon = set->IconFor(s.RankTier);
    }
    SetImage(_rowRankIcon, rankIcon);
}

// Reads the subject anew at the click, so it opens the guild the profile has now, and does nothing
// if there is none.
void ProfileMenuController::OnGuildClicked() {
    const Subject s = Current();
    if (s.GuildId > 0) Guild::GuildMenuController::InspectGuild(s.GuildId);
}

// A time of 0 or less means no date. Others are formatted in UTC, so 86400000 gives 1970-01-02 in
// every time zone.
std::string ProfileMenuController::FormatDate(std::int64_t unixMs) {
    if (unixMs <= 0) return std::string(Dash);
    return engine::Format("{0:yyyy-MM-dd}", engine::DateTimeUtc::FromUnixMs(unixMs));
}

std::string ProfileMenuController::FormatDateTime(std::int64_t unixMs) {
    if (unixMs <= 0) return std::string(Dash);
    return engine::Format("{0:yyyy-MM-dd HH:mm}", engine::DateTimeUtc::FromUnixMs(unixMs));
}

// --- Stats ------------------------------------------------------------------------------------

World::SpeedBoostSystem* ProfileMenuController::LocalBoost() {
    // Keeps the boost component together with the ship it was found on. The component is looked up
    // again only when the local ship is another object, and both refs become null when there is no
    // ship.
    World::NetworkShipController* own = LocalPlayer();
    if (own != _boostOwner.Get()) {
        _boostOwner = own;
        _boost = own ? own->GetComponent<World::SpeedBoostSystem>() : nullptr;
    }
    return _boost.Get();
}

// No ship or no boost component counts as not active.
bool ProfileMenuController::LocalBoostActive() {
    const World::SpeedBoostSystem* boost = LocalBoost();
    return boost && boost->IsActive();
}

namespace {

// One row of the stats table: the text shown in the row and the recipe for its tooltip.
// RenderStats fills a list of these and then treats all rows alike.
struct StatLine {
    // Points at the controller's own ref, which is resolved only when the line is written, so a
    // missing row is simply skipped.
    engine::Ref<UiKeyValueRowView>* row;
    std::string_view labelKey;
    // May carry colour tags and a damage range, while the total below is the plain figure for the
    // tooltip.
    std::string value;
    StatKind kind;
    std::string total;
    std::string_view titleKey;  // empty: the label
    // A second kind passed to the section along with the main one; the PvE damage row uses it for
    // DamagePve.
    std::optional<StatKind> extra;
    // Handed to AppendSection, to add lines ahead of the total.
    std::function<void(std::string&)> beforeTotal;
    // Runs on the finished section, for whatever follows the total.
    std::function<void(std::string&)> after;
};

}  // namespace

// Computes every figure once, with the timed effects applied, then writes the rows from one table.
// The row and its tooltip use the same numbers, so they cannot disagree.
void ProfileMenuController::RenderStats() {
    const Subject s = Current();
    std::vector<TimedStatEffect> timed;
    // The own effects come from the live boost on the ship; those of another player come from the
    // stored profile response, together with the time it was received.
    if (_isSelf) {
        // Stays empty without a boost component, which differs from a reading that says the boost
        // is inactive.
        std::optional<SpeedBoostReading> reading;
        if (const World::SpeedBoostSystem* boost = LocalBoost())
            reading = SpeedBoostReading{boost->IsActive(), boost->TimeLeft(), boost->Multiplier()};
        timed = TimedStatEffects::Own(reading);
    } else {
        Network::Packets::PlayerProfileResponse p;
        // If no response is stored, the list of effects stays empty.
        if (State::RemoteProfileClientState::TryGet(_remoteId, p))
            timed = TimedStatEffects::Remote(p.TimedEffects, State::RemoteProfileClientState::ReceivedAt());
    }
    // Stored with the render they describe: when the next effect runs out, and whether the own
    // boost was running.
    _timedUntil = TimedStatEffects::NextExpiry(timed);
    _timedBoost = _isSelf && LocalBoostActive();

    const float m = TimedStatEffects::PvpMultiplier(timed);
    const int p = TimedStatEffects::PvePercent(timed);
    const float v = TimedStatEffects::SpeedMultiplier(timed);
    // Turns the PvE percentage into a factor like the other two, so that Tint can take all three
    // alike: 25 percent becomes 1.25.
    const float r = static_cast<float>(p) / 100.0f + 1.0f;

    const std::string hpText = UiFormat::Thousands(s.MaxHP);
    const int pvpSalvo = Formatter::PvpSalvo(s.Damage, m);
    const std::string pvpText = UiFormat::Thousands(pvpSalvo);
    // The critical salvo before timed effects. It then takes the place of the base damage in the
    // PvP and PvE formulas, so the critical figures pass through the same bonuses as the normal
    // ones.
    const int critBase = Formatter::CritSalvo(s.Damage, s.CritMultiplier);
    const int critSalvo = Formatter::PvpSalvo(critBase, m);
    const int pveSalvo = Formatter::PveSalvo(s.Damage, s.Breakdown, p);
    const int pveCritSalvo = Formatter::PveSalvo(critBase, s.Breakdown, p);
    // The row shows the speed with the timed multiplier already in it: 8 at a multiplier of 1.5
    // reads "12".
    const std::string speedText = OneDecimal(v * s.Speed);
    const std::string rangeText = OneDecimal(s.AttackRange);
    // The chance is a fraction, so 0.125 reads "12.5%".
    const std::string critText = OneDecimal(s.CritChance * 100.0f) + "%";
    const std::string reloadText = OneDecimal(s.ReloadTime) + "s";
    // With no chance of a critical hit, the rows show just the percentage, without a damage range
    // or tint.
    const bool crits = s.CritChance > 0.0f;

    const std::string damage = Formatter::Tint(pvpText + " (" + Formatter::FormatRange(pvpSalvo) + ")", m);
    const std::string damagePve =
        Formatter::Tint(UiFormat::Thousands(pveSalvo) + " (" + Formatter::FormatRange(pveSalvo) + ")", r);
    const std::string crit =
        crits ? Formatter::Tint(critText + " (" + Formatter::FormatRange(critSalvo) + ")", m) : critText;
    const std::string critPve =
        crits ? Formatter::Tint(critText + " (" + Formatter::FormatRange(pveCritSalvo) + ")", r) : critText;
    const std::string speed = Formatter::Tint(speedText, v);

    // The returned functions hold a reference to the local list of effects, so they must not be
    // kept beyond this call.
    const auto timedLines = [&timed](StatRow row) {
        return [&timed, row](std::string& b) { Formatter::AppendTimed(b, timed, row); };
    };
    // Key and salvo are copied into the returned function, so it stays valid after the helper has
    // returned.
    const auto spread = [](std::string_view key, int salvo) {
        return [key, salvo](std::string& b) { b += "\n" + Formatter::SpreadLine(key, salvo); };
    };
    const std::vector<StatBreakdownEntry>& breakdown = s.Breakdown;
    const auto multiplierSection = [&breakdown, &s](std::string& b) {
        Formatter::AppendSection(b, StatKind::CritMultiplier, Loc::L("profile.bd.crit_mult"),
                                 "×" + engine::Format("{0:0.00}", s.CritMultiplier), breakdown);
    };

    // The order here is just the order of writing; the columns follow the fields of StatLine. The
    // lambdas refer to locals of this method and are used up in the loop below.
    const std::vector<StatLine> lines{
        {&_rowHp, "profile.stat_hp", hpText, StatKind::Hp, hpText, {}, {}, {}, {}},
        {&_rowDamage, "profile.stat_damage", damage, StatKind::Damage, pvpText, {}, {}, timedLines(StatRow::Pvp),
         spread("profile.bd.spread", pvpSalvo)},
        {&_rowDamagePve, "profile.stat_damage_pve", damagePve, StatKind::Damage, UiFormat::Thousands(pveSalvo), {},
         StatKind::DamagePve, timedLines(StatRow::Pve), spread("profile.bd.spread", pveSalvo)},
        {&_rowCrit, "profile.stat_crit", crit, StatKind::CritChance, critText, "profile.bd.crit_chance", {}, {},
         [&](std::string& b) {
             // The section above covers the chance only, so the multiplier, the timed effects and
             // the resulting salvo follow it in this order.
             multiplierSection(b);
             Formatter::AppendTimed(b, timed, StatRow::Pvp);
             spread("profile.bd.crit_salvo", critSalvo)(b);
         }},
        {&_rowCritPve, "profile.stat_crit_pve", critPve, StatKind::CritChance, critText, "profile.bd.crit_chance", {},
         {},
         [&](std::string& b) {
             multiplierSection(b);
             // The PvE salvo also contains the PvE damage bonuses, so their entries are listed
             // here, unlike in the PvP tooltip.
             Formatter::AppendEntries(b, StatKind::DamagePve, breakdown);
             Formatter::AppendTimed(b, timed, StatRow::Pve);
             spread("profile.bd.crit_salvo_pve", pveCritSalvo)(b);
         }},
        {&_rowReload, "profile.stat_reload", reloadText, StatKind::Reload, reloadText, {}, {}, {}, {}},
        {&_rowRange, "profile.stat_range", rangeText, StatKind::Range, rangeText, {}, {}, {}, {}},
        {&_rowSpeed, "profile.stat_speed", speed, StatKind::Speed, speedText, {}, {}, timedLines(StatRow::Speed), {}},
    };
    for (const StatLine& line : lines) {
        UiKeyValueRowView* row = line.row->Get();
        if (!row) continue;
        const std::string label = Loc::L(line.labelKey);
        // Values computed from a profile that is not loaded are never shown. The tooltip is
        // cleared as well, or the one of the previous render would remain.
        if (!_loaded) {
            row->Bind(label, _failed ? Dash : Ellipsis);
            row->SetTooltip("");
            continue;
        }
        row->Bind(label, line.value);
        // Without breakdown entries the value is still shown, but there is nothing to explain in a
        // tooltip.
        if (breakdown.empty()) {
            row->SetTooltip("");
            continue;
        }
        std::string tip;
        // An empty title key reuses the row's label; the two critical rows name the chance
        // instead, as their tooltips hold a second section.
        Formatter::AppendSection(tip, line.kind, line.titleKey.empty() ? label : Loc::L(line.titleKey), line.total,
                                 breakdown, line.extra, line.beforeTotal);
        if (line.after) line.after(tip);
        row->SetTooltip(tip);
    }
}

}  // namespace QELT::UI
