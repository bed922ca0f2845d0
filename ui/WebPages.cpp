#include "ui/WebPages.h"

#include "net/ClientConfig.h"

namespace QELT::UI {

void WebPages::OpenTerms() {}
void WebPages::OpenPrivacy() {}
void WebPages::OpenChatInvite() {}

std::string WebPages::SupportContact() {
    return Network::ClientConfig::Current().supportContact;
}

int WebPages::MinimumPlayerAge() {
    return 18;
}

}  // namespace QELT::UI
