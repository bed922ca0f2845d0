/*
 * Recognises timed events by exact, case-sensitive key and supplies their titles, with the key
 * itself as fallback.
 */
#include "state/TimedEventCatalog.h"

namespace QELT::Network {

bool TimedEventCatalog::IsKnown(std::string_view key) {
    return key == QuellVolcano;
}

std::string TimedEventCatalog::DisplayName(std::string_view key) {
    if (key == QuellVolcano) return "Quell the Volcano";
    return std::string(key);
}

}  // namespace QELT::Network
