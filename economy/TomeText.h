#pragma once
// TomeText: the descriptions of the buy-now items with their numbers; the two
// tomes show the penalty left at the current step of their workshop line, so
// a row or tooltip made after a workshop purchase shows the smaller penalty.
// Numbers in the culture of the selected locale (invariant without one).
#include <string>

#include "engine/Format.h"
#include "protocol/EconomyPackets.h"

namespace QELT::UI::Workshop {

class TomeText {
public:
    TomeText() = delete;
    static const engine::Culture& Culture();
    static std::string Description(const Network::Packets::BuyItemDef& def);
    // A number with at most two decimals and at least one ("0.0#").
    static std::string Decimal2(double value);
};

}  // namespace QELT::UI::Workshop
