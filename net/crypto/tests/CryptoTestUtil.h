/*
 * Converts between byte buffers and hex or ASCII text, so tests can write vectors and compare
 * results as readable strings.
 */
#pragma once

#include <string>
#include <string_view>

#include "net/crypto/CryptoPrimitives.h"

namespace QELT::Network::Crypto::Testing {

inline Bytes H(std::string_view hex) {
    return CryptoPrimitives::FromHex(hex);
}
inline std::string Hex(ByteView bytes) {
    return CryptoPrimitives::ToHex(bytes);
}
inline Bytes Ascii(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

}  // namespace QELT::Network::Crypto::Testing
