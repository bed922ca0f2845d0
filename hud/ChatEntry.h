#pragma once
// The chat's line record, its five tabs and the fixed-size queue each tab keeps.
// A queue holds its 100 entries in place: the newest overwrites the oldest,
// reusing its storage, so a long session's chat keeps a flat footprint.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "protocol/ChatPackets.h"

namespace QELT::Hud {

enum class ChatTab : std::int32_t { All = 0, System = 1, Global = 2, Faction = 3, Guild = 4 };
inline constexpr int TabCount = 5;

struct ChatEntry {
    std::uint64_t MessageId = 0;  // 0 for lines made on the client
    std::int32_t SenderPlayerId = 0;  // 0 for system lines
    Network::Packets::ChatCategory Category = Network::Packets::ChatCategory::System;
    std::string SenderName;  // as received
    std::string TargetName;  // a whisper's addressee, as received
    std::int32_t TargetPlayerId = 0;
    std::string SenderGuildTag;  // as received
    std::uint8_t SenderFactionId = 0;
    bool SenderIsAdmin = false;
    std::string VisibleText;  // the display text (server keys already localised), as received
    bool IsModeratedHidden = false;
    std::uint32_t ServerTimestamp = 0;  // Unix seconds
    float ReceiveTime = 0.0f;           // unscaled seconds when made
    bool Feedback = false;              // shown on every tab in the error colour
    // The text was localised here (client lines, server keys) and is markup;
    // otherwise it is as a player or the server sent it, escaped where shown.
    bool TextIsMarkup = false;
};

class ChatQueue {
public:
    static constexpr std::size_t Capacity = 100;

    std::size_t Size() const { return _count; }
    bool Empty() const { return _count == 0; }
    // 0 is the oldest.
    const ChatEntry& operator[](std::size_t i) const { return _items[(_head + i) % Capacity]; }
    const ChatEntry& Back() const { return (*this)[_count - 1]; }

    // Appends a copy; true when the oldest entry was dropped to make room.
    bool Push(const ChatEntry& entry) {
        if (_count == Capacity) {
            _items[_head] = entry;
            _head = (_head + 1) % Capacity;
            return true;
        }
        _items[(_head + _count) % Capacity] = entry;
        ++_count;
        return false;
    }

    // Keeps, in order, the entries for which keep(entry) holds.
    template <class Pred>
    void KeepIf(Pred keep) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < _count; ++i) {
            ChatEntry& from = _items[(_head + i) % Capacity];
            if (!keep(static_cast<const ChatEntry&>(from))) continue;
            if (kept != i) std::swap(_items[(_head + kept) % Capacity], from);
            ++kept;
        }
        _count = kept;
    }

    void Clear() { _head = _count = 0; }

private:
    std::array<ChatEntry, Capacity> _items{};
    std::size_t _head = 0;
    std::size_t _count = 0;
};

}  // namespace QELT::Hud
