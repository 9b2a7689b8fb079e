// Processor affinity of a real process of many threads: "Set" must bind every thread of it,
// including threads that start and end while it does, and the read-back must show what the
// threads really use, each thread looked at on its own.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/processes.h"

// POSIX's own name for the environment, which no header declares.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-non-const-global-variables,readability-redundant-declaration)
extern char** environ;

namespace zembrock {
namespace {

namespace fs = std::filesystem;
using testing::Each;
using testing::Pair;

// Generous bound for the helper's answers.
constexpr int kPatienceMs = 10000;

std::uint64_t LowestBit(std::uint64_t mask) {
    return mask & (~mask + 1);
}

// The mask of every thread of a process, each read on its own (threads that end meanwhile are
// left out).
std::map<pid_t, std::uint64_t> ThreadMasks(pid_t pid) {
    std::map<pid_t, std::uint64_t> masks;
    std::error_code error;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "task", error)) {
        const std::string name = entry.path().filename().string();
        pid_t thread = 0;
        std::from_chars(name.data(), name.data() + name.size(), thread);
        cpu_set_t set;
        CPU_ZERO(&set);
        if (thread <= 0 || sched_getaffinity(thread, sizeof(set), &set) != 0) {
            continue;
        }
        std::uint64_t mask = 0;
        for (unsigned k = 0; k < 64; ++k) {
            if (CPU_ISSET(k, &set)) {
                mask |= std::uint64_t{1} << k;
            }
        }
        masks[thread] = mask;
    }
    return masks;
}

