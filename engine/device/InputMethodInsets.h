#pragma once
// Where the platform's input method (the on-screen keyboard) covers the window, read
// from the platform's window when the engine does not report the keyboard's area.
//
// The reads are the window's own: the platform's API level, the height of the
// window's root view, and either the input method's bottom inset (API level 30 and
// later) or the bottom of the window's visible frame (earlier levels). Every read may
// fail with InputMethodInsetsError (the platform bridge broke); callers turn the
// source off then. No source is installed headless or on desktop.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace engine {

class InputMethodInsetsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IInputMethodInsets {
public:
    virtual ~IInputMethodInsets() = default;
    virtual int ApiLevel() = 0;
    // Height of the window's root view, in its own pixels.
    virtual int RootViewHeight() = 0;
    // API level 30 and later: the input method's bottom inset in root-view pixels;
    // none when the window has no insets now.
    virtual std::optional<int> ImeBottomInset() = 0;
    // Earlier API levels: the bottom edge of the window's visible frame, root-view pixels.
    virtual int VisibleFrameBottom() = 0;
};

class InputMethodInsets {
public:
    // The installed source, or nullptr.
    static IInputMethodInsets* Source();
    // nullptr removes it.
    static void SetSource(std::shared_ptr<IInputMethodInsets> source);
    static void ResetForTests();
};

// A source for tests: answers what it was given, counts the reads, and throws an
// InputMethodInsetsError with failMessage from every read while that is set.
class FakeInputMethodInsets final : public IInputMethodInsets {
public:
    int apiLevel = 30;
    int rootViewHeight = 0;
    std::optional<int> imeBottomInset;
    int visibleFrameBottom = 0;
    std::optional<std::string> failMessage;
    int reads = 0;

    int ApiLevel() override { return Read(apiLevel); }
    int RootViewHeight() override { return Read(rootViewHeight); }
    std::optional<int> ImeBottomInset() override { return Read(imeBottomInset); }
    int VisibleFrameBottom() override { return Read(visibleFrameBottom); }

private:
    template <typename T>
    T Read(T value) {
        ++reads;
        if (failMessage) throw InputMethodInsetsError(*failMessage);
        return value;
    }
};

}  // namespace engine
