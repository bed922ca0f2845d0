/*
 * Shows one modal dialog at a time and hands the user's answer to the caller's callbacks. Each
 * Show variant calls Open, which closes the current dialog and instantiates the template, then one
 * of the Bind methods fills in texts, cost and amount, and WireAndOpen connects the buttons and
 * reveals the overlay. Answers and outside closes all end in CoreClose, which forgets the dialog,
 * destroys it and raises Closed with the owner and whether the user did it. The live dialog, the
 * cached template and the Closed event are shared statics, so listeners survive from one dialog to
 * the next.
 */
#include "ui/ConfirmDialog.h"

#include <string>
#include <utility>

#include "engine/Log.h"
#include "engine/ui/RectTransform.h"
#include "guidance/TutorialAnchor.h"
#include "ui/AmountSliderView.h"
#include "ui/Loc.h"
#include "ui/UIManager.h"
#include "ui/UiFormat.h"

namespace QELT::UI {

namespace {
struct Statics {
    engine::Ref<ConfirmDialog> live;
    std::shared_ptr<const engine::Template> prefab;
    engine::Event<DialogOwner, bool> closed;
};
Statics& S() {
    static Statics s;
    return s;
}

std::string LabelOr(std::string_view text, std::string_view key) {
    return text.empty() ? Loc::L(key) : std::string(text);
}
void SetText(const engine::Ref<engine::ui::Text>& text, std::string_view value) {
    if (engine::ui::Text* t = text.Get()) t->SetText(std::string(value));
}
void SetShown(engine::Object* o, bool shown) {
    if (o && o->ActiveSelf() != shown) o->SetActive(shown);
}
template <typename Fn>
void Rewire(const engine::Ref<engine::ui::Button>& button, Fn fn) {
    engine::ui::Button* b = button.Get();
    if (!b) return;
    // Clearing first makes the last wiring win, which ShowChoice uses to replace the cancel
    // handler set by WireAndOpen.
    b->Clicked.Clear();
    b->Clicked.Subscribe(std::move(fn));
}
void Declined(std::string_view variant) {
    engine::Log::Warning(std::string("[ConfirmDialog] ") + std::string(variant) +
                         " nie pokazane — brak prefabu lub UIManager; traktuję jako odmowę.");
}
}  // namespace

ConfirmDialog* ConfirmDialog::Live() {
    return S().live.Get();
}
engine::Event<DialogOwner, bool>& ConfirmDialog::Closed() {
    return S().closed;
}
bool ConfirmDialog::IsOpen() {
    return Live() != nullptr;
}
bool ConfirmDialog::IsOpenFor(DialogOwner owner) {
    ConfirmDialog* live = Live();
    return live && live->_owner == owner;
}
void ConfirmDialog::Close() {
    CoreClose(false);
}
void ConfirmDialog::Close(DialogOwner owner) {
    // A dialog that another owner has opened in the meantime stays up.
    if (IsOpenFor(owner)) CoreClose(false);
}

void ConfirmDialog::ResetForTests() {
    // Forgets the dialog without destroying it or raising Closed; listeners of Closed stay
    // subscribed.
    S().live.Reset();
    S().prefab.reset();
}

std::shared_ptr<const engine::Template> ConfirmDialog::Template() {
    // A failed load is not remembered, so the next call tries again.
    if (!S().prefab) S().prefab = engine::Resources::LoadTemplate(ResourcePath);
    if (!S().prefab) {
        engine::Log::Warning(std::string("[ConfirmDialog] Brak prefabu \"") + std::string(ResourcePath) + "\".");
    }
    return S().prefab;
}

ConfirmDialog* ConfirmDialog::Open(DialogOwner owner) {
    // A Closed listener may open a dialog of its own; the new one displaces that too,
    // so that only one dialog ever exists (a listener that keeps reopening is cut off).
    for (int i = 0; i < 4 && IsOpen(); ++i) CoreClose(false);
    // Still open after four closes: this one is destroyed without raising Closed, as another raise
    // would let the listener reopen once more.
    if (ConfirmDialog* stuck = Live()) {
        S().live.Reset();
        engine::Destroy(&stuck->GetObject());
    }
    // The earlier dialog is already closed by now, so a failure from here on leaves no dialog open
    // at all.
    std::shared_ptr<const engine::Template> prefab = Template();
    if (!prefab) return nullptr;
    UIManager* manager = UIManager::Instance();
    if (!manager) return nullptr;
    ConfirmDialog* dialog = manager->ShowPrefab<ConfirmDialog>(prefab.get(), UILayer::Modal);
    if (!dialog) return nullptr;
    dialog->GetObject().SetName(prefab->name);
    S().live = dialog;
    dialog->_owner = owner;
    return dialog;
}

void ConfirmDialog::CoreClose(bool byUser) {
    ConfirmDialog* live = Live();
    if (!live) return;
    // Cleared before Closed is raised, so that listeners find IsOpen() false and may open a dialog
    // of their own. It also makes a second close a no-op, so Closed is raised once for a dialog.
    // The owner is read before the object is destroyed.
    S().live.Reset();
    const DialogOwner owner = live->_owner;
    engine::Destroy(&live->GetObject());
    S().closed.Raise(owner, byUser);
}

void ConfirmDialog::OnDestroy() {
    // Covers a dialog destroyed by other means than CoreClose; Closed is not raised then. The
    // comparison protects a newer dialog that has already taken the place of this one.
    if (S().live.Get() == this) S().live.Reset();
    if (AmountSliderView* slider = amountSlider.Get()) slider->OnChanged.Unsubscribe(_sliderToken);
}

// --- showing ---

void ConfirmDialog::Show(std::string_view message, Action onConfirm, std::string_view confirmText,
                         std::string_view cancelText, DialogOwner owner) {
    // A cost of -1 hides the cost row.
    Show(message, std::move(onConfirm), confirmText, cancelText, -1, owner);
}

void ConfirmDialog::Show(std::string_view message, Action onConfirm, std::string_view confirmText,
                         std::string_view cancelText, std::int64_t silverCost, DialogOwner owner) {
    ConfirmDialog* dialog = Open(owner);
    if (!dialog) {
        Declined("Show");
        return;
    }
    dialog->BindConfirm(message, std::move(onConfirm), confirmText, cancelText, silverCost);
}

void ConfirmDialog::ShowChoice(std::string_view message, Action onConfirm, Action onCancel,
                               std::string_view confirmText, std::string_view cancelText, DialogOwner owner) {
    ConfirmDialog* dialog = Open(owner);
    if (!dialog) {
        Declined("ShowChoice");
        // With no dialog to ask, the caller gets the cancel answer at once, so one that waits for
        // either callback is not left hanging.
        if (onCancel) onCancel();
        return;
    }
    dialog->BindConfirm(message, std::move(onConfirm), confirmText, cancelText, -1);
    dialog->_onCancel = std::move(onCancel);
    // Has to come after BindConfirm, which wires cancel to a plain close. The close button keeps
    // that plain close, so onCancel runs from the cancel button only.
    Rewire(dialog->cancelButton, [dialog] { dialog->OnCancelWithAction(); });
}

void ConfirmDialog::ShowAmount(MessageFunction message, std::int64_t min, std::int64_t max, std::int64_t step,
                               std::int64_t initial, AmountAction onConfirm, std::string_view confirmText,
                               std::string_view cancelText, DialogOwner owner) {
    ConfirmDialog* dialog = Open(owner);
    if (!dialog) {
        engine::Log::Warning(AmountSkippedWarning);
        return;
    }
    dialog->BindAmount(std::move(message), min, max, step, initial, std::move(onConfirm), confirmText, cancelText);
}

void ConfirmDialog::ShowInfo(std::string_view message, std::string_view okText, DialogOwner owner) {
    ConfirmDialog* dialog = Open(owner);
    if (!dialog) return;
    dialog->BindInfo(message, okText);
}

void ConfirmDialog::TagConfirmForTutorial(std::string_view anchorId) {
    // Works on the dialog that is open now, so call it after showing; without one it does nothing.
    ConfirmDialog* live = Live();
    if (!live || anchorId.empty()) return;
    engine::ui::Button* confirm = live->confirmButton.Get();
    if (!confirm) return;
    Guidance::TutorialAnchor::Ensure(&confirm->GetObject(), anchorId, true);
}

// --- binding ---

void ConfirmDialog::SetLabels(std::string_view confirmText, std::string_view cancelText) {
    SetText(confirmLabel, LabelOr(confirmText, DefaultConfirmKey));
    SetText(cancelLabel, LabelOr(cancelText, DefaultCancelKey));
    if (engine::ui::Button* cancel = cancelButton.Get()) SetShown(&cancel->GetObject(), true);
}

void ConfirmDialog::SetCost(std::int64_t silverCost) {
    // Zero is a real cost and is shown as such; only negative values hide the row.
    SetShown(costRow.Get(), silverCost >= 0);
    if (silverCost >= 0) SetText(costText, UiFormat::Thousands(silverCost));
}

void ConfirmDialog::SetAmountLayout(bool on) {
    SetShown(amountRow.Get(), on);
    engine::ui::Text* text = messageText.Get();
    if (!text) return;
    if (auto* rect = text->GetComponent<engine::ui::RectTransform>()) {
        // Moves the bottom edge of the message to make room for the amount row, and back for the
        // plain layout; the left edge stays.
        rect->SetOffsetMin({rect->OffsetMin().x, on ? MessageBottomAmount : MessageBottomPlain});
    }
}

void ConfirmDialog::WireAndOpen() {
    // Clicks beside the dialog must not count as an answer.
    if (engine::ui::Button* backdrop = backdropButton.Get()) backdrop->SetInteractable(false);
    Rewire(cancelButton, [] { CoreClose(true); });
    Rewire(closeButton, [] { CoreClose(true); });
    Rewire(confirmButton, [this] { OnConfirm(); });
    // Shown last, when texts and buttons are already set.
    SetShown(overlayRoot.Get(), true);
}

void ConfirmDialog::BindConfirm(std::string_view message, Action onConfirm, std::string_view confirmText,
                                std::string_view cancelText, std::int64_t silverCost) {
    _onConfirm = std::move(onConfirm);
    SetText(messageText, message);
    SetLabels(confirmText, cancelText);
    SetCost(silverCost);
    SetAmountLayout(false);
    WireAndOpen();
}

void ConfirmDialog::BindAmount(MessageFunction message, std::int64_t min, std::int64_t max, std::int64_t step,
                               std::int64_t initial, AmountAction onConfirm, std::string_view confirmText,
                               std::string_view cancelText) {
    _messageFunction = std::move(message);
    _onAmountConfirm = std::move(onConfirm);
    // OnConfirm runs whichever callback is set, so the plain one is cleared here.
    _onConfirm = nullptr;
    SetLabels(confirmText, cancelText);
    SetCost(-1);
    SetAmountLayout(true);
    std::int64_t amount = initial;
    if (AmountSliderView* slider = amountSlider.Get()) {
        _sliderToken = slider->OnChanged.Subscribe([this](std::int64_t v) { RefreshAmountMessage(v); });
        slider->Configure(min, max, step, initial);
        // Read back because Configure snaps the initial amount: 47 with min 10 and step 20 becomes
        // 30, and the message has to name 30. Configure raises no OnChanged, hence the explicit
        // refresh below.
        amount = slider->Value();
    }
    RefreshAmountMessage(amount);
    WireAndOpen();
}

void ConfirmDialog::BindInfo(std::string_view message, std::string_view okText) {
    _onConfirm = nullptr;
    SetText(messageText, message);
    SetText(confirmLabel, LabelOr(okText, DefaultOkKey));
    if (engine::ui::Button* cancel = cancelButton.Get()) SetShown(&cancel->GetObject(), false);
    SetCost(-1);
    SetAmountLayout(false);
    if (engine::ui::Button* confirm = confirmButton.Get()) {
        if (auto* rect = confirm->GetComponent<engine::ui::RectTransform>()) {
            // With cancel hidden, the confirm button is centred: anchors and pivot go to 0.5 and
            // the offset to 0 across, while the vertical placement is kept.
            rect->SetAnchors({0.5f, rect->AnchorMin().y}, {0.5f, rect->AnchorMax().y});
            rect->SetPivot({0.5f, rect->Pivot().y});
            rect->SetAnchoredPosition({0.0f, rect->AnchoredPosition().y});
        }
    }
    WireAndOpen();
}

void ConfirmDialog::RefreshAmountMessage(std::int64_t amount) {
    if (_messageFunction) SetText(messageText, _messageFunction(amount));
}

// --- answers ---

void ConfirmDialog::OnConfirm() {
    // Callbacks and amount are taken into locals first, because CoreClose destroys this dialog and
    // its members must not be used afterwards. Closed listeners therefore run before the callback,
    // and the callback can show a follow-up dialog without it being closed by this answer.
    Action confirm = std::move(_onConfirm);
    AmountAction amountConfirm = std::move(_onAmountConfirm);
    _onConfirm = nullptr;
    _onAmountConfirm = nullptr;
    const AmountSliderView* slider = amountSlider.Get();
    const std::int64_t value = slider ? slider->Value() : 0;
    CoreClose(true);
    if (confirm) confirm();
    if (amountConfirm) amountConfirm(value);
}

void ConfirmDialog::OnCancelWithAction() {
    // Same order as in OnConfirm: take the callback, close, then call it.
    Action cancel = std::move(_onCancel);
    _onCancel = nullptr;
    CoreClose(true);
    if (cancel) cancel();
}

}  // namespace QELT::UI
