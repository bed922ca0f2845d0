#pragma once
// Screenshots asked from code: a request names the file the frame being drawn
// goes to. Headless the request is only recorded; the desktop window takes the
// waiting requests after it has drawn a frame and writes each as a PNG file
// (engine/window/Window.h). Main thread only.
#include <string>
#include <vector>

namespace engine {

class ScreenCapture {
public:
    ScreenCapture() = delete;

    // Asks for this frame's picture in the file at path.
    static void CaptureScreenshot(std::string path);
    // Every request since start (or the last reset), in order, taken or not.
    static const std::vector<std::string>& Requested();
    // The requests not yet taken; the window takes them once per drawn frame.
    static std::vector<std::string> TakePending();
    static bool HasPending();

    static void ResetForTests();
};

}  // namespace engine
