#pragma once
// The faction-island window: the island's owner, treasury and cap, the damage
// each faction dealt, every tower with its tier, hit points and next upgrade
// cost, and the treasury's contributors; a tower's row starts its upgrade. It
// is a board on the Scoreboard layer like the event boards (opening it closes
// them), made once on the first Open and kept until its scene is unloaded.
// While open it asks for the island's state every 5 s and redraws when the
// store's version moves; it closes itself when the player leaves the island.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace QELT::UI::Ranking {
class RankingRowView;
}

namespace QELT::Hud {

class FactionIslandWindowController : public engine::Component {
public:
    static constexpr std::string_view TemplatePath = "UI/FactionIslandWindow";
    static constexpr std::string_view ResourcePath = TemplatePath;
    static constexpr std::string_view MissingTemplateError =
        "[FactionIslandWindow] Template UI/FactionIslandWindow is missing; the island window will not be created";
    static constexpr std::int32_t IslandMapId = 16;
    static constexpr float PollSec = 5.0f;
    // After the components of the default order (0) and before the canvases
    // (100000): a dialog opened anywhere in the frame's updates, the result
    // queue's late update included, hides the board before the frame is drawn.
    static constexpr int ExecutionOrder = 1000;

    std::string_view TypeName() const override { return "FactionIslandWindowController"; }

    // --- template references ---
    engine::Ref<engine::Object> _panel;  // hidden at creation, never shown
    engine::Ref<engine::Object> _board;
    engine::Ref<engine::ui::Button> _boardClose;
    engine::Ref<engine::ui::Text> _boardTitle, _boardInfo;
    engine::Ref<engine::Object> _live;  // hidden at creation, never shown
    engine::Ref<UI::Ranking::RankingRowView> _resultHeader;
    engine::Ref<engine::ui::ScrollRect> _resultScroll;
    engine::Ref<engine::ui::RectTransform> _rowsRoot;
    std::shared_ptr<const engine::Template> _rowTemplate;  // one RankingRowView
    engine::Ref<engine::ui::Text> _resultSummary, _boardTimer;
    engine::ui::SpriteRef _upgradeIcon;

    // The live window, or nullptr.
    static FactionIslandWindowController* Instance();
    // Makes the window on first use, closes the event boards and shows it; the
    // next frame asks for the state at once.
    static void Open();
    // Hides the board when a window exists.
    static void Close();

    // Opened and not closed since (the board hides while a confirm dialog is open).
    bool IsOpen() const;
    std::span<const engine::Ref<UI::Ranking::RankingRowView>> Rows() const { return _rows; }
    // The upgrade confirmation of the tower at index, from tier to tier + 1.
    void ConfirmUpgrade(std::uint8_t index, std::int32_t tier, std::int64_t cost);

    // "<color=#RRGGBB>name</color>" of a faction.
    static std::string ColouredFaction(std::uint8_t factionId);

    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Initialise();
    void Redraw();
    std::size_t EnsureRows(std::size_t count);

    std::vector<engine::Ref<UI::Ranking::RankingRowView>> _rows;
    std::int64_t _version = -1;
    float _nextPollAt = 0.0f;
    bool _labelsDirty = false;
    bool _open = false;
    engine::EventToken _localeToken = 0, _resultToken = 0;
    bool _subscribed = false;
};

}  // namespace QELT::Hud
