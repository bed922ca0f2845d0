#pragma once
// Fits a fixed number of square columns into a grid's width: whenever the
// grid's rect changes size, the cells become the widest whole-unit squares
// that fit the columns with the grid's padding and spacing.
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace QELT::UI {

class GridFitColumns : public engine::ui::UiBehaviour {
public:
    std::string_view TypeName() const override { return "GridFitColumns"; }

    int columns = 4;

    // The cell side for a width; 0 or less when nothing fits.
    static float CellFor(float width, float horizontalPadding, float spacing, int columns);
    void Fit();

    void OnEnable() override { Fit(); }
    void OnRectTransformDimensionsChange() override { Fit(); }

private:
    engine::Ref<engine::ui::GridLayoutGroup> _grid;
    engine::Ref<engine::ui::RectTransform> _rect;
};

}  // namespace QELT::UI
