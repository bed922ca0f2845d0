#pragma once
// What the program knows of the device it runs on: whether it is a phone or tablet,
// the system's language and the battery.
//
// Plain process-wide values, readable at any time (also before the first scene or any
// object exists). The headless build reports a desktop without a battery reading and
// the language "en"; the platform layer or a test sets other values before they are
// read (Engine::ResetForTests sets these defaults again).
#include <string>
#include <string_view>

namespace engine {

enum class BatteryStatus { Unknown, Charging, Discharging, NotCharging, Full };

class Device {
public:
    // True on phones and tablets (touch input, on-screen keyboard).
    static bool IsMobile();
    static void SetMobile(bool mobile);

    // The system's language as a lower-case two-letter code ("pl", "de"); "" when unknown.
    static const std::string& SystemLanguage();
    static void SetSystemLanguage(std::string code);
    // The language code of a POSIX locale name: "pl_PL.UTF-8" gives "pl", "de" gives "de";
    // "", "C", "POSIX" and names that do not start with two or three letters give "".
    static std::string LanguageOfLocale(std::string_view locale);
    // Sets the system language from the environment (LC_ALL, then LC_MESSAGES, then
    // LANG; the first one set and not empty); the desktop program calls it at start.
    static void DetectSystemLanguage();

    // Charge from 0 to 1; negative when the platform has no reading.
    static float BatteryLevel();
    static BatteryStatus GetBatteryStatus();
    // Levels above 1 are taken as 1; negative and non-finite levels as no reading (-1).
    static void SetBattery(float level, BatteryStatus status);

    static void ResetForTests();
};

}  // namespace engine
