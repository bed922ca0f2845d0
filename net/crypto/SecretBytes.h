/*
 * Keeps fixed-length key material in memory and zeroes it with sodium_memzero, which the compiler
 * may not drop as a dead store. SecretBytes owns its bytes, while ScopedWipe owns nothing and
 * clears a region that belongs to someone else.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include <sodium.h>

namespace QELT::Network::Crypto {

// A fixed-size secret that overwrites itself with zeros when it is destroyed,
// moved from or wiped by hand. Copies are allowed (both copies wipe themselves).
template <std::size_t N>
class SecretBytes {
public:
    static constexpr std::size_t Size = N;

    SecretBytes() noexcept = default;

    // A source of another length throws instead of being cut or padded, so a short key never
    // passes for a full one.
    explicit SecretBytes(std::span<const std::uint8_t> source) {
        if (source.size() != N) {
            throw std::invalid_argument("SecretBytes: wrong length");
        }
        std::copy(source.begin(), source.end(), _bytes.begin());
    }

    SecretBytes(const SecretBytes& other) noexcept = default;

    // Moving an array only copies it, so the source has to be wiped explicitly or a second copy
    // would linger.
    SecretBytes(SecretBytes&& other) noexcept : _bytes(other._bytes) { other.Wipe(); }

    SecretBytes& operator=(const SecretBytes& other) noexcept {
        _bytes = other._bytes;
        return *this;
    }

    SecretBytes& operator=(SecretBytes&& other) noexcept {
        // Without this test a self-move would wipe the value it was meant to keep.
        if (this != &other) {
            _bytes = other._bytes;
            other.Wipe();
        }
        return *this;
    }

    ~SecretBytes() { Wipe(); }

    void Wipe() noexcept { sodium_memzero(_bytes.data(), N); }

    std::uint8_t* data() noexcept { return _bytes.data(); }
    const std::uint8_t* data() const noexcept { return _bytes.data(); }
    static constexpr std::size_t size() noexcept { return N; }
    std::uint8_t& operator[](std::size_t i) noexcept { return _bytes[i]; }
    const std::uint8_t& operator[](std::size_t i) const noexcept { return _bytes[i]; }

    std::span<std::uint8_t, N> Span() noexcept { return std::span<std::uint8_t, N>(_bytes); }
    std::span<const std::uint8_t, N> Span() const noexcept { return std::span<const std::uint8_t, N>(_bytes); }
    // A view, not a copy: it must not outlive this object, and it shows zeros after Wipe.
    operator std::span<const std::uint8_t>() const noexcept { return std::span<const std::uint8_t>(_bytes); }

    bool IsZero() const noexcept { return sodium_is_zero(_bytes.data(), N) == 1; }

private:
    std::array<std::uint8_t, N> _bytes{};
};

// Wipes a caller-owned scratch region when the scope ends, on every path out.
class ScopedWipe {
public:
    // Declare the guard after the buffer it covers: locals are destroyed in reverse order, so the
    // buffer is then still alive when it is zeroed.
    explicit ScopedWipe(std::span<std::uint8_t> region) noexcept : _region(region) {}
    ScopedWipe(const ScopedWipe&) = delete;
    ScopedWipe& operator=(const ScopedWipe&) = delete;
    ~ScopedWipe() { sodium_memzero(_region.data(), _region.size()); }

private:
    std::span<std::uint8_t> _region;
};

}  // namespace QELT::Network::Crypto
