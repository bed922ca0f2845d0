/*
 * Writes and reads counted lists of numbers: a count in the width the caller picks, then the
 * elements. Bytes move as one block, while the wider types share two templates that call a
 * ByteWriter or ByteReader method per element.
 */
#include "protocol/WireFields.h"

namespace QELT::Network::Packets {

namespace {

// The method is a template argument, so its parameter type must be exactly T.
template <class T, void (ByteWriter::*Write)(T)>
void WriteScalars(ByteWriter& writer, CountWidth width, const std::vector<T>& values)
{
    writer.WriteCount(width, values.size());
    for (T v : values) (writer.*Write)(v);
}

template <class T, T (ByteReader::*Read)()>
std::vector<T> ReadScalars(ByteReader& reader, CountWidth width)
{
    std::vector<T> values;
    // sizeof(T) is the wire size of one element, 4 for int32_t and 8 for int64_t, which holds only
    // for types sent at their full size.
    reader.ReadList(width, sizeof(T), values, [](ByteReader& r) { return (r.*Read)(); });
    return values;
}

}  // namespace

void WriteU8List(ByteWriter& writer, CountWidth width, const std::vector<std::uint8_t>& values)
{
    writer.WriteCount(width, values.size());
    writer.WriteBytes(values);
}

std::vector<std::uint8_t> ReadU8List(ByteReader& reader, CountWidth width)
{
    // The 1 is the size of an element in bytes, so the count is also the length of the block read
    // next.
    const std::size_t count = reader.ReadCount(width, 1);
    auto bytes = reader.ReadBytes(count);
    // Copies the block into a vector that the caller owns.
    return {bytes.begin(), bytes.end()};
}

void WriteI32List(ByteWriter& writer, CountWidth width, const std::vector<std::int32_t>& values)
{
    WriteScalars<std::int32_t, &ByteWriter::WriteI32>(writer, width, values);
}

std::vector<std::int32_t> ReadI32List(ByteReader& reader, CountWidth width)
{
    return ReadScalars<std::int32_t, &ByteReader::ReadI32>(reader, width);
}

void WriteI64List(ByteWriter& writer, CountWidth width, const std::vector<std::int64_t>& values)
{
    WriteScalars<std::int64_t, &ByteWriter::WriteI64>(writer, width, values);
}

std::vector<std::int64_t> ReadI64List(ByteReader& reader, CountWidth width)
{
    return ReadScalars<std::int64_t, &ByteReader::ReadI64>(reader, width);
}

void WriteF64List(ByteWriter& writer, CountWidth width, const std::vector<double>& values)
{
    WriteScalars<double, &ByteWriter::WriteF64>(writer, width, values);
}

std::vector<double> ReadF64List(ByteReader& reader, CountWidth width)
{
    return ReadScalars<double, &ByteReader::ReadF64>(reader, width);
}

}  // namespace QELT::Network::Packets
