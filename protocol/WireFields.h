#pragma once
// Shared helpers for writing and reading message records: one-byte
// enumerations and the common scalar lists.
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/transport/ByteReader.h"
#include "engine/transport/ByteWriter.h"

namespace QELT::Network::Packets {

using engine::transport::ByteReader;
using engine::transport::ByteWriter;
using engine::transport::CountWidth;

// An enumeration that travels as one byte. Values without a member are kept
// as they came.
template <class E>
    requires std::is_enum_v<E> && (sizeof(E) == 1)
void WriteEnum8(ByteWriter& writer, E value)
{
    writer.WriteU8(static_cast<std::uint8_t>(value));
}
template <class E>
    requires std::is_enum_v<E> && (sizeof(E) == 1)
E ReadEnum8(ByteReader& reader)
{
    return static_cast<E>(reader.ReadU8());
}

void WriteU8List(ByteWriter& writer, CountWidth width, const std::vector<std::uint8_t>& values);
std::vector<std::uint8_t> ReadU8List(ByteReader& reader, CountWidth width);
void WriteI32List(ByteWriter& writer, CountWidth width, const std::vector<std::int32_t>& values);
std::vector<std::int32_t> ReadI32List(ByteReader& reader, CountWidth width);
void WriteI64List(ByteWriter& writer, CountWidth width, const std::vector<std::int64_t>& values);
std::vector<std::int64_t> ReadI64List(ByteReader& reader, CountWidth width);
void WriteF64List(ByteWriter& writer, CountWidth width, const std::vector<double>& values);
std::vector<double> ReadF64List(ByteReader& reader, CountWidth width);

// A list of nested records, each with Serialize/Deserialize; minSize is the
// smallest number of bytes one element takes on the wire.
template <class T>
void WriteRecordList(ByteWriter& writer, CountWidth width, const std::vector<T>& items)
{
    writer.WriteCount(width, items.size());
    for (const auto& item : items) item.Serialize(writer);
}
template <class T>
std::vector<T> ReadRecordList(ByteReader& reader, CountWidth width, std::size_t minSize)
{
    std::vector<T> items;
    reader.ReadList(width, minSize, items, [](ByteReader& r) {
        T item;
        item.Deserialize(r);
        return item;
    });
    return items;
}

}  // namespace QELT::Network::Packets
