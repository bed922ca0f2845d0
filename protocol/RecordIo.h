#pragma once
// Records describe their fields once, in wire order, and both directions are
// driven from that one list:
//
//     struct EntityLeaveAOI {
//         std::int32_t EntityId = 0;
//         std::uint8_t Reason = 0;
//
//         template <class Io>
//         void Fields(Io& io)
//         {
//             io.I32(EntityId);
//             io.U8(Reason);
//         }
//         QELT_RECORD_IO
//     };
//
// QELT_RECORD_IO declares Serialize(ByteWriter&) const and
// Deserialize(ByteReader&) over Fields. Io is a FieldWriter or a FieldReader;
// each names the wire type of a field (I32, Str, Enum, ...) so that the list
// reads like the record's table. The writer never changes the record (the
// const_cast in WriteFields only lets one template serve both directions).
// Where the wire order differs from the declaration order, the list follows
// the wire and says so in a comment.
//
// An optional tail (fields that older peers leave off) is written always and
// read only when enough bytes remain:
//
//     if (io.Tail(8)) io.U64(Timestamp);
//
// Reading fails with WireError (from ByteReader) before anything past the
// failing field is assigned; callers decode into a fresh record and apply it
// only on success.
//
// Added operations:
// - QELT_RECORD_IO_WHOLE, in place of QELT_RECORD_IO: Deserialize decodes into
//   a fresh record and assigns it only when the whole body decoded. Fields the
//   body does not carry (an absent optional tail, the branch not taken) take
//   their declared defaults even in a reused record, and a failed read leaves
//   the record as it was. For records with a tail or a branch.
// - A record may declare `void AfterRead()`: both macros call it once the
//   fields are read, for checks and clamping that belong to decoding (it
//   may throw WireError to refuse the body).
// - io.ListAtMost(width, list, max): a list of which at most max elements
//   travel: the writer writes the first max, the reader keeps the first max of
//   a longer list and leaves the rest unread. The announced count is not
//   checked against the bytes left, since only max elements are ever read.
// - io.Pairs(width, first, second): two lists of the same length behind one
//   count, element i of each side by side. Lists of different lengths throw
//   std::length_error before the count is written.
// - Lists of u8 are written and read as one block.
// - RowList<Row, width>: a list of nested rows that several records share,
//   with its count width in one place: RowList::Field(io, rows) inside a
//   Fields list, RowList::Write and RowList::Read outside one.
// - EnumNames lives in protocol/EnumNames.h (included here), so that headers
//   with an enumeration but no record can give it a name table.
#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/transport/ByteReader.h"
#include "engine/transport/ByteWriter.h"
#include "engine/transport/WireError.h"
#include "protocol/EnumNames.h"

namespace QELT::Network::Packets {

using engine::transport::ByteReader;
using engine::transport::ByteWriter;
using engine::transport::CountWidth;

class FieldWriter {
public:
    static constexpr bool Reading = false;
    explicit FieldWriter(ByteWriter& writer) : _writer(writer) {}

    void U8(const std::uint8_t& v) { _writer.WriteU8(v); }
    void I8(const std::int8_t& v) { _writer.WriteI8(v); }
    void Bool(const bool& v) { _writer.WriteBool(v); }
    void U16(const std::uint16_t& v) { _writer.WriteU16(v); }
    void I16(const std::int16_t& v) { _writer.WriteI16(v); }
    void U32(const std::uint32_t& v) { _writer.WriteU32(v); }
    void I32(const std::int32_t& v) { _writer.WriteI32(v); }
    void U64(const std::uint64_t& v) { _writer.WriteU64(v); }
    void I64(const std::int64_t& v) { _writer.WriteI64(v); }
    void F32(const float& v) { _writer.WriteF32(v); }
    void F64(const double& v) { _writer.WriteF64(v); }
    void Vec2(const engine::Vector2& v) { _writer.WriteVector2(v); }
    // maxLength 0: no limit beyond the wire's own.
    void Str(const std::string& v, std::size_t maxLength = 0) { _writer.WriteString(v, maxLength); }
    template <std::size_t N>
    void Bytes(const std::array<std::uint8_t, N>& v) {
        _writer.WriteBytes(v);
    }

