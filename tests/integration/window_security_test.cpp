// The console windows of the Linux backend against clients and hosts that do not play by the
// rules: the windows folder and its files belong to their owner alone, another user's process
// neither finds nor messages our windows, a malformed, idle or greedy client of a host never
// stops it answering the program, and a broken or slow host never holds the program's calls
// past their bound.

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/sockios.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/little_endian.h"
#include "platform/posix/console_window_host.h"
#include "platform/posix/window_protocol.h"
#include "platform/processes.h"
#include "platform/window_system.h"
#include "support/eventually.h"
#include "support/temp_folder.h"

namespace zembrock {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using SteadyClock = std::chrono::steady_clock;

constexpr const char* kConsoleClass = "IW5 WinConsole";
constexpr const char* kTitle = "Secure console";
// More than any host serves at once.
constexpr int kManyConnections = 64;
// Slack on top of a call's own bound for a machine whose cores are all busy; short of a second
// bound, so a host held up for a whole bound still shows.
constexpr auto kSlack = std::chrono::milliseconds(2500);

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

// A connected Unix stream socket, non-blocking; closed with the object.
class RawClient {
public:
    explicit RawClient(const fs::path& socketFile)
        : m_fd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(static_cast<char*>(address.sun_path), socketFile.c_str(), sizeof(address.sun_path) - 1);
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API takes sockaddr*
        m_connected = connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;
    RawClient(RawClient&&) = delete;
    RawClient& operator=(RawClient&&) = delete;
    ~RawClient() { close(m_fd); }

    bool Connected() const { return m_connected; }

    // Sends every byte, waiting up to waitMs each time the socket is full; false when it stays full.
    bool Send(std::string_view bytes, int waitMs = 2000) const {
        while (!bytes.empty()) {
            const ssize_t sent = send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(sent));
                continue;
            }
            pollfd entry{m_fd, POLLOUT, 0};
            if (sent < 0 && errno == EAGAIN && poll(&entry, 1, waitMs) > 0) {
                continue;
            }
            return false;
        }
        return true;
    }

    // The next count bytes, or what arrived before the peer closed or the bound passed.
    std::string Receive(std::size_t count, int boundMs = 3000) const {
        std::string bytes;
        const auto deadline = SteadyClock::now() + std::chrono::milliseconds(boundMs);
        while (bytes.size() < count) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
            pollfd entry{m_fd, POLLIN, 0};
            if (left <= 0 || poll(&entry, 1, static_cast<int>(left)) <= 0) {
                break;
            }
            std::array<char, 4096> buffer{};
            const ssize_t got = recv(m_fd, buffer.data(), std::min(buffer.size(), count - bytes.size()), 0);
            if (got <= 0) {
                break;
            }
            bytes.append(buffer.data(), static_cast<std::size_t>(got));
        }
        return bytes;
    }

    // The bytes sent that the peer has not read yet.
    int UnreadByPeer() const {
        int bytes = 0;
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): ioctl() is the POSIX call
        return ioctl(m_fd, SIOCOUTQ, &bytes) == 0 ? bytes : -1;
    }

    // True when the peer has closed the connection (within the bound).
    bool ClosedByPeer(int boundMs = 3000) const {
        pollfd entry{m_fd, POLLIN, 0};
        std::array<char, 64> buffer{};
        if (poll(&entry, 1, boundMs) <= 0) {
            return false;
        }
        // A peer that closes with bytes of ours unread resets the connection.
        const ssize_t got = recv(m_fd, buffer.data(), buffer.size(), 0);
        return got == 0 || (got < 0 && errno == ECONNRESET);
    }

private:
    int m_fd;
    bool m_connected = false;
};

