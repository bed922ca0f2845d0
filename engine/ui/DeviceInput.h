#pragma once
// The interface's input from the engine's input devices.
//
// Every frame the current event system hands itself this frame's device state:
// - the mouse as pointer 0: a move when it moved, then for the left, right and middle
//   buttons a press and a release as they happened this frame (a press and release
//   within one frame give both, in the order that leaves the button as it is now),
//   then the wheel. In a frame with releases and no press the releases carry the
//   movement (no separate move): the event system moves the pointer to where a
//   button is released, as a drag ends where the button comes up;
// - each touch as the pointer of its id: a press when it began (at its start
//   position), a move when it moved, a release when it ended, a cancel when the
//   system cancelled it;
// - every key that went down this frame, in key-number order, with the shift and
//   control state (shift and control themselves are only modifiers here), then the
//   text typed this frame.
namespace engine::ui {

class EventSystem;

void SubmitDeviceInput(EventSystem& events);

}  // namespace engine::ui
