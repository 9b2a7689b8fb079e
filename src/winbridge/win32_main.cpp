// The window bridge: run under Wine, it serves the Win32 backends of the window and process
// ports to the Linux program over its standard input and output, which Windows programs cannot
// otherwise reach from Linux. It ends when its input ends.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/bridge/bridge_server.h"
#include "platform/file_names.h"
#include "platform/processes.h"
#include "platform/win32/windows_api.h"
#include "platform/window_system.h"

namespace {

constexpr DWORD kReadBytes = 64U * 1024U;

// The pipe's handles stay the bridge's own: they are kept from being inherited, and the process's
// standard input and output become the null device and the error output, so that a process the
// bridge starts (the server inherits handles and a console program's standard handles) can
// neither take the requests nor write into the answers. Bytes go through ReadFile and WriteFile,
// never through the C library's text-mode streams.
bool TakeStandardStreams(HANDLE& input, HANDLE& output) {
    input = GetStdHandle(STD_INPUT_HANDLE);
    output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (input == INVALID_HANDLE_VALUE || input == nullptr || output == INVALID_HANDLE_VALUE ||
        output == nullptr) {
        return false;
    }
    SetHandleInformation(input, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(output, HANDLE_FLAG_INHERIT, 0);
    SECURITY_ATTRIBUTES inheritable{};
    inheritable.nLength = sizeof(inheritable);
    inheritable.bInheritHandle = TRUE;
    HANDLE nothing = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inheritable, OPEN_EXISTING, 0, nullptr);
    SetStdHandle(STD_INPUT_HANDLE, nothing);
    HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_OUTPUT_HANDLE, errors == nullptr || errors == INVALID_HANDLE_VALUE ? nothing : errors);
    return true;
}

std::optional<std::string> ReadSome(HANDLE input) {
    std::string bytes(kReadBytes, '\0');
    DWORD got = 0;
    // The end of a pipe shows as a failure (ERROR_BROKEN_PIPE), the end of a file as 0 bytes.
    if (ReadFile(input, bytes.data(), kReadBytes, &got, nullptr) == FALSE || got == 0) {
        return std::nullopt;
    }
    bytes.resize(got);
    return bytes;
}

bool WriteAll(HANDLE output, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD sent = 0;
        if (WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &sent, nullptr) == FALSE ||
            sent == 0) {
            return false;
        }
        bytes.remove_prefix(sent);
    }
    return true;
}

// The Windows name of a Linux path (UTF-8, as Linux names files), as Wine maps it onto its
// drives (Z: is the root of the Linux file system in a default prefix); nullopt outside Wine or
// when no drive reaches the path.
std::optional<std::filesystem::path> WindowsPathOf(const std::string& linuxPath) {
    using DosFileName = WCHAR*(CDECL*)(LPCSTR);
    const HMODULE kernel = GetModuleHandleA("kernel32.dll");
    FARPROC found = kernel == nullptr ? nullptr : GetProcAddress(kernel, "wine_get_dos_file_name");
    if (found == nullptr) {
        return std::nullopt;
    }
    DosFileName dosFileName = nullptr;
    static_assert(sizeof(dosFileName) == sizeof(found));
    std::memcpy(&dosFileName, &found, sizeof(found));
    WCHAR* dos = dosFileName(linuxPath.c_str());
    if (dos == nullptr) {
        return std::nullopt;
    }
    std::filesystem::path windowsPath(std::wstring{dos});
    HeapFree(GetProcessHeap(), 0, dos);
    return windowsPath;
}

// The processes of this system, with the working folder of a process to create taken as a Linux
// path when it starts with a slash (the Linux program names its game folder so) and turned into
// its Windows name.
class LinuxFolderProcesses final : public zembrock::Processes {
public:
    explicit LinuxFolderProcesses(std::unique_ptr<zembrock::Processes> system)
        : m_system(std::move(system)) {}

    std::optional<std::uint32_t> CreateProcess(const zembrock::ProcessLaunch& launch) override {
        const std::string folder = zembrock::Utf8FromPath(launch.workingFolder);
        if (!folder.starts_with('/')) {
            return m_system->CreateProcess(launch);
        }
        std::optional<std::filesystem::path> windowsFolder = WindowsPathOf(folder);
        if (!windowsFolder) {
            return std::nullopt;
        }
        zembrock::ProcessLaunch translated = launch;
        translated.workingFolder = std::move(*windowsFolder);
        return m_system->CreateProcess(translated);
    }
    zembrock::TerminateResult Terminate(std::uint32_t processId) override {
        return m_system->Terminate(processId);
    }
    bool LaunchEnded(std::uint32_t processId) override { return m_system->LaunchEnded(processId); }
    std::uint32_t OwnProcessId() override { return m_system->OwnProcessId(); }
    std::optional<zembrock::AffinityMasks> ReadAffinity(std::uint32_t processId) override {
        return m_system->ReadAffinity(processId);
    }
    bool SetAffinity(std::uint32_t processId, std::uint64_t mask) override {
        return m_system->SetAffinity(processId, mask);
    }

private:
    std::unique_ptr<zembrock::Processes> m_system;
};

}  // namespace

int main() {
    HANDLE input = nullptr;
    HANDLE output = nullptr;
    if (!TakeStandardStreams(input, output)) {
        static_cast<void>(std::fputs("zembrock-winbridge: no standard input or output\n", stderr));
        return 1;
    }
    const std::unique_ptr<zembrock::WindowSystem> windows = zembrock::SystemWindowSystem();
    const std::unique_ptr<zembrock::Processes> processes =
        std::make_unique<LinuxFolderProcesses>(zembrock::SystemProcesses());
    zembrock::ServeBridge([input] { return ReadSome(input); },
                          [output](std::string_view bytes) { return WriteAll(output, bytes); }, *windows,
                          *processes);
    return 0;
}
