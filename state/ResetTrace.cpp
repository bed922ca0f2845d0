/*
 * Keeps one list of names for the whole program behind static methods. Start empties it and lets
 * Record append, Stop makes Record do nothing, and Calls hands out the live list by reference, so
 * a later Start empties what that reference shows.
 */
#include "state/ResetTrace.h"

namespace QELT::State {
namespace {

struct TraceState {
    bool enabled = false;
    std::vector<std::string> calls;
};

TraceState& Trace() {
    static TraceState state;
    return state;
}

}  // namespace

void ResetTrace::Start() {
    Trace().calls.clear();
    Trace().enabled = true;
}

void ResetTrace::Stop() {
    Trace().enabled = false;
}

bool ResetTrace::IsEnabled() {
    return Trace().enabled;
}

void ResetTrace::Record(std::string_view name) {
    if (Trace().enabled) Trace().calls.emplace_back(name);
}

const std::vector<std::string>& ResetTrace::Calls() {
    return Trace().calls;
}

}  // namespace QELT::State
