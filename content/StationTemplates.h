#pragma once
// The haven stations' parts: the pad with its ring, dial, centre disc and
// click disc, the flat name label, the usable marker and the station's own
// component. The map props of the stations call AddStationParts; the gameplay
// scene gets the treasury deposit and the interface's focus rule.
#include <string_view>

namespace engine {
class Object;
}

namespace QELT::Content {

inline constexpr std::string_view UpgradePlatformPropPath = "Maps/Props/UpgradePlatform";
inline constexpr std::string_view WorkshopPropPath = "Maps/Props/Workshop";
inline constexpr std::string_view RuneShrinePropPath = "Maps/Props/RuneShrine";
inline constexpr std::string_view SkillTreeStationPropPath = "Maps/Props/SkillTreeStation";
inline constexpr std::string_view TimedEventPortalPropPath = "Maps/Props/TimedEventPortal";
inline constexpr std::string_view BankCoinFlightPath = "Effects/BankCoinFlight";
inline constexpr std::string_view GatePropPath = "Maps/Props/Gate";
inline constexpr std::string_view GateBlinkPath = "Effects/GateBlink";

// Whether the prop path names a station (or the gate).
bool IsStationProp(std::string_view propPath);
// Gives a station prop its pad, label, usable marker and station component.
void AddStationParts(engine::Object& root, std::string_view propPath);
void RegisterStationTemplates();
// The gameplay scene's treasury deposit and gate manager, and the deselection
// after clicks on the event system.
void BuildInteraction(engine::Object& root);

}  // namespace QELT::Content
