#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace zembrock::test {

// Polls the condition every 10 ms until it holds or the bound has passed; whether it held. For
// what another process or the desktop does a moment later.
inline bool Eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds bound = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace zembrock::test
