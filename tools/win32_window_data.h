#pragma once

#include <windows.h>

namespace zembrock::standin {

// Windows carries addresses in integers (message parameters, window data): these two functions
// are where they change sides, for the stand-ins' own windows.
template <typename T>
T* AddressIn(LONG_PTR value) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr,cppcoreguidelines-pro-type-reinterpret-cast)
    return reinterpret_cast<T*>(value);
}

template <typename T>
LONG_PTR IntegerFor(T* address) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
    return reinterpret_cast<LONG_PTR>(address);
}

}  // namespace zembrock::standin
