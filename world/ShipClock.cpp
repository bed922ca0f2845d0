#include "world/ShipClock.h"

#include "engine/Engine.h"
#include "net/NetworkTime.h"

namespace QELT::World {

namespace {
struct FrameStamp {
    // Engine::FrameSerial never repeats, so a stamp of an earlier frame (or of
    // an earlier test engine) is never taken for the present one.
    std::uint64_t frame = 0;  // frames count from 1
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
    const std::uint64_t frame = engine::Engine::FrameSerial();
    if (frame != s.frame) {
        s.frame = frame;
        s.localMs = Network::NetworkTime::NowMs();
    }
    return s.localMs + Network::NetworkTime::OffsetMs();
}

}  // namespace QELT::World
