#pragma once
// The faction-island window. Only its opening is asked for so far; the window
// itself is not built yet, so Open counts the request and shows nothing.
namespace QELT::Hud {

class FactionIslandWindowController {
public:
    FactionIslandWindowController() = delete;
    static void Open() { ++_openRequests; }
    static int OpenRequests() { return _openRequests; }

private:
    static inline int _openRequests = 0;
};

}  // namespace QELT::Hud
