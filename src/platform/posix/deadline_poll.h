#pragma once

#include <chrono>

namespace zembrock {

// Milliseconds left until the deadline, 0 when it has passed.
int RemainingMs(std::chrono::steady_clock::time_point deadline);

// Waits until the descriptor is ready for events (or has an error or hang-up to report) or the
// deadline passes; an interrupted wait goes on. False at the deadline.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline);

}  // namespace zembrock
