/*
 * Wipes the old secret before copying the new one; self-assignment is skipped, as wiping would
 * erase the source.
 */
#include "net/SecretText.h"

#include "engine/WipeText.h"

namespace QELT::Network {

void WipeSecret(std::string& secret) noexcept {
    engine::WipeText(secret);
}

SecretText& SecretText::operator=(const SecretText& other) {
    if (this != &other) {
        Wipe();
        _text = other._text;
    }
    return *this;
}

}  // namespace QELT::Network
