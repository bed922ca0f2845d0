#pragma once
// The rows of the guild window's island-battle tabs: an event of the
// registration list, an event of the sign-up list with its attacker and
// defender lines, and a player of the roster editor's three columns.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "guild/GuildRowViews.h"

namespace QELT::UI {
class RectButtonView;
}

namespace QELT::Guild {

class IbRegisterRowView : public engine::Component {
public:
    enum class RowHighlight : std::int32_t { None = 0, Registered = 1, Participant = 2 };
    static constexpr engine::Color Gold{0.89f, 0.72f, 0.38f, 0.22f};
    static constexpr engine::Color Green{0.28f, 0.62f, 0.32f, 0.32f};

    std::string_view TypeName() const override { return "IbRegisterRowView"; }

    engine::Ref<engine::ui::Text> _label;
    engine::Ref<UI::RectButtonView> _registerButton;
    engine::Ref<engine::ui::Image> _highlight;

    // The button shows only with a text and an action.
    void Bind(std::string_view label, std::string_view buttonText, RowAction onToggle, RowHighlight highlight);
};

class IbSignupRowView : public engine::Component {
public:
    static constexpr engine::Color Green{0.28f, 0.62f, 0.32f, 0.32f};

    struct SideBind {
        bool Present = false;
        std::string Tag;
        engine::ui::SpriteRef Gem;  // none: no gem
        std::string RoleText;
        bool CanRegister = false;
        std::string ButtonText;
        std::optional<std::string> LevelLockText;
        RowAction OnInfo;
        RowAction OnToggle;
    };

    std::string_view TypeName() const override { return "IbSignupRowView"; }

    engine::Ref<engine::ui::Text> _title;
    engine::Ref<engine::ui::Image> _highlight;
    engine::Ref<engine::Object> _attackLine, _defendLine;
    engine::Ref<engine::ui::Button> _attackInfoButton, _defendInfoButton;
    engine::Ref<engine::ui::Text> _attackTag, _defendTag;
    engine::Ref<engine::ui::Image> _attackGem, _defendGem;
    engine::Ref<engine::ui::Text> _attackRole, _defendRole;
    engine::Ref<UI::RectButtonView> _attackButton, _defendButton;

    void Bind(std::string_view title, bool signedAny, SideBind attack, SideBind defend);
    // One side: its line shows only when present; nothing else of an absent side is touched.
    static void Configure(SideBind side, engine::Object* line, engine::ui::Button* info, engine::ui::Text* tag,
                          engine::ui::Image* gem, engine::ui::Text* role, UI::RectButtonView* button);
};

class IbRosterRowView : public engine::Component {
public:
    static constexpr engine::Color DefaultOnline{0.439f, 0.812f, 0.478f, 1.0f};   // #70CF7A
    static constexpr engine::Color DefaultOffline{0.886f, 0.478f, 0.369f, 1.0f};  // #E27A5E

    std::string_view TypeName() const override { return "IbRosterRowView"; }

    engine::Ref<engine::ui::Text> _label;
    engine::Ref<engine::ui::Image> _statusIcon;
    engine::Color _onlineColor = DefaultOnline;
    engine::Color _offlineColor = DefaultOffline;
    engine::Ref<engine::ui::Button> _profileButton, _upButton, _downButton, _moveButton;
    engine::Ref<engine::ui::Image> _moveIcon;
    engine::ui::SpriteRef _moveLeftSprite, _moveRightSprite;

    // The tag and name are escaped here.
    void Bind(std::string_view tag, std::string_view name, std::int32_t playerId, bool online, bool isActive,
              RowAction onProfile, RowAction onUp, RowAction onDown, RowAction onMove, bool moveLeft,
              std::optional<std::string> note);
    void SetOnline(bool online);
    static void Wire(engine::ui::Button* button, RowAction action);
    // The label text Bind writes.
    static std::string Label(std::string_view tag, std::string_view name, std::int32_t playerId,
                             const std::optional<std::string>& note);
};

}  // namespace QELT::Guild
