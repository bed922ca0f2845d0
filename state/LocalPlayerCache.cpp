#include "state/LocalPlayerCache.h"

#include "state/ResetTrace.h"

namespace QELT::State {
namespace {

struct CacheState {
    std::int32_t level = 0;
    std::int32_t designId = 0;
    std::string playerName;
};

CacheState& S() {
    static CacheState state;
    return state;
}

}  // namespace

std::int32_t LocalPlayerCache::Level() { return S().level; }
std::int32_t LocalPlayerCache::DesignId() { return S().designId; }
const std::string& LocalPlayerCache::PlayerName() { return S().playerName; }

void LocalPlayerCache::Reset() {
    ResetTrace::Record("LocalPlayerCache");
    S() = CacheState{};
}

}  // namespace QELT::State
