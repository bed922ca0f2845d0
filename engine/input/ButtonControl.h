#pragma once
// One button of an input device: held now, went down this frame, released this frame.
//
// "This frame" is the frame whose start applied the change: a press seen at the start
// of frame N answers WasPressedThisFrame during frame N only, while IsPressed stays
// true over every frame until the release.
#include <cstdint>

namespace engine {

namespace detail {
struct InputAccess;
}

class ButtonControl {
public:
    bool IsPressed() const { return _pressed; }
    bool WasPressedThisFrame() const;
    bool WasReleasedThisFrame() const;

private:
    friend struct detail::InputAccess;
    bool _pressed = false;
    std::int64_t _downFrame = -1;
    std::int64_t _upFrame = -1;
};

}  // namespace engine