// The helper process of many threads, talked to through its standard input and output, and
// ended with the test.
class ThreadHost {
public:
    explicit ThreadHost(const std::vector<std::string>& options) {
        std::array<int, 2> input{-1, -1};
        std::array<int, 2> output{-1, -1};
        if (pipe2(input.data(), O_CLOEXEC) != 0 || pipe2(output.data(), O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        std::string program = ZEMBROCK_THREAD_HOST;
        std::vector<std::string> arguments = options;
        std::vector<char*> argv{program.data()};
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            m_pid = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        m_input = input[1];
        m_output = output[0];
    }
    ~ThreadHost() { End(); }
    ThreadHost(const ThreadHost&) = delete;
    ThreadHost& operator=(const ThreadHost&) = delete;
    ThreadHost(ThreadHost&&) = delete;
    ThreadHost& operator=(ThreadHost&&) = delete;

    std::uint32_t Pid() const { return static_cast<std::uint32_t>(m_pid); }

    // The next line it wrote, "" when none came in time.
    std::string ReadLine() {
        std::string line;
        pollfd entry{m_output, POLLIN, 0};
        char byte = 0;
        while (poll(&entry, 1, kPatienceMs) == 1 && read(m_output, &byte, 1) == 1) {
            if (byte == '\n') {
                return line;
            }
            line += byte;
        }
        return "";
    }

    void Send(const std::string& line) const {
        const std::string text = line + "\n";
        ASSERT_EQ(write(m_input, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // Ends it and waits until it is gone.
    void End() {
        if (m_pid > 0 && !m_ended) {
            kill(m_pid, SIGKILL);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
        m_ended = true;
        for (int* fd : {&m_input, &m_output}) {
            if (*fd >= 0) {
                close(*fd);
                *fd = -1;
            }
        }
    }

private:
    pid_t m_pid = 0;
    bool m_ended = false;
    int m_input = -1;
    int m_output = -1;
};

class PosixAffinityTest : public testing::Test {
protected:
    // Two processors this test may use; the tests need at least two to tell a partial binding
    // from a whole one.
    void SetUp() override {
        cpu_set_t usable;
        CPU_ZERO(&usable);
        ASSERT_EQ(sched_getaffinity(0, sizeof(usable), &usable), 0);
        const std::optional<AffinityMasks> own = m_processes->ReadAffinity(m_processes->OwnProcessId());
        ASSERT_TRUE(own.has_value());
        m_system = own->system;
        std::uint64_t mask = 0;
        for (unsigned k = 0; k < 64; ++k) {
            if (CPU_ISSET(k, &usable)) {
                mask |= std::uint64_t{1} << k;
            }
        }
        if (std::popcount(mask & m_system) < 2) {
            GTEST_SKIP() << "needs two processors";
        }
        m_first = LowestBit(mask & m_system);
        m_second = LowestBit(mask & m_system & ~m_first);
    }

    std::unique_ptr<Processes> m_processes = SystemProcesses();
    std::uint64_t m_system = 0;
    std::uint64_t m_first = 0;
    std::uint64_t m_second = 0;
};

// Each "Set" changes the helper's processors; while the threads are walked, its watcher starts
// a thread (with the old processors when it is not bound yet) and a batch of threads ends.
TEST_F(PosixAffinityTest, EveryThreadIsBoundEvenThoseStartedDuringTheWalk) {
    ThreadHost host({});
    ASSERT_EQ(host.ReadLine(), "ready");
    const auto pid = static_cast<pid_t>(host.Pid());
    struct Round {
        const char* name;
        std::uint64_t mask;
    };
    const std::array<Round, 5> rounds = {{{"first processor", m_first},
                                          {"second processor", m_second},
                                          {"first again", m_first},
                                          {"second again", m_second},
                                          {"both", m_first | m_second}}};
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.name);
        EXPECT_TRUE(m_processes->SetAffinity(host.Pid(), round.mask));
        ASSERT_EQ(host.ReadLine(), "moved");

        const std::map<pid_t, std::uint64_t> masks = ThreadMasks(pid);
        EXPECT_GT(masks.size(), 96U) << "the helper's crowd of idle threads";
        EXPECT_THAT(masks, Each(Pair(testing::_, round.mask)));
        const std::optional<AffinityMasks> read = m_processes->ReadAffinity(host.Pid());
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->process, round.mask);
        EXPECT_EQ(read->system, m_system);

        host.Send("next");
        ASSERT_EQ(host.ReadLine(), "ready");
    }
}

// A thread under SCHED_DEADLINE refuses to be bound to one processor: the others are moved, the
// result says it failed, and the read-back still shows the processors that thread runs on.
TEST_F(PosixAffinityTest, ThreadThatRefusesMakesTheSetFailAndStillShows) {
    ThreadHost host({"--deadline"});
    const std::string ready = host.ReadLine();
    if (ready == "ready no-deadline") {
        GTEST_SKIP() << "SCHED_DEADLINE is not allowed here";
    }
    const std::string prefix = "ready deadline ";
    ASSERT_EQ(ready.substr(0, prefix.size()), prefix);
    const pid_t refusing = std::stoi(ready.substr(prefix.size()));
    const auto pid = static_cast<pid_t>(host.Pid());
    const std::uint64_t before = ThreadMasks(pid).at(refusing);
    ASSERT_NE(before, m_first);

    EXPECT_FALSE(m_processes->SetAffinity(host.Pid(), m_first));

    std::map<pid_t, std::uint64_t> masks = ThreadMasks(pid);
    EXPECT_EQ(masks.at(refusing), before);
    masks.erase(refusing);
    EXPECT_THAT(masks, Each(Pair(testing::_, m_first)));
    const std::optional<AffinityMasks> read = m_processes->ReadAffinity(host.Pid());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->process, m_first | before);
}

TEST_F(PosixAffinityTest, WhatCannotBeAppliedIsRefusedAndChangesNothing) {
    ThreadHost ended({});
    ASSERT_EQ(ended.ReadLine(), "ready");
    const std::uint32_t endedPid = ended.Pid();
    ended.End();
    EXPECT_FALSE(m_processes->ReadAffinity(endedPid).has_value());

    ThreadHost host({});
    ASSERT_EQ(host.ReadLine(), "ready");
    const std::map<pid_t, std::uint64_t> before = ThreadMasks(static_cast<pid_t>(host.Pid()));
    struct Case {
        const char* name;
        std::uint32_t pid;
        std::uint64_t mask;
    };
    std::vector<Case> cases = {
        {"ended process", endedPid, m_first}, {"no process", 0, m_first}, {"empty mask", host.Pid(), 0}};
    if (~m_system != 0) {
        cases.push_back({"processor the machine lacks", host.Pid(), m_first | LowestBit(~m_system)});
    }
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(m_processes->SetAffinity(row.pid, row.mask));
    }
    EXPECT_EQ(ThreadMasks(static_cast<pid_t>(host.Pid())), before);
}

}  // namespace
}  // namespace zembrock
