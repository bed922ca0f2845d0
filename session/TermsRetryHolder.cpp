/*
 * Keeps at most one login for a terms retry; Hold, Take and a change of scene all let the old one
 * go through Clear, which wipes its secrets before dropping it.
 */
#include "session/TermsRetryHolder.h"

namespace QELT::Network {

void TermsRetryHolder::Hold(const PendingTermsRetry& login, const std::string& requiredVersion) {
    Clear();
    _held = login;
    _held->Version = requiredVersion;
}

std::optional<PendingTermsRetry> TermsRetryHolder::Take() {
    // Copied before Clear, which wipes the held secrets.
    std::optional<PendingTermsRetry> login = _held;
    Clear();
    return login;
}

void TermsRetryHolder::Clear() {
    if (!_held) return;
    _held->WipeSecrets();
    _held.reset();
}

void TermsRetryHolder::EnterScene(int sceneHandle) {
    if (sceneHandle == _sceneHandle) return;
    _sceneHandle = sceneHandle;
    Clear();
}

}  // namespace QELT::Network
