#pragma once
// The two row views of the rankings window's own island battles: one past
// battle of the list (date, map, sides with their scores, the own side and
// points, and the button that opens its scoreboard), and the sortable column
// header of that scoreboard, whose arrow sits just left of the sorted caption.
#include <array>
#include <functional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace QELT::UI {
class UiHoverFx;
}

namespace QELT::UI::Ranking {

class IbHistoryRowView : public engine::Component {
public:
    std::string_view TypeName() const override { return "IbHistoryRowView"; }

    engine::Ref<engine::ui::Text> _dateLabel, _mapLabel, _scoreLabel, _mineLabel;
    engine::Ref<engine::ui::Button> _openButton;
    engine::Ref<UiHoverFx> _hoverFx;

    // Selected exactly when won; the open button runs onOpen (none: no action, still shown).
    void Bind(std::string_view date, std::string_view map, std::string_view sides, std::string_view mine, bool won,
              std::function<void()> onOpen);
    // The captions; no hover, and the open button kept for its width but invisible and inert.
    void BindHeader(std::string_view date, std::string_view map, std::string_view sides, std::string_view mine);
};

class IbResultSortHeaderView : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    enum Column : int { Total = 0, Sinks = 1, Deaths = 2, Kills = 3, Bastions = 4 };
    static constexpr int ColumnCount = 5;

    std::string_view TypeName() const override { return "IbResultSortHeaderView"; }

    std::array<engine::Ref<engine::ui::Text>, ColumnCount> _labels;
    std::array<engine::Ref<engine::ui::Image>, ColumnCount> _arrows;
    engine::ui::SpriteRef _arrowDown, _arrowUp;
    float _arrowSize = 10.0f;
    float _arrowGap = 3.0f;

    // Raised with the column whose caption was clicked.
    engine::Event<int> Clicked;

    // Marks the column as sorted with its arrow; nothing for a column outside 0 to 4.
    void Show(int column, bool descending);
    int ActiveColumn() const { return _active; }

    void OnPointerClick(engine::ui::PointerEventData& e) override;

private:
    int _active = -1;
};

}  // namespace QELT::UI::Ranking
