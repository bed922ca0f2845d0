#pragma once
// ClickToMove: the own ship's click-to-move input. Only what the world needs
// so far: a remote ship that carries one switches it off.
#include <string_view>

#include "engine/Component.h"

namespace QELT::Input {

class ClickToMove : public engine::Component {
public:
    std::string_view TypeName() const override { return "ClickToMove"; }
};

}  // namespace QELT::Input
