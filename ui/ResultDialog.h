#pragma once
// The queue of result messages, shown one at a time through the confirm dialog.
#include <deque>
#include <optional>
#include <string>

namespace QELT::UI {

class ResultDialog {
public:
    // Queues a message; nothing for an empty text, the text on screen or the last queued one.
    static void Show(const std::string& text);
    // Empties the queue and forgets the message being shown.
    static void Clear();

    static const std::deque<std::string>& Queue();
    static const std::optional<std::string>& Current();
};

}  // namespace QELT::UI
