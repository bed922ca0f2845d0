#pragma once
// The small HUD panel that offers a player with a tutorial mission still open
// to play the first battle again, and ends such a replay. Made once per
// gameplay scene under the Hud layer's safe root; every frame it decides which
// of its modes it shows and redraws only when the mode or the language changed.
//
// The session coordinator sits above this folder: what the panel asks of it
// (in the world, may a replay start, start one) comes through the hooks the
// session layer installs. Without them the panel offers nothing.
#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"

namespace engine {
class Object;
namespace ui {
class Text;
}
}  // namespace engine
namespace QELT::UI {
class RectButtonView;
}

namespace QELT::Prologue {

class PrologueReplayPanel : public engine::Component {
public:
    static constexpr std::string_view ResourcePath = "UI/PrologueReplayPanel";
    static constexpr std::string_view TitleKey = "prologue.name";
    static constexpr std::string_view InfoKey = "prologue.replay_info";
    static constexpr std::string_view PortOnlyKey = "prologue.replay_port_only";
    static constexpr std::string_view EndInfoKey = "prologue.replay_end_info";
    static constexpr std::string_view ReplayKey = "prologue.replay";
    static constexpr std::string_view EndKey = "prologue.replay_end";

    enum class Mode : std::uint8_t { Hidden = 0, Offer = 1, OfferBlocked = 2, OfferNotInPort = 3, Replay = 4 };

    // What the panel asks of the session coordinator; a missing hook answers no.
    struct CoordinatorHooks {
        bool (*Exists)();
        bool (*IsInWorld)();
        bool (*CanStartReplay)();
        void (*StartReplay)();
    };
    static inline CoordinatorHooks Coordinator{nullptr, nullptr, nullptr, nullptr};

    std::string_view TypeName() const override { return "PrologueReplayPanel"; }

    // Makes the panel once from its template under the Hud layer's safe root;
    // logs an error and makes nothing when the template is missing.
    static void EnsureExists();
    static PrologueReplayPanel* Instance();
    // The mode the state of the client asks for now.
    static Mode ComputeMode();

    Mode DrawnMode() const { return _mode; }
    void Click();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Supplied by the template.
    engine::Ref<engine::Object> _panel;
    engine::Ref<engine::ui::Text> _title;
    engine::Ref<engine::ui::Text> _info;
    engine::Ref<UI::RectButtonView> _button;

private:
    void Draw();

    Mode _mode = Mode::Hidden;
    bool _drawn = false;
    engine::EventSubscription _localeChanged;
    engine::EventSubscription _clicked;
};

}  // namespace QELT::Prologue
