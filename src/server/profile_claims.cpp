#include "server/profile_claims.h"

#include <string_view>
#include <system_error>
#include <utility>

#include "core/file_io.h"
#include "core/folder_listing.h"
#include "core/text.h"
#include "platform/file_names.h"

namespace zembrock {
namespace {

constexpr std::string_view kEntryExtension = ".supervisor";
constexpr std::string_view kFolderKey = "Folder=";
constexpr std::string_view kProfileKey = "Profile=";
constexpr std::string_view kPortKey = "Port=";

std::filesystem::path EntryFile(const std::filesystem::path& folder, const std::string& lockName) {
    return folder / PathFromAnsi(lockName + std::string(kEntryExtension));
}

std::string DescribeSupervisor(const SupervisorEntry& entry) {
    return "the profile \"" + entry.profile + "\" of " + entry.folderText;
}

}  // namespace

std::vector<ClaimedPort> ClaimedPorts(const ProfileFields& fields) {
    std::vector<ClaimedPort> ports;
    for (const auto& [caption, text] :
         {std::pair{"Secure Game Port", &fields.serverPort}, std::pair{"Open Game Port", &fields.gamePort},
          std::pair{"Master Port", &fields.masterPort}, std::pair{"Auth Port", &fields.authenticationPort}}) {
        if (const std::optional<int> number = ParseDigits(TrimBlanks(*text))) {
            ports.push_back({caption, *number});
        }
    }
    // Port 0 lets the system choose one, which no other server can have asked for.
    if (const std::optional<int> number = ParseDigits(TrimBlanks(fields.supervision.statusPort));
        number && *number != 0) {
        ports.push_back({"Status Endpoint Port", *number});
    }
    return ports;
}

std::string SupervisorEntryText(const SupervisorEntry& entry) {
    std::string text =
        std::string(kFolderKey) + entry.folderText + "\n" + std::string(kProfileKey) + entry.profile + "\n";
    for (const ClaimedPort& port : entry.ports) {
        text += std::string(kPortKey) + std::to_string(port.number) + " " + port.caption + "\n";
    }
    return text;
}

SupervisorEntry ParseSupervisorEntry(const std::string& text) {
    SupervisorEntry entry;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.substr(0, kFolderKey.size()) == kFolderKey) {
            entry.folderText = line.substr(kFolderKey.size());
        } else if (line.substr(0, kProfileKey.size()) == kProfileKey) {
            entry.profile = line.substr(kProfileKey.size());
        } else if (line.substr(0, kPortKey.size()) == kPortKey) {
            const std::string_view port = line.substr(kPortKey.size());
            const std::size_t blank = port.find(' ');
            if (const std::optional<int> number = ParseDigits(port.substr(0, blank))) {
                entry.ports.push_back(
                    {blank == std::string_view::npos ? std::string() : std::string(port.substr(blank + 1)),
                     *number});
            }
        }
    }
    return entry;
}

ProfileClaims::ProfileClaims(std::filesystem::path registryFolder, LockFactory acquire)
    : m_folder(std::move(registryFolder)), m_acquire(std::move(acquire)) {}

ProfileClaims::~ProfileClaims() {
    Release();
}

std::string ProfileClaims::Claim(const std::string& lockName, const SupervisorEntry& entry) {
    if (m_lock == nullptr || lockName != m_lockName) {
        Release();
        std::unique_ptr<InstanceLock> lock = m_acquire(lockName);
        if (lock->AnotherInstanceRunning()) {
            return "Another zembrock-launcher supervises " + DescribeSupervisor(entry) + ".";
        }
        m_lock = std::move(lock);
        m_lockName = lockName;
    }
    if (m_folder.empty()) {
        return {};
    }
    // Told before the others are looked at: of two claims of one port made at the same moment,
    // each then sees the other, and neither server starts on it.
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    ReplaceFileAtomically(EntryFile(m_folder, m_lockName), SupervisorEntryText(entry));
    std::string collision = PortCollision(entry);
    if (!collision.empty()) {
        Release();
    }
    return collision;
}

std::string ProfileClaims::PortCollision(const SupervisorEntry& entry) const {
    const std::string ownFile = m_lockName + std::string(kEntryExtension);
    for (const std::string& name : ListFiles(m_folder, kEntryExtension)) {
        if (name == ownFile) {
            continue;
        }
        const std::filesystem::path file = m_folder / PathFromAnsi(name);
        const std::optional<std::string> text = ReadWholeFile(file);
        if (!text) {
            continue;
        }
        const SupervisorEntry other = ParseSupervisorEntry(*text);
        const std::string otherLock = name.substr(0, name.size() - kEntryExtension.size());
        if (!m_acquire(otherLock)->AnotherInstanceRunning()) {
            // Nobody supervises that profile any more: its program ended without tidying up.
            std::error_code error;
            std::filesystem::remove(file, error);
            continue;
        }
        for (const ClaimedPort& mine : entry.ports) {
            for (const ClaimedPort& theirs : other.ports) {
                if (mine.number == theirs.number) {
                    return "The " + mine.caption + " " + std::to_string(mine.number) + " of " +
                           DescribeSupervisor(entry) + " is the " + theirs.caption + " of " +
                           DescribeSupervisor(other) + ", which another zembrock-launcher supervises.";
                }
            }
        }
    }
    return {};
}

void ProfileClaims::Release() {
    if (m_lock == nullptr) {
        return;
    }
    // The file goes while the lock is still held: a file without its lock is one left behind.
    if (!m_folder.empty()) {
        std::error_code error;
        std::filesystem::remove(EntryFile(m_folder, m_lockName), error);
    }
    m_lock.reset();
    m_lockName.clear();
}

}  // namespace zembrock
