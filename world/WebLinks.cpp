/*
 * Builds links as base address, "/", locale and page path, over one set of configured strings
 * shared by the whole process. The setters fill that set; each link method reads it and the
 * selected language at the call, so a link handed out earlier does not follow a later change. With
 * no base set, a link starts at the locale, as in "/en/terms".
 */
#include "world/WebLinks.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Log.h"
#include "input/settings/SettingsData.h"

namespace QELT::World {

namespace {

struct Config {
    std::string siteUrl;
    std::string supportEmail;
    std::string discordInviteUrl;
};

// Made on the first call, so a setter can run as early as static initialisation. The getters
// return references into it, which show any later set.
Config& Cfg() {
    static Config config;
    return config;
}

std::string SitePage(std::string_view page) {
    return WebLinks::SiteUrl() + "/" + WebLinks::SiteLocale() + std::string(page);
}

}  // namespace

const std::string& WebLinks::SiteUrl() {
    return Cfg().siteUrl;
}
// SitePage adds the "/" itself; a base ending in "//" loses both.
void WebLinks::SetSiteUrl(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    Cfg().siteUrl = std::move(url);
}
const std::string& WebLinks::SupportEmail() {
    return Cfg().supportEmail;
}
void WebLinks::SetSupportEmail(std::string email) {
    Cfg().supportEmail = std::move(email);
}
const std::string& WebLinks::DiscordInviteUrl() {
    return Cfg().discordInviteUrl;
}
void WebLinks::SetDiscordInviteUrl(std::string url) {
    Cfg().discordInviteUrl = std::move(url);
}

std::string WebLinks::SiteLocale() {
    const std::string& language = Settings::SettingsData::Language();
    // Exact, case-sensitive match: "de" stays, "DE" or "de-AT" becomes "en".
    if (std::find(SiteLocales.begin(), SiteLocales.end(), language) != SiteLocales.end()) return language;
    return std::string(SiteDefaultLocale);
}

std::string WebLinks::TermsUrl() {
    return SitePage("/terms");
}
std::string WebLinks::PrivacyUrl() {
    return SitePage("/privacy");
}

std::optional<std::string> WebLinks::TryWikiUrl(std::string_view windowId) {
    if (windowId.empty()) return std::nullopt;
    const auto& slugs = WikiWindowLinks::Slugs();
    auto it = slugs.find(windowId);
    if (it == slugs.end()) return std::nullopt;
    // A slug may be a path: "shop" gives "/wiki/economy/shop" after the locale.
    return SitePage("/wiki/" + it->second);
}

const std::map<std::string, std::string, std::less<>>& WikiWindowLinks::Slugs() {
    static const std::map<std::string, std::string, std::less<>> slugs{
        {"calendar", "calendar"}, {"guild", "guild"},     {"journal", "journal"},   {"missions", "missions"},
        {"profile", "profile"},   {"ranking", "ranking"}, {"settings", "settings"}, {"shop", "economy/shop"},
    };
    return slugs;
}

void BuildInfo::Log() {
    engine::Log::Info("[QELT] client " + engine::Application::Version() + " (" +
                      std::string(engine::Application::Platform()) + ", " +
                      std::string(engine::Application::EngineVersion()) + ")");
}

}  // namespace QELT::World
