#pragma once

#include <cstdint>

namespace zembrock::test {

// A UDP port on loopback that the system hands out and that is free this moment, for a server a
// test starts: never one of the game's well-known ports, which a server on this machine may hold.
// 0 when no socket could be had.
std::uint16_t FreeUdpPort();

}  // namespace zembrock::test
