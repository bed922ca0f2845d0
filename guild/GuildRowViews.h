#pragma once
// The rows of the guild window's lists: a member of the own guild with its
// role buttons, and a player or guild row with up to three buttons (accept,
// cancel, profile) that the invitation, application and join lists share.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/SceneGraph.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "protocol/GuildPackets.h"

namespace QELT::UI {
class UiHoverFx;
}

namespace QELT::Guild {

using RowAction = std::function<void()>;

// A row of T made from the template under the root; none (and nothing left
// behind) without either, or when the template makes no T.
template <class T>
T* MakeRow(const std::shared_ptr<const engine::Template>& rowTemplate, engine::Object* root) {
    if (!rowTemplate || !root) return nullptr;
    engine::Object* o = engine::Instantiate(*rowTemplate, root);
    T* row = o ? o->GetComponent<T>() : nullptr;
    if (o && !row) engine::Destroy(o);
    return row;
}

// "name (id)" with the id small and muted; the name is escaped.
std::string PlayerLabel(std::string_view name, std::int32_t playerId);

// The gem of faction 1, 2 or 3 among the three; none for any other id.
engine::ui::SpriteRef FactionGem(std::uint8_t factionId, const engine::ui::SpriteRef& sapphire,
                                 const engine::ui::SpriteRef& emerald, const engine::ui::SpriteRef& ruby);

class GuildMemberRowView : public engine::Component {
public:
    static constexpr engine::Color DefaultOnline{0.439f, 0.812f, 0.478f, 1.0f};   // #70CF7A
    static constexpr engine::Color DefaultOffline{0.886f, 0.478f, 0.369f, 1.0f};  // #E27A5E

    std::string_view TypeName() const override { return "GuildMemberRowView"; }

    engine::Ref<engine::ui::Text> _label;
    engine::Ref<engine::ui::Text> _lpText;
    engine::Ref<engine::ui::Image> _statusIcon;
    engine::Color _onlineColor = DefaultOnline;
    engine::Color _offlineColor = DefaultOffline;
    engine::Ref<engine::ui::Button> _promoteButton, _demoteButton, _kickButton, _profileButton;
    engine::Ref<UI::UiHoverFx> _hoverFx;

    void Bind(const Network::Packets::GuildMemberEntry& member, Network::Packets::GuildRole viewerRole,
              std::int32_t viewerId, RowAction onPromote, RowAction onDemote, RowAction onTransfer, RowAction onKick,
              RowAction onProfile);
    static void Toggle(engine::ui::Button* button, bool visible, RowAction action);
};

class GuildPlayerActionRowView : public engine::Component {
public:
    std::string_view TypeName() const override { return "GuildPlayerActionRowView"; }

    // A row made from the template under the root; none (and nothing left behind) without either or
    // when the template makes no such row.
    static GuildPlayerActionRowView* Make(const std::shared_ptr<const engine::Template>& rowTemplate,
                                          engine::Object* root);

    engine::Ref<engine::ui::Text> _label;
    engine::Ref<engine::ui::Button> _acceptButton, _cancelButton, _profileButton;

    // The label as given (already escaped where it holds others' text).
    void Bind(std::string_view label, RowAction onAccept, RowAction onCancel, RowAction onProfile);
    void Bind(std::string_view name, std::int32_t playerId, RowAction onAccept, RowAction onCancel,
              RowAction onProfile);
    void Bind(std::string_view label, RowAction onAccept, RowAction onCancel);
    static void Wire(engine::ui::Button* button, RowAction action);
    // Appends the offer's expiry note to the label.
    void SetExpiry(std::int64_t expiryMs);
};

}  // namespace QELT::Guild
