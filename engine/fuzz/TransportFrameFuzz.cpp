// Feeds arbitrary datagrams to the connection logic of both sides, as frames of
// a connecting and of a connected peer, and as a stream split by the first byte.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/Log.h"
#include "engine/transport/HostLogic.h"

namespace {

using namespace engine::transport;
using namespace engine::transport::detail;

// Runs the connection logic without a socket: frames enter through Feed, outgoing frames and
// releases are dropped, and the clock moves only when Feed advances it.
class FuzzHost final : public HostLogic {
public:
    explicit FuzzHost(bool server) : HostLogic(server, TransportSettings{}) {}

    void Feed(std::span<const std::uint8_t> data, bool accepted) {
        std::shared_ptr<Peer> peer;
        {
            // The block ends the lock before Deliver, Send and Disconnect are called.
            std::lock_guard lock(_mutex);
            peer = AddPeerLocked(Endpoint{"127.0.0.1", 1});
            if (accepted) {
                // A lone Accept tag brings the peer to the accepted case before the fuzzed frames
                // arrive.
                const std::uint8_t accept[] = {static_cast<std::uint8_t>(FrameTag::Accept)};
                HandleFrameLocked(*peer, accept, true);
            }
            // The first byte gives the length of each frame cut from the rest.
            std::size_t at = 0;
            while (at < data.size()) {
                // The wanted length is capped by the bytes that follow: 5, 9, 9 gives one frame of
                // two bytes and moves at to 3. A length byte of 0, or one in last place, gives an
                // empty frame; at still grows by one, so the loop ends.
                const std::size_t length = std::min<std::size_t>(data[at], data.size() - at - 1);
                HandleFrameLocked(*peer, data.subspan(at + 1, length), (data[at] & 1) != 0);
                at += 1 + length;
                // The clock jumps after each frame, so the timers run against passing time without
                // any real waiting.
                nowUs += 250'000;
                TimersLocked();
            }
        }
        class Sink : public IEventListener {
        public:
            void OnConnectionRequest(IConnectionRequest& request) override {
                // The request's own data picks the answer: an odd first byte accepts, while an
                // even one or empty data rejects and sends the data back.
                if (!request.Data().empty() && (request.Data()[0] & 1) != 0) {
                    request.Accept();
                } else {
                    request.Reject(request.Data());
                }
            }
        } sink;
        Events().Deliver(sink);
        peer->Send(data, DeliveryMethod::ReliableOrdered);
        peer->Disconnect(data);
        Events().Deliver(sink);
    }

    std::int64_t nowUs = 0;

protected:
    void SendFrameLocked(Peer&, FrameTag, std::span<const std::uint8_t>, bool) override {}
    void ReleaseLocked(Peer&, Release) override {}
    std::int64_t NowUs() const override { return nowUs; }
    std::int64_t DefaultWallTicks() const override { return nowUs * 10; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    const std::span<const std::uint8_t> input(data, size);
    for (bool server : {false, true}) {
        for (bool accepted : {false, true}) {
            // A new host for each combination, so neither peers nor the clock carry over.
            FuzzHost host(server);
            host.Feed(input, accepted);
        }
    }
    return 0;
}
