/*
 * Builds and parses byte records: ByteWriter appends to a vector it owns, while ByteReader moves a
 * cursor over bytes it only borrows. Each read checks the remaining length before it advances, so
 * a failed read throws WireError and leaves the position as it was. The borrowed bytes must
 * outlive the reader and the views that ReadRaw returns.
 */
#pragma once

// A tiny little-endian reader and writer for the handshake records. The
// library links nothing of the client, so it carries its own.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "net/crypto/CryptoErrors.h"

namespace QELT::Network::Crypto {

class ByteWriter {
public:
    void WriteByte(std::uint8_t value) { _bytes.push_back(value); }
    void WriteUInt16(std::uint16_t value) {
        // Low byte first: 0x1234 goes out as 0x34, 0x12.
        _bytes.push_back(static_cast<std::uint8_t>(value));
        _bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void WriteRaw(std::span<const std::uint8_t> bytes) { _bytes.insert(_bytes.end(), bytes.begin(), bytes.end()); }

    const std::vector<std::uint8_t>& Bytes() const noexcept { return _bytes; }
    // Moves the buffer out and leaves the writer empty.
    std::vector<std::uint8_t> Take() noexcept { return std::move(_bytes); }

private:
    std::vector<std::uint8_t> _bytes;
};

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) noexcept : _bytes(bytes) {}

    std::size_t Remaining() const noexcept { return _bytes.size() - _position; }
    std::size_t Position() const noexcept { return _position; }

    std::uint8_t ReadByte() {
        Need(1);
        return _bytes[_position++];
    }
    std::uint16_t ReadUInt16() {
        Need(2);
        const auto value = static_cast<std::uint16_t>(_bytes[_position] | (_bytes[_position + 1] << 8));
        _position += 2;
        return value;
    }
    std::span<const std::uint8_t> ReadRaw(std::size_t count) {
        Need(count);
        const auto view = _bytes.subspan(_position, count);
        _position += count;
        return view;
    }

private:
    void Need(std::size_t count) const {
        // Compares with what is left instead of adding count to the position, so a huge count
        // cannot wrap round.
        if (Remaining() < count) {
            throw WireError("ByteReader: out of bytes");
        }
    }

    std::span<const std::uint8_t> _bytes;
    std::size_t _position = 0;
};

}  // namespace QELT::Network::Crypto
