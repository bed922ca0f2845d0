#pragma once
// The touch screen: the fingers on it, the primary touch and per-finger tracking.
//
// A touch lives from the frame it begins to the frame it ends (or is cancelled):
// in that last frame it is still listed with phase Ended or Canceled, so readers
// see where and when it ended; the next frame no longer lists it.
//
// The primary touch is a touch that began while no other touch was active. After it
// ends there is no primary touch until a touch begins again with the screen free.
// Press() is the primary touch as a button: went down when it began, released when
// it ended.
//
// Times are unscaled seconds since start (engine::Time::UnscaledTimeAsDouble), taken
// from the event when the input script gave one a time, else from the frame that
// applied it.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/Math.h"
#include "engine/input/ButtonControl.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

class Touch {
public:
    int Id() const { return _id; }
    TouchPhase Phase() const { return _phase; }
    // Still on the screen (neither ended nor cancelled).
    bool IsActive() const { return _phase != TouchPhase::Ended && _phase != TouchPhase::Canceled; }
    // Began in this frame (it may also have ended in it: a touch shorter than a frame).
    bool BeganThisFrame() const;

    Vector2 Position() const { return _position; }
    Vector2 StartPosition() const { return _startPosition; }
    double StartTime() const { return _startTime; }
    // When it ended or was cancelled; while active, the time of its latest report.
    double EndTime() const { return _endTime; }
    // EndTime - StartTime.
    double Duration() const { return _endTime - _startTime; }
    // Straight distance from the start position to the current one, pixels.
    float Travel() const { return Vector2::Distance(_startPosition, _position); }

private:
    friend struct detail::InputAccess;
    int _id = 0;
    TouchPhase _phase = TouchPhase::Began;
    Vector2 _position{};
    Vector2 _startPosition{};
    double _startTime = 0.0;
    double _endTime = 0.0;
    std::int64_t _beganFrame = -1;
};

class Touchscreen {
public:
    // More fingers than that are reports gone wrong: further touches are dropped.
    static constexpr size_t MaxTouches = 32;

    // The attached touch screen, or nullptr.
    static const Touchscreen* Current();

    // Every touch of this frame, in the order they began (ended ones in their last frame).
    std::span<const Touch> Touches() const { return _touches; }
    // The touch with that id in this frame, or nullptr.
    const Touch* FindTouch(int id) const;
    // The primary touch (also in the frame it ends), or nullptr.
    const Touch* PrimaryTouch() const;
    const ButtonControl& Press() const { return _press; }
    // Where the primary touch is or was last.
    Vector2 Position() const { return _primaryPosition; }

    // Per-finger tracking: ActiveTouches lists the touches only while it is on.
    static void SetTracking(bool on);
    static bool Tracking();
    // The current touch screen's Touches while tracking is on; empty otherwise.
    static std::span<const Touch> ActiveTouches();

private:
    friend struct detail::InputAccess;
    std::vector<Touch> _touches;
    int _primaryId = 0;
    bool _hasPrimary = false;
    ButtonControl _press;
    Vector2 _primaryPosition{};
};

}  // namespace engine
