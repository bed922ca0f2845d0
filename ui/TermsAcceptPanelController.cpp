/*
 * Shows the changed-terms question and reports one decision to the handler given to Open. Open
 * stores the version and handler, fills the texts and wires the buttons and the link; the buttons
 * end in Decide, which destroys the panel and then calls the handler. A click on the link only
 * opens the terms page. Awake and OnDestroy bracket a locale subscription that refreshes the texts
 * while the panel exists.
 */
#include "ui/TermsAcceptPanelController.h"

#include "engine/Application.h"
#include "engine/Localisation.h"
#include "engine/Resources.h"
#include "engine/ui/RectTransform.h"
#include "ui/ButtonLabel.h"
#include "ui/Loc.h"
#include "ui/UiParts.h"
#include "ui/WebPages.h"

namespace QELT::UI {

void TermsAcceptPanelController::RegisterDefaultTemplate() {
    Parts::RegisterModalPanel<TermsAcceptPanelController>(
        TemplatePath, {640, 380}, [](TermsAcceptPanelController& c, engine::Object* window) {
            c.messageText = Parts::Label(window, "Message", {0, 50}, {600, 200});
            // Must sit on the text's own object, because the handler's Awake looks for its text
            // there.
            c.messageLinks = c.messageText.Get()->GetObject().AddComponent<TextLinkClickHandler>();
            c.acceptButton = Parts::Button(window, "AcceptButton", {-130, -130}, {220, 56});
            c.exitButton = Parts::Button(window, "ExitButton", {130, -130}, {220, 56});
            c.closeButton = Parts::Button(window, "CloseButton", {290, 160}, {44, 44}, "X");
        });
}

void TermsAcceptPanelController::Awake() {
    _localeToken =
        engine::Localisation::Instance().OnLocaleChanged.Subscribe([this](const std::string&) { ApplyTexts(); });
}

// Both subscriptions capture this, so they must end with the panel. The link handler is looked up
// again because it may already be gone.
void TermsAcceptPanelController::OnDestroy() {
    engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    if (_linkSubscribed) {
        if (TextLinkClickHandler* links = messageLinks.Get()) links->LinkClicked.Unsubscribe(_linkToken);
        _linkSubscribed = false;
    }
}

// Needs a non-empty handler: without one, Decide returns at once and the buttons leave the panel
// open. A second call replaces the earlier handler without calling it.
void TermsAcceptPanelController::Open(const std::string& version, std::function<void(bool)> onDecided) {
    _version = version;
    _onDecided = std::move(onDecided);
    ApplyTexts();
    if (engine::ui::Button* b = backdropButton.Get()) b->SetInteractable(false);
    RewireClick(acceptButton.Get(), [this] { Decide(true); });
    RewireClick(exitButton.Get(), [this] { Decide(false); });
    RewireClick(closeButton.Get(), [this] { Decide(false); });
    if (TextLinkClickHandler* links = messageLinks.Get()) {
        // Without this, opening again would leave two subscriptions, and one click would open the
        // page twice.
        if (_linkSubscribed) links->LinkClicked.Unsubscribe(_linkToken);
        _linkToken = links->LinkClicked.Subscribe([this](const std::string& id) { OnLinkClicked(id); });
        _linkSubscribed = true;
    }
}

void TermsAcceptPanelController::ApplyTexts() {
    if (engine::ui::Text* message = messageText.Get()) {
        const auto [open, close] = TextLinkClickHandler::Markup(TermsLinkId);
        message->SetText(Loc::L("login.terms.changed", open, close, _version));
    }
    SetButtonLabel(acceptButton.Get(), Loc::L("login.terms.accept"));
    SetButtonLabel(exitButton.Get(), Loc::L("login.terms.exit"));
}

void TermsAcceptPanelController::OnLinkClicked(const std::string& id) {
    if (id == TermsLinkId) WebPages::OpenTerms();
}

void TermsAcceptPanelController::Decide(bool accepted) {
    if (!_onDecided) return;
    // Emptying the member first makes a second click return early. The local copy keeps the
    // callable alive apart from the panel, whose destruction is requested before the handler runs.
    std::function<void(bool)> handler = std::move(_onDecided);
    _onDecided = nullptr;
    engine::Destroy(GetObject());
    handler(accepted);
}

}  // namespace QELT::UI
