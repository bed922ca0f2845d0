#pragma once
// The manager objects handed to users are thin handles around a shared host:
// Poll keeps the host alive while it delivers, so a listener may stop and drop
// its manager from inside that Poll. Host provides StartClient, StartServer,
// Close, Poll, Running, LocalPort, Settings, SendRaw, Connect, ServerPeer and
// ConnectedPeers.
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/transport/Transport.h"

namespace engine::transport::detail {

template <typename Host, typename Interface>
class ManagerHandle : public Interface {
public:
    explicit ManagerHandle(std::shared_ptr<Host> host) : _host(std::move(host)) {}
    ~ManagerHandle() override { _host->Close(); }

    void Poll() override {
        std::shared_ptr<Host> host = _host;  // survives this handle's destruction
        host->Poll();
    }
    void Stop() override { _host->Close(); }
    bool IsRunning() const override { return _host->Running(); }
    std::uint16_t LocalPort() const override { return _host->LocalPort(); }
    const TransportSettings& Settings() const override { return _host->Settings(); }
    bool SendUnconnected(std::span<const std::uint8_t> payload, const Endpoint& to) override {
        return _host->SendRaw(payload, to, UnconnectedMessageKind::Basic);
    }
    bool SendBroadcast(std::span<const std::uint8_t> payload, std::uint16_t port) override {
        return _host->SendRaw(payload, Endpoint{_host->Settings().broadcastAddress, port},
                              UnconnectedMessageKind::Broadcast);
    }

protected:
    std::shared_ptr<Host> _host;
};

template <typename Host>
class ClientHandle final : public ManagerHandle<Host, IClientManager> {
public:
    using ManagerHandle<Host, IClientManager>::ManagerHandle;

    bool Start() override { return this->_host->StartClient(); }
    IPeer* Connect(const std::string& host, std::uint16_t port, std::span<const std::uint8_t> connectData) override {
        return this->_host->Connect(host, port, connectData);
    }
    IPeer* ServerPeer() override { return this->_host->ServerPeer(); }
};

template <typename Host>
class ServerHandle final : public ManagerHandle<Host, IServerManager> {
public:
    using ManagerHandle<Host, IServerManager>::ManagerHandle;

    bool Start(const std::string& bindAddress, std::uint16_t port) override {
        return this->_host->StartServer(bindAddress, port);
    }
    std::vector<IPeer*> ConnectedPeers() override { return this->_host->ConnectedPeers(); }
};

}  // namespace engine::transport::detail
