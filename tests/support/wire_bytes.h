#pragma once

#include <cstdint>
#include <string>

namespace zembrock::test {

// The 4-byte little-endian count that leads a master server's list and a favourites or history
// file.
inline std::string CountBytes(std::uint32_t count) {
    return {static_cast<char>(count & 0xFFU), static_cast<char>((count >> 8U) & 0xFFU),
            static_cast<char>((count >> 16U) & 0xFFU), static_cast<char>(count >> 24U)};
}

}  // namespace zembrock::test
