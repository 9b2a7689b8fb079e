// The stand-in master server and swarm as the server browser meets them: the real program on
// loopback, asked for its list over TCP and for the status of its servers over UDP.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/standin_browser_process.h"
#include "support/temp_folder.h"

namespace zembrock::test {
namespace {

constexpr std::string_view kListRequest{"EKOC\x7F\x01\x04\x01", 8};
constexpr std::string_view kStatusQuery{"LOOP\x02getstatus\0", 15};
constexpr int kAnswerTimeoutMs = 3'000;
// Long enough for a reply of a server without delay to come back many times over.
constexpr int kSilenceMs = 300;

// Owns one socket or pipe end.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&&) = delete;
    Fd& operator=(Fd&&) = delete;
    ~Fd() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

sockaddr_in Address(const std::string& dotted, std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    inet_pton(AF_INET, dotted.c_str(), &address.sin_addr);
    return address;
}

sockaddr* AsSockaddr(sockaddr_in& address) {
    return reinterpret_cast<sockaddr*>(&address);  // NOLINT(cppcoreguidelines-pro-type-reinterpret-cast)
}

bool Readable(int fd, int timeoutMs) {
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, timeoutMs) > 0;
}

// Sends the list request and returns what the master sends back: until `expectedBytes` have
// come and a short while after, or until it closes the connection or the time-out.
struct MasterAnswer {
    std::string bytes;
    std::size_t reads = 0;
    bool closed = false;
};
MasterAnswer AskMaster(std::uint16_t port, std::size_t expectedBytes) {
    MasterAnswer answer;
    Fd socket(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in master = Address("127.0.0.1", port);
    if (connect(socket.Get(), AsSockaddr(master), sizeof(master)) != 0 ||
        send(socket.Get(), kListRequest.data(), kListRequest.size(), 0) !=
            static_cast<ssize_t>(kListRequest.size())) {
        return answer;
    }
    // Up to the bytes expected, then a little longer for any that should not come.
    bool expected = false;
    while (Readable(socket.Get(), expected ? kSilenceMs : kAnswerTimeoutMs)) {
        std::array<char, 4096> buffer{};
        const ssize_t got = recv(socket.Get(), buffer.data(), buffer.size(), 0);
        if (got <= 0) {
            answer.closed = true;
            break;
        }
        answer.bytes.append(buffer.data(), static_cast<std::size_t>(got));
        ++answer.reads;
        expected = answer.bytes.size() >= expectedBytes;
    }
    return answer;
}

std::uint32_t Uint32At(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= std::uint32_t{static_cast<std::uint8_t>(bytes.at(at + i))} << (8U * i);
    }
    return value;
}

std::uint16_t Uint16At(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes.at(at)) |
                                      (static_cast<std::uint8_t>(bytes.at(at + 1)) << 8U));
}

// The dotted address of the 4 bytes at `at`, last octet first.
std::string AddressText(const std::string& bytes, std::size_t at) {
    std::string text;
    for (std::size_t i = 0; i < 4; ++i) {
        text += std::to_string(static_cast<std::uint8_t>(bytes.at(at + 3 - i))) + (i < 3 ? "." : "");
    }
    return text;
}

// "a.b.c.d:port" of the record at `at`: the address last octet first, the port little-endian.
std::string RecordText(const std::string& bytes, std::size_t at) {
    return AddressText(bytes, at) + ":" + std::to_string(Uint16At(bytes, at + 4));
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return pieces;
        }
        start = end + 1;
    }
}

// A swarm of seven servers, three to an address, two of them silent, at a place of loopback of
// this test process's own, so that two runs at once do not meet.
class StandinBrowserTest : public testing::Test {
protected:
    StandinBrowserTest()
        : m_base("127." + std::to_string(100 + getpid() % 150) + "." +
                 std::to_string(1 + getpid() / 150 % 250) + "."),
          m_browser(ZEMBROCK_STANDIN_BROWSER,
                    {"--servers", "7", "--ports-per-address", "3", "--base-address", m_base + "1",
                     "--base-port", "0", "--master-port", "0", "--silent", "30", "--hostile", "0", "--seed",
                     "5", "--manifest", (m_folder / "manifest.txt").string()}) {}

