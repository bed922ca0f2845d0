/*
 * Feeds waiting messages one at a time into the shared confirm dialog. Show appends to the queue,
 * and Pump moves the front message to current once no dialog is open. The Closed handler clears
 * current, first returning its message to the front when the user did not close it. Everything
 * lives in one static State.
 */
#include "ui/ResultDialog.h"

#include "engine/Log.h"
#include "engine/LogThrottle.h"
#include "engine/Ref.h"
#include "engine/ui/Utf8.h"
#include "ui/Loc.h"
#include "ui/LocArgTokens.h"

namespace QELT::UI {

namespace {
struct State {
    std::deque<std::string> queue;
    std::optional<std::string> current;
    engine::Ref<ResultDialogRunner> runner;
    bool subscribed = false;
    engine::LogThrottle dropped;
};
State& S() {
    static State state;
    return state;
}
// Only the address matters: it tells this queue's dialogs from those of other owners.
const char kToken = 0;

void EnsureRunner() {
    if (S().runner) return;
    engine::Object* o = engine::Object::Create("ResultDialog");
    engine::DontDestroyOnLoad(o);
    S().runner = o->AddComponent<ResultDialogRunner>();
}
}  // namespace

DialogOwner ResultDialog::Token() {
    return DialogOwner(&kToken);
}

void ResultDialog::EnsureSubscribed() {
    if (S().subscribed) return;
    S().subscribed = true;
    ConfirmDialog::Closed().Subscribe([](DialogOwner owner, bool byUser) {
        if (owner != Token()) return;
        State& s = S();
        // This path does not check MaxQueued, so with 16 messages waiting a displaced one makes
        // 17.
        if (!byUser && s.current) s.queue.push_front(*s.current);
        s.current.reset();
    });
}

void ResultDialog::Show(const std::string& text) {
    EnsureSubscribed();
    State& s = S();
    if (text.empty()) return;
    // The open check keeps a leftover current from blocking a new message. Below, only the last
    // queued text is compared, so A, B, A queues all three.
    if (s.current && *s.current == text && ConfirmDialog::IsOpenFor(Token())) return;
    if (!s.queue.empty() && s.queue.back() == text) return;
    if (s.queue.size() >= MaxQueued) {
        if (s.dropped.Count()) {
            engine::Log::Warning(std::string(FullWarning) +
                                 engine::LogSafeText(text.substr(0, engine::ui::utf8::ByteOffset(text, 200))) + " (" +
                                 std::to_string(s.dropped.Total()) + " so far)");
        }
        return;
    }
    s.queue.push_back(text);
    EnsureRunner();
}

void ResultDialog::ShowLocalized(std::string_view key, std::span<const std::string> argumentTokens) {
    if (key.empty()) return;
    const std::vector<engine::FormatArg> args = LocArgTokens::Resolve(argumentTokens);
    Show(Loc::LArgs(key, args));
}

void ResultDialog::Pump() {
    EnsureSubscribed();
    State& s = S();
    if (s.queue.empty() || ConfirmDialog::IsOpen()) return;
    std::string message = std::move(s.queue.front());
    s.queue.pop_front();
    ConfirmDialog::ShowInfo(message, {}, Token());
    // The message has already left the queue, so a dialog that did not open costs one logged
    // message and not a retry every frame.
    if (!ConfirmDialog::IsOpenFor(Token())) {
        engine::Log::Warning(std::string(LostWarning) + engine::LogSafeText(message));
        return;
    }
    s.current = std::move(message);
}

// Leaves an open dialog alone; with current empty, closing that dialog by code puts nothing back
// in the queue.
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
