#pragma once
// Test hook: records, while tracing is on, the order in which the reset lists
// (SessionResetList.h) clear the stores: each entry's name, written before its
// operation runs: the class name for a Reset ("GuildClientState"),
// "Class::Operation" for other clearing operations
// ("TutorialHintClientState::Clear", "IslandBattleMatchClientState::ClearPanel"),
// and the session reset's last step, "ResultDialog::Clear".
// Off by default; when off, Record costs one branch and keeps nothing.
#include <string>
#include <string_view>
#include <vector>

namespace QELT::State {

class ResetTrace {
public:
    ResetTrace() = delete;

    // Empties the record and starts recording.
    static void Start();
    // Stops recording; the record stays readable.
    static void Stop();
    static bool IsEnabled();
    static void Record(std::string_view name);
    static const std::vector<std::string>& Calls();

    // Starts tracing for its lifetime (tests).
    class Scope {
    public:
        Scope() { Start(); }
        ~Scope() { Stop(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
};

}  // namespace QELT::State