    // The layout from the base port the system handed out.
    std::set<std::string> SwarmEndpoints() const {
        std::set<std::string> endpoints;
        for (int i = 0; i < 7; ++i) {
            endpoints.insert(m_base + std::to_string(1 + i / 3) + ":" +
                             std::to_string(m_browser.SwarmPort() + i % 3));
        }
        return endpoints;
    }

    TempFolder m_folder;
    std::string m_base;
    StandinBrowser m_browser;
};

TEST_F(StandinBrowserTest, MasterListsExactlyTheSwarmsServers) {
    ASSERT_EQ(m_browser.Field("servers"), "7") << m_browser.Ready();
    EXPECT_EQ(m_browser.Field("silent"), "2");
    EXPECT_EQ(m_browser.Field("swarm"), m_base + "1:" + std::to_string(m_browser.SwarmPort()));

    const MasterAnswer answer = AskMaster(m_browser.MasterPort(), 4 + 6 * 7);
    ASSERT_EQ(answer.bytes.size(), 4U + 6U * 7U);
    EXPECT_EQ(Uint32At(answer.bytes, 0), 7U);
    std::multiset<std::string> listed;
    for (std::size_t at = 4; at < answer.bytes.size(); at += 6) {
        listed.insert(RecordText(answer.bytes, at));
    }
    const std::set<std::string> swarm = SwarmEndpoints();
    EXPECT_EQ(listed, std::multiset<std::string>(swarm.begin(), swarm.end()));

    std::set<std::string> manifest;
    for (const ManifestEntry& entry : ReadManifest(m_folder / "manifest.txt")) {
        manifest.insert(entry.endpoint);
    }
    EXPECT_EQ(manifest, swarm);
}

