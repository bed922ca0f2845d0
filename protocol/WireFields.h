/*
 * Each typed function forwards to one of two templates, which wrap the caller's ByteWriter or
 * ByteReader in a temporary FieldWriter or FieldReader and call its List. The stream position
 * lives in the caller's object, so calls must follow wire order.
 */
#pragma once
// The common scalar lists for code that writes or reads a list outside a
// record's Fields (records themselves use io.List).
#include <cstdint>
#include <vector>

#include "protocol/RecordIo.h"

namespace QELT::Network::Packets {

namespace Detail {

template <class T>
void WriteScalarList(ByteWriter& writer, CountWidth width, const std::vector<T>& values) {
    FieldWriter{writer}.List(width, values);
}
// T appears only in the return type and cannot be deduced, so callers name it; the writer deduces
// it from the vector.
template <class T>
std::vector<T> ReadScalarList(ByteReader& reader, CountWidth width) {
    std::vector<T> values;
    FieldReader{reader}.List(width, values);
    return values;
}

}  // namespace Detail

inline void WriteU8List(ByteWriter& writer, CountWidth width, const std::vector<std::uint8_t>& values) {
    Detail::WriteScalarList(writer, width, values);
}
// The width must match the one used for writing: a U16 count read as U8 leaves its second byte to
// be taken as the first element.
inline std::vector<std::uint8_t> ReadU8List(ByteReader& reader, CountWidth width) {
    return Detail::ReadScalarList<std::uint8_t>(reader, width);
}
inline void WriteI32List(ByteWriter& writer, CountWidth width, const std::vector<std::int32_t>& values) {
    Detail::WriteScalarList(writer, width, values);
}
inline std::vector<std::int32_t> ReadI32List(ByteReader& reader, CountWidth width) {
    return Detail::ReadScalarList<std::int32_t>(reader, width);
}
inline void WriteI64List(ByteWriter& writer, CountWidth width, const std::vector<std::int64_t>& values) {
    Detail::WriteScalarList(writer, width, values);
}
inline std::vector<std::int64_t> ReadI64List(ByteReader& reader, CountWidth width) {
    return Detail::ReadScalarList<std::int64_t>(reader, width);
}
// The width sizes the count, not the elements: three doubles under a U8 count take 1 + 3 * 8 = 25
// bytes.
inline void WriteF64List(ByteWriter& writer, CountWidth width, const std::vector<double>& values) {
    Detail::WriteScalarList(writer, width, values);
}
inline std::vector<double> ReadF64List(ByteReader& reader, CountWidth width) {
    return Detail::ReadScalarList<double>(reader, width);
}

}  // namespace QELT::Network::Packets
