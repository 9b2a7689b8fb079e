#pragma once

// A program run as a child of the test process with its standard output on a pipe, for the
// tests and the benchmark that meet a real program through what it prints. The child dies with
// the test process, and is killed and reaped at the latest with the object. Linux only; header
// only and free of the test framework.

#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace zembrock::test {

class PipedChild {
public:
    // environment: "NAME=value" entries set in the child on top of the test's own. withErrors:
    // the error output goes into the pipe too, else to the test's own. withInput: the child's
    // standard input is a pipe that WriteInput feeds, else the test's own.
    PipedChild(const std::string& program, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment = {}, bool withErrors = false,
               bool withInput = false) {
        std::array<int, 2> output{};
        std::array<int, 2> input{-1, -1};
        if (pipe(output.data()) != 0 || (withInput && pipe(input.data()) != 0)) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): prctl() is the Linux call
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(output[1], STDOUT_FILENO);
            if (withErrors) {
                dup2(output[1], STDERR_FILENO);
            }
            if (withInput) {
                dup2(input[0], STDIN_FILENO);
                close(input[0]);
                close(input[1]);
            }
            close(output[0]);
            close(output[1]);
            std::vector<std::string> texts{program};
            texts.insert(texts.end(), arguments.begin(), arguments.end());
            std::vector<char*> argv;
            argv.reserve(texts.size() + 1);
            for (std::string& text : texts) {
                argv.push_back(text.data());
            }
            argv.push_back(nullptr);
            std::vector<std::string> entries = environment;
            for (std::string& entry : entries) {
                putenv(entry.data());  // NOLINT(concurrency-mt-unsafe): the child has one thread
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(output[1]);
        m_output = m_pid > 0 ? output[0] : -1;
        if (m_pid <= 0) {
            close(output[0]);
        }
        if (withInput) {
            close(input[0]);
            m_input = m_pid > 0 ? input[1] : -1;
            if (m_pid <= 0) {
                close(input[1]);
            }
        }
    }
    PipedChild(const PipedChild&) = delete;
    PipedChild& operator=(const PipedChild&) = delete;
    PipedChild(PipedChild&&) = delete;
    PipedChild& operator=(PipedChild&&) = delete;
    ~PipedChild() {
        Kill();
        if (m_output >= 0) {
            close(m_output);
        }
        if (m_input >= 0) {
            close(m_input);
        }
    }

    // Writes text to the child's standard input (a child made withInput); false when it could
    // not be written whole.
    bool WriteInput(const std::string& text) const {
        std::size_t written = 0;
        while (m_input >= 0 && written < text.size()) {
            const ssize_t got = write(m_input, text.data() + written, text.size() - written);
            if (got <= 0) {
                return false;
            }
            written += static_cast<std::size_t>(got);
        }
        return m_input >= 0;
    }

    // Reads the output until done(everything read so far) holds, the output ends or timeoutMs
    // pass without output. Returns done(...).
    bool ReadUntil(const std::function<bool(const std::string&)>& done, int timeoutMs) {
        while (!done(m_text)) {
            pollfd entry{m_output, POLLIN, 0};
            std::array<char, 4096> buffer{};
            if (m_output < 0 || poll(&entry, 1, timeoutMs) <= 0) {
                return false;
            }
            const ssize_t got = read(m_output, buffer.data(), buffer.size());
            if (got <= 0) {
                return done(m_text);
            }
            m_text.append(buffer.data(), static_cast<std::size_t>(got));
        }
        return true;
    }
    // The first line of the output, without its line end; empty when none came in time.
    std::string FirstLine(int timeoutMs) {
        ReadUntil([](const std::string& text) { return text.find('\n') != std::string::npos; }, timeoutMs);
        const std::size_t end = m_text.find('\n');
        return end == std::string::npos ? std::string() : m_text.substr(0, end);
    }
    // Everything read so far.
    const std::string& Output() const { return m_text; }

    void Signal(int signal) const {
        if (m_pid > 0) {
            kill(m_pid, signal);
        }
    }
    // The child's wait status once it ended, reaping it; nullopt when it still runs after
    // timeoutMs (a negative time waits for as long as it takes).
    std::optional<int> Wait(int timeoutMs) {
        if (m_pid <= 0) {
            return std::nullopt;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        int status = 0;
        while (waitpid(m_pid, &status, timeoutMs < 0 ? 0 : WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        m_pid = -1;
        return status;
    }
    // Ends the child with SIGKILL and reaps it: true when it was still running until then.
    bool Kill() {
        if (m_pid <= 0) {
            return false;
        }
        kill(m_pid, SIGKILL);
        const std::optional<int> status = Wait(-1);
        return status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL;
    }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_output = -1;
    int m_input = -1;
    std::string m_text;
};

}  // namespace zembrock::test
