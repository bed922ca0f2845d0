/*
 * Fills the localised description of a buy-now item with the numbers its text needs, chosen by
 * item id. For the two tomes one number comes from the workshop step at the time of the call, so
 * callers must build the text again after an upgrade.
 */
#include "economy/TomeText.h"

#include <cmath>

#include "state/WorkshopClientState.h"
#include "ui/Loc.h"
#include "ui/LocFormat.h"

namespace QELT::UI::Workshop {
namespace {

using State::WorkshopCatalog;
using State::WorkshopClientState;
using State::WorkshopLine;

}  // namespace

// In the invariant culture 2 becomes "2.0" and 1.25 stays "1.25".
std::string TomeText::Decimal2(double value) {
    return LocFormat::Number(value, "0.0#", Culture());
}

const engine::Culture& TomeText::Culture() {
    return LocFormat::CurrentCulture();
}

std::string TomeText::Description(const Network::Packets::BuyItemDef& def) {
    using Network::Packets::BuyItemId;
    // A std::string must not be built from a null pointer, so a missing key becomes an empty one.
    const std::string key = def.DescLocKey ? def.DescLocKey : "";
    switch (def.Id) {
    case BuyItemId::TomeDamage:
        return Loc::L(key, 20,
                      Decimal2(std::fabs(WorkshopCatalog::TomeDamageRangeDelta(
                          WorkshopClientState::StepOf(WorkshopLine::TomeDamage)))));
    case BuyItemId::TomeRange:
        // The cast drops any fraction: 12.7 would show as 12.
        return Loc::L(key, Decimal2(2.5),
                      static_cast<std::int32_t>(std::fabs(
                          WorkshopCatalog::TomeRangeDamagePct(WorkshopClientState::StepOf(WorkshopLine::TomeRange)))));
    case BuyItemId::Speed:
        return Loc::L(key, Decimal2(1.5), LocFormat::Number(5, "0.#", Culture()),
                      LocFormat::Number(20, "0.#", Culture()));
    case BuyItemId::MaxHp:
        return Loc::L(key, 2500);
    default:
        return Loc::L(key);
    }
}

}  // namespace QELT::UI::Workshop