// A private windows folder in a folder anyone may pass through (so that only the windows
// folder's own modes keep another user out), named to the program through the environment.
class WindowSecurityTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::permissions(m_root.Path(), fs::perms(0755));
        setenv("ZEMBROCK_WINDOWS_DIR", m_folder.c_str(), 1);
        m_windows = SystemWindowSystem();
    }
    void TearDown() override {
        StopServing();
        unsetenv("ZEMBROCK_WINDOWS_DIR");
    }

    // A host with one console window and its input control, published and served by a thread.
    void StartHost() {
        m_host = ConsoleWindowHost::Create(m_folder);
        ASSERT_NE(m_host, nullptr);
        m_window = m_host->CreateWindow(kConsoleClass, kTitle);
        m_control = m_host->CreateControl(m_window, "Edit", "");
        m_output = m_host->CreateControl(m_window, "Edit", "");
        m_host->Publish();
        m_serving = true;
        m_server = std::thread([this] {
            while (m_serving) {
                m_host->ServeOnce(10);
            }
        });
    }
    void StopServing() {
        m_serving = false;
        if (m_server.joinable()) {
            m_server.join();
        }
    }

    fs::path SocketFile() const {
        for (const auto& entry : fs::directory_iterator(m_folder)) {
            if (entry.path().extension() == ".sock") {
                return entry.path();
            }
        }
        return {};
    }

    // The program still reaches the console: a probe and a read answered within their bounds.
    void ExpectProgramServed() {
        const auto start = SteadyClock::now();
        EXPECT_TRUE(m_windows->Probe(m_window, kWindowMessageTimeoutMs));
        EXPECT_TRUE(m_windows->SetText(m_control, "status"));
        EXPECT_EQ(m_windows->ReadText(m_control), std::optional<std::string>("status"));
        EXPECT_LT(SteadyClock::now() - start, std::chrono::milliseconds(kWindowMessageTimeoutMs) + kSlack);
    }

    TempFolder m_root;
    fs::path m_folder = m_root / "windows";
    std::unique_ptr<WindowSystem> m_windows;
    std::unique_ptr<ConsoleWindowHost> m_host;
    WindowHandle m_window = 0;
    WindowHandle m_control = 0;  // the program types here (ExpectProgramServed)
    WindowHandle m_output = 0;
    std::atomic<bool> m_serving{false};
    std::thread m_server;
};

struct ModeCase {
    const char* name;
    mode_t umask;
    std::optional<mode_t> existingFolderMode;  // the folder is there before the host, with these modes
};

class WindowFolderModesTest : public WindowSecurityTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(WindowFolderModesTest, FolderAndFilesAreTheOwnersAlone) {
    const ModeCase& param = GetParam();
    if (param.existingFolderMode) {
        fs::create_directory(m_folder);
        chmod(m_folder.c_str(), *param.existingFolderMode);
    }
    const mode_t saved = umask(param.umask);
    auto host = ConsoleWindowHost::Create(m_folder);
    umask(saved);
    ASSERT_NE(host, nullptr);
    host->CreateWindow(kConsoleClass, kTitle);
    host->Publish();

    EXPECT_EQ(ModeOf(m_folder) & 07777U, 0700U);
    std::vector<std::string> suffixes;
    for (const auto& entry : fs::directory_iterator(m_folder)) {
        const mode_t mode = ModeOf(entry.path());
        suffixes.push_back(entry.path().extension().string());
        EXPECT_EQ(mode & 077U, 0U) << entry.path().filename() << " has modes " << std::oct << (mode & 07777U);
        EXPECT_EQ(mode & 0600U, 0600U) << entry.path().filename();
    }
    std::sort(suffixes.begin(), suffixes.end());
    EXPECT_EQ(suffixes, (std::vector<std::string>{".lock", ".sock", ".windows"}));
}

INSTANTIATE_TEST_SUITE_P(
    Umasks, WindowFolderModesTest,
    ::testing::Values(ModeCase{"usual", 022, std::nullopt}, ModeCase{"open", 0, std::nullopt},
                      ModeCase{"group", 002, std::nullopt}, ModeCase{"folderOpenToAll", 022, 0777},
                      ModeCase{"folderReadableByAll", 0, 0755}),
    [](const ::testing::TestParamInfo<ModeCase>& row) { return std::string(row.param.name); });

