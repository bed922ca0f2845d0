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
// const_cast in Serialize only lets one template serve both directions).
//
// An optional tail (fields that older peers leave off) is written always and
// read only when enough bytes remain:
//
//     if (io.Tail(8)) io.U64(Timestamp);
//
// Reading fails with WireError (from ByteReader) before anything past the
// failing field is assigned; callers decode into a fresh record and apply it
// only on success.
#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Math.h"
#include "engine/transport/ByteReader.h"
#include "engine/transport/ByteWriter.h"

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
    void Bytes(const std::array<std::uint8_t, N>& v)
    {
        _writer.WriteBytes(v);
    }

    // An enumeration on the wire at its underlying type's width and sign.
    template <class E>
        requires std::is_enum_v<E>
    void Enum(const E& v)
    {
        using U = std::underlying_type_t<E>;
        Scalar(static_cast<U>(v));
    }

    // A list of scalars (U8, I32, ...) or strings behind a count.
    template <class T>
    void List(CountWidth width, const std::vector<T>& v)
    {
        _writer.WriteCount(width, v.size());
        for (const T& item : v) Element(item);
    }
    // A list of nested records behind a count; minSize is the fewest bytes one
    // element takes on the wire (checked by the reader before reserving).
    template <class T>
    void Records(CountWidth width, const std::vector<T>& v, std::size_t /*minSize*/)
    {
        _writer.WriteCount(width, v.size());
        for (const T& item : v) item.Serialize(_writer);
    }
    // One nested record in place.
    template <class T>
    void Record(const T& v)
    {
        v.Serialize(_writer);
    }

    // An optional tail is always written.
    bool Tail(std::size_t /*bytes*/) const { return true; }

    ByteWriter& Raw() { return _writer; }

private:
    template <class T>
    void Element(const T& item)
    {
        if constexpr (std::is_same_v<T, std::string>) {
            _writer.WriteString(item);
        } else if constexpr (std::is_enum_v<T>) {
            Enum(item);
        } else {
            Scalar(item);
        }
    }
    template <class T>
    void Scalar(T v)
    {
        if constexpr (std::is_same_v<T, bool>) _writer.WriteBool(v);
        else if constexpr (std::is_same_v<T, std::uint8_t>) _writer.WriteU8(v);
        else if constexpr (std::is_same_v<T, std::int8_t>) _writer.WriteI8(v);
        else if constexpr (std::is_same_v<T, std::uint16_t>) _writer.WriteU16(v);
        else if constexpr (std::is_same_v<T, std::int16_t>) _writer.WriteI16(v);
        else if constexpr (std::is_same_v<T, std::uint32_t>) _writer.WriteU32(v);
        else if constexpr (std::is_same_v<T, std::int32_t>) _writer.WriteI32(v);
        else if constexpr (std::is_same_v<T, std::uint64_t>) _writer.WriteU64(v);
        else if constexpr (std::is_same_v<T, std::int64_t>) _writer.WriteI64(v);
        else if constexpr (std::is_same_v<T, float>) _writer.WriteF32(v);
        else if constexpr (std::is_same_v<T, double>) _writer.WriteF64(v);
        else static_assert(sizeof(T) == 0, "no wire form for this type");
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
    void Bytes(std::array<std::uint8_t, N>& v)
    {
        _reader.ReadBytes(v);
    }

    // Values without a member are kept as they came.
    template <class E>
        requires std::is_enum_v<E>
    void Enum(E& v)
    {
        using U = std::underlying_type_t<E>;
        v = static_cast<E>(Scalar<U>());
    }

    template <class T>
    void List(CountWidth width, std::vector<T>& v)
    {
        constexpr std::size_t minSize = std::is_same_v<T, std::string> ? 2 : sizeof(T);
        _reader.ReadList(width, minSize, v, [this](ByteReader&) { return Element<T>(); });
    }
    template <class T>
    void Records(CountWidth width, std::vector<T>& v, std::size_t minSize)
    {
        _reader.ReadList(width, minSize, v, [](ByteReader& r) {
            T item;
            item.Deserialize(r);
            return item;
        });
    }
    template <class T>
    void Record(T& v)
    {
        v.Deserialize(_reader);
    }

    // True when the optional tail is present: at least bytes remain.
    bool Tail(std::size_t bytes) const { return _reader.Remaining() >= bytes; }

    ByteReader& Raw() { return _reader; }

private:
    template <class T>
    T Element()
    {
        if constexpr (std::is_same_v<T, std::string>) {
            return _reader.ReadString();
        } else if constexpr (std::is_enum_v<T>) {
            return static_cast<T>(Scalar<std::underlying_type_t<T>>());
        } else {
            return Scalar<T>();
        }
    }
    template <class T>
    T Scalar()
    {
        if constexpr (std::is_same_v<T, bool>) return _reader.ReadBool();
        else if constexpr (std::is_same_v<T, std::uint8_t>) return _reader.ReadU8();
        else if constexpr (std::is_same_v<T, std::int8_t>) return _reader.ReadI8();
        else if constexpr (std::is_same_v<T, std::uint16_t>) return _reader.ReadU16();
        else if constexpr (std::is_same_v<T, std::int16_t>) return _reader.ReadI16();
        else if constexpr (std::is_same_v<T, std::uint32_t>) return _reader.ReadU32();
        else if constexpr (std::is_same_v<T, std::int32_t>) return _reader.ReadI32();
        else if constexpr (std::is_same_v<T, std::uint64_t>) return _reader.ReadU64();
        else if constexpr (std::is_same_v<T, std::int64_t>) return _reader.ReadI64();
        else if constexpr (std::is_same_v<T, float>) return _reader.ReadF32();
        else if constexpr (std::is_same_v<T, double>) return _reader.ReadF64();
        else static_assert(sizeof(T) == 0, "no wire form for this type");
    }

    ByteReader& _reader;
};

// One name per member of an enumeration, for logs and tests:
//     inline constexpr EnumNames<GuildRole, 3> GuildRoleNames{{
//         {GuildRole::Member, "Member"}, {GuildRole::Officer, "Officer"}, ...}};
//     const char* EnumName(GuildRole v) { return GuildRoleNames.Find(v); }
template <class E, std::size_t N>
struct EnumNames {
    struct Entry {
        E Value;
        const char* Name;
    };
    std::array<Entry, N> Entries;

    // The member's name, or nullptr for a value without one.
    constexpr const char* Find(E value) const
    {
        for (const auto& e : Entries)
            if (e.Value == value) return e.Name;
        return nullptr;
    }
};

}  // namespace QELT::Network::Packets

// Serialize and Deserialize of a record over its Fields list.
#define QELT_RECORD_IO                                                                   \
    void Serialize(::QELT::Network::Packets::ByteWriter& writer) const                   \
    {                                                                                    \
        ::QELT::Network::Packets::FieldWriter io{writer};                                \
        const_cast<std::remove_cvref_t<decltype(*this)>*>(this)->Fields(io);             \
    }                                                                                    \
    void Deserialize(::QELT::Network::Packets::ByteReader& reader)                       \
    {                                                                                    \
        ::QELT::Network::Packets::FieldReader io{reader};                                \
        Fields(io);                                                                      \
    }
