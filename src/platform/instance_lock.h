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

// The lock of the windowed program installed in programFolder (one instance per installation).
// Folders are told apart by every character of their names, those outside the 8-bit text too.
std::unique_ptr<InstanceLock> AcquireInstanceLock(const std::filesystem::path& programFolder);
// The lock of the program without a window that supervises the profile of the installation in
// programFolder: one supervisor per profile, the profiles of one installation side by side.
std::unique_ptr<InstanceLock> AcquireProfileLock(const std::filesystem::path& programFolder,
                                                 const std::string& profile);

// The backend's lock of this name, shared by every process of the user that asks for it. The
// functions above give every backend the same names, the same in every build of the program.
std::unique_ptr<InstanceLock> AcquireNamedLock(const std::string& name);

}  // namespace zembrock
