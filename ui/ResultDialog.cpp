#include "ui/ResultDialog.h"

namespace QELT::UI {

namespace {
struct State {
    std::deque<std::string> queue;
    std::optional<std::string> current;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

void ResultDialog::Show(const std::string& text) {
    State& s = S();
    if (text.empty()) return;
    if (s.current && *s.current == text) return;
    if (!s.queue.empty() && s.queue.back() == text) return;
    s.queue.push_back(text);
}

void ResultDialog::Clear() {
    S().queue.clear();
    S().current.reset();
}

const std::deque<std::string>& ResultDialog::Queue() {
    return S().queue;
}
const std::optional<std::string>& ResultDialog::Current() {
    return S().current;
}

}  // namespace QELT::UI
