#pragma once
// The platform switches that layout decisions read. Desktop builds start with
// every switch off; a touch build (or a test) turns them on.
namespace QELT::Input {

class PlatformHud {
public:
    // A phone or tablet build with the touch layout.
    static bool IsMobile();
    static void SetMobile(bool mobile);
    // Text input uses an on-screen keyboard.
    static bool SoftKeyboard();
    static void SetSoftKeyboard(bool soft);
    // A mouse device is present (desktop: yes).
    static bool MousePresent();
    static void SetMousePresent(bool present);

    // The open chat closes on a tap in the world (the touch layout).
    static bool ChatClosesOnWorldTap() { return IsMobile(); }
    // How many ghost lines float over the HUD while the chat is closed.
    static int ChatGhostMaxEntries() { return IsMobile() ? 1 : 3; }

    static void ResetForTests();
};

}  // namespace QELT::Input
