#pragma once
// Thins out a warning that outside input can repeat at will: of a run of the
// same kind of event, the 1st, 2nd, 4th, 8th ... are logged, so a flood of a
// million costs about twenty lines. The count goes with each logged line so
// the log still says how many there were.
#include <cstdint>

namespace engine {

class LogThrottle {
public:
    // Counts one event; true when this one is to be logged.
    bool Count() {
        ++_count;
        return (_count & (_count - 1)) == 0;
    }
    std::uint64_t Total() const { return _count; }
    void Reset() { _count = 0; }

private:
    std::uint64_t _count = 0;
};

}  // namespace engine
