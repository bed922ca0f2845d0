#pragma once
// A rectangular button with a selectable look: its label, the background shown
// while selected, the hover effect's selected state and an optional label tint.
// Disabling it dims the label, and enabling it again gives the label back its
// exact colour.
#include <optional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace QELT::UI {

class UiHoverFx;

class RectButtonView : public engine::Component {
public:
    static constexpr engine::Color DefaultLabelColor{0.78f, 0.71f, 0.60f, 1.0f};
    static constexpr engine::Color DefaultLabelSelectedColor{0.929f, 0.82f, 0.549f, 1.0f};

    std::string_view TypeName() const override { return "RectButtonView"; }

    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Text> label;
    engine::Ref<engine::Object> selectedBg;
    engine::Ref<UiHoverFx> hoverFx;
    bool tintLabel = false;
    engine::Color labelColor = DefaultLabelColor;
    engine::Color labelSelectedColor = DefaultLabelSelectedColor;
    // The label's undimmed colour while it is dimmed.
    std::optional<engine::Color> _labelBase;

    // The button (the one on this object when none was set); nullptr without one.
    engine::ui::Button* Button();
    engine::ui::Text* Label() const { return label.Get(); }

    void SetLabel(std::string_view text);
    void SetInteractable(bool interactable);
    void SetSelected(bool selected);

    // Sets a control's interactable flag; through its RectButtonView when it has
    // one, so that the label dims too. Nothing for none.
    static void Apply(engine::ui::Selectable* control, bool interactable);
};

}  // namespace QELT::UI
