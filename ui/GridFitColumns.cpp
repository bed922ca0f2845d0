/*
 * Derives a square cell from the rect's width and writes it to the grid with the column count,
 * only where a value differs.
 */
#include "ui/GridFitColumns.h"

#include <algorithm>
#include <cmath>

namespace QELT::UI {

float GridFitColumns::CellFor(float width, float horizontalPadding, float spacing, int columns) {
    if (columns <= 0) return 0.0f;
    // There is one gap fewer than columns: width 430, padding 20, spacing 10 and 4 columns give
    // (430 - 20 - 30) / 4 = 95. Rounding down keeps the row within the width.
    return std::floor((width - horizontalPadding - spacing * static_cast<float>(columns - 1)) /
                      static_cast<float>(columns));
}

void GridFitColumns::Fit() {
    if (!_grid) _grid = GetComponent<engine::ui::GridLayoutGroup>();
    if (!_rect) _rect = GetComponent<engine::ui::RectTransform>();
    engine::ui::GridLayoutGroup* grid = _grid.Get();
    engine::ui::RectTransform* rect = _rect.Get();
    if (!grid || !rect || rect->GetRect().width <= 0.0f) return;
    const float cell =
        CellFor(rect->GetRect().width, static_cast<float>(grid->Padding().Horizontal()), grid->Spacing().x, columns);
    if (cell <= 0.0f) return;
    if (grid->GetConstraint() != engine::ui::GridLayoutGroup::Constraint::FixedColumnCount ||
        grid->ConstraintCount() != columns)
        grid->SetConstraint(engine::ui::GridLayoutGroup::Constraint::FixedColumnCount, columns);
    if (grid->CellSize() != engine::Vector2{cell, cell}) grid->SetCellSize({cell, cell});
}

}  // namespace QELT::UI
