#pragma once

// The stand-in master server and swarm (tools/standin_browser) run as a child process for the
// tests and the benchmark that meet it over real sockets, and the manifest it writes of its
// servers. Linux only; header only and free of the test framework, so the benchmark shares it.

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/piped_child.h"

namespace zembrock::test {

// The program (its path) started with the given options, running until Stop or the end of the
// object; its ready line ("ready master=... swarm=... servers=..."), empty when it did not get
// ready.
class StandinBrowser {
public:
    // The program reads control lines from the pipe that Control writes to when the options hold
    // --control.
    StandinBrowser(const std::string& program, const std::vector<std::string>& options)
        : m_child(program, options, {}, false, true), m_ready(m_child.FirstLine(kReadyTimeoutMs)) {}
    StandinBrowser(const StandinBrowser&) = delete;
    StandinBrowser& operator=(const StandinBrowser&) = delete;
    StandinBrowser(StandinBrowser&&) = delete;
    StandinBrowser& operator=(StandinBrowser&&) = delete;
    ~StandinBrowser() { Stop(); }

    // Ends the program (its sockets close with it) and waits for it.
    void Stop() {
        m_child.Signal(SIGTERM);
        m_child.Wait(-1);
    }

    // Sends one control line ("set-clients a.b.c.d:port N") and waits for its answer: the answer
    // line ("ok ..." or "error ..."), empty when none came.
    std::string Control(const std::string& line) {
        const std::size_t from = m_child.Output().size();
        if (!m_child.WriteInput(line + "\n")) {
            return "";
        }
        m_child.ReadUntil(
            [from](const std::string& text) { return text.find('\n', from) != std::string::npos; },
            kReadyTimeoutMs);
        const std::size_t end = m_child.Output().find('\n', from);
        return end == std::string::npos ? std::string() : m_child.Output().substr(from, end - from);
    }

    const std::string& Ready() const { return m_ready; }
    bool IsReady() const { return m_ready.rfind("ready ", 0) == 0; }
    // The value of "key=" in the ready line.
    std::string Field(const std::string& key) const {
        const std::size_t at = m_ready.find(" " + key + "=");
        if (at == std::string::npos) {
            return "";
        }
        const std::size_t start = at + key.size() + 2;
        return m_ready.substr(start, m_ready.find(' ', start) - start);
    }
    std::uint16_t MasterPort() const { return PortOf(Field("master")); }
    // The port of the swarm's first server, the base of its layout; 0 without a swarm.
    std::uint16_t SwarmPort() const { return PortOf(Field("swarm")); }

private:
    static constexpr int kReadyTimeoutMs = 10'000;

    // The port of an "address:port" field; 0 for "none" or nothing.
    static std::uint16_t PortOf(const std::string& endpoint) {
        const std::size_t colon = endpoint.find(':');
        return colon == std::string::npos
                   ? 0
                   : static_cast<std::uint16_t>(std::stoul(endpoint.substr(colon + 1)));
    }

    PipedChild m_child;
    std::string m_ready;
};

// One line of the manifest: the endpoint, the behaviour and its key=value fields (the host
// name, last, may hold blanks).
struct ManifestEntry {
    std::string endpoint;
    std::string behaviour;
    std::map<std::string, std::string> fields;
};

inline std::vector<ManifestEntry> ReadManifest(const std::filesystem::path& file) {
    std::vector<ManifestEntry> entries;
    std::ifstream lines(file);
    std::string line;
    while (std::getline(lines, line)) {
        ManifestEntry entry;
        const std::size_t name = line.find(" name=");
        std::istringstream words(line.substr(0, name));
        words >> entry.endpoint >> entry.behaviour;
        std::string word;
        while (words >> word) {
            entry.fields[word.substr(0, word.find('='))] = word.substr(word.find('=') + 1);
        }
        entry.fields["name"] = name == std::string::npos ? "" : line.substr(name + 6);
        entries.push_back(entry);
    }
    return entries;
}

}  // namespace zembrock::test
