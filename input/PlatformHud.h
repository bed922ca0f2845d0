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

    static void ResetForTests();
};

}  // namespace QELT::Input
