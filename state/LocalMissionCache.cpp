#include "state/LocalMissionCache.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void LocalMissionCache::Reset() {
    ResetTrace::Record("LocalMissionCache");
    OnUpdated.Raise();
}

}  // namespace QELT::State
