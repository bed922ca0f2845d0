#pragma once
// ShipClock: the server time that ship movement reads. Inside a frame it reads
// the device clock once and adds the server offset in force (hundreds of ships
// step per frame); outside a frame (tests driving a hand-moved clock between
// frames) it reads the clock every time.
#include <cstdint>

namespace QELT::World {

class ShipClock {
public:
    ShipClock() = delete;
    static std::int64_t ServerNowMs();
};

}  // namespace QELT::World