TEST_F(WindowSecurityTest, FolderThatIsALinkOrOpenToOthersIsNotBelieved) {
    // A link in place of the folder could lead the host's files anywhere.
    const fs::path elsewhere = m_root / "elsewhere";
    fs::create_directory(elsewhere);
    fs::permissions(elsewhere, fs::perms(0700));
    fs::create_directory_symlink(elsewhere, m_folder);
    EXPECT_EQ(ConsoleWindowHost::Create(m_folder), nullptr);
    EXPECT_TRUE(fs::is_empty(elsewhere));
    fs::remove(m_folder);

    // Windows in a folder that others may write could be anybody's.
    StartHost();
    EXPECT_EQ(m_windows->FindWindow(kConsoleClass, kTitle), m_window);
    for (const mode_t open : {0777U, 0770U, 0702U}) {
        chmod(m_folder.c_str(), open);
        EXPECT_EQ(m_windows->FindWindow(kConsoleClass, kTitle), 0U) << std::oct << open;
        EXPECT_TRUE(m_windows->TopLevelWindows().empty()) << std::oct << open;
    }
    chmod(m_folder.c_str(), 0700);
    EXPECT_EQ(m_windows->FindWindow(kConsoleClass, kTitle), m_window);
}

TEST_F(WindowSecurityTest, FolderOfAnotherUserIsRefused) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to give the folder to another user";
    }
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    fs::create_directory(m_folder);
    chmod(m_folder.c_str(), 0700);
    ASSERT_EQ(chown(m_folder.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    EXPECT_EQ(ConsoleWindowHost::Create(m_folder), nullptr);
    EXPECT_TRUE(fs::is_empty(m_folder));
}

// What a process of another user tried and achieved, one flag each.
enum OtherUserReach : int {
    kListed = 1,
    kConnected = 2,
    kFound = 4,
    kMessaged = 8,
};

// Runs in a child that has become `nobody`: what it could reach of our windows.
int ReachAsOtherUser(const fs::path& folder, const fs::path& socketFile, WindowHandle window) {
    int reached = 0;
    if (DIR* listing = opendir(folder.c_str()); listing != nullptr) {
        closedir(listing);
        reached |= kListed;
    }
    const RawClient client(socketFile);
    reached |= client.Connected() ? kConnected : 0;
    const std::unique_ptr<WindowSystem> windows = SystemWindowSystem();
    if (windows->FindWindow(kConsoleClass, kTitle) != 0 || !windows->TopLevelWindows().empty() ||
        !windows->WindowTitle(window).empty()) {
        reached |= kFound;
    }
    if (windows->SetText(window, "hijacked") || windows->Probe(window, 500)) {
        reached |= kMessaged;
    }
    return reached;
}

// The flags as the child reports them, or -1 when it did not end normally.
int RunAsOtherUser(const std::function<int()>& attempt) {
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) {
        return -1;
    }
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0 || getuid() != uid) {
            _exit(100);
        }
        _exit(attempt());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(WindowSecurityTest, AnotherUsersProcessNeitherFindsNorMessagesOurWindows) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "needs root to run a process as user nobody";
    }
    StartHost();
    const fs::path socketFile = SocketFile();
    ASSERT_FALSE(socketFile.empty());
    const auto attempt = [&] { return ReachAsOtherUser(m_folder, socketFile, m_window); };

    EXPECT_EQ(RunAsOtherUser(attempt), 0);
    // Even with the folder opened for reading and passing, the socket and files keep it out.
    chmod(m_folder.c_str(), 0755);
    EXPECT_EQ(RunAsOtherUser(attempt), kListed);
    chmod(m_folder.c_str(), 0700);

    EXPECT_EQ(m_host->ControlText(m_control), "");
    EXPECT_EQ(m_windows->FindWindow(kConsoleClass, kTitle), m_window);
}

struct MalformedCase {
    const char* name;
    std::function<std::string(WindowHandle window, WindowHandle control)> bytes;
    std::optional<WindowReply> reply;  // nullopt: the host closes the connection without one
};

class MalformedRequestTest : public WindowSecurityTest,
                             public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedRequestTest, IsAnsweredOrDroppedAndTheHostServesOn) {
    StartHost();
    {
        const RawClient client(SocketFile());
        ASSERT_TRUE(client.Connected());
        ASSERT_TRUE(client.Send(GetParam().bytes(m_window, m_control)));
        if (GetParam().reply) {
            const std::string header = client.Receive(kReplyHeaderBytes);
            ASSERT_EQ(header.size(), kReplyHeaderBytes);
            EXPECT_EQ(ReadWord(header, 0), static_cast<std::uint32_t>(*GetParam().reply));
            EXPECT_EQ(ReadWord(header, 4), 0U);
        } else {
            EXPECT_TRUE(client.ClosedByPeer());
        }
    }
    ExpectProgramServed();
}

