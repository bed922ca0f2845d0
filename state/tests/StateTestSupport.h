#pragma once
// Shared fixture of the store tests: a TestEngine on a fake clock, optionally a
// NetworkClient instance, and a recording local authority that swallows every
// message of the common send path, so the tests see what the stores send
// without a server.
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "net/ILocalAuthority.h"
#include "net/NetworkClient.h"
#include "protocol/PacketType.h"

namespace statetest {

using QELT::Network::NetworkClient;
using QELT::Network::PacketType;

// Records every outgoing message (type and a copy of the record) and consumes it.
class SendRecorder : public QELT::Network::ILocalAuthority {
public:
    struct Sent {
        PacketType type;
        std::any record;
    };

    // Record types the recorder copies (others are recorded by type only).
    template <class T>
    void Capture() {
        _copiers.push_back([](const QELT::Network::OutgoingMessage& m) -> std::any {
            if (const T* r = m.As<T>()) return *r;
            return {};
        });
    }

    bool InterceptOutgoing(PacketType type, const QELT::Network::OutgoingMessage& message) override {
        Sent s{type, {}};
        for (auto& copy : _copiers) {
            s.record = copy(message);
            if (s.record.has_value()) break;
        }
        sent.push_back(std::move(s));
        return true;
    }
    bool AllowIncoming(PacketType) override { return true; }

    std::size_t Count(PacketType type) const {
        std::size_t n = 0;
        for (const auto& s : sent) n += s.type == type ? 1 : 0;
        return n;
    }
    template <class T>
    const T& Last() const {
        return std::any_cast<const T&>(sent.back().record);
    }

    std::vector<Sent> sent;

private:
    std::vector<std::any (*)(const QELT::Network::OutgoingMessage&)> _copiers;
};

class StoreTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    SendRecorder recorder;
    NetworkClient* client = nullptr;

    void SetUp() override { NetworkClient::SetLocalAuthority(&recorder); }
    void TearDown() override {
        NetworkClient::SetLocalAuthority(nullptr);
        engine::Engine::DestroyAllObjects();
    }

    // A NetworkClient instance (not connected): sends reach the recorder.
    void MakeClient() {
        engine::Object* root = engine::Object::Create("NetworkRoot");
        client = root->AddComponent<NetworkClient>();
        ASSERT_EQ(NetworkClient::Instance(), client);
    }
    void DestroyClient() {
        engine::Engine::DestroyAllObjects();
        eng.Step();
        client = nullptr;
        ASSERT_EQ(NetworkClient::Instance(), nullptr);
    }

    // Runs one frame that starts dt seconds after the previous one.
    void Advance(double dt) { eng.Step(dt); }
};

}  // namespace statetest
