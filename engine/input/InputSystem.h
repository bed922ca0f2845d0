#pragma once
// The input devices' state and the queue of reports that feeds it.
//
// The window backend and input scripts queue reports (InputEvent); at the start of
// every frame, right after the frame's time is read, the frame loop calls BeginFrame,
// which applies the reports that are due, in order:
//   - reports queued with a time (QueueAt) whose time the frame's unscaled time has
//     reached, earliest first (in queueing order on equal times);
//   - then every report queued without a time since the previous frame.
// Device state therefore changes only between frames: went-down and released flags
// answer during the one frame whose start applied them, held state lasts until the
// release.
//
// A report for an absent device attaches it first. Reports that make no sense for
// the device's state (a touch id already on the screen, a move of an unknown touch)
// are dropped with a warning. Main thread only.
#include <cstddef>

#include "engine/input/InputEvent.h"

namespace engine {

class InputSystem {
public:
    // Applied at the start of the next frame.
    static void Queue(InputEvent event);
    // Applied at the start of the first frame whose unscaled time reaches `seconds`;
    // a touch report takes `seconds` as its time (unless it carries one).
    static void QueueAt(double seconds, InputEvent event);
    // Reports not applied yet (both kinds).
    static size_t PendingCount();
    static void ClearPending();

    static bool IsPresent(InputDevice device);

    // For the frame loop: applies the due reports (see the top of this file).
    static void BeginFrame();
    // No device, nothing queued, touch tracking off.
    static void ResetForTests();
};

}  // namespace engine
