#pragma once
// The one way a password, reset code or device token is let go of: its bytes
// are overwritten with zeros before the string releases them (WipeSecret), and
// a text held for later (a login kept for a retry) sits in a SecretText that
// does so whenever it is replaced or destroyed. The send writer's bytes after
// such a frame are overwritten by NetworkClient::SendSecretRecord.
#include <string>

namespace QELT::Network {

// Overwrites the text's bytes with zeros, then empties it.
void WipeSecret(std::string& secret) noexcept;

class SecretText {
public:
    SecretText() = default;
    explicit SecretText(std::string text) : _text(std::move(text)) {}
    SecretText(const SecretText& other) : _text(other._text) {}
    SecretText& operator=(const SecretText& other);
    ~SecretText() { Wipe(); }
    const std::string& Get() const { return _text; }
    bool Empty() const { return _text.empty(); }
    // Overwrites the bytes with zeros, then empties the text.
    void Wipe() noexcept { WipeSecret(_text); }

private:
    std::string _text;
};

}  // namespace QELT::Network
