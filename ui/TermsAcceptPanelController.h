#pragma once
// The modal question that asks the player to accept terms that changed since
// the account last accepted them. The server refused the login and named the
// required version; the login screen retries with it when the player accepts.
// A click beside the panel does nothing.
#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/TextLinkClickHandler.h"

namespace QELT::UI {

class TermsAcceptPanelController : public engine::Component {
public:
    static constexpr std::string_view TemplatePath = "UI/TermsAcceptPanel";
    static constexpr std::string_view TermsLinkId = "terms";

    engine::Ref<engine::ui::Button> backdropButton;
    engine::Ref<engine::ui::Text> messageText;
    engine::Ref<TextLinkClickHandler> messageLinks;
    engine::Ref<engine::ui::Button> acceptButton;
    engine::Ref<engine::ui::Button> exitButton;
    engine::Ref<engine::ui::Button> closeButton;

    std::string_view TypeName() const override { return "TermsAcceptPanelController"; }
    static void RegisterDefaultTemplate();

    // The decision handler gets true (accept) or false (exit or close), once.
    void Open(const std::string& version, std::function<void(bool)> onDecided);
    const std::string& Version() const { return _version; }

    void Awake() override;
    void OnDestroy() override;

private:
    void ApplyTexts();
    void Decide(bool accepted);
    void OnLinkClicked(const std::string& id);

    std::string _version;
    std::function<void(bool)> _onDecided;
    engine::EventToken _linkToken = 0;
    engine::EventToken _localeToken = 0;
    bool _linkSubscribed = false;
};

}  // namespace QELT::UI
