#pragma once
// The hover tooltip of a skill button: its Provider is asked for (title, body)
// each time the pointer enters, so the text always follows the slot's tree,
// the tomes and the locale. No tooltip on a phone or for a touch pointer, nor
// for an empty title.
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Component.h"
#include "engine/ui/EventSystem.h"

namespace QELT::Hud {

class HudSkillTooltip : public engine::Component,
                        public engine::ui::IPointerEnterHandler,
                        public engine::ui::IPointerExitHandler {
public:
    using TextPair = std::pair<std::string, std::string>;

    std::string_view TypeName() const override { return "HudSkillTooltip"; }

    std::function<TextPair()> Provider;

    // The object's tooltip (added when missing) with the provider; nullptr for no object.
    static HudSkillTooltip* Ensure(engine::Object* target, std::function<TextPair()> provider);
    // "<b>title</b>", with "\nbody" when there is a body; "" for an empty title.
    static std::string Compose(const TextPair& text);

    void OnPointerEnter(engine::ui::PointerEventData& e) override;
    void OnPointerExit(engine::ui::PointerEventData& e) override;
    void OnDisable() override;
};

}  // namespace QELT::Hud
