#pragma once
// The platform switches that every platform-dependent decision reads. All follow
// the device's mobile flag (engine::Device::IsMobile): phones and tablets get the
// touch layout, desktops the mouse-and-keyboard one. Readable at any time, also
// before any scene object exists.
namespace QELT::Mobile {

class PlatformHud {
public:
    PlatformHud() = delete;

    // A phone or tablet.
    static bool IsMobile();
    // Text input uses an on-screen keyboard.
    static bool SoftKeyboard();
    // A tap on the world closes the open chat.
    static bool ChatClosesOnWorldTap();
    // How many faded chat lines stay visible while the chat is closed: 1 on mobile, 3 elsewhere.
    static int ChatGhostMaxEntries();
};

}  // namespace QELT::Mobile