std::string RawRequest(std::uint32_t op, WindowHandle handle, std::uint32_t length,
                       std::string_view payload) {
    std::string bytes;
    AppendWord(bytes, op);
    AppendWord(bytes, handle);
    AppendWord(bytes, length);
    bytes += payload;
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Requests, MalformedRequestTest,
    ::testing::Values(
        MalformedCase{"unknownOperation",
                      [](WindowHandle w, WindowHandle) { return RawRequest(99, w, 0, ""); },
                      WindowReply::BadRequest},
        MalformedCase{
            "windowOfNobody",
            [](WindowHandle w, WindowHandle) { return EncodeRequest(WindowOp::SetText, w + 100, "text"); },
            WindowReply::NoWindow},
        MalformedCase{"showWithLongPayload",
                      [](WindowHandle w, WindowHandle) { return EncodeRequest(WindowOp::Show, w, "\1\1"); },
                      WindowReply::BadRequest},
        MalformedCase{"showWithoutPayload",
                      [](WindowHandle w, WindowHandle) { return EncodeRequest(WindowOp::Show, w, ""); },
                      WindowReply::BadRequest},
        MalformedCase{"lengthAboveTheLimit",
                      [](WindowHandle, WindowHandle c) {
                          return RawRequest(static_cast<std::uint32_t>(WindowOp::SetText), c,
                                            kMaxRequestPayloadBytes + 1, "abc");
                      },
                      std::nullopt},
        MalformedCase{"largestLength",
                      [](WindowHandle, WindowHandle c) {
                          return RawRequest(static_cast<std::uint32_t>(WindowOp::SetText), c, 0xFFFFFFFFU,
                                            "");
                      },
                      std::nullopt}),
    [](const ::testing::TestParamInfo<MalformedCase>& row) { return std::string(row.param.name); });

TEST_F(WindowSecurityTest, RequestsUpToTheLimitAreAnsweredAndLongerOnesRefused) {
    StartHost();
    const std::string longest(kMaxRequestPayloadBytes, 'x');
    EXPECT_TRUE(m_windows->SetText(m_output, longest));
    EXPECT_EQ(m_host->ControlText(m_output), longest);
    EXPECT_FALSE(m_windows->SetText(m_output, longest + "x"));
    EXPECT_EQ(m_host->ControlText(m_output), longest);
    ExpectProgramServed();
}

TEST_F(WindowSecurityTest, IdleAndUnfinishedClientsDoNotKeepTheProgramOut) {
    StartHost();
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < kManyConnections; ++i) {
        clients.push_back(std::make_unique<RawClient>(SocketFile()));
        ASSERT_TRUE(clients.back()->Connected());
        // Half say nothing; the others start a request and never finish it.
        if (i % 2 == 1) {
            ASSERT_TRUE(clients.back()->Send(RawRequest(1, m_control, 1000, "par")));
        }
    }
    ExpectProgramServed();
}

TEST_F(WindowSecurityTest, ClientThatDoesNotReadItsRepliesIsHeldBackAndLaterServedInFull) {
    StartHost();
    const std::string text(std::size_t{4} * 1024, 'x');
    m_host->SetControlText(m_output, text);
    const RawClient greedy(SocketFile());
    ASSERT_TRUE(greedy.Connected());
    // Far more replies than the socket holds, asked for at once: a host that read them all
    // would owe them all.
    constexpr std::size_t kRequests = 2000;
    std::string requests;
    for (std::size_t i = 0; i < kRequests; ++i) {
        requests += EncodeRequest(WindowOp::ReadText, m_output, "");
    }
    ASSERT_TRUE(greedy.Send(requests));
    ExpectProgramServed();
    // The host has stopped reading them: most still wait in the client's own socket.
    EXPECT_GT(greedy.UnreadByPeer(), 0) << "the host took every request of a client that reads nothing";

    const std::string reply = EncodeReply(WindowReply::Done, text);
    std::size_t answered = 0;
    while (answered < kRequests && greedy.Receive(reply.size()) == reply) {
        ++answered;
    }
    EXPECT_EQ(answered, kRequests);
}

