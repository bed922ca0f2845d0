#pragma once
// The receive handler of one incoming packet type. Handle gets the reader
// positioned at the first byte of the body; it reads the whole record first
// and only then applies it, and keeps no reference to the reader.
#include "engine/transport/ByteReader.h"

namespace QELT::Network {

class IPacketHandler {
public:
    virtual ~IPacketHandler() = default;
    virtual void Handle(engine::transport::ByteReader& reader) = 0;
};

}  // namespace QELT::Network