TEST_F(StandinBrowserTest, NormalServerRepliesAsTheBrowserReadsItAndSilentOnesDoNot) {
    ASSERT_FALSE(m_browser.Ready().empty());
    const std::vector<ManifestEntry> entries = ReadManifest(m_folder / "manifest.txt");
    const ManifestEntry* normal = nullptr;
    const ManifestEntry* silent = nullptr;
    for (const ManifestEntry& entry : entries) {
        // A normal server with players, so that the player lines are looked at too.
        if (normal == nullptr && entry.behaviour == "normal" && entry.fields.at("clients") != "0") {
            normal = &entry;
        }
        if (silent == nullptr && entry.behaviour == "silent") {
            silent = &entry;
        }
    }
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(silent, nullptr);
    const auto endpointOf = [](const ManifestEntry& entry) {
        const std::size_t colon = entry.endpoint.find(':');
        return Address(entry.endpoint.substr(0, colon),
                       static_cast<std::uint16_t>(std::stoul(entry.endpoint.substr(colon + 1))));
    };

    Fd socket(::socket(AF_INET, SOCK_DGRAM, 0));
    sockaddr_in target = endpointOf(*normal);
    ASSERT_EQ(
        sendto(socket.Get(), kStatusQuery.data(), kStatusQuery.size(), 0, AsSockaddr(target), sizeof(target)),
        15);
    ASSERT_TRUE(Readable(socket.Get(), kAnswerTimeoutMs));
    std::string reply(70'000, '\0');
    sockaddr_in from{};
    socklen_t fromLength = sizeof(from);
    const ssize_t got = recvfrom(socket.Get(), reply.data(), reply.size(), 0, AsSockaddr(from), &fromLength);
    ASSERT_GE(got, 151);
    reply.resize(static_cast<std::size_t>(got));
    EXPECT_EQ(from.sin_addr.s_addr, target.sin_addr.s_addr);
    EXPECT_EQ(from.sin_port, target.sin_port);

    // The header: counts, the server's own address (last octet first) and its two ports.
    EXPECT_EQ(std::to_string(static_cast<std::uint8_t>(reply[8])), normal->fields.at("clients"));
    EXPECT_EQ(std::to_string(static_cast<std::uint8_t>(reply[12])), normal->fields.at("max"));
    EXPECT_EQ(AddressText(reply, 37) + ":" + std::to_string(Uint16At(reply, 43)), normal->endpoint);
    EXPECT_EQ(Uint16At(reply, 41), ntohs(target.sin_port) - 1);
    EXPECT_EQ(reply.back(), '\0');

    // The strings: map, host name, one not read, the status text of the info string and one
    // line per player.
    const std::vector<std::string> strings = Split(reply.substr(82, reply.size() - 83), '\0');
    ASSERT_GE(strings.size(), 4U);
    EXPECT_EQ(strings[0], normal->fields.at("map"));
    EXPECT_EQ(strings[1], normal->fields.at("name"));
    const std::vector<std::string> lines = Split(strings[3], '\n');
    const std::size_t clients = std::stoul(normal->fields.at("clients"));
    ASSERT_EQ(lines.size(), clients + 2) << strings[3];
    EXPECT_EQ(lines.back(), "");
    const std::string info = lines[0] + "\\";
    for (const auto& [key, value] :
         {std::pair<std::string, std::string>{"g_gametype", normal->fields.at("type")},
          {"pswrd", normal->fields.at("password")},
          {"mod", normal->fields.at("modded")},
          {"g_hardcore", normal->fields.at("hardcore")},
          {"sv_privateClients", normal->fields.at("private")}}) {
        EXPECT_NE(info.find("\\" + key + "\\" + value + "\\"), std::string::npos) << key << " in " << info;
    }
    for (std::size_t i = 1; i <= clients; ++i) {
        const std::vector<std::string> parts = Split(lines[i], ' ');
        ASSERT_GE(parts.size(), 3U) << lines[i];
        EXPECT_NO_THROW((void)std::stoi(parts[0])) << lines[i];
        EXPECT_NO_THROW((void)std::stoi(parts[1])) << lines[i];
        EXPECT_EQ(lines[i][parts[0].size() + parts[1].size() + 2], '"') << lines[i];
        EXPECT_EQ(lines[i].back(), '"') << lines[i];
    }

    // A silent server, and a normal one asked with anything but the exact query, stay quiet.
    sockaddr_in quiet = endpointOf(*silent);
    ASSERT_EQ(
        sendto(socket.Get(), kStatusQuery.data(), kStatusQuery.size(), 0, AsSockaddr(quiet), sizeof(quiet)),
        15);
    const std::string wrong = std::string(kStatusQuery) + "x";
    ASSERT_EQ(sendto(socket.Get(), wrong.data(), wrong.size(), 0, AsSockaddr(target), sizeof(target)), 16);
    EXPECT_FALSE(Readable(socket.Get(), kSilenceMs));
}

// Control lines on the standard input change a normal server's players while the swarm runs: its
// next reply has the new count and as many player lines; a line the swarm cannot apply is
// answered with an error and changes nothing.
TEST(StandinSwarmTest, ControlLinesSetTheClientsOfANormalServer) {
    TempFolder folder;
    const std::string base = "127." + std::to_string(100 + getpid() % 150) + ".251.";
    StandinBrowser browser(ZEMBROCK_STANDIN_BROWSER,
                           {"--no-master", "--control", "--servers", "6", "--ports-per-address", "3",
                            "--base-address", base + "1", "--base-port", "0", "--silent", "50", "--hostile",
                            "0", "--seed", "8", "--manifest", (folder / "manifest.txt").string()});
    ASSERT_EQ(browser.Field("silent"), "3") << browser.Ready();
    const std::vector<ManifestEntry> entries = ReadManifest(folder / "manifest.txt");
    const auto normal = std::find_if(entries.begin(), entries.end(),
                                     [](const ManifestEntry& entry) { return entry.behaviour == "normal"; });
    const auto silent = std::find_if(entries.begin(), entries.end(),
                                     [](const ManifestEntry& entry) { return entry.behaviour == "silent"; });
    ASSERT_NE(normal, entries.end());
    ASSERT_NE(silent, entries.end());
    const std::size_t colon = normal->endpoint.find(':');
    sockaddr_in target = Address(normal->endpoint.substr(0, colon),
                                 static_cast<std::uint16_t>(std::stoul(normal->endpoint.substr(colon + 1))));
    Fd socket(::socket(AF_INET, SOCK_DGRAM, 0));
    // The clients byte of the header and the player lines of the status text of a fresh reply.
    const auto ask = [&]() -> std::pair<int, std::size_t> {
        sendto(socket.Get(), kStatusQuery.data(), kStatusQuery.size(), 0, AsSockaddr(target), sizeof(target));
        if (!Readable(socket.Get(), kAnswerTimeoutMs)) {
            return {-1, 0};
        }
        std::string reply(70'000, '\0');
        const ssize_t got = recv(socket.Get(), reply.data(), reply.size(), 0);
        reply.resize(static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        const std::vector<std::string> strings = Split(reply.substr(82, reply.size() - 83), '\0');
        return {static_cast<std::uint8_t>(reply.at(8)), Split(strings.at(3), '\n').size() - 2};
    };
    const int maximum = std::stoi(normal->fields.at("max"));

    struct Case {
        std::string line;
        std::string answer;
        int clients;  // the normal server's count after the line
    };
    const std::vector<Case> cases = {
        {"set-clients " + normal->endpoint + " " + std::to_string(maximum),
         "ok set-clients " + normal->endpoint + " " + std::to_string(maximum), maximum},
        {"set-clients " + normal->endpoint + " 1", "ok set-clients " + normal->endpoint + " 1", 1},
        {"set-clients " + normal->endpoint + " 0", "ok set-clients " + normal->endpoint + " 0", 0},
        {"set-clients " + silent->endpoint + " 3", "error not a normal server " + silent->endpoint, 0},
        {"set-clients " + base + "99:1 3", "error no server " + base + "99:1", 0},
        {"set-clients " + normal->endpoint + " 256",
         "error not a control line: set-clients " + normal->endpoint + " 256", 0},
        {"set-players", "error not a control line: set-players", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(browser.Control(c.line), c.answer);
        EXPECT_EQ(ask(), (std::pair<int, std::size_t>{c.clients, static_cast<std::size_t>(c.clients)}));
    }
}

// Every kind of hostile reply, two servers of each, has the fault its name promises.
TEST(StandinSwarmTest, HostileRepliesHaveTheirFaults) {
    TempFolder folder;
    const std::string base = "127." + std::to_string(100 + getpid() % 150) + ".252.";
    const StandinBrowser browser(ZEMBROCK_STANDIN_BROWSER,
                                 {"--no-master", "--servers", "20", "--ports-per-address", "4",
                                  "--base-address", base + "1", "--base-port", "0", "--hostile", "100",
                                  "--silent", "0", "--manifest", (folder / "manifest.txt").string()});
    ASSERT_EQ(browser.Field("hostile"), "20") << browser.Ready();

    // The lines of the status text (string 3), or nothing when the reply has no such string.
    const auto statusLines = [](const std::string& reply) {
        const std::vector<std::string> strings = Split(reply.substr(82, reply.size() - 83), '\0');
        return strings.size() < 4 ? std::vector<std::string>{} : Split(strings[3], '\n');
    };
    const auto isNumber = [](const std::string& text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    };
    const auto badNumbers = [&](const std::string& reply) {
        const std::vector<std::string> lines = statusLines(reply);
        if (lines.empty()) {
            return false;
        }
        const std::vector<std::string> parts = Split(lines[0], '\\');
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            if ((parts[i] == "pswrd" || parts[i] == "mod" || parts[i] == "sv_privateClients") &&
                !isNumber(parts[i + 1])) {
                return true;
            }
        }
        return false;
    };
    // The address and port a reply claims for itself, as "a.b.c.d:port".
    const auto claimedEndpoint = [](const std::string& reply) {
        const auto byte = [&reply](std::size_t at) { return static_cast<std::uint8_t>(reply.at(at)); };
        return std::to_string(byte(40)) + "." + std::to_string(byte(39)) + "." + std::to_string(byte(38)) +
               "." + std::to_string(byte(37)) + ":" + std::to_string(byte(43) | (byte(44) << 8U));
    };
    std::string queried;
    const std::map<std::string, std::function<bool(const std::string&)>> faults = {
        {"hostile-short", [](const std::string& reply) { return reply.size() < 151; }},
        {"hostile-missing-strings",
         [](const std::string& reply) {
             return reply.size() >= 151 && Split(reply.substr(82, reply.size() - 83), '\0').size() < 4;
         }},
        {"hostile-empty-status",
         [&](const std::string& reply) {
             const std::vector<std::string> lines = statusLines(reply);
             return reply.size() >= 151 && lines.size() == 1 && lines[0].empty();
         }},
        {"hostile-short-player-lines",
         [&](const std::string& reply) {
             // The player lines lie between the info string and the empty piece after the last line feed.
             const std::vector<std::string> lines = statusLines(reply);
             for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
                 if (Split(lines[i], ' ').size() < 3) {
                     return true;
                 }
             }
             return false;
         }},
        {"hostile-extra-player-lines",
         [&](const std::string& reply) {
             return statusLines(reply).size() > std::size_t{static_cast<std::uint8_t>(reply.at(8))} + 2;
         }},
        {"hostile-high-bytes",
         [](const std::string& reply) {
             return std::any_of(reply.begin() + 82, reply.end(),
                                [](char c) { return static_cast<std::uint8_t>(c) >= 0x80; });
         }},
        {"hostile-largest", [](const std::string& reply) { return reply.size() == 65507; }},
        {"hostile-bad-numbers", badNumbers},
        {"hostile-claims-other",
         [&](const std::string& reply) {
             return reply.size() >= 151 && claimedEndpoint(reply) == "198.51.100.7:27017" &&
                    statusLines(reply).size() >= 2;
         }},
        {"hostile-random-bytes",
         [&](const std::string& reply) {
             return reply.size() >= 151 && claimedEndpoint(reply) != queried &&
                    claimedEndpoint(reply) != "198.51.100.7:27017";
         }},
    };

    std::map<std::string, int> seen;
    Fd socket(::socket(AF_INET, SOCK_DGRAM, 0));
    for (const ManifestEntry& entry : ReadManifest(folder / "manifest.txt")) {
        SCOPED_TRACE(entry.endpoint + " " + entry.behaviour);
        ASSERT_TRUE(faults.contains(entry.behaviour));
        queried = entry.endpoint;
        ++seen[entry.behaviour];
        // One at a time: two of the largest datagrams at once may not fit the receive buffer.
        const std::size_t colon = entry.endpoint.find(':');
        sockaddr_in target =
            Address(entry.endpoint.substr(0, colon),
                    static_cast<std::uint16_t>(std::stoul(entry.endpoint.substr(colon + 1))));
        ASSERT_EQ(sendto(socket.Get(), kStatusQuery.data(), kStatusQuery.size(), 0, AsSockaddr(target),
                         sizeof(target)),
                  15);
        ASSERT_TRUE(Readable(socket.Get(), kAnswerTimeoutMs));
        std::string reply(70'000, '\0');
        const ssize_t got = recv(socket.Get(), reply.data(), reply.size(), 0);
        ASSERT_GE(got, 0);
        reply.resize(static_cast<std::size_t>(got));
        EXPECT_TRUE(faults.at(entry.behaviour)(reply));
    }
    EXPECT_EQ(seen.size(), faults.size());
}

// The master's faults, each from a program of its own: the list in pieces, a count that says
// more or fewer than the records sent, a cut last record, a close without an answer.
TEST(StandinMasterTest, ListFaults) {
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::uint32_t announced;
        std::size_t bytes;  // of 4 + 6 * 5 for an honest list of five
        std::size_t minReads;
        bool closedWithoutAnswer;
    };
    const std::vector<Case> cases = {
        {"in pieces", {"--master-pieces", "3", "--master-pause", "100"}, 5, 34, 3, false},
        {"announces more", {"--master-count", "+3"}, 8, 34, 1, false},
        {"announces fewer", {"--master-count", "-2"}, 3, 34, 1, false},
        {"announces a number", {"--master-count", "401"}, 401, 34, 1, false},
        {"cuts the last record", {"--master-cut-last", "4"}, 5, 30, 1, false},
        {"closes without answering", {"--master-close"}, 0, 0, 0, true},
    };
    const std::string base = "127." + std::to_string(100 + getpid() % 150) + ".251.";
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> options = {"--no-swarm", "--servers",     "5", "--base-address",
                                            base + "1",   "--master-port", "0"};
        options.insert(options.end(), row.options.begin(), row.options.end());
        const StandinBrowser browser(ZEMBROCK_STANDIN_BROWSER, options);
        ASSERT_FALSE(browser.Ready().empty());
        EXPECT_EQ(browser.Field("swarm"), "none");
        EXPECT_EQ(browser.Field("listed"), "5");
        const MasterAnswer answer = AskMaster(browser.MasterPort(), std::max<std::size_t>(row.bytes, 1));
        EXPECT_EQ(answer.closed, row.closedWithoutAnswer);
        ASSERT_EQ(answer.bytes.size(), row.bytes);
        EXPECT_GE(answer.reads, row.minReads);
        if (row.bytes >= 4) {
            EXPECT_EQ(Uint32At(answer.bytes, 0), row.announced);
            EXPECT_EQ(RecordText(answer.bytes, 4), base + "1:27017");
        }
    }
}

}  // namespace
}  // namespace zembrock::test
