#pragma once
// A local stand-in for the server (the offline first battle) that sees every
// message of the common send path before anything is sent, and filters the
// received ones.
#include <typeinfo>

#include "protocol/PacketType.h"

namespace QELT::Network {

// A message record handed to the local authority: the record itself, typed.
class OutgoingMessage {
public:
    template <class T>
    explicit OutgoingMessage(const T& record) : _record(&record), _type(&typeid(T)) {}

    // The record when it is a T, else nullptr.
    template <class T>
    const T* As() const {
        return *_type == typeid(T) ? static_cast<const T*>(_record) : nullptr;
    }
    template <class T>
    bool Is() const {
        return *_type == typeid(T);
    }
    const std::type_info& Type() const { return *_type; }

private:
    const void* _record;
    const std::type_info* _type;
};

class ILocalAuthority {
public:
    virtual ~ILocalAuthority() = default;
    // True: the message is consumed and not sent; false: the send goes on.
    virtual bool InterceptOutgoing(PacketType type, const OutgoingMessage& message) = 0;
    // False: the received packet is dropped without a log line.
    virtual bool AllowIncoming(PacketType type) = 0;
};

}  // namespace QELT::Network
