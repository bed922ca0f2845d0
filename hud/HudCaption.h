#pragma once
// A HUD text that shows the text of a key in the selected language and follows
// every change of language.
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"

namespace QELT::Hud {

class HudCaption : public engine::Component {
public:
    std::string_view TypeName() const override { return "HudCaption"; }

    engine::Ref<engine::ui::Text> text;
    std::string key;

    void OnEnable() override;
    void OnDisable() override;
    void Apply();

private:
    engine::EventToken _localeToken = 0;
    bool _subscribed = false;
};

}  // namespace QELT::Hud
