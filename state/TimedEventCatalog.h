#pragma once
// TimedEventCatalog: the timed events this client knows, by mechanic key.
#include <string>
#include <string_view>

namespace QELT::Network {

class TimedEventCatalog {
public:
    static constexpr std::string_view QuellVolcano = "volcano";

    TimedEventCatalog() = delete;

    // True only for a key this client can show.
    static bool IsKnown(std::string_view key);
    // The lobby window's title: the event's name, or the key itself for an unknown key.
    static std::string DisplayName(std::string_view key);
};

}  // namespace QELT::Network
