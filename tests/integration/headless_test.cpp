// The program without a window, run as a service manager runs it: started with --headless on a
// game folder that holds the stand-in server, stopped with a signal, and ended by what leaves it
// nothing to supervise.

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <mutex>
#include <thread>

#include "support/eventually.h"
#include "support/program_fixture.h"

namespace zembrock {
namespace {

using test::ExitedWith;
using test::PipedChild;
using testing::HasSubstr;
using testing::Not;

constexpr const char* kServerStarted = "Server successfully started.";

class HeadlessTest : public test::ProgramTest {
protected:
    std::unique_ptr<PipedChild> Start(const std::string& profile, std::vector<std::string> environment = {}) {
        return Run({"--headless", "-profile", profile}, std::move(environment));
    }
};

struct SignalCase {
    const char* name;
    int signal;
};

class HeadlessStopTest : public HeadlessTest, public testing::WithParamInterface<SignalCase> {};

TEST_P(HeadlessStopTest, SupervisesTheServerAndAStopSignalEndsBothCleanly) {
    const std::string profile = test::ReadFile(ProfileFile("night"));
    const std::unique_ptr<PipedChild> program = Start("night");
    const std::optional<pid_t> server = WaitForCapture(*program);
    ASSERT_TRUE(server) << program->Output();
    EXPECT_THAT(program->Output(), HasSubstr("[detail] #"));  // the colour as a word: the output is a pipe

    program->Signal(GetParam().signal);
    const std::optional<int> status = WaitForEnd(*program);
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    EXPECT_TRUE(ExitedWith(status, 0)) << *status;
    EXPECT_THAT(program->Output(),
                HasSubstr(std::string(GetParam().name) + " received: the server is stopped."));
    EXPECT_THAT(program->Output(), HasSubstr("Server close by user successful."));
    EXPECT_TRUE(test::Eventually([&] { return test::ProcessEnded(*server); }, std::chrono::seconds(5)))
        << "the server outlived the program";
    EXPECT_EQ(test::ReadFile(ProfileFile("night")), profile);
}

INSTANTIATE_TEST_SUITE_P(Signals, HeadlessStopTest,
                         testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGHUP", SIGHUP},
                                         SignalCase{"SIGINT", SIGINT}),
                         [](const testing::TestParamInfo<SignalCase>& tested) { return tested.param.name; });

// A profile that is not there or holds no profile is refused before anything starts.
struct RefusedProfileCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> profiles;  // the folder's profiles: name, bytes
    std::vector<std::string> arguments;
    const char* told;  // what the error output says
};

class RefusedProfileTest : public HeadlessTest, public testing::WithParamInterface<RefusedProfileCase> {};

