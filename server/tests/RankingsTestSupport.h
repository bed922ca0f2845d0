#pragma once
// A local-server configuration with a few hundred accounts besides the two of
// the base configuration: levels spread over 1 to 60 and bandera day figures
// (sinks in milli units, deaths) spread so that every outcome occurs, so that
// the rank ladder, the bandera ladder and the boards have something to show.
#include <string>

#include "server/LocalServerConfig.h"
#include "server/tests/LocalServerTestSupport.h"

namespace QELT::Testing::TestSupport {

inline constexpr int SeededSailors = 300;
inline constexpr std::int32_t FirstSailorId = 100;

inline LocalServerConfig ManyAccountsConfig(int sailors = SeededSailors) {
    LocalServerConfig config = BaseConfig();
    for (int i = 0; i < sailors; ++i) {
        LocalAccountSeed sailor;
        sailor.Email = "sailor" + std::to_string(i) + "@localhost";
        sailor.Password = "sailor-password";
        sailor.Nickname = "Sailor" + std::to_string(i);
        sailor.PlayerId = FirstSailorId + i;
        sailor.Level = 1 + (i * 37) % 60;
        sailor.FactionId = static_cast<std::uint8_t>(1 + i % 3);
        sailor.BanderaDayDeaths = (i % 4) * 5;               // 0, 5, 10, 15
        sailor.BanderaDaySinksMilli = (i % 9) * 5000;        // KDA 0 to 4 and more
        config.Accounts.push_back(sailor);
    }
    return config;
}

}  // namespace QELT::Testing::TestSupport
