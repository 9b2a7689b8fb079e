#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace zembrock {

// Marks this process as a running instance of the program for as long as the lock lives,
// and tells whether another instance already holds it.
class InstanceLock {
public:
    virtual ~InstanceLock() = default;
    virtual bool AnotherInstanceRunning() const = 0;
};

// The name of the windowed program's lock for its installation in programFolder (one instance
// per installation). Folders are told apart by every character of their names, those outside
// the 8-bit text too.
std::string InstanceLockName(const std::filesystem::path& programFolder);
// The name of the lock held by whichever program (windowed or not) supervises the profile of the
// installation in programFolder: one supervisor per profile, the profiles of one installation
// side by side.
std::string ProfileLockName(const std::filesystem::path& programFolder, const std::string& profile);

// The backend's lock of this name, shared by every process of the user that asks for it. The
// functions above give every backend the same names, the same in every build of the program.
std::unique_ptr<InstanceLock> AcquireNamedLock(const std::string& name);

inline std::unique_ptr<InstanceLock> AcquireInstanceLock(const std::filesystem::path& programFolder) {
    return AcquireNamedLock(InstanceLockName(programFolder));
}

// The user's folder where the running supervisors tell each other which ports they use (made
// when first needed; its files go with the session on systems that clear it). Empty when the
// system offers none: the profiles' locks still hold, the ports go unchecked.
std::filesystem::path SupervisorRegistryFolder();

}  // namespace zembrock
