/*
 * Passes the page links through one check to the system browser, and supplies the support contact
 * and minimum age.
 */
#include "ui/WebPages.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "net/ClientConfig.h"
#include "world/WebLinks.h"

namespace QELT::UI {

namespace {
// A leading slash means a path with no host, such as "/terms". The empty test comes first because
// front() needs at least one character.
void Open(const std::string& url) {
    // A link without its site configured opens nothing.
    if (url.empty() || url.front() == '/') {
        engine::Log::Warning("[WebPages] No site address configured — the page cannot be opened");
        return;
    }
    engine::Application::OpenURL(url);
}
}  // namespace

void WebPages::OpenTerms() {
    Open(World::WebLinks::TermsUrl());
}

void WebPages::OpenPrivacy() {
    Open(World::WebLinks::PrivacyUrl());
}

void WebPages::OpenChatInvite() {
    Open(World::WebLinks::DiscordInviteUrl());
}

// The WebLinks address wins; the client configuration's contact is used only when that is empty.
std::string WebPages::SupportContact() {
    const std::string& configured = World::WebLinks::SupportEmail();
    return configured.empty() ? Network::ClientConfig::Current().supportContact : configured;
}

int WebPages::MinimumPlayerAge() {
    return World::WebLinks::MinimumPlayerAge;
}

}  // namespace QELT::UI
