#include "net/SecretText.h"

namespace QELT::Network {

void WipeSecret(std::string& secret) noexcept {
    volatile char* p = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i) p[i] = 0;
    secret.clear();
}

SecretText& SecretText::operator=(const SecretText& other) {
    if (this != &other) {
        Wipe();
        _text = other._text;
    }
    return *this;
}

}  // namespace QELT::Network