// The stand-in server's own host, under idle, half-finished, malformed and greedy clients all at
// once: its console still takes a command from the program and answers it.
TEST_F(WindowSecurityTest, StandinServerAnswersTheProgramUnderMisbehavingClients) {
    const std::unique_ptr<Processes> processes = SystemProcesses();
    const std::optional<std::uint32_t> started = processes->CreateProcess(
        ProcessLaunch{.commandLine = std::string("\"") + ZEMBROCK_STANDIN_SERVER +
                                     "\" --window-delay-ms 0 --quit-after-ms 60000 +set net_queryPort 0",
                      .workingFolder = m_root.Path()});
    ASSERT_TRUE(started);
    const std::string title = "Call of Duty\xAE: Modern Warfare\xAE 3 Dedicated Server";
    WindowHandle window = 0;
    EXPECT_TRUE(
        test::Eventually([&] { return (window = m_windows->FindWindow(kConsoleClass, title)) != 0; }));
    const WindowHandle input = m_windows->FindChild(window, "Edit", "");
    const WindowHandle output = m_windows->NextSibling(input);
    ASSERT_NE(output, 0U);

    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < kManyConnections; ++i) {
        clients.push_back(std::make_unique<RawClient>(SocketFile()));
        ASSERT_TRUE(clients.back()->Connected());
        std::string bytes;
        switch (i % 4) {
            case 0:  // says nothing
                break;
            case 1:
                bytes = RawRequest(1, input, 1000, "half");
                break;
            case 2:
                bytes = RawRequest(static_cast<std::uint32_t>(WindowOp::SetText), input, 0xFFFFFFFFU, "");
                break;
            default:
                for (int k = 0; k < 500; ++k) {
                    bytes += EncodeRequest(WindowOp::ReadText, output, "");
                }
        }
        ASSERT_TRUE(clients.back()->Send(bytes));
    }

    const auto start = SteadyClock::now();
    EXPECT_TRUE(m_windows->SetText(input, "status"));
    EXPECT_TRUE(m_windows->PressEnter(input));
    const std::optional<std::string> text = m_windows->ReadText(output);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("]status"), std::string::npos);
    EXPECT_LT(SteadyClock::now() - start, 3 * std::chrono::milliseconds(kWindowMessageTimeoutMs));
    EXPECT_EQ(processes->Terminate(*started), TerminateResult::Terminated);
}

// A host published by the test itself, alive by its lock, whose socket behaves as `serve` says.
class FakeHost {
public:
    FakeHost(const fs::path& folder, std::function<void(int connection)> serve)
        : m_serve(std::move(serve)), m_listenFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms(0700));
        const HostStem stem{static_cast<std::uint32_t>(getpid()), "feedface"};
        const fs::path lockFile = folder / (stem.Text() + ".lock");
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open() is the POSIX call
        m_lockFd = open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        window = MakeWindowHandle(stem.processId, 1);
        control = MakeWindowHandle(stem.processId, 2);
        test::WriteFile(folder / (stem.Text() + ".windows"),
                        EncodeWindowRecords(
                            {{window, 0, true, kConsoleClass, kTitle}, {control, window, true, "Edit", ""}}));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = (folder / (stem.Text() + ".sock")).string();
        std::strncpy(static_cast<char*>(address.sun_path), path.c_str(), sizeof(address.sun_path) - 1);
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the sockets API takes sockaddr*
        const auto* socketAddress = reinterpret_cast<const sockaddr*>(&address);
        m_listening = m_lockFd >= 0 && flock(m_lockFd, LOCK_EX) == 0 &&
                      bind(m_listenFd, socketAddress, sizeof(address)) == 0 && listen(m_listenFd, 8) == 0;
        m_thread = std::thread([this] {
            const int connection = accept(m_listenFd, nullptr, nullptr);
            if (connection >= 0) {
                m_accepted = true;
                m_serve(connection);
                close(connection);
            }
        });
    }
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;
    FakeHost(FakeHost&&) = delete;
    FakeHost& operator=(FakeHost&&) = delete;
    ~FakeHost() {
        shutdown(m_listenFd, SHUT_RDWR);
        m_thread.join();
        close(m_listenFd);
        close(m_lockFd);
    }

    // Alive by its lock and listening; and whether a client has connected.
    bool Listening() const { return m_listening; }
    bool Accepted() const { return m_accepted; }

    WindowHandle window = 0;
    WindowHandle control = 0;

