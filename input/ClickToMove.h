#pragma once
// ClickToMove: the own ship's click-to-move input. So far it carries the own
// ship's wreck and chest approaches: it adds their controllers when it starts
// and hands them the clicks on wrecks and chests. A remote ship that carries
// one switches it off.
#include <string_view>

#include "engine/Component.h"

namespace QELT::Input {

class ClickToMove : public engine::Component {
public:
    std::string_view TypeName() const override { return "ClickToMove"; }

    void Start() override;
    void Update() override;
};

}  // namespace QELT::Input
