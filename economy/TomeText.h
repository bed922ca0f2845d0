#pragma once
// The localised descriptions of the buy-now items. So far only the item's own
// description text; the numbers of the workshop lines come with the workshop.
#include <string>

#include "protocol/EconomyPackets.h"

namespace QELT::UI {

class TomeText {
public:
    TomeText() = delete;
    static std::string Description(const Network::Packets::BuyItemDef& item);
};

}  // namespace QELT::UI
