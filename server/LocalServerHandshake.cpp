/*
 * Decides whether a client may connect from the key and build string it sends, and builds the
 * record that tells a refused client why. CheckConnectData tests readability, key, protocol
 * version and build in that order and stops at the first failure, so a client with several faults
 * hears of the earliest one.
 */
#include "server/LocalServerHandshake.h"

#include <charconv>

#include "engine/transport/ByteReader.h"
#include "engine/transport/ByteWriter.h"
#include "net/crypto/SecureChannelResponder.h"
#include "net/crypto/CryptoProtocol.h"
#include "server/LocalServerConfig.h"

namespace QELT::Server {

using Network::Crypto::CryptoProtocol;
using Network::Crypto::ProtocolRejectReason;

namespace {

constexpr std::string_view KeyPrefix = "QELT/";

ConnectDataCheck Refuse(ProtocolRejectReason reason, std::string why) {
    return {false, reason, std::move(why)};
}

// Reached only once the versions are known to differ. Below the supported minimum the client is
// the old side; every other mismatch is reported as ServerTooOld.
ProtocolRejectReason ReasonForVersion(std::uint32_t version) {
    return version < CryptoProtocol::MinimumSupportedVersion ? ProtocolRejectReason::ClientTooOld
                                                             : ProtocolRejectReason::ServerTooOld;
}

}  // namespace

ConnectDataCheck CheckConnectData(std::span<const std::uint8_t> data, std::string_view minClientBuild) {
    std::string key;
    std::string build;
    // Both strings have to be present: data that ends after the key is refused as unreadable, even
    // when no minimum build is set.
    try {
        engine::transport::ByteReader reader(data);
        key = reader.ReadString();
        build = reader.ReadString();
    } catch (const engine::transport::WireError&) {
        return Refuse(ProtocolRejectReason::Unknown, "unreadable connect data");
    }
    if (key.rfind(KeyPrefix, 0) != 0) return Refuse(ProtocolRejectReason::Unknown, "unknown connection key");

    const std::string_view digits = std::string_view(key).substr(KeyPrefix.size());
    std::uint32_t version = 0;
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), version);
    // from_chars stops at the first character that is no digit and still reports success, so "3x"
    // would pass as 3 without the check on ptr. A number too large for 32 bits fails through ec.
    if (digits.empty() || parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size()) {
        return Refuse(ProtocolRejectReason::Unknown, "unknown connection key");
    }
    if (version != CryptoProtocol::Version) {
        return Refuse(ReasonForVersion(version), "protocol version " + std::to_string(version));
    }
    if (!minClientBuild.empty() && CompareBuildVersions(build, minClientBuild) < 0) {
        return Refuse(ProtocolRejectReason::ClientBuildTooOld, "client build " + build);
    }
    return {true, ProtocolRejectReason::Unknown, {}};
}

std::vector<std::uint8_t> BuildProtocolRejection(ProtocolRejectReason reason, std::string_view requiredBuild) {
    auto record =
        Network::Crypto::SecureChannelResponder::BuildProtocolRejected(reason, CryptoProtocol::MinimumSupportedVersion);
    // The build goes behind the finished record, whose own bytes stay as the responder wrote them.
    if (reason == ProtocolRejectReason::ClientBuildTooOld && !requiredBuild.empty()) {
        engine::transport::ByteWriter build;
        build.WriteString(requiredBuild);
        record.insert(record.end(), build.Bytes().begin(), build.Bytes().end());
    }
    return record;
}

}  // namespace QELT::Server
