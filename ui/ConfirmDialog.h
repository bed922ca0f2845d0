#pragma once
// The client's one modal dialog, instantiated from the template
// "UI/ConfirmDialog" on the Modal layer: a confirm question with an optional
// silver cost, a choice whose cancel runs an action, an amount question with a
// slider, and a plain information message with one OK button.
//
// At most one dialog exists; showing a new one closes the old one (not by the
// user). Every dialog carries an owner tag, so that the code that opened it can
// ask whether it is still its dialog and close only its own. Closed listeners
// run inside the close, after IsOpen has turned false, so they may open a new
// dialog.
//
// A question that cannot be put to the player (no template, or a template
// without the dialog) counts as declined: the failure is logged and only the
// cancel path runs (ShowChoice's cancel action), never the confirm action.
//
// Messages and labels are display texts (already localised); an empty label
// takes the text of the default key. Main thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace QELT::UI {

class AmountSliderView;

// Who opened a dialog: any object's address, or none. Compared by identity only.
struct DialogOwner {
    const void* ptr = nullptr;
    DialogOwner() = default;
    DialogOwner(std::nullptr_t) {}
    DialogOwner(const void* p) : ptr(p) {}
    bool operator==(const DialogOwner&) const = default;
};

class ConfirmDialog : public engine::Component {
public:
    static constexpr std::string_view ResourcePath = "UI/ConfirmDialog";
    static constexpr float MessageBottomPlain = 75.0f;
    static constexpr float MessageBottomAmount = 198.0f;
    static constexpr std::string_view DefaultConfirmKey = "common.yes";
    static constexpr std::string_view DefaultCancelKey = "common.cancel";
    static constexpr std::string_view DefaultOkKey = "common.ok";
    static constexpr std::string_view AmountSkippedWarning =
        "[ConfirmDialog] ShowAmount pominięte — brak prefabu lub UIManager.";

    using Action = std::function<void()>;
    using AmountAction = std::function<void(std::int64_t)>;
    using MessageFunction = std::function<std::string(std::int64_t)>;

    std::string_view TypeName() const override { return "ConfirmDialog"; }

    // --- the template's parts (any may be missing; a missing one is skipped) ---
    engine::Ref<engine::Object> overlayRoot;
    engine::Ref<engine::ui::Button> backdropButton;
    engine::Ref<engine::ui::Text> messageText;
    engine::Ref<engine::ui::Button> confirmButton;
    engine::Ref<engine::ui::Text> confirmLabel;
    engine::Ref<engine::ui::Button> cancelButton;
    engine::Ref<engine::ui::Text> cancelLabel;
    engine::Ref<engine::ui::Button> closeButton;
    engine::Ref<engine::Object> costRow;
    engine::Ref<engine::ui::Text> costText;
    engine::Ref<engine::Object> amountRow;
    engine::Ref<AmountSliderView> amountSlider;

    // A confirm question; with a silver cost of 0 or more the cost row shows it (-1: no cost row).
    static void Show(std::string_view message, Action onConfirm, std::string_view confirmText = {},
                     std::string_view cancelText = {}, DialogOwner owner = {});
    static void Show(std::string_view message, Action onConfirm, std::string_view confirmText,
                     std::string_view cancelText, std::int64_t silverCost, DialogOwner owner = {});
    // As Show, but the cancel button closes and then runs onCancel.
    static void ShowChoice(std::string_view message, Action onConfirm, Action onCancel, std::string_view confirmText,
                           std::string_view cancelText, DialogOwner owner = {});
    // An amount question: the message is rebuilt from the picked amount on every change.
    static void ShowAmount(MessageFunction message, std::int64_t min, std::int64_t max, std::int64_t step,
                           std::int64_t initial, AmountAction onConfirm, std::string_view confirmText = {},
                           std::string_view cancelText = {}, DialogOwner owner = {});
    // A message with one centred OK button.
    static void ShowInfo(std::string_view message, std::string_view okText = {}, DialogOwner owner = {});

    // Marks the open dialog's confirm button as a pulsing tutorial anchor.
    static void TagConfirmForTutorial(std::string_view anchorId);

    static bool IsOpen();
    static bool IsOpenFor(DialogOwner owner);
    // Closes the dialog, not by the user.
    static void Close();
    // Closes the dialog only when it belongs to owner, not by the user.
    static void Close(DialogOwner owner);

    // The live dialog, or nullptr.
    static ConfirmDialog* Live();
    // (owner, byUser) after a dialog closed.
    static engine::Event<DialogOwner, bool>& Closed();

    DialogOwner Owner() const { return _owner; }

    // Forgets the cached template (tests re-register it).
    static void ResetForTests();

    void OnDestroy() override;

private:
    // The template, loaded once; warned about each time it is missing.
    static std::shared_ptr<const engine::Template> Template();
    // Closes the old dialog and makes the new one; nullptr (logged) when it cannot.
    static ConfirmDialog* Open(DialogOwner owner);
    static void CoreClose(bool byUser);

    void BindConfirm(std::string_view message, Action onConfirm, std::string_view confirmText,
                     std::string_view cancelText, std::int64_t silverCost);
    void BindAmount(MessageFunction message, std::int64_t min, std::int64_t max, std::int64_t step,
                    std::int64_t initial, AmountAction onConfirm, std::string_view confirmText,
                    std::string_view cancelText);
    void BindInfo(std::string_view message, std::string_view okText);
    void SetLabels(std::string_view confirmText, std::string_view cancelText);
    void SetCost(std::int64_t silverCost);
    void SetAmountLayout(bool on);
    void WireAndOpen();
    void OnConfirm();
    void OnCancelWithAction();
    void RefreshAmountMessage(std::int64_t amount);

    DialogOwner _owner;
    Action _onConfirm;
    Action _onCancel;
    AmountAction _onAmountConfirm;
    MessageFunction _messageFunction;
    engine::EventToken _sliderToken{};
};

}  // namespace QELT::UI