TEST_P(RefusedProfileTest, EndsWithStatusThreeAndStartsNoServer) {
    std::filesystem::remove(ProfileFile("night"));
    for (const auto& [name, bytes] : GetParam().profiles) {
        test::WriteFile(ProfileFile(name), bytes);
    }
    std::vector<std::string> arguments{"--headless"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const std::unique_ptr<PipedChild> program = Run(arguments);

    const std::optional<int> status = WaitForEnd(*program);
    EXPECT_TRUE(ExitedWith(status, 3)) << program->Output();
    EXPECT_THAT(program->Output(), HasSubstr(GetParam().told));
    EXPECT_THAT(program->Output(), HasSubstr("No server is started."));
    EXPECT_THAT(program->Output(), Not(HasSubstr(kServerStarted)));
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, RefusedProfileTest,
    testing::Values(
        RefusedProfileCase{"NotListed",
                           {{"Alpha", "[server]\r\nHostName=A\r\n"}, {"Beta", "[server]\r\nHostName=B\r\n"}},
                           {"-profile", "Betta"},
                           "There is no profile \"Betta\" in "},
        RefusedProfileCase{"OfRandomBytes",
                           {{"Alpha", "[server]\r\nHostName=A\r\n"},
                            {"Beta", std::string("\x8f\x12\0\xff\x03"
                                                 "ab",
                                                 7)}},
                           {"-profile", "Beta"},
                           "The profile \"Beta\" cannot be read: Beta.tslpf is not a text file"},
        RefusedProfileCase{
            "NotAProfile", {{"Alpha", "just some notes\r\n"}}, {}, "holds none of a profile's sections"},
        RefusedProfileCase{"NoneAtAll", {}, {}, "There is no profile in "}),
    [](const testing::TestParamInfo<RefusedProfileCase>& tested) { return std::string(tested.param.name); });

TEST_F(HeadlessTest, TellsTheSupervisionOptionsThatDoNotReadBeforeTheStart) {
    WriteProfile("night", "Night Ops",
                 "[supervision]\r\nRestartTimes=25:99\r\nCrashLoopGuard=1\r\nCrashLoopCrashes=many\r\n"
                 "WebhookUrl=ftp://chat.example/hook\r\n");
    const std::unique_ptr<PipedChild> program = Start("night");
    ASSERT_TRUE(program->ReadUntil(
        [](const std::string& text) { return text.find(kServerStarted) != std::string::npos; },
        test::kProgramStepTimeoutMs))
        << program->Output();
    const std::string beforeStart = program->Output().substr(0, program->Output().find(kServerStarted));
    for (const char* option : {"Restart daily at:", "Stop restarting:", "Webhook:"}) {
        EXPECT_THAT(beforeStart, HasSubstr("[failure] Supervision option not used: " + std::string(option)));
    }
    program->Signal(SIGTERM);
    EXPECT_TRUE(ExitedWith(WaitForEnd(*program), 0));
}

TEST_F(HeadlessTest, ProfilesOfOneFolderRunSideBySideAndEachHasOneSupervisor) {
    WriteProfile("day", "Day Ops");
    const std::unique_ptr<PipedChild> night = Start("night");
    ASSERT_TRUE(WaitForCapture(*night)) << night->Output();
    const std::unique_ptr<PipedChild> day = Start("day");
    ASSERT_TRUE(WaitForCapture(*day)) << day->Output();

    const std::unique_ptr<PipedChild> secondNight = Start("night");
    const std::optional<int> refused = WaitForEnd(*secondNight);
    EXPECT_TRUE(ExitedWith(refused, 1)) << secondNight->Output();
    EXPECT_THAT(secondNight->Output(),
                HasSubstr("Another zembrock-launcher supervises the profile \"night\""));
    EXPECT_THAT(secondNight->Output(), Not(HasSubstr(kServerStarted)));

    // A third profile on the secure port of the first is refused, naming both.
    const std::string nightProfile = test::ReadFile(ProfileFile("night"));
    const std::size_t port = nightProfile.find("ServerPort=") + 11;
    const std::string nightPort = nightProfile.substr(port, nightProfile.find('\r', port) - port);
    std::string dusk = "[server]\r\nHostName=Dusk Ops\r\nServerPort=" + nightPort + "\r\n";
    for (const char* key : {"GamePort", "MasterPort", "AuthenticationPort"}) {
        dusk += std::string(key) + "=" + std::to_string(test::FreeUdpPort()) + "\r\n";
    }
    test::WriteFile(ProfileFile("dusk"), dusk);
    const std::unique_ptr<PipedChild> clash = Start("dusk");
    EXPECT_TRUE(ExitedWith(WaitForEnd(*clash), 4)) << clash->Output();
    EXPECT_THAT(clash->Output(), HasSubstr("Server not started: The Secure Game Port " + nightPort +
                                           " of the profile \"dusk\" of "));
    EXPECT_THAT(clash->Output(), HasSubstr("is the Secure Game Port of the profile \"night\" of "));
    EXPECT_THAT(clash->Output(), Not(HasSubstr(kServerStarted)));

    for (PipedChild* program : {night.get(), day.get()}) {
        program->Signal(SIGTERM);
        EXPECT_TRUE(ExitedWith(WaitForEnd(*program), 0)) << program->Output();
    }
}

// What keeps any server from running.
struct CannotStartCase {
    const char* name;
    bool windowsServer;  // the server is a Windows program and Wine cannot be found; else no map list
    const char* told;
};

class CannotStartTest : public HeadlessTest, public testing::WithParamInterface<CannotStartCase> {};

TEST_P(CannotStartTest, EndsWithStatusFourInsteadOfIdling) {
    std::vector<std::string> environment;
    if (GetParam().windowsServer) {
        test::WriteFile(m_game / "Zembrock_dedicated.exe", std::string("MZ\x90\0\x03\0\0\0", 8));
        environment.emplace_back("ZEMBROCK_WINE=/nonexistent/wine");
    } else {
        std::filesystem::remove(m_game / "players2/night.dspl");
    }
    const std::unique_ptr<PipedChild> program = Start("night", environment);

    const std::optional<int> status = WaitForEnd(*program);
    EXPECT_TRUE(ExitedWith(status, 4)) << program->Output();
    EXPECT_THAT(program->Output(), HasSubstr(GetParam().told));
    EXPECT_THAT(
        program->Output(),
        HasSubstr(
            "The server cannot be started: nothing is left to supervise, the program ends with status 4."));
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, CannotStartTest,
    testing::Values(CannotStartCase{"NoMapList", false, "There is no available map-list"},
                    CannotStartCase{"WineMissing", true, "Zembrock_dedicated.exe is a Windows program: "}),
    [](const testing::TestParamInfo<CannotStartCase>& tested) { return std::string(tested.param.name); });

// A chat service on the loopback that answers every post a second late and notes when: a program
// that ends before the answer has dropped the post.
class SlowWebhook {
public:
    SlowWebhook() : m_socket(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the socket calls take a sockaddr
        auto* generic = reinterpret_cast<sockaddr*>(&address);
        if (m_socket >= 0 && bind(m_socket, generic, length) == 0 && listen(m_socket, 8) == 0 &&
            getsockname(m_socket, generic, &length) == 0) {
            m_port = ntohs(address.sin_port);
        }
        m_thread = std::thread([this] { Serve(); });
    }
    ~SlowWebhook() {
        m_stop = true;
        m_thread.join();
        close(m_socket);
    }
    SlowWebhook(const SlowWebhook&) = delete;
    SlowWebhook& operator=(const SlowWebhook&) = delete;
    SlowWebhook(SlowWebhook&&) = delete;
    SlowWebhook& operator=(SlowWebhook&&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/hook"; }
    // When the post whose body holds the text was answered.
    std::optional<std::chrono::steady_clock::time_point> AnswerTo(const std::string& text) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [body, answered] : m_answered) {
            if (body.find(text) != std::string::npos) {
                return answered;
            }
        }
        return std::nullopt;
    }

private:
    void Serve() {
        while (!m_stop) {
            pollfd entry{m_socket, POLLIN, 0};
            if (poll(&entry, 1, 100) <= 0) {
                continue;
            }
            const int client = accept(m_socket, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            const std::string request = ReadRequest(client);
            std::this_thread::sleep_for(std::chrono::seconds(1));
            const std::string answer =
                "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            const bool sent = send(client, answer.data(), answer.size(), MSG_NOSIGNAL) ==
                              static_cast<ssize_t>(answer.size());
            const auto answered = std::chrono::steady_clock::now();
            close(client);
            if (sent) {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_answered.emplace_back(request.substr(request.find("\r\n\r\n") + 4), answered);
            }
        }
    }
    // The request's head and its body of Content-Length bytes.
    static std::string ReadRequest(int client) {
        std::string request;
        std::size_t wanted = std::string::npos;
        while (request.size() < wanted) {
            pollfd entry{client, POLLIN, 0};
            std::array<char, 4096> buffer{};
            if (poll(&entry, 1, 5000) <= 0) {
                break;
            }
            const ssize_t got = read(client, buffer.data(), buffer.size());
            if (got <= 0) {
                break;
            }
            request.append(buffer.data(), static_cast<std::size_t>(got));
            const std::size_t head = request.find("\r\n\r\n");
            const std::size_t length = request.find("Content-Length: ");
            if (head != std::string::npos && length != std::string::npos && length < head) {
                wanted = head + 4 + std::stoul(request.substr(length + 16));
            }
        }
        return request;
    }

    int m_socket;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::pair<std::string, std::chrono::steady_clock::time_point>> m_answered;
};

TEST_F(HeadlessTest, TheCrashLoopGuardsStopEndsWithStatusFiveOnceItsNotificationIsThrough) {
    SlowWebhook webhook;
    WriteProfile(
        "night", "Night Ops",
        "[supervision]\r\nCrashLoopGuard=1\r\nCrashLoopCrashes=1\r\nCrashLoopMinutes=10\r\nWebhookUrl=" +
            webhook.Url() + "\r\n");
    const std::unique_ptr<PipedChild> program =
        Start("night", {"ZEMBROCK_STANDIN_OPTIONS=--crash-after-ms 500"});

    const std::optional<int> status = program->Wait(test::kProgramStepTimeoutMs);
    const auto ended = std::chrono::steady_clock::now();
    program->ReadUntil([](const std::string& /*text*/) { return false; }, 1000);
    EXPECT_TRUE(ExitedWith(status, 5)) << program->Output();
    EXPECT_THAT(program->Output(), HasSubstr("Server crashed or hung 1 times within 10 minutes"));
    EXPECT_THAT(program->Output(), HasSubstr("The crash-loop guard stopped the restarts: nothing is left to "
                                             "supervise, the program ends with status 5."));
    const auto answered = webhook.AnswerTo("Night Ops: Server crashed or hung 1 times within 10 minutes");
    ASSERT_TRUE(answered) << "the guard's notification never got through";
    EXPECT_LT(*answered, ended);
}

// One HTTP exchange on the loopback: the request sent, everything read up to the server's close;
// empty when no connection was made.
std::string HttpExchange(int port, const std::string& request) {
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the socket calls take a sockaddr
    const auto* generic = reinterpret_cast<const sockaddr*>(&address);
    std::string response;
    if (client >= 0 && connect(client, generic, sizeof(address)) == 0 &&
        send(client, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        std::array<char, 4096> buffer{};
        pollfd entry{client, POLLIN, 0};
        while (poll(&entry, 1, test::kProgramStepTimeoutMs) == 1) {
            const ssize_t count = recv(client, buffer.data(), buffer.size(), 0);
            if (count <= 0) {
                break;
            }
            response.append(buffer.data(), static_cast<std::size_t>(count));
        }
    }
    if (client >= 0) {
        close(client);
    }
    return response;
}

TEST_F(HeadlessTest, ServesTheServersStatusAndMetricsBehindItsTokenAndCountsAKilledServerAsACrash) {
    WriteProfile("night", "Night Ops", "[supervision]\r\nStatusPort=0\r\nStatusToken=s3cret\r\n");
    const std::unique_ptr<PipedChild> program = Start("night");
    const std::optional<pid_t> server = WaitForCapture(*program);
    ASSERT_TRUE(server) << program->Output();
    constexpr std::string_view kServed = "Metrics and status served at http://127.0.0.1:";
    const std::size_t served = program->Output().find(kServed);
    ASSERT_NE(served, std::string::npos) << program->Output();
    const std::string& output = program->Output();
    int port = 0;
    ASSERT_EQ(
        std::from_chars(output.data() + served + kServed.size(), output.data() + output.size(), port).ec,
        std::errc());
    const std::string request = "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const std::string withToken = request + "Authorization: Bearer s3cret\r\n\r\n";

    EXPECT_THAT(HttpExchange(port, request + "\r\n"), testing::StartsWith("HTTP/1.1 401 "));
    EXPECT_TRUE(test::Eventually([&] {
        return HttpExchange(port, withToken).find("\nzembrock_server_up{profile=\"night\"} 1\n") !=
               std::string::npos;
    }));

    // The server's own answer to a status query, with nothing typed into its console.
    const std::string status =
        HttpExchange(port, "GET /status HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer s3cret\r\n\r\n");
    EXPECT_THAT(status, HasSubstr(R"("gameType":"Team Deathmatch")"));
    EXPECT_THAT(status, HasSubstr(R"("players":[{"name":)"));

    ASSERT_EQ(kill(*server, SIGKILL), 0);
    EXPECT_TRUE(test::Eventually(
        [&] {
            const std::string metrics = HttpExchange(port, withToken);
            return metrics.find("\nzembrock_restarts_total{profile=\"night\",cause=\"crash\"} 1\n") !=
                       std::string::npos &&
                   metrics.find("\nzembrock_server_up{profile=\"night\"} 1\n") != std::string::npos;
        },
        std::chrono::seconds(20)))
        << HttpExchange(port, withToken);

    program->Signal(SIGTERM);
    EXPECT_TRUE(ExitedWith(WaitForEnd(*program), 0)) << program->Output();
    EXPECT_THAT(program->Output(), HasSubstr("Metrics and status: a request from 127.0.0.1 was refused"));
}

}  // namespace
}  // namespace zembrock
