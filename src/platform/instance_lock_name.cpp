#include <cstdint>
#include <string>

#include "platform/file_names.h"
#include "platform/instance_lock.h"

namespace zembrock {
namespace {

// FNV-1a: stable from one build of the program to the next.
std::uint64_t StableHash(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    return hash;
}

}  // namespace

std::string InstanceLockName(const std::filesystem::path& programFolder) {
    return "zembrock-launcher-" + std::to_string(StableHash(Utf8FromPath(programFolder)));
}

std::string ProfileLockName(const std::filesystem::path& programFolder, const std::string& profile) {
    return InstanceLockName(programFolder) + "-profile-" + std::to_string(StableHash(profile));
}

}  // namespace zembrock