    // An enumeration on the wire at its underlying type's width and sign.
    template <class E>
    requires std::is_enum_v<E>
    void Enum(const E& v) {
        using U = std::underlying_type_t<E>;
        Scalar(static_cast<U>(v));
    }

    // A list of scalars (U8, I32, ...) or strings behind a count.
    template <class T>
    void List(CountWidth width, const std::vector<T>& v) {
        _writer.WriteCount(width, v.size());
        if constexpr (std::is_same_v<T, std::uint8_t>) {
            _writer.WriteBytes(v);
        } else {
            for (const T& item : v) Element(item);
        }
    }
    // The first max elements of a list behind their count.
    template <class T>
    void ListAtMost(CountWidth width, const std::vector<T>& v, std::size_t max) {
        const std::size_t count = std::min(v.size(), max);
        _writer.WriteCount(width, count);
        for (std::size_t i = 0; i < count; ++i) Element(v[i]);
    }
    // Two lists of one length behind one count, as pairs.
    template <class A, class B>
    void Pairs(CountWidth width, const std::vector<A>& first, const std::vector<B>& second) {
        if (first.size() != second.size()) throw std::length_error("paired lists differ in length");
        _writer.WriteCount(width, first.size());
        for (std::size_t i = 0; i < first.size(); ++i) {
            Element(first[i]);
            Element(second[i]);
        }
    }
    // A list of nested records behind a count; minSize is the fewest bytes one
    // element takes on the wire (checked by the reader before reserving).
    template <class T>
    void Records(CountWidth width, const std::vector<T>& v, std::size_t /*minSize*/) {
        _writer.WriteCount(width, v.size());
        for (const T& item : v) item.Serialize(_writer);
    }
    // One nested record in place.
    template <class T>
    void Record(const T& v) {
        v.Serialize(_writer);
    }

    // An optional tail is always written.
    bool Tail(std::size_t /*bytes*/) const { return true; }

    ByteWriter& Raw() { return _writer; }

private:
    template <class T>
    void Element(const T& item) {
        if constexpr (std::is_same_v<T, std::string>) {
            _writer.WriteString(item);
        } else if constexpr (std::is_enum_v<T>) {
            Enum(item);
        } else {
            Scalar(item);
        }
    }
    template <class T>
    void Scalar(T v) {
        if constexpr (std::is_same_v<T, bool>)
            _writer.WriteBool(v);
        else if constexpr (std::is_same_v<T, std::uint8_t>)
            _writer.WriteU8(v);
        else if constexpr (std::is_same_v<T, std::int8_t>)
            _writer.WriteI8(v);
        else if constexpr (std::is_same_v<T, std::uint16_t>)
            _writer.WriteU16(v);
        else if constexpr (std::is_same_v<T, std::int16_t>)
            _writer.WriteI16(v);
        else if constexpr (std::is_same_v<T, std::uint32_t>)
            _writer.WriteU32(v);
        else if constexpr (std::is_same_v<T, std::int32_t>)
            _writer.WriteI32(v);
        else if constexpr (std::is_same_v<T, std::uint64_t>)
            _writer.WriteU64(v);
        else if constexpr (std::is_same_v<T, std::int64_t>)
            _writer.WriteI64(v);
        else if constexpr (std::is_same_v<T, float>)
            _writer.WriteF32(v);
        else if constexpr (std::is_same_v<T, double>)
            _writer.WriteF64(v);
        else
            static_assert(sizeof(T) == 0, "no wire form for this type");
    }

    ByteWriter& _writer;
};

class FieldReader {
public:
    static constexpr bool Reading = true;
    explicit FieldReader(ByteReader& reader) : _reader(reader) {}

