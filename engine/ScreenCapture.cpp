/*
 * Queues screenshot paths for other code to collect: each accepted path joins both a history, kept
 * until the reset, and a pending list.
 */
#include "engine/ScreenCapture.h"

#include <utility>

#include "engine/Log.h"

namespace engine {

namespace {

struct CaptureState {
    std::vector<std::string> requested;
    std::vector<std::string> pending;
};

CaptureState& S() {
    static CaptureState state;
    return state;
}

}  // namespace

void ScreenCapture::CaptureScreenshot(std::string path) {
    if (path.empty()) {
        Log::Warning("[ScreenCapture] A screenshot without a file name is ignored");
        return;
    }
    // Copied before the next line moves the string away.
    S().requested.push_back(path);
    S().pending.push_back(std::move(path));
}

const std::vector<std::string>& ScreenCapture::Requested() {
    return S().requested;
}

std::vector<std::string> ScreenCapture::TakePending() {
    // Leaves the pending list empty, so a request is handed out once, while Requested still lists
    // it.
    return std::exchange(S().pending, {});
}

bool ScreenCapture::HasPending() {
    return !S().pending.empty();
}

void ScreenCapture::ResetForTests() {
    S() = CaptureState{};
}

}  // namespace engine
