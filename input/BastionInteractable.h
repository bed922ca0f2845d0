#pragma once
// BastionInteractable: marks a friendly bastion for treasury deposits.
#include <string>
#include <string_view>

#include "engine/Component.h"

namespace QELT::Input {

class BastionInteractable : public engine::Component {
public:
    std::string_view TypeName() const override { return "BastionInteractable"; }

    // The owning guild's tag.
    std::string OwnerTag;
};

}  // namespace QELT::Input
