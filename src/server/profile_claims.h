#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/instance_lock.h"
#include "profiles/profile_fields.h"

namespace zembrock {

// A port a supervised server listens on, as the profile names it.
struct ClaimedPort {
    std::string caption;  // "Secure Game Port", ...
    int number = 0;
};

// What a running supervisor tells the others: whose profile it supervises and on which ports.
struct SupervisorEntry {
    std::string folderText;  // the game folder as the program's 8-bit text
    std::string profile;
    std::vector<ClaimedPort> ports;
};

// The ports the profile's server listens on, and the status endpoint's when it is on; those that
// are whole numbers (the server and the endpoint refuse the others themselves).
std::vector<ClaimedPort> ClaimedPorts(const ProfileFields& fields);

// The entry's file text, and back; a damaged file reads as an entry without ports.
std::string SupervisorEntryText(const SupervisorEntry& entry);
SupervisorEntry ParseSupervisorEntry(const std::string& text);

// The profile this program supervises, held against every other program of the user, windowed
// or not: the profile's lock (one supervisor per profile) and, in the registry folder, a file
// per running supervisor naming its ports, so that two servers never start on one port. A file
// whose lock nobody holds any more is left over from a program that ended without tidying up,
// and is removed by the next claim that meets it.
class ProfileClaims {
public:
    using LockFactory = std::function<std::unique_ptr<InstanceLock>(const std::string& name)>;

    // An empty registry folder leaves the ports unchecked; the profiles' locks still hold.
    ProfileClaims(std::filesystem::path registryFolder, LockFactory acquire);
    ~ProfileClaims();
    ProfileClaims(const ProfileClaims&) = delete;
    ProfileClaims& operator=(const ProfileClaims&) = delete;
    ProfileClaims(ProfileClaims&&) = delete;
    ProfileClaims& operator=(ProfileClaims&&) = delete;

    // Claims entry's profile of the game folder lockName stands for, with entry's ports (a claim
    // of the profile already held is kept and its ports told again). Empty when this program now
    // holds it; otherwise the reason, a whole sentence, and nothing is held.
    std::string Claim(const std::string& lockName, const SupervisorEntry& entry);
    // Gives up whatever is held; nothing when nothing is.
    void Release();
    bool Holds() const { return m_lock != nullptr; }

private:
    // Empty, or the sentence naming the other supervisor and the port both want.
    std::string PortCollision(const SupervisorEntry& entry) const;

    std::filesystem::path m_folder;
    LockFactory m_acquire;
    std::string m_lockName;
    std::unique_ptr<InstanceLock> m_lock;
};

}  // namespace zembrock
