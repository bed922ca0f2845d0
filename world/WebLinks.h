#pragma once
// Links to the product's web pages, in the locale of the selected language.
//
// SiteUrl, SupportEmail and DiscordInviteUrl are deployment configuration
// (empty until set); the locale part is read anew for every link.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace QELT::World {

class WebLinks {
public:
    WebLinks() = delete;

    static constexpr int MinimumPlayerAge = 18;
    static constexpr std::array<std::string_view, 8> SiteLocales{"en", "de", "es", "fr", "it", "pl", "pt", "tr"};
    static constexpr std::string_view SiteDefaultLocale = "en";

    // Base address without a trailing "/" (a trailing one given here is dropped).
    static const std::string& SiteUrl();
    static void SetSiteUrl(std::string url);
    static const std::string& SupportEmail();
    static void SetSupportEmail(std::string email);
    static const std::string& DiscordInviteUrl();
    static void SetDiscordInviteUrl(std::string url);

    // The selected language when the site has pages in it, else the default locale.
    static std::string SiteLocale();
    static std::string TermsUrl();
    static std::string PrivacyUrl();
    // The wiki page of a window, or nothing for an empty or unknown window id.
    static std::optional<std::string> TryWikiUrl(std::string_view windowId);
};

class WikiWindowLinks {
public:
    WikiWindowLinks() = delete;
    // Window id to wiki page slug.
    static const std::map<std::string, std::string, std::less<>>& Slugs();
};

// The start-up line of the log: "[QELT] client", the version and, in
// parentheses, the platform and the engine's version.
class BuildInfo {
public:
    BuildInfo() = delete;
    static void Log();
};

}  // namespace QELT::World
