#pragma once
// Overwrites every byte a string holds, its spare capacity included, then
// empties it: a password or token typed or received leaves nothing behind
// when its buffer is let go of or reused.
#include <cstddef>
#include <string>

namespace engine {

inline void WipeText(std::string& text) noexcept {
    text.resize(text.capacity());  // within the capacity: no new buffer, the spare bytes become text
    volatile char* bytes = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = 0;
    text.clear();
}

}  // namespace engine
