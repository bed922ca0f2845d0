#pragma once
// The player's place in the server's login queue while the login waits in it:
// position, the server-load note, the estimate and the time waited, with a
// button to give up. It reads the network client's last queue status every
// frame and redraws at most once a second unless a new status arrives. A click
// beside the panel does nothing.
#include <functional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace QELT::UI {

class LoginQueuePanelController : public engine::Component {
public:
    static constexpr std::string_view TemplatePath = "UI/LoginQueuePanel";

    engine::Ref<engine::ui::Button> backdropButton;
    engine::Ref<engine::ui::Text> messageText;
    engine::Ref<engine::ui::Button> cancelButton;
    engine::Ref<engine::ui::Button> closeButton;

    std::string_view TypeName() const override { return "LoginQueuePanelController"; }
    static void RegisterDefaultTemplate();

    // "0:07" under a minute, "2:05", "60:00" (minutes are not capped).
    static std::string FormatDuration(int seconds);

    void Open(std::function<void()> onCancel);
    // The state left the queue: the panel goes without calling the cancel handler.
    void Close();
    // The player gives up (cancel and close buttons); only the first call counts.
    void Cancel();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Render(bool forced);

    std::function<void()> _onCancel;
    double _openedAt = 0.0;
    int _renderedSeq = -1;
    int _renderedSeconds = -1;
    engine::EventToken _localeToken = 0;
};

}  // namespace QELT::UI
