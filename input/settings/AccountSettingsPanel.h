#pragma once
// The Account tab of the settings window: the nickname change (free once the
// waiting time has passed, else for gold after a confirmation) and the
// password change. The panel never touches the network: it sends through the
// account store, watches the store's version counters every frame and reports
// each outcome once in the result dialog.
//
// The typed passwords never outlive the tab: hiding it empties them and hides
// any revealed one. The own nickname is shown escaped in the header's rich
// text. Times far outside the calendar are shown clamped to it. Main thread
// only; every reference may be missing.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "protocol/SessionPackets.h"

namespace engine {
struct Culture;
}

namespace QELT::UI {
class PasswordRevealToggle;
class RectButtonView;
class UiHeaderView;
}  // namespace QELT::UI

namespace QELT::Settings {

class AccountSettingsPanel : public engine::Component {
public:
    static constexpr int NicknameMaxChars = 14;
    static constexpr int NicknameMinChars = 3;
    static constexpr int PasswordMaxChars = 64;
    static constexpr int PasswordMinChars = 8;

    std::string_view TypeName() const override { return "AccountSettingsPanel"; }

    engine::Ref<UI::UiHeaderView> pageHeader;
    engine::Ref<UI::UiHeaderView> nicknameSection;
    engine::Ref<engine::ui::InputField> nicknameInput;
    engine::Ref<engine::ui::Text> nicknamePriceLabel;
    engine::Ref<UI::RectButtonView> nicknameButton;
    engine::Ref<UI::UiHeaderView> passwordSection;
    engine::Ref<engine::ui::InputField> currentPasswordInput;
    engine::Ref<engine::ui::InputField> newPasswordInput;
    engine::Ref<engine::ui::InputField> confirmPasswordInput;
    engine::Ref<UI::RectButtonView> passwordButton;
    std::vector<engine::Ref<UI::PasswordRevealToggle>> passwordReveals;

    // The message of a refused change (its key with its arguments, resolved).
    static std::string NicknameErrorText(Network::Packets::NicknameChangeErrorCode code);
    static std::string PasswordErrorText(const Network::Packets::PasswordChangeResponse& result);
    // The instant in UTC in the culture's short date and time, then " UTC";
    // instants beyond the years 1 to 9999 are shown at the nearest end.
    static std::string UtcText(std::int64_t unixMs, const engine::Culture& culture);

    void OnNicknameClicked();
    void OnPasswordClicked();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Wire();
    void ApplyTexts();
    void Render(bool free);
    void ShowNicknameResult(const Network::Packets::NicknameChangeResponse& result);
    void ShowPasswordResult(const Network::Packets::PasswordChangeResponse& result);
    void ClearPasswords();

    bool _wired = false;
    std::int64_t _seenDataKey = -1;
    std::int32_t _seenNicknameResult = 0;
    std::int32_t _seenPasswordResult = 0;
    engine::EventToken _localeToken = 0;
    bool _localeSubscribed = false;
};

}  // namespace QELT::Settings
