#include "world/ShipClock.h"

#include "engine/Engine.h"
#include "engine/Time.h"
#include "net/NetworkTime.h"

namespace QELT::World {

namespace {
struct FrameStamp {
    std::int64_t frame = -1;
    double unscaled = -1.0;
    const engine::IClock* clock = nullptr;
    std::int64_t localMs = 0;
};
FrameStamp& Stamp() {
    static FrameStamp stamp;
    return stamp;
}
}  // namespace

std::int64_t ShipClock::ServerNowMs() {
    if (!engine::Engine::InFrame()) return Network::NetworkTime::ServerNowMs();
    FrameStamp& s = Stamp();
    const std::int64_t frame = engine::Time::FrameCount();
    const double unscaled = engine::Time::UnscaledTimeAsDouble();
    const engine::IClock* clock = &engine::Time::Clock();
    // The frame number alone repeats when a test builds a fresh engine.
    if (frame != s.frame || unscaled != s.unscaled || clock != s.clock) {
        s.frame = frame;
        s.unscaled = unscaled;
        s.clock = clock;
        s.localMs = Network::NetworkTime::NowMs();
    }
    return s.localMs + Network::NetworkTime::OffsetMs();
}

}  // namespace QELT::World
