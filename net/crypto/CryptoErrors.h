#pragma once

#include <stdexcept>
#include <string>

namespace QELT::Network::Crypto {

// Programming faults of the secure channel. Rejections of outside input are
// results (empty optionals, false, an EnvelopeReject), never these.

// A bad argument (wrong key or nonce size, too short an output buffer).
class ArgumentError : public std::invalid_argument {
public:
    ArgumentError(const std::string& message, std::string paramName)
        : std::invalid_argument(message), _paramName(std::move(paramName)) {}
    const std::string& ParamName() const noexcept { return _paramName; }

private:
    std::string _paramName;
};

// The library did something it announced it would not (an inconsistent length).
class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Use of a session after Dispose; the message is the object's name.
class ObjectDisposedError : public std::logic_error {
public:
    explicit ObjectDisposedError(const std::string& objectName) : std::logic_error(objectName) {}
};

// A malformed hexadecimal text.
class FormatError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The record reader ran out of bytes.
class WireError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace QELT::Network::Crypto
