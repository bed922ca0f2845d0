#include "economy/TomeText.h"

#include "ui/Loc.h"

namespace QELT::UI {

std::string TomeText::Description(const Network::Packets::BuyItemDef& item) {
    return Loc::L(item.DescLocKey);
}

}  // namespace QELT::UI
