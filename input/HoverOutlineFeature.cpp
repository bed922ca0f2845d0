/*
 * Keeps one outline set for the whole program, so registering an entity drops the previous one's
 * renderers.
 */
#include "input/HoverOutlineFeature.h"

namespace QELT::Input {

namespace {
struct State {
    std::vector<engine::Ref<engine::Renderer>> targets;
    bool muted = false;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

void HoverOutlineFeature::Register(const std::vector<engine::Renderer*>& renderers, bool muted) {
    S().targets.clear();
    for (engine::Renderer* r : renderers) {
        if (r) S().targets.emplace_back(r);
    }
    S().muted = muted;
}

void HoverOutlineFeature::Unregister() {
    S().targets.clear();
    S().muted = false;
}

// Leaves the targets alone; the next Register or Unregister overwrites the flag.
void HoverOutlineFeature::SetMuted(bool muted) {
    S().muted = muted;
}

bool HoverOutlineFeature::Muted() {
    return S().muted;
}

// Refs that have become empty since Register are skipped but stay stored. The result holds plain
// pointers, so ask again rather than keep it.
std::vector<engine::Renderer*> HoverOutlineFeature::Targets() {
    std::vector<engine::Renderer*> out;
    for (const auto& r : S().targets) {
        if (r) out.push_back(r.Get());
    }
    return out;
}

void HoverOutlineFeature::ResetForTests() {
    Unregister();
}

}  // namespace QELT::Input
