#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <string>
#include <string_view>

// What every fuzz target shares: a property check that stops the run where it fails, so that
// libFuzzer keeps the input as a crash, and the split of one input into the texts a target needs.

namespace zembrock::fuzz {

[[noreturn]] inline void PropertyFailed(const char* property, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, property);
    std::fflush(stderr);
    __builtin_trap();
}

// The input's bytes as the 8-bit text the readers take.
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): libFuzzer hands over raw bytes
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace zembrock::fuzz

// Stops the run when the property does not hold.
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage): the failing expression's text goes into the report
#define FUZZ_CHECK(property) \
    ((property) ? static_cast<void>(0) : ::zembrock::fuzz::PropertyFailed(#property, __FILE__, __LINE__))
