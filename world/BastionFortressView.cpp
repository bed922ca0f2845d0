#include "world/BastionFortressView.h"

#include <algorithm>

namespace QELT::World {

void BastionFortressView::PlayRebuild(std::int32_t fromTier) {
    const std::int32_t from = std::min(fromTier, MaxRebuildFromTier);
    if (from == _tier) return;
    _lastRebuildFrom = from;
    ++_rebuilds;
}

}  // namespace QELT::World