private:
    std::function<void(int connection)> m_serve;
    int m_listenFd;
    int m_lockFd = -1;
    bool m_listening = false;
    std::atomic<bool> m_accepted{false};
    std::thread m_thread;
};

void ReadRequest(int connection) {
    std::array<char, kRequestHeaderBytes> header{};
    recv(connection, header.data(), header.size(), MSG_WAITALL);
}

// True while the program's end of the connection is open.
bool SendBytes(int connection, const std::string& bytes) {
    return send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// Until the program gives up on the connection (or long after it should have).
void WaitForPeerClose(int connection) {
    pollfd entry{connection, POLLIN, 0};
    poll(&entry, 1, 2 * static_cast<int>(kWindowMessageTimeoutMs));
}

std::string ReplyHeader(std::uint32_t length) {
    std::string header;
    AppendWord(header, static_cast<std::uint32_t>(WindowReply::Done));
    AppendWord(header, length);
    return header;
}

struct BrokenHostCase {
    const char* name;
    std::function<void(int connection)> serve;
};

class BrokenHostTest : public WindowSecurityTest, public ::testing::WithParamInterface<BrokenHostCase> {};

TEST_P(BrokenHostTest, ProgramsCallFailsWithinItsBound) {
    const FakeHost host(m_folder, GetParam().serve);
    ASSERT_TRUE(host.Listening());
    ASSERT_EQ(m_windows->FindWindow(kConsoleClass, kTitle), host.window);
    const auto start = SteadyClock::now();
    EXPECT_EQ(m_windows->ReadText(host.control), std::nullopt);
    EXPECT_TRUE(host.Accepted()) << "the call failed before it reached the host";
    EXPECT_LT(SteadyClock::now() - start, std::chrono::milliseconds(kWindowMessageTimeoutMs) + kSlack);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, BrokenHostTest,
    ::testing::Values(BrokenHostCase{"neverAnswers",
                                     [](int connection) {
                                         ReadRequest(connection);
                                         WaitForPeerClose(connection);
                                     }},
                      BrokenHostCase{"closesWithoutAnswer", [](int connection) { ReadRequest(connection); }},
                      BrokenHostCase{"halfAHeader",
                                     [](int connection) {
                                         ReadRequest(connection);
                                         SendBytes(connection, std::string(3, '\0'));
                                         WaitForPeerClose(connection);
                                     }},
                      BrokenHostCase{"lengthAboveTheLimit",
                                     [](int connection) {
                                         ReadRequest(connection);
                                         SendBytes(connection, ReplyHeader(0xFFFFFFFFU) + "abc");
                                         WaitForPeerClose(connection);
                                     }},
                      BrokenHostCase{"tricklesItsReply",
                                     [](int connection) {
                                         ReadRequest(connection);
                                         bool open = SendBytes(connection, ReplyHeader(1000));
                                         while (open) {
                                             std::this_thread::sleep_for(std::chrono::milliseconds(200));
                                             open = SendBytes(connection, "x");
                                         }
                                     }}),
    [](const ::testing::TestParamInfo<BrokenHostCase>& row) { return std::string(row.param.name); });

TEST_F(WindowSecurityTest, FifoInPlaceOfALockFileDoesNotHoldTheProgram) {
    fs::create_directory(m_folder);
    fs::permissions(m_folder, fs::perms(0700));
    const fs::path fifo = m_folder / (std::to_string(getpid()) + "-0bad.lock");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto found = std::async(std::launch::async, [&] { return m_windows->TopLevelWindows().size(); });
    const bool answered = found.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
    // A call held in the open is let go by a writer, so that the test ends either way.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): open() is the POSIX call
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) {
        close(writer);
    }
    EXPECT_TRUE(answered) << "listing the windows waited on a fifo";
    EXPECT_EQ(found.get(), 0U);
}

}  // namespace
}  // namespace zembrock
