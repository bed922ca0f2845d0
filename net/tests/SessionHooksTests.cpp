// What the connection calls up to: with the slots empty a client does without
// (its own handlers only, keys for texts); the installed hooks come back with Restore.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "net/NetworkClient.h"
#include "net/SessionHooks.h"

namespace {

using QELT::Network::NetworkClient;
using QELT::Network::SessionHooks;

std::size_t HandlersOfAFreshClient() {
    engine::Object* root = engine::Object::Create("NetworkRoot");
    const std::size_t count = root->AddComponent<NetworkClient>()->HandlerCount();
    engine::Engine::DestroyAllObjects();
    return count;
}

TEST(SessionHooks, EmptySlotsLeaveTheClientItsOwnHandlersAndRestoreBringsTheListBack) {
    engine::TestEngine eng;
    const std::size_t installed = HandlersOfAFreshClient();

    SessionHooks::Current() = SessionHooks{};
    // The hello, login, registration, password reset and logout replies.
    EXPECT_EQ(HandlersOfAFreshClient(), 8u);
    EXPECT_EQ(SessionHooks::Text("login_account_blocked", "help@test.invalid"), "login_account_blocked");

    SessionHooks::Restore();
    EXPECT_EQ(HandlersOfAFreshClient(), installed);
    EXPECT_GT(installed, 8u);
}

TEST(SessionHooks, TextPassesItsArgumentsToTheInstalledLocaliser) {
    std::vector<std::string> seen;
    SessionHooks::Current().Localise = [&](std::string_view key, std::span<const engine::FormatArg> args) {
        seen.emplace_back(key);
        return std::to_string(args.size());
    };
    EXPECT_EQ(SessionHooks::Text("protocol_client_build_outdated", std::string("2.0"), "1.2.3"), "2");
    EXPECT_EQ(SessionHooks::Text("protocol_server_outdated"), "0");
    EXPECT_EQ(seen, (std::vector<std::string>{"protocol_client_build_outdated", "protocol_server_outdated"}));
    SessionHooks::Restore();
}

}  // namespace
