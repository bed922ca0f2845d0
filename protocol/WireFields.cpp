#include "protocol/WireFields.h"

namespace QELT::Network::Packets {

void WriteU8List(ByteWriter& writer, CountWidth width, const std::vector<std::uint8_t>& values)
{
    writer.WriteCount(width, values.size());
    writer.WriteBytes(values);
}

std::vector<std::uint8_t> ReadU8List(ByteReader& reader, CountWidth width)
{
    const std::size_t count = reader.ReadCount(width, 1);
    auto bytes = reader.ReadBytes(count);
    return {bytes.begin(), bytes.end()};
}

void WriteI32List(ByteWriter& writer, CountWidth width, const std::vector<std::int32_t>& values)
{
    writer.WriteCount(width, values.size());
    for (auto v : values) writer.WriteI32(v);
}

std::vector<std::int32_t> ReadI32List(ByteReader& reader, CountWidth width)
{
    std::vector<std::int32_t> values;
    reader.ReadList(width, 4, values, [](ByteReader& r) { return r.ReadI32(); });
    return values;
}

void WriteI64List(ByteWriter& writer, CountWidth width, const std::vector<std::int64_t>& values)
{
    writer.WriteCount(width, values.size());
    for (auto v : values) writer.WriteI64(v);
}

std::vector<std::int64_t> ReadI64List(ByteReader& reader, CountWidth width)
{
    std::vector<std::int64_t> values;
    reader.ReadList(width, 8, values, [](ByteReader& r) { return r.ReadI64(); });
    return values;
}

void WriteF64List(ByteWriter& writer, CountWidth width, const std::vector<double>& values)
{
    writer.WriteCount(width, values.size());
    for (auto v : values) writer.WriteF64(v);
}

std::vector<double> ReadF64List(ByteReader& reader, CountWidth width)
{
    std::vector<double> values;
    reader.ReadList(width, 8, values, [](ByteReader& r) { return r.ReadF64(); });
    return values;
}

}  // namespace QELT::Network::Packets
