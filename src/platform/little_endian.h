#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zembrock {

// The 32-bit little-endian words of the program's own wire formats (the posix window hosts'
// sockets and the window bridge's pipes), written and read the same way on every system.

inline void AppendWord(std::string& out, std::uint32_t value) {
    for (unsigned shift = 0; shift < 32; shift += 8) {
        out += static_cast<char>((value >> shift) & 0xFFU);
    }
}

// The little-endian word at offset; the caller makes sure four bytes are there.
inline std::uint32_t ReadWord(std::string_view bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (unsigned k = 0; k < 4; ++k) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + k])) << (8U * k);
    }
    return value;
}

}  // namespace zembrock
