/*
 * Fills and wires the rows of the guild lists. Each row's Bind writes the label and then passes
 * its buttons to a helper that shows or hides the button and replaces its click handler, so a row
 * can be bound again with new data. In the member row the roles of viewer and member decide which
 * buttons appear. In the player action row the actions decide: an empty one hides its button.
 */
#include "guild/GuildRowViews.h"

#include "engine/Format.h"
#include "engine/SceneGraph.h"
#include "engine/ui/RichText.h"
#include "guild/GuildRulesText.h"
#include "ui/UiFormat.h"
#include "ui/UiHoverFx.h"
#include "ui/UiTypography.h"

namespace QELT::Guild {

namespace {

using Network::Packets::GuildRole;

bool Is(GuildRole role, GuildRole wanted) {
    return role == wanted;
}

}  // namespace

engine::ui::SpriteRef FactionGem(std::uint8_t factionId, const engine::ui::SpriteRef& sapphire,
                                 const engine::ui::SpriteRef& emerald, const engine::ui::SpriteRef& ruby) {
    switch (factionId) {
    case 1:
        return sapphire;
    case 2:
        return emerald;
    case 3:
        return ruby;
    default:
        return {};
    }
}

std::string PlayerLabel(std::string_view name, std::int32_t playerId) {
    return engine::Format("{0} <size=72%><i><color=#{1}>({2})</color></i></size>", engine::ui::RichText::Escape(name),
                          UI::UiTypography::MutedHexOn(UI::UiSurface::Dark), playerId);
}

// --- member row -------------------------------------------------------------------------------

void GuildMemberRowView::Toggle(engine::ui::Button* button, bool visible, RowAction action) {
    if (!button) return;
    engine::Object& o = button->GetObject();
    if (o.ActiveSelf() != visible) o.SetActive(visible);
    // Handlers of an earlier Bind go first, otherwise one click would run both the old and the new
    // action. A hidden button ends up with no handler.
    button->Clicked.Clear();
    if (visible && action) button->Clicked.Subscribe(std::move(action));
}

void GuildMemberRowView::Bind(const Network::Packets::GuildMemberEntry& m, GuildRole viewerRole, std::int32_t viewerId,
                              RowAction onPromote, RowAction onDemote, RowAction onTransfer, RowAction onKick,
                              RowAction onProfile) {
    const bool own = m.PlayerId == viewerId;
    if (engine::ui::Text* label = _label.Get()) label->SetText(PlayerLabel(m.Name, m.PlayerId));
    if (engine::ui::Text* lp = _lpText.Get()) lp->SetText(UI::UiFormat::Thousands(m.LevelPoints) + " LP");
    if (engine::ui::Image* icon = _statusIcon.Get()) icon->SetColor(m.Online ? _onlineColor : _offlineColor);

    const bool captainViewer = Is(viewerRole, GuildRole::Captain);
    // Only a captain sees this button, and not on the own row. For a sailor it promotes; for a
    // lieutenant the same button carries the transfer action picked below.
    const bool promote = captainViewer && !own && (Is(m.Role, GuildRole::Sailor) || Is(m.Role, GuildRole::Lieutenant));
    // Two cases: a lieutenant stepping down on the own row, or a captain demoting another member
    // who is lieutenant.
    const bool demote = Is(m.Role, GuildRole::Lieutenant) &&
                        ((own && Is(viewerRole, GuildRole::Lieutenant)) || (!own && captainViewer));
    // Roles are compared as numbers, so this depends on GuildRole rising in value with rank. The
    // member must rank strictly lower: a lieutenant gets no kick button on another lieutenant's
    // row.
    const bool kick = !own && static_cast<int>(viewerRole) >= static_cast<int>(GuildRole::Lieutenant) &&
                      static_cast<int>(m.Role) < static_cast<int>(viewerRole);
    Toggle(_promoteButton.Get(), promote, Is(m.Role, GuildRole::Lieutenant) ? std::move(onTransfer) : std::move(onPromote));
    Toggle(_demoteButton.Get(), demote, std::move(onDemote));
    Toggle(_kickButton.Get(), kick, std::move(onKick));
    Toggle(_profileButton.Get(), true, std::move(onProfile));
    if (UI::UiHoverFx* fx = _hoverFx.Get()) fx->SetSelected(own);
}

// --- player action row ------------------------------------------------------------------------

GuildPlayerActionRowView* GuildPlayerActionRowView::Make(const std::shared_ptr<const engine::Template>& rowTemplate,
                                                         engine::Object* root) {
    return MakeRow<GuildPlayerActionRowView>(rowTemplate, root);
}

void GuildPlayerActionRowView::Wire(engine::ui::Button* button, RowAction action) {
    if (!button) return;
    engine::Object& o = button->GetObject();
    // Taken before the action is moved away below, since the moved-from function can no longer be
    // tested.
    const bool on = static_cast<bool>(action);
    if (o.ActiveSelf() != on) o.SetActive(on);
    button->Clicked.Clear();
    if (on) button->Clicked.Subscribe(std::move(action));
}

void GuildPlayerActionRowView::Bind(std::string_view label, RowAction onAccept, RowAction onCancel,
                                    RowAction onProfile) {
    if (engine::ui::Text* text = _label.Get()) text->SetText(std::string(label));
    Wire(_acceptButton.Get(), std::move(onAccept));
    Wire(_cancelButton.Get(), std::move(onCancel));
    Wire(_profileButton.Get(), std::move(onProfile));
}

void GuildPlayerActionRowView::Bind(std::string_view name, std::int32_t playerId, RowAction onAccept,
                                    RowAction onCancel, RowAction onProfile) {
    // Takes the raw name, because PlayerLabel escapes it; escaping it beforehand would do it
    // twice.
    Bind(PlayerLabel(name, playerId), std::move(onAccept), std::move(onCancel), std::move(onProfile));
}

void GuildPlayerActionRowView::Bind(std::string_view label, RowAction onAccept, RowAction onCancel) {
    // The empty profile action makes Wire hide that button.
    Bind(label, std::move(onAccept), std::move(onCancel), RowAction{});
}

void GuildPlayerActionRowView::SetExpiry(std::int64_t expiryMs) {
    // Works on the text the label holds now, so it must follow Bind, which overwrites the label. A
    // second call without a new Bind adds a second note.
    engine::ui::Text* text = _label.Get();
    if (!text) return;
    text->SetText(GuildRulesText::WithExpiry(text->GetText(), expiryMs));
}

}  // namespace QELT::Guild