    void U8(std::uint8_t& v) { v = _reader.ReadU8(); }
    void I8(std::int8_t& v) { v = _reader.ReadI8(); }
    void Bool(bool& v) { v = _reader.ReadBool(); }
    void U16(std::uint16_t& v) { v = _reader.ReadU16(); }
    void I16(std::int16_t& v) { v = _reader.ReadI16(); }
    void U32(std::uint32_t& v) { v = _reader.ReadU32(); }
    void I32(std::int32_t& v) { v = _reader.ReadI32(); }
    void U64(std::uint64_t& v) { v = _reader.ReadU64(); }
    void I64(std::int64_t& v) { v = _reader.ReadI64(); }
    void F32(float& v) { v = _reader.ReadF32(); }
    void F64(double& v) { v = _reader.ReadF64(); }
    void Vec2(engine::Vector2& v) { v = _reader.ReadVector2(); }
    void Str(std::string& v, std::size_t /*maxLength*/ = 0) { v = _reader.ReadString(); }
    template <std::size_t N>
    void Bytes(std::array<std::uint8_t, N>& v) {
        _reader.ReadBytes(v);
    }

    // Values without a member are kept as they came.
    template <class E>
    requires std::is_enum_v<E>
    void Enum(E& v) {
        using U = std::underlying_type_t<E>;
        v = static_cast<E>(Scalar<U>());
    }

    template <class T>
    void List(CountWidth width, std::vector<T>& v) {
        if constexpr (std::is_same_v<T, std::uint8_t>) {
            const auto bytes = _reader.ReadBytes(_reader.ReadCount(width, 1));
            v.assign(bytes.begin(), bytes.end());
        } else {
            _reader.ReadList(width, MinSize<T>(), v, [this](ByteReader&) { return Element<T>(); });
        }
    }
    template <class T>
    void ListAtMost(CountWidth width, std::vector<T>& v, std::size_t max) {
        const std::size_t count = std::min(UncheckedCount(width), max);
        v.clear();
        v.reserve(count);
        for (std::size_t i = 0; i < count; ++i) v.push_back(Element<T>());
    }
    template <class A, class B>
    void Pairs(CountWidth width, std::vector<A>& first, std::vector<B>& second) {
        const std::size_t count = _reader.ReadCount(width, MinSize<A>() + MinSize<B>());
        first.clear();
        second.clear();
        first.reserve(count);
        second.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            first.push_back(Element<A>());
            second.push_back(Element<B>());
        }
    }
    template <class T>
    void Records(CountWidth width, std::vector<T>& v, std::size_t minSize) {
        _reader.ReadList(width, minSize, v, [](ByteReader& r) {
            T item;
            item.Deserialize(r);
            return item;
        });
    }
    template <class T>
    void Record(T& v) {
        v.Deserialize(_reader);
    }

    // True when the optional tail is present: at least bytes remain.
    bool Tail(std::size_t bytes) const { return _reader.Remaining() >= bytes; }

