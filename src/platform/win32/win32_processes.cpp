#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "platform/file_names.h"
#include "platform/processes.h"
#include "platform/win32/windows_api.h"
#include "platform/window_system.h"

namespace zembrock {
namespace {

// A process handle, closed however the call that opened it ends.
class ProcessHandle {
public:
    explicit ProcessHandle(HANDLE handle) : m_handle(handle) {}
    ~ProcessHandle() {
        if (m_handle != nullptr) {
            CloseHandle(m_handle);
        }
    }
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;
    ProcessHandle(ProcessHandle&&) = delete;
    ProcessHandle& operator=(ProcessHandle&&) = delete;

    // The process if it is still running. One that has ended counts as not found even while
    // another program's handle keeps its record alive (ending it again would fail, and its
    // affinity means nothing any more).
    static ProcessHandle OpenRunning(DWORD access, std::uint32_t processId) {
        HANDLE handle = processId == 0 ? nullptr : OpenProcess(access | SYNCHRONIZE, FALSE, processId);
        if (handle != nullptr && WaitForSingleObject(handle, 0) == WAIT_OBJECT_0) {
            CloseHandle(handle);
            handle = nullptr;
        }
        return ProcessHandle(handle);
    }

    HANDLE Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    HANDLE m_handle;
};

class Win32Processes final : public Processes {
public:
    Win32Processes() = default;
    ~Win32Processes() override {
        for (const auto& [processId, handle] : m_launched) {
            CloseHandle(handle);
        }
    }
    Win32Processes(const Win32Processes&) = delete;
    Win32Processes& operator=(const Win32Processes&) = delete;
    Win32Processes(Win32Processes&&) = delete;
    Win32Processes& operator=(Win32Processes&&) = delete;

    std::optional<std::uint32_t> CreateProcess(const ProcessLaunch& launch) override {
        // CreateProcessW may write into the command line, so it gets a copy of its own. The
        // executable is the command line's first argument, a bare name looked for as Windows
        // does: in this program's folder, the current folder, the system folders, then PATH (not
        // in the working folder given to the process). The command line is 8-bit text; the
        // working folder goes in whole, whatever the ANSI code page can name.
        std::wstring commandLine = PathFromAnsi(launch.commandLine).native();
        const std::wstring& folder = launch.workingFolder.native();
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = launch.showState;
        PROCESS_INFORMATION created{};
        if (::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, launch.creationFlags,
                             nullptr, folder.empty() ? nullptr : folder.c_str(), &startup,
                             &created) == FALSE) {
            return std::nullopt;
        }
        const ProcessHandle thread(created.hThread);
        SettleWait(created.hProcess, launch.settleWaitMs);
        ForgetEndedLaunches();
        // The handle is kept: while it is open Windows gives the id to no other process, so
        // ending the process by its id later can only reach this one.
        if (const auto previous = m_launched.find(created.dwProcessId); previous != m_launched.end()) {
            CloseHandle(previous->second);
        }
        m_launched[created.dwProcessId] = created.hProcess;
        return created.dwProcessId;
    }

    // Waits (bounded) until the process has really ended, so that its windows are gone when
    // this returns: TerminateProcess only starts the end.
    TerminateResult Terminate(std::uint32_t processId) override {
        if (const auto launched = m_launched.find(processId); launched != m_launched.end()) {
            return TerminateOpened(launched->second);
        }
        const ProcessHandle process = ProcessHandle::OpenRunning(PROCESS_TERMINATE, processId);
        if (!process) {
            return TerminateResult::NotFound;
        }
        return TerminateOpened(process.Get());
    }

    bool LaunchEnded(std::uint32_t processId) override {
        const auto launched = m_launched.find(processId);
        return launched != m_launched.end() && WaitForSingleObject(launched->second, 0) == WAIT_OBJECT_0;
    }

    std::uint32_t OwnProcessId() override { return GetCurrentProcessId(); }
    void SetLaunchWait(const LaunchWait& wait) override { m_launchWait.emplace(wait); }

    std::optional<AffinityMasks> ReadAffinity(std::uint32_t processId) override {
        const ProcessHandle process =
            ProcessHandle::OpenRunning(PROCESS_QUERY_LIMITED_INFORMATION, processId);
        DWORD_PTR processMask = 0;
        DWORD_PTR systemMask = 0;
        if (!process || GetProcessAffinityMask(process.Get(), &processMask, &systemMask) == FALSE) {
            return std::nullopt;
        }
        return AffinityMasks{processMask, systemMask};
    }

    bool SetAffinity(std::uint32_t processId, std::uint64_t mask) override {
        if (mask == 0) {
            return false;
        }
        const ProcessHandle process = ProcessHandle::OpenRunning(
            PROCESS_SET_INFORMATION | PROCESS_QUERY_LIMITED_INFORMATION, processId);
        return process && SetProcessAffinityMask(process.Get(), static_cast<DWORD_PTR>(mask)) != FALSE;
    }

private:
    static TerminateResult TerminateOpened(HANDLE process) {
        if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) {
            return TerminateResult::NotFound;
        }
        if (TerminateProcess(process, 0) == FALSE) {
            return TerminateResult::Failed;
        }
        WaitForSingleObject(process, kWindowMessageTimeoutMs);
        return TerminateResult::Terminated;
    }

    // The handles of earlier launches that have ended are closed: only the process created last
    // must stay known by its id after its end.
    void ForgetEndedLaunches() {
        for (auto launched = m_launched.begin(); launched != m_launched.end();) {
            if (WaitForSingleObject(launched->second, 0) == WAIT_OBJECT_0) {
                CloseHandle(launched->second);
                launched = m_launched.erase(launched);
            } else {
                ++launched;
            }
        }
    }

    // The new server's first moments, or its end if it comes sooner. With a LaunchWait the window
    // is served meanwhile (it shows what the start is doing).
    void SettleWait(HANDLE process, std::uint32_t settleWaitMs) const {
        if (!m_launchWait) {
            WaitForSingleObject(process, settleWaitMs);
            return;
        }
        const ULONGLONG deadline = GetTickCount64() + settleWaitMs;
        for (ULONGLONG now = GetTickCount64(); now < deadline; now = GetTickCount64()) {
            const auto slice = static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, kLaunchWaitSliceMs));
            if (WaitForSingleObject(process, slice) != WAIT_TIMEOUT) {
                return;
            }
            m_launchWait->pump.PumpOnce();
        }
    }

    std::map<std::uint32_t, HANDLE> m_launched;  // processes created here, by id
    std::optional<LaunchWait> m_launchWait;
};

}  // namespace

std::unique_ptr<Processes> SystemProcesses() {
    return std::make_unique<Win32Processes>();
}

}  // namespace zembrock
