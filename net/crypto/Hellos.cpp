/*
 * Encodes and decodes the two hello records of the handshake. ToDatagram puts the packet type in
 * front of the serialized fields, while Deserialize and TryRead expect the bytes after it. Writing
 * produces the full layout, but reading accepts a short body and leaves the key fields empty, so
 * callers must test them before use.
 */
#include "net/crypto/Hellos.h"

#include <algorithm>

namespace QELT::Network::Crypto {

namespace {

template <std::size_t N>
std::array<std::uint8_t, N> ReadArray(ByteReader& reader) {
    std::array<std::uint8_t, N> out{};
    const auto raw = reader.ReadRaw(N);
    std::copy(raw.begin(), raw.end(), out.begin());
    return out;
}

template <std::size_t N>
void WriteOptional(ByteWriter& writer, const std::optional<std::array<std::uint8_t, N>>& field) {
    // An absent field is written as zeros so the record keeps its fixed layout.
    static const std::array<std::uint8_t, N> zeros{};
    // Absence does not survive a round trip: the reader finds enough bytes and returns a filled
    // array of zeros.
    writer.WriteRaw(field ? ByteView(*field) : ByteView(zeros));
}

// Only WireError becomes an empty result. The function is noexcept, so any other exception ends
// the program.
template <typename Record>
std::optional<Record> TryReadRecord(ByteView body) noexcept {
    try {
        ByteReader reader(body);
        return Record::Deserialize(reader);
    } catch (const WireError&) {
        return std::nullopt;
    }
}

template <typename Record>
Bytes ToDatagramOf(const Record& record, std::uint8_t packetType) {
    ByteWriter writer;
    writer.WriteByte(packetType);
    record.Serialize(writer);
    return writer.Take();
}

}  // namespace

void ClientHello::Serialize(ByteWriter& writer) const {
    writer.WriteUInt16(ProtocolVersion);
    WriteOptional(writer, EphemeralPublicKey);
}

ClientHello ClientHello::Deserialize(ByteReader& reader) {
    ClientHello hello;
    hello.ProtocolVersion = reader.ReadUInt16();
    // A 33-byte body leaves 31 bytes after the version, so the key stays empty.
    if (reader.Remaining() >= 32) {
        hello.EphemeralPublicKey = ReadArray<32>(reader);
    }
    return hello;
}

std::optional<ClientHello> ClientHello::TryRead(ByteView body) noexcept {
    return TryReadRecord<ClientHello>(body);
}

Bytes ClientHello::ToDatagram() const {
    return ToDatagramOf(*this, ClientHelloPacketType);
}

void ServerHello::Serialize(ByteWriter& writer) const {
    writer.WriteByte(KeyId);
    WriteOptional(writer, EphemeralPublicKey);
    WriteOptional(writer, Signature);
}

ServerHello ServerHello::Deserialize(ByteReader& reader) {
    ServerHello hello;
    hello.KeyId = reader.ReadByte();
    // 96 is 32 + 64, so key and signature are read together or not at all.
    if (reader.Remaining() >= 96) {
        hello.EphemeralPublicKey = ReadArray<32>(reader);
        hello.Signature = ReadArray<64>(reader);
    }
    return hello;
}

std::optional<ServerHello> ServerHello::TryRead(ByteView body) noexcept {
    return TryReadRecord<ServerHello>(body);
}

Bytes ServerHello::ToDatagram() const {
    return ToDatagramOf(*this, ServerHelloPacketType);
}

}  // namespace QELT::Network::Crypto