    ByteReader& Raw() { return _reader; }

private:
    // The fewest bytes one element takes: an empty string is its prefix.
    template <class T>
    static constexpr std::size_t MinSize() {
        return std::is_same_v<T, std::string> ? 2 : sizeof(T);
    }
    std::size_t UncheckedCount(CountWidth width) {
        switch (width) {
        case CountWidth::U8:
            return _reader.ReadU8();
        case CountWidth::U16:
            return _reader.ReadU16();
        case CountWidth::I32:
            break;
        }
        const std::int32_t count = _reader.ReadI32();
        if (count < 0) throw engine::transport::WireError("malformed list: negative count");
        return static_cast<std::size_t>(count);
    }
    template <class T>
    T Element() {
        if constexpr (std::is_same_v<T, std::string>) {
            return _reader.ReadString();
        } else if constexpr (std::is_enum_v<T>) {
            return static_cast<T>(Scalar<std::underlying_type_t<T>>());
        } else {
            return Scalar<T>();
        }
    }
    template <class T>
    T Scalar() {
        if constexpr (std::is_same_v<T, bool>)
            return _reader.ReadBool();
        else if constexpr (std::is_same_v<T, std::uint8_t>)
            return _reader.ReadU8();
        else if constexpr (std::is_same_v<T, std::int8_t>)
            return _reader.ReadI8();
        else if constexpr (std::is_same_v<T, std::uint16_t>)
            return _reader.ReadU16();
        else if constexpr (std::is_same_v<T, std::int16_t>)
            return _reader.ReadI16();
        else if constexpr (std::is_same_v<T, std::uint32_t>)
            return _reader.ReadU32();
        else if constexpr (std::is_same_v<T, std::int32_t>)
            return _reader.ReadI32();
        else if constexpr (std::is_same_v<T, std::uint64_t>)
            return _reader.ReadU64();
        else if constexpr (std::is_same_v<T, std::int64_t>)
            return _reader.ReadI64();
        else if constexpr (std::is_same_v<T, float>)
            return _reader.ReadF32();
        else if constexpr (std::is_same_v<T, double>)
            return _reader.ReadF64();
        else
            static_assert(sizeof(T) == 0, "no wire form for this type");
    }

    ByteReader& _reader;
};

}  // namespace QELT::Network::Packets

namespace QELT::Network::Packets {

// A shared list of nested rows (each with Fields and a WireSize, the fewest
// bytes one row takes) behind a count of the given width.
template <class Row, CountWidth Width>
struct RowList {
    static inline const std::vector<Row> Empty{};

    // The list as one field of a record's Fields.
    template <class Io, class List>
    static void Field(Io& io, List& rows) {
        io.Records(Width, rows, Row::WireSize);
    }
    static void Write(ByteWriter& writer, const std::vector<Row>& rows) {
        FieldWriter io{writer};
        Field(io, rows);
    }
    static std::vector<Row> Read(ByteReader& reader) {
        std::vector<Row> rows;
        FieldReader io{reader};
        Field(io, rows);
        return rows;
    }
};

}  // namespace QELT::Network::Packets

namespace QELT::Network::Packets::Detail {

template <class T>
void WriteFields(const T& record, ByteWriter& writer) {
    FieldWriter io{writer};
    const_cast<T&>(record).Fields(io);
}

template <class T>
void ReadFields(T& record, ByteReader& reader) {
    FieldReader io{reader};
    record.Fields(io);
    if constexpr (requires { record.AfterRead(); }) record.AfterRead();
}

template <class T>
void ReadWhole(T& record, ByteReader& reader) {
    T read{};
    ReadFields(read, reader);
    record = std::move(read);
}

}  // namespace QELT::Network::Packets::Detail

// Serialize and Deserialize of a record over its Fields list.
#define QELT_RECORD_IO QELT_RECORD_IO_READ(::QELT::Network::Packets::Detail::ReadFields)

// The same, reading into a fresh record that is assigned only when whole.
#define QELT_RECORD_IO_WHOLE QELT_RECORD_IO_READ(::QELT::Network::Packets::Detail::ReadWhole)

#define QELT_RECORD_IO_READ(readFields)                                  \
    void Serialize(::QELT::Network::Packets::ByteWriter& writer) const { \
        ::QELT::Network::Packets::Detail::WriteFields(*this, writer);    \
    }                                                                    \
    void Deserialize(::QELT::Network::Packets::ByteReader& reader) {     \
        readFields(*this, reader);                                       \
    }

namespace QELT::Network::Packets {

// The base of a record with no fields (its frame is the packet type alone):
//     struct RespawnRequest : EmptyRecord {};
struct EmptyRecord {
    template <class Io>
    void Fields(Io&) {}
    QELT_RECORD_IO
    bool operator==(const EmptyRecord&) const = default;
};

}  // namespace QELT::Network::Packets
