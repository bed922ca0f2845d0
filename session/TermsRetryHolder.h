#pragma once
// The login held after a terms-required reply, for the retry that accepts the
// terms. It keeps its password and device token in SecretTexts, wipes them
// whenever it lets the login go, and holds it no longer than the scene in
// which the terms were asked.
#include <cstdint>
#include <optional>
#include <string>

#include "net/SecretText.h"

namespace QELT::Network {

// One login as the login flow runs it. Version: the terms version it accepts
// (empty: none); held for a retry, the version the server asked for.
struct PendingTermsRetry {
    std::string Email;
    SecretText Password;
    SecretText DeviceToken;
    std::string Address;
    std::string Version;
    bool RememberMe = false;
    std::int32_t Port = 0;

    void WipeSecrets() {
        Password.Wipe();
        DeviceToken.Wipe();
    }
};

class TermsRetryHolder {
public:
    bool Has() const { return _held.has_value(); }
    const std::optional<PendingTermsRetry>& Held() const { return _held; }

    // Holds a copy of the login with the terms version the server asked for
    // (replacing, wiped, what was held).
    void Hold(const PendingTermsRetry& login, const std::string& requiredVersion);
    // Hands the held login over and holds nothing (the held copy wiped).
    std::optional<PendingTermsRetry> Take();
    // Wipes and drops the held login.
    void Clear();
    // Notes the active scene; a scene other than the one noted last drops the held login.
    void EnterScene(int sceneHandle);

private:
    std::optional<PendingTermsRetry> _held;
    int _sceneHandle = -1;
};

}  // namespace QELT::Network
