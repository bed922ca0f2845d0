/*
 * Decides whether a text holds anything besides blanks.
 */
#include "world/DesignCatalogue.h"

namespace QELT::World::DesignCatalogue {

bool IsBlank(std::string_view text) {
    for (char c : text) {
        // Other characters, such as a non-breaking space, count as text.
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') return false;
    }
    return true;
}

}  // namespace QELT::World::DesignCatalogue
