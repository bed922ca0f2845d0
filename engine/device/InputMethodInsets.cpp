/*
 * Keeps one process-wide shared pointer to the installed source; setting replaces it, resetting
 * empties it, and Source lends a raw pointer that does not prolong its life.
 */
#include "engine/device/InputMethodInsets.h"

namespace engine {

namespace {

std::shared_ptr<IInputMethodInsets>& Slot() {
    static auto* slot = new std::shared_ptr<IInputMethodInsets>();  // read until process exit
    return *slot;
}

}  // namespace

IInputMethodInsets* InputMethodInsets::Source() {
    return Slot().get();
}
void InputMethodInsets::SetSource(std::shared_ptr<IInputMethodInsets> source) {
    Slot() = std::move(source);
}
void InputMethodInsets::ResetForTests() {
    Slot().reset();
}

}  // namespace engine
