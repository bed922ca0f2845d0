#pragma once
// The name table of an enumeration.
#include <array>
#include <cstddef>

namespace QELT::Network::Packets {

// One name per member of an enumeration, for logs and tests, next to the
// enumeration in its header:
//     inline constexpr EnumNames<GuildRole, 3> GuildRoleNames{{{
//         {GuildRole::Member, "Member"}, {GuildRole::Officer, "Officer"}, ...}}};
//     inline const char* EnumName(GuildRole v) { return GuildRoleNames.Find(v); }
// (three braces: the table, its array, the array's elements.)
template <class E, std::size_t N>
struct EnumNames {
    struct Entry {
        E Value;
        const char* Name;
    };
    std::array<Entry, N> Entries;

    // The member's name, or nullptr for a value without one.
    constexpr const char* Find(E value) const {
        for (const auto& e : Entries)
            if (e.Value == value) return e.Name;
        return nullptr;
    }
};

}  // namespace QELT::Network::Packets
