#pragma once
// BastionFortressView: the tower view inside a bastion's model. Only what the
// appearance needs so far: being found inside the model.
#include <string_view>

#include "engine/Component.h"

namespace QELT::World {

class BastionFortressView : public engine::Component {
public:
    std::string_view TypeName() const override { return "BastionFortressView"; }
};

}  // namespace QELT::World
