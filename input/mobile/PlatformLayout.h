#pragma once
// The mobile placement of one interface element (the chat's full panel). So far
// it only carries the event that tells the element's owner a layout pass has
// placed it; the pass itself (mobile anchor, safe-area insets, docking above
// the on-screen keyboard) comes with the touch layout.
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"

namespace QELT::Mobile {

class PlatformLayout : public engine::Component {
public:
    std::string_view TypeName() const override { return "PlatformLayout"; }

    // Raised after a layout pass changed the element's size or its docking state.
    engine::Event<> Applied;
};

}  // namespace QELT::Mobile
