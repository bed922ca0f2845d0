#pragma once
// A tap at the end of a field's text that ends in spaces puts the caret after
// the spaces (where the next word goes) instead of before them; a tap inside
// the words is left alone.
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"

namespace QELT::UI {

class InputCaretPastEnd : public engine::Component, public engine::ui::IPointerUpHandler {
public:
    std::string_view TypeName() const override { return "InputCaretPastEnd"; }

    void Awake() override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;

private:
    engine::Ref<engine::ui::InputField> _field;
};

}  // namespace QELT::UI
