#pragma once
// The underline under a tab strip's selected tab. It reaches _padding beyond
// the label on each side (never wider than the tab) and glides to a new tab
// over _duration seconds of unscaled time with an ease-out; a second switch
// mid-way turns from where it is. The underline is anchored at the strip's
// bottom-left corner with its pivot at its left end.
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace QELT::UI {

class UiTabStripUnderline : public engine::Component {
public:
    std::string_view TypeName() const override { return "UiTabStripUnderline"; }

    engine::Ref<engine::ui::RectTransform> _line;
    float _padding = 16.0f;
    float _duration = 0.22f;

    // Moves the underline under the tab (a label narrows it to the label's width).
    void Show(engine::ui::RectTransform* tab, engine::ui::Text* label, bool instant);
    // The width the underline takes under a tab of that width with a label of that width.
    static float WidthFor(float tabWidth, float labelWidth, float padding);

    float Progress() const { return _t; }
    bool Placed() const { return _placed; }

    void Update() override;
    void OnDisable() override;

private:
    void Apply(engine::Vector2 position, float width);

    engine::Ref<engine::ui::RectTransform> _rect;
    engine::Vector2 _fromPos{}, _toPos{};
    float _fromWidth = 0.0f, _toWidth = 0.0f;
    float _t = 1.0f;
    bool _placed = false;
};

}  // namespace QELT::UI
