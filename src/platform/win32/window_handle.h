#pragma once

#include <cstdint>

#include "platform/win32/windows_api.h"
#include "platform/window_system.h"

namespace zembrock {

// Window handles are 32 bits wide on 64-bit Windows too, so that 32-bit and 64-bit programs can
// share them: a handle is truncated on the way out and sign-extended on the way back. Every
// Win32 backend that hands out or takes a WindowHandle converts through this pair.
inline HWND ToHwnd(WindowHandle handle) {
    // A handle is a number, not an address.
    // NOLINTNEXTLINE(performance-no-int-to-ptr,cppcoreguidelines-pro-type-reinterpret-cast)
    return reinterpret_cast<HWND>(static_cast<INT_PTR>(static_cast<std::int32_t>(handle)));
}

inline WindowHandle ToHandle(HWND window) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): see ToHwnd
    return static_cast<WindowHandle>(reinterpret_cast<UINT_PTR>(window));
}

}  // namespace zembrock
