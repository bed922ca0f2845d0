#pragma once
// Clickable words inside a text: a word wrapped in a link tag (drawn underlined
// in the interface's gold) raises LinkClicked with the link's id when it is
// clicked or tapped. The panel that owns the text decides what the id opens.
#include <string>
#include <string_view>
#include <utility>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

namespace QELT::UI {

class TextLinkClickHandler : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    std::string_view TypeName() const override { return "TextLinkClickHandler"; }

    // The opening and closing markup of a link with this id, passed as arguments
    // to a localised sentence that places the linked word between them.
    static std::pair<std::string, std::string> Markup(std::string_view linkId);

    // The id of the clicked link.
    engine::Event<const std::string&> LinkClicked;

    // Takes the text on the same object, makes it a pointer target and switches rich text on.
    void Awake() override;
    void OnPointerClick(engine::ui::PointerEventData& e) override;

    engine::ui::Text* TextRenderer() const { return _text.Get(); }

private:
    engine::Ref<engine::ui::Text> _text;
};

}  // namespace QELT::UI
