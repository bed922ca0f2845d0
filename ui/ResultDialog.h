#pragma once
// The queue of result messages (failures and outcomes of requests), shown one
// after another through the information form of the confirm dialog, so that
// messages that arrive together are not lost. A persistent runner opens the
// oldest message whenever no dialog is open; a result message displaced by
// another dialog (or closed by code) goes back to the front of the queue and
// shows again once the dialog is free.
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "ui/ConfirmDialog.h"

namespace QELT::UI {

class ResultDialog {
public:
    // At most this many messages wait; later ones are dropped with FullWarning
    // (logged at the 1st, 2nd, 4th ... drop), so a server's flood of failures
    // cannot grow the queue.
    static constexpr std::size_t MaxQueued = 16;
    static constexpr std::string_view FullWarning = "[ResultDialog] Too many results waiting; dropped: ";
    static constexpr std::string_view LostWarning =
        "[ResultDialog] Dialog się nie otworzył (brak prefabu lub UIManager) — wynik przepadł: ";

    // Queues a message; nothing for an empty text, the text on screen or the last queued one.
    static void Show(const std::string& text);
    // Queues the localised text of a key with its argument tokens resolved; nothing for an empty key.
    static void ShowLocalized(std::string_view key, std::span<const std::string> argumentTokens);
    // Empties the queue and forgets the message being shown.
    static void Clear();

    static const std::deque<std::string>& Queue();
    // The message on screen, or none.
    static const std::optional<std::string>& Current();
    // The owner tag of every dialog the queue opens.
    static DialogOwner Token();

private:
    friend class ResultDialogRunner;
    static void EnsureSubscribed();
    static void Pump();
};

// Opens queued result messages after every frame's updates; lives on the
// persistent object "ResultDialog".
class ResultDialogRunner : public engine::Component {
public:
    std::string_view TypeName() const override { return "ResultDialogRunner"; }
    void LateUpdate() override { ResultDialog::Pump(); }
};

}  // namespace QELT::UI
