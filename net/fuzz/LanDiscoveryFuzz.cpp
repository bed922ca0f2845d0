// The LAN discovery reply as any datagram from any address may bring it, and
// the query a search sends: nothing crashes, only the server's own answer (the
// connection key) is taken, and a search accepts at most one reply.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Log.h"
#include "engine/transport/ByteReader.h"
#include "net/LanDiscovery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;
    const std::span<const std::uint8_t> input(data, size);
    // The first byte picks the sender's address text.
    static const char* senders[] = {"127.0.0.1", "::ffff:127.0.0.1", "10.1.2.3", "", "::ffff:", "256.1.1.1"};
    const engine::transport::Endpoint from{senders[data[0] % 6], static_cast<std::uint16_t>(size)};

    QELT::Network::LanDiscovery search("QELT/3");
    search.Begin({1, 2, 3}, 10.0);
    search.SendQuery(nullptr, 9050, 0.0);
    const auto address = search.AcceptReply(from, input.subspan(1));
    if (address) {
        engine::transport::ByteReader reader(input.subspan(1));
        bool isKey = false;
        try {
            isKey = reader.ReadString() == "QELT/3";
        } catch (const engine::transport::WireError&) {}
        if (!isKey) __builtin_trap();
        if (search.AcceptReply(from, input.subspan(1))) __builtin_trap();  // the search has ended
        if (search.TakeConnectData() != std::vector<std::uint8_t>{1, 2, 3}) __builtin_trap();
    }
    (void)QELT::Network::LanDiscovery::PlainIpv4(std::string(reinterpret_cast<const char*>(data), size));
    (void)search.Check(static_cast<double>(data[0]) / 16.0);
    return 0;
}
