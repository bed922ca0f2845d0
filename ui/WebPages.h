#pragma once
// The product's web pages (WebLinks) that the login panels open in the system
// browser, and the two values of the site that their texts show. Without a
// configured site address nothing opens (a warning is logged).
#include <string>

namespace QELT::UI {

class WebPages {
public:
    static void OpenTerms();
    static void OpenPrivacy();
    static void OpenChatInvite();
    // The support contact shown with the blocked and banned texts.
    static std::string SupportContact();
    // The age the terms texts name.
    static int MinimumPlayerAge();
};

}  // namespace QELT::UI
