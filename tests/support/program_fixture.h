#pragma once

// The program itself on a game folder of its own that holds the stand-in server as
// Zembrock_dedicated.exe, a map list, a configuration file and the profile "night", for the tests
// that run it as its users and their systems do. Linux only.

#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/free_udp_port.h"
#include "support/piped_child.h"
#include "support/temp_folder.h"

namespace zembrock::test {

inline constexpr int kProgramStepTimeoutMs = 20000;

// True once the process has ended (gone, or a zombie waiting for its parent's reaper).
inline bool ProcessEnded(pid_t process) {
    const std::string stat = ReadFile("/proc/" + std::to_string(process) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || stat.substr(close + 2, 1) == "Z";
}

// The server's process id in what the program logged at the capture (" pID: N"), if it came.
inline std::optional<pid_t> CapturedServer(const std::string& log) {
    const std::size_t at = log.find(" pID: ");
    if (at == std::string::npos || log.find('\n', at) == std::string::npos) {
        return std::nullopt;
    }
    return static_cast<pid_t>(std::stol(log.substr(at + 6)));
}

class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(m_game / "players2");
        WriteFile(m_game / "players2/server.cfg", "set sv_hostname \"From Config\"\r\n");
        WriteFile(m_game / "players2/night.dspl", "mp_lambeth,TDM_default,300\r\n");
        std::filesystem::copy_file(ZEMBROCK_STANDIN_SERVER, m_game / "Zembrock_dedicated.exe");
        WriteProfile("night", "Night Ops");
    }
    void TearDown() override {
        // A server the program left behind must not outlive the test.
        for (const pid_t server : m_servers) {
            if (!ProcessEnded(server)) {
                kill(server, SIGKILL);
            }
        }
    }

    std::filesystem::path ProfileFile(const std::string& name) const { return m_game / (name + ".tslpf"); }
    // A profile with its own host name and ports, and further lines of its own.
    void WriteProfile(const std::string& name, const std::string& hostName,
                      const std::string& more = "") const {
        std::string ports;
        for (const char* key : {"ServerPort", "GamePort", "MasterPort", "AuthenticationPort"}) {
            ports += std::string(key) + "=" + std::to_string(FreeUdpPort()) + "\r\n";
        }
        WriteFile(ProfileFile(name), "[server]\r\nHostName=" + hostName + "\r\n" + ports + more);
    }

    // The program on the game folder, its output and error output on the pipe.
    std::unique_ptr<PipedChild> Run(const std::vector<std::string>& arguments,
                                    std::vector<std::string> environment = {}) const {
        environment.insert(environment.end(), {"ZEMBROCK_PROGRAM_DIR=" + m_game.Path().string(),
                                               "ZEMBROCK_WINDOWS_DIR=" + m_windows.Path().string(),
                                               "XDG_CONFIG_HOME=" + m_config.Path().string(),
                                               // The test's own locks and supervisors' ports.
                                               "XDG_RUNTIME_DIR=" + m_runtime.Path().string()});
        return std::make_unique<PipedChild>(ZEMBROCK_LAUNCHER, arguments, environment, true);
    }

    // Remembers a server seen captured, so that none outlives the test.
    std::optional<pid_t> Remember(std::optional<pid_t> server) {
        if (server) {
            m_servers.push_back(*server);
        }
        return server;
    }
    // The server the program captured, once its output says so.
    std::optional<pid_t> WaitForCapture(PipedChild& program) {
        program.ReadUntil([](const std::string& text) { return CapturedServer(text).has_value(); },
                          kProgramStepTimeoutMs);
        return Remember(CapturedServer(program.Output()));
    }

    // The rest of the output once the program has ended, and its wait status; nullopt when it
    // still runs after the bound.
    static std::optional<int> WaitForEnd(PipedChild& program) {
        const std::optional<int> status = program.Wait(kProgramStepTimeoutMs);
        program.ReadUntil([](const std::string& /*text*/) { return false; }, 1000);
        return status;
    }

    TempFolder m_game;
    TempFolder m_windows;
    TempFolder m_config;
    TempFolder m_runtime;
    std::vector<pid_t> m_servers;  // the servers seen captured
};

// The wait status of a process that ended by itself with this status.
inline bool ExitedWith(const std::optional<int>& status, int code) {
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

}  // namespace zembrock::test
