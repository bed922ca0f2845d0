#pragma once
// What the connection calls up to, installed by the folders above it.
//
// net/ is the lowest game folder: it knows the transport, the secure channel
// and the wire records, and nothing of the stores, the world or the screens.
// Where NetworkClient has to reach them (building its dispatch table, the
// session reset, the remembered account, localised texts, the loading overlay,
// the settings it sends), it calls through the slots below. session/
// installs them once, where the program and the test main start
// (session/SessionHooks.h); tests may replace single slots and restore them
// with Restore().
//
// Every slot may be empty: the client then does without (no handlers beyond
// its own, no reset, the key instead of its text, no overlay, default
// settings), which is what a bare net/ test sees.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "engine/Format.h"
#include "net/IPacketHandler.h"
#include "protocol/PacketType.h"

namespace QELT::Network {

namespace Handlers {
class NetworkHandlerContext;
// Receives each handler with the packet type it serves.
using HandlerSink = std::function<void(PacketType type, std::unique_ptr<IPacketHandler> handler)>;
}  // namespace Handlers

// The remembered account's profile at the end of a session.
struct SessionProfile {
    std::string email;
    std::string server;
    std::string playerName;
    std::int32_t level = 0;
    std::int32_t designId = 0;
};

struct SessionHooks {
    // Builds every handler family's objects and hands each to the sink (the dispatch table).
    std::function<void(Handlers::NetworkHandlerContext& context, const Handlers::HandlerSink& sink)> RegisterHandlers;
    // Empties the session's stores and queues, in their fixed order.
    std::function<void()> ResetStores;
    // The profile to remember, when a coordinator has a session and the player a name.
    std::function<std::optional<SessionProfile>()> CurrentProfile;
    // Stores the profile in the remembered accounts.
    std::function<void(const SessionProfile& profile)> RememberProfile;
    // The localised text of a key with positional arguments.
    std::function<std::string(std::string_view key, std::span<const engine::FormatArg> args)> Localise;
    // The loading overlay, when there is one.
    std::function<bool()> IsLoadingOverlayVisible;
    std::function<void()> HideLoadingOverlay;
    // Settings the client sends.
    std::function<bool()> HideBattleParticipants;
    std::function<std::optional<std::string>()> Language;
    // Subscribes to changes of HideBattleParticipants; the token unsubscribes.
    std::function<engine::EventToken(std::function<void()> onChange)> SubscribeHideBattleParticipants;
    std::function<void(engine::EventToken token)> UnsubscribeHideBattleParticipants;

    // The installed hooks (process-wide).
    static SessionHooks& Current();
    // The hooks as installed (undoes a test's replacements).
    static void Restore();
    // Called by the installer: keeps a copy for Restore.
    static void Install(SessionHooks hooks);

    // Localise with arguments, or the key itself without a slot.
    template <typename... Args>
    static std::string Text(std::string_view key, const Args&... args) {
        const engine::FormatArg list[] = {engine::FormatArg(args)..., engine::FormatArg()};
        const SessionHooks& hooks = Current();
        if (!hooks.Localise) return std::string(key);
        return hooks.Localise(key, std::span<const engine::FormatArg>(list, sizeof...(Args)));
    }
};

}  // namespace QELT::Network
