#include "platform/bridge/bridge_protocol.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bridge/bridge_server.h"
#include "server/server_session.h"
#include "support/fake_processes.h"
#include "support/fake_window_system.h"

namespace zembrock {
namespace {

using test::FakeProcesses;
using test::FakeWindowSystem;

std::string Word(std::uint32_t value) {
    return BridgeWriter().Word(value).Body();
}

std::string Request(BridgeOp op) {
    return Word(static_cast<std::uint32_t>(op));
}

const std::string kBadRequest = Word(static_cast<std::uint32_t>(BridgeStatus::BadRequest));

BridgeWriter Done() {
    BridgeWriter answer;
    answer.Word(static_cast<std::uint32_t>(BridgeStatus::Done));
    return answer;
}

// The frame around any body, whether a writer could have made it or not.
std::string FrameOf(std::string_view body) {
    return Word(static_cast<std::uint32_t>(body.size())) + std::string(body);
}

TEST(BridgeWireTest, LaysOutFieldsLittleEndianWithLengthPrefixedTexts) {
    BridgeWriter writer;
    writer.Word(0x04030201U).Wide(0x0C0B0A0908070605ULL).Text("a\xAE");

    const std::string body(
        "\x01\x02\x03\x04"
        "\x05\x06\x07\x08\x09\x0A\x0B\x0C"
        "\x02\x00\x00\x00"
        "a\xAE",
        18);
    EXPECT_EQ(writer.Body(), body);
    EXPECT_EQ(writer.Frame(), std::string("\x12\x00\x00\x00", 4) + body);
}

TEST(BridgeWireTest, ReadsBackEveryFieldKindAtItsLimits) {
    const std::string eightBit("\x00\x7F\x80\xAE\xFF\r\n", 7);
    BridgeWriter writer;
    writer.Word(0)
        .Word(0xFFFFFFFFU)
        .Wide(0)
        .Wide(0xFFFFFFFFFFFFFFFFULL)
        .Wide(0x8000000000000001ULL)
        .Text("")
        .Text(eightBit);

    BridgeReader reader(writer.Body());
    EXPECT_EQ(reader.Word(), 0U);
    EXPECT_EQ(reader.Word(), 0xFFFFFFFFU);
    EXPECT_EQ(reader.Wide(), 0U);
    EXPECT_EQ(reader.Wide(), 0xFFFFFFFFFFFFFFFFULL);
    EXPECT_EQ(reader.Wide(), 0x8000000000000001ULL);
    EXPECT_EQ(reader.Text(), "");
    EXPECT_FALSE(reader.Finished());
    EXPECT_EQ(reader.Text(), eightBit);
    EXPECT_TRUE(reader.Finished());
}

TEST(BridgeWireTest, AFieldThatIsNotWhollyThereFailsAndEveryLaterReadToo) {
    // A text that claims more bytes than follow, then a word that would be readable on its own.
    const std::string overlong = Word(8) + "abc" + Word(7);
    BridgeReader reader(overlong);
    EXPECT_EQ(reader.Text(), std::nullopt);
    EXPECT_EQ(reader.Word(), std::nullopt);
    EXPECT_FALSE(reader.Finished());

    const std::string halfWideBody = Word(1) + "\x02\x03";
    BridgeReader halfWide(halfWideBody);
    EXPECT_EQ(halfWide.Wide(), std::nullopt);
    EXPECT_FALSE(halfWide.Finished());
}

// The bodies of a few frames as they follow each other on the pipe: an empty one, an 8-bit text,
// one longer than a read.
std::vector<std::string> SomeBodies() {
    return {"", BridgeWriter().Word(3).Text("\xAE\x00\xFF").Body(), std::string(300, '\x5A')};
}

TEST(BridgeFramesTest, CutsTheSameFramesOutOfPiecesOfEverySize) {
    const std::vector<std::string> bodies = SomeBodies();
    std::string stream;
    for (const std::string& body : bodies) {
        stream += FrameOf(body);
    }
    for (std::size_t pieceSize = 1; pieceSize <= stream.size(); ++pieceSize) {
        SCOPED_TRACE(pieceSize);
        BridgeFrames frames;
        std::vector<std::string> received;
        for (std::size_t start = 0; start < stream.size(); start += pieceSize) {
            frames.Append(std::string_view(stream).substr(start, pieceSize));
            while (std::optional<std::string> body = frames.Next()) {
                received.push_back(*body);
            }
        }
        EXPECT_EQ(received, bodies);
        EXPECT_EQ(frames.Pending(), 0U);
        EXPECT_FALSE(frames.Broken());
    }
}

TEST(BridgeFramesTest, ALengthAboveTheMaximumBreaksTheStreamForGood) {
    BridgeFrames frames;
    frames.Append(Word(kMaxBridgeFrameBytes));
    EXPECT_EQ(frames.Next(), std::nullopt);
    EXPECT_FALSE(frames.Broken()) << "the largest frame allowed is only incomplete";

    BridgeFrames oversized;
    oversized.Append(FrameOf("first") + Word(kMaxBridgeFrameBytes + 1U));
    EXPECT_EQ(oversized.Next(), "first");
    EXPECT_EQ(oversized.Next(), std::nullopt);
    EXPECT_TRUE(oversized.Broken());
    oversized.Append(FrameOf("after"));
    EXPECT_EQ(oversized.Next(), std::nullopt);
    EXPECT_TRUE(oversized.Broken());
}

struct MalformedRequest {
    const char* label;
    std::string body;
};

void PrintTo(const MalformedRequest& request, std::ostream* out) {
    *out << request.label;
}

class MalformedRequestTest : public testing::TestWithParam<MalformedRequest> {};

TEST_P(MalformedRequestTest, IsRefusedWithoutTouchingAWindowOrAProcess) {
    FakeWindowSystem windows;
    const FakeWindowSystem::ServerConsole console = windows.AddServerConsole(4242);
    FakeProcesses processes;
    processes.running.insert(4242);

    EXPECT_EQ(AnswerBridgeRequest(GetParam().body, windows, processes), kBadRequest);
    EXPECT_TRUE(windows.messages.empty());
    EXPECT_TRUE(windows.Find(console.console)->visible);
    EXPECT_TRUE(processes.launches.empty());
    EXPECT_TRUE(processes.terminated.empty());
    EXPECT_TRUE(processes.setRequests.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, MalformedRequestTest,
    testing::Values(
        MalformedRequest{"Empty", ""}, MalformedRequest{"HalfAnOp", std::string("\x07\x00", 2)},
        MalformedRequest{"OpZero", Word(0)}, MalformedRequest{"OpAfterTheLast", Word(19)},
        MalformedRequest{"OpWithHighBits", Word(0x80000007U)},
        MalformedRequest{"TextLongerThanTheRest", Request(BridgeOp::FindWindow) + Word(100) + "IW5"},
        MalformedRequest{"TextOfTheLargestLength", Request(BridgeOp::FindWindow) + Word(0xFFFFFFFFU) + "IW5"},
        MalformedRequest{"MissingText", Request(BridgeOp::FindWindow) + BridgeWriter().Text("IW5").Body()},
        MalformedRequest{"MissingWord", Request(BridgeOp::NextSibling)},
        MalformedRequest{"ByteLeftOver", Request(BridgeOp::TopLevelWindows) + "x"},
        MalformedRequest{"WordLeftOverAfterText", Request(BridgeOp::SetText) + Word(0x10020) +
                                                      BridgeWriter().Text("kick").Body() + Word(1)},
        MalformedRequest{"FlagOtherThanZeroOrOne", Request(BridgeOp::Show) + Word(0x10010) + Word(2)},
        MalformedRequest{"HalfAWideMask", Request(BridgeOp::SetAffinity) + Word(100) + Word(3)},
        MalformedRequest{"MissingTerminateId", Request(BridgeOp::Terminate) + "\x92\x10"},
        MalformedRequest{"ShowStateAboveSixteenBits", Request(BridgeOp::CreateProcess) +
                                                          BridgeWriter().Text("a.exe").Text("").Body() +
                                                          Word(0) + Word(0x10000) + Word(0)},
        MalformedRequest{"ReadyWithAField", Request(BridgeOp::Ready) + Word(1)},
        MalformedRequest{"MissingCreationFlags", Request(BridgeOp::CreateProcess) +
                                                     BridgeWriter().Text("a.exe").Text("").Body() + Word(0) +
                                                     Word(1)}),
    [](const testing::TestParamInfo<MalformedRequest>& row) { return std::string(row.param.label); });

// A pretend machine with the server's console (owned by process 4242, which runs) and a second
// top-level window.
struct Machine {
    Machine() {
        console = windows.AddServerConsole(kServerId);
        other = windows.AddWindow("Notepad", "notes.txt", 77);
        processes.running.insert(kServerId);
    }

    static constexpr std::uint32_t kServerId = 4242;
    FakeWindowSystem windows;
    FakeProcesses processes;
    FakeWindowSystem::ServerConsole console;
    WindowHandle other = 0;
};

// One request with its expected answer; arrange prepares the machine, check looks at what the
// call did to it.
struct OpCase {
    const char* label;
    std::function<void(Machine&)> arrange;
    std::function<BridgeWriter(const Machine&)> request;
    std::function<BridgeWriter(const Machine&)> answer;
    std::function<void(Machine&)> check;
};

void PrintTo(const OpCase& row, std::ostream* out) {
    *out << row.label;
}

BridgeWriter Ask(BridgeOp op) {
    BridgeWriter request;
    request.Word(static_cast<std::uint32_t>(op));
    return request;
}

void HangConsole(Machine& machine) {
    machine.windows.Find(machine.console.console)->hung = true;
}

class BridgeOpTest : public testing::TestWithParam<OpCase> {};

TEST_P(BridgeOpTest, CallsThePortAndAnswersItsResults) {
    const OpCase& row = GetParam();
    Machine machine;
    if (row.arrange) {
        row.arrange(machine);
    }
    const std::string answer =
        AnswerBridgeRequest(row.request(machine).Body(), machine.windows, machine.processes);
    EXPECT_EQ(answer, row.answer(machine).Body());
    if (row.check) {
        row.check(machine);
    }
}

const std::string kLaunchLine = "iw5mp_server.exe +set dedicated 2 +exec \"caf\xE9.cfg\"";
// In UTF-8, a name that no 8-bit code page spells whole.
const std::string kLaunchFolder = "C:\\Games\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B";

INSTANTIATE_TEST_SUITE_P(
    Ops, BridgeOpTest,
    testing::Values(
        OpCase{"FindWindow", nullptr,
               [](const Machine&) {
                   return Ask(BridgeOp::FindWindow).Text(kServerConsoleClass).Text(kServerConsoleTitle);
               },
               [](const Machine& m) { return Done().Word(m.console.console); }, nullptr},
        OpCase{"FindWindowNone", nullptr,
               [](const Machine&) {
                   return Ask(BridgeOp::FindWindow).Text(kServerConsoleClass).Text("notes.txt");
               },
               [](const Machine&) { return Done().Word(0); }, nullptr},
        OpCase{"FindProcessWindowOfItsOwner", nullptr,
               [](const Machine&) {
                   return Ask(BridgeOp::FindProcessWindow).Word(77).Text("Notepad").Text("notes.txt");
               },
               [](const Machine& m) { return Done().Word(m.other); }, nullptr},
        OpCase{"FindProcessWindowOfAnotherProcess", nullptr,
               [](const Machine&) {
                   return Ask(BridgeOp::FindProcessWindow)
                       .Word(Machine::kServerId)
                       .Text("Notepad")
                       .Text("notes.txt");
               },
               [](const Machine&) { return Done().Word(0); }, nullptr},
        OpCase{"FindChildWithEmptyName", nullptr,
               [](const Machine& m) {
                   return Ask(BridgeOp::FindChild).Word(m.console.console).Text("Edit").Text("");
               },
               [](const Machine& m) { return Done().Word(m.console.input); }, nullptr},
        OpCase{"NextSibling", nullptr,
               [](const Machine& m) { return Ask(BridgeOp::NextSibling).Word(m.console.input); },
               [](const Machine& m) { return Done().Word(m.console.output); }, nullptr},
        OpCase{"OwnerProcessId", nullptr,
               [](const Machine& m) { return Ask(BridgeOp::OwnerProcessId).Word(m.other); },
               [](const Machine&) { return Done().Word(77); }, nullptr},
        OpCase{"TopLevelWindows", nullptr, [](const Machine&) { return Ask(BridgeOp::TopLevelWindows); },
               [](const Machine& m) { return Done().Word(2).Word(m.console.console).Word(m.other); },
               nullptr},
        OpCase{"TopLevelWindowsNone",
               [](Machine& m) {
                   m.windows.RemoveWindow(m.console.console);
                   m.windows.RemoveWindow(m.other);
               },
               [](const Machine&) { return Ask(BridgeOp::TopLevelWindows); },
               [](const Machine&) { return Done().Word(0); }, nullptr},
        OpCase{"WindowTitleOf8BitText", nullptr,
               [](const Machine& m) { return Ask(BridgeOp::WindowTitle).Word(m.console.console); },
               [](const Machine&) { return Done().Text(kServerConsoleTitle); }, nullptr},
        OpCase{
            "SetText", nullptr,
            [](const Machine& m) { return Ask(BridgeOp::SetText).Word(m.console.input).Text("say caf\xE9"); },
            [](const Machine&) { return Done().Word(1); },
            [](Machine& m) { EXPECT_EQ(m.windows.Find(m.console.input)->text, "say caf\xE9"); }},
        OpCase{"SetTextUnanswered", HangConsole,
               [](const Machine& m) { return Ask(BridgeOp::SetText).Word(m.console.input).Text("status"); },
               [](const Machine&) { return Done().Word(0); }, nullptr},
        OpCase{"PressEnter", [](Machine& m) { m.windows.Find(m.console.input)->text = "status"; },
               [](const Machine& m) { return Ask(BridgeOp::PressEnter).Word(m.console.input); },
               [](const Machine&) { return Done().Word(1); },
               [](Machine& m) { EXPECT_EQ(m.windows.Find(m.console.output)->text, "]status\r\n"); }},
        OpCase{"ReadText",
               [](Machine& m) { m.windows.Find(m.console.output)->text = std::string("]a\0b\r\n", 6); },
               [](const Machine& m) { return Ask(BridgeOp::ReadText).Word(m.console.output); },
               [](const Machine&) { return Done().Word(1).Text(std::string("]a\0b\r\n", 6)); }, nullptr},
        OpCase{"ReadTextUnanswered", HangConsole,
               [](const Machine& m) { return Ask(BridgeOp::ReadText).Word(m.console.output); },
               [](const Machine&) { return Done().Word(0).Text(""); }, nullptr},
        OpCase{"Probe", nullptr,
               [](const Machine& m) { return Ask(BridgeOp::Probe).Word(m.console.console).Word(500); },
               [](const Machine&) { return Done().Word(1); }, nullptr},
        OpCase{"ProbeUnanswered", HangConsole,
               [](const Machine& m) { return Ask(BridgeOp::Probe).Word(m.console.console).Word(500); },
               [](const Machine&) { return Done().Word(0); }, nullptr},
        OpCase{"Hide", nullptr,
               [](const Machine& m) { return Ask(BridgeOp::Show).Word(m.console.console).Word(0); },
               [](const Machine&) { return Done().Word(1); },
               [](Machine& m) { EXPECT_FALSE(m.windows.Find(m.console.console)->visible); }},
        OpCase{"ShowAgain", [](Machine& m) { m.windows.Find(m.console.console)->visible = false; },
               [](const Machine& m) { return Ask(BridgeOp::Show).Word(m.console.console).Word(1); },
               [](const Machine&) { return Done().Word(1); },
               [](Machine& m) { EXPECT_TRUE(m.windows.Find(m.console.console)->visible); }},
        OpCase{"CreateProcess", [](Machine& m) { m.processes.launchProcessId = 5150; },
               [](const Machine&) {
                   return Ask(BridgeOp::CreateProcess)
                       .Text(kLaunchLine)
                       .Text(kLaunchFolder)
                       .Word(2500)
                       .Word(7)
                       .Word(0x4000);
               },
               [](const Machine&) { return Done().Word(1).Word(5150); },
               [](Machine& m) {
                   ASSERT_EQ(m.processes.launches.size(), 1U);
                   const ProcessLaunch& launch = m.processes.launches[0];
                   EXPECT_EQ(launch.commandLine, kLaunchLine);
                   EXPECT_EQ(launch.workingFolder,
                             std::filesystem::path(u8"C:\\Games\\\u0418\u0433\u0440\u044b"));
                   EXPECT_EQ(launch.settleWaitMs, 2500U);
                   EXPECT_EQ(launch.showState, 7U);
                   EXPECT_EQ(launch.creationFlags, 0x4000U);
               }},
        OpCase{
            "CreateProcessFailed", [](Machine& m) { m.processes.createSucceeds = false; },
            [](const Machine&) {
                return Ask(BridgeOp::CreateProcess).Text("missing.exe").Text("").Word(0).Word(1).Word(0x20);
            },
            [](const Machine&) { return Done().Word(0).Word(0); }, nullptr},
        OpCase{"Terminate", nullptr,
               [](const Machine&) { return Ask(BridgeOp::Terminate).Word(Machine::kServerId); },
               [](const Machine&) { return Done().Word(0); },
               [](Machine& m) {
                   EXPECT_EQ(m.processes.terminated, std::vector<std::uint32_t>{Machine::kServerId});
               }},
        OpCase{"LaunchEnded",
               [](Machine& m) {
                   m.processes.CreateProcess(ProcessLaunch{});
                   m.processes.End(m.processes.launchProcessId);
               },
               [](const Machine& m) { return Ask(BridgeOp::LaunchEnded).Word(m.processes.launchProcessId); },
               [](const Machine&) { return Done().Word(1); }, nullptr},
        OpCase{"LaunchStillRunning", [](Machine& m) { m.processes.CreateProcess(ProcessLaunch{}); },
               [](const Machine& m) { return Ask(BridgeOp::LaunchEnded).Word(m.processes.launchProcessId); },
               [](const Machine&) { return Done().Word(0); }, nullptr},
        OpCase{"Ready", nullptr, [](const Machine&) { return Ask(BridgeOp::Ready); },
               [](const Machine&) { return Done(); }, nullptr},
        OpCase{"TerminateNotFound", nullptr,
               [](const Machine&) { return Ask(BridgeOp::Terminate).Word(31337); },
               [](const Machine&) { return Done().Word(1); }, nullptr},
        OpCase{"TerminateFailed", [](Machine& m) { m.processes.terminateResult = TerminateResult::Failed; },
               [](const Machine&) { return Ask(BridgeOp::Terminate).Word(Machine::kServerId); },
               [](const Machine&) { return Done().Word(2); }, nullptr},
        OpCase{"ReadAffinityOfHighProcessors",
               [](Machine& m) {
                   m.processes.systemMask = 0x8000000000000003ULL;
                   m.processes.affinities[Machine::kServerId] = 0x8000000000000001ULL;
               },
               [](const Machine&) { return Ask(BridgeOp::ReadAffinity).Word(Machine::kServerId); },
               [](const Machine&) {
                   return Done().Word(1).Wide(0x8000000000000001ULL).Wide(0x8000000000000003ULL);
               },
               nullptr},
        OpCase{"ReadAffinityAbsent", nullptr,
               [](const Machine&) { return Ask(BridgeOp::ReadAffinity).Word(31337); },
               [](const Machine&) { return Done().Word(0).Wide(0).Wide(0); }, nullptr},
        OpCase{
            "SetAffinity",
            [](Machine& m) {
                m.processes.systemMask = 0xF00000000000000FULL;
                m.processes.affinities[Machine::kServerId] = 1;
            },
            [](const Machine&) {
                return Ask(BridgeOp::SetAffinity).Word(Machine::kServerId).Wide(0x9000000000000001ULL);
            },
            [](const Machine&) { return Done().Word(1); },
            [](Machine& m) { EXPECT_EQ(m.processes.affinities[Machine::kServerId], 0x9000000000000001ULL); }},
        OpCase{"SetAffinityRefused", nullptr,
               [](const Machine&) { return Ask(BridgeOp::SetAffinity).Word(Machine::kServerId).Wide(0); },
               [](const Machine&) { return Done().Word(0); }, nullptr}),
    [](const testing::TestParamInfo<OpCase>& row) { return std::string(row.param.label); });

// The bridge's input as a script of reads, and its output as it was written.
struct Pipes {
    std::deque<std::string> reads;
    std::size_t readCalls = 0;
    std::string written;
    int writesBeforeFailure = -1;  // -1: every write succeeds

    void Serve(Machine& machine) {
        ServeBridge(
            [this]() -> std::optional<std::string> {
                ++readCalls;
                if (reads.empty()) {
                    return std::nullopt;
                }
                std::string bytes = reads.front();
                reads.pop_front();
                return bytes;
            },
            [this](std::string_view bytes) {
                if (writesBeforeFailure == 0) {
                    return false;
                }
                --writesBeforeFailure;
                written += bytes;
                return true;
            },
            machine.windows, machine.processes);
    }
};

std::string SetTextFrame(WindowHandle control, const std::string& text) {
    return Ask(BridgeOp::SetText).Word(control).Text(text).Frame();
}

TEST(ServeBridgeTest, AnswersEachRequestInOrderHoweverTheReadsCutThem) {
    Machine machine;
    const std::string third = Ask(BridgeOp::OwnerProcessId).Word(machine.console.console).Frame();
    Pipes pipes;
    // Two whole requests and the start of a third in one read; the third's rest in the next.
    pipes.reads = {SetTextFrame(machine.console.input, "kick 3") + FrameOf(Request(BridgeOp::NextSibling)) +
                       third.substr(0, 6),
                   third.substr(6)};

    pipes.Serve(machine);

    EXPECT_EQ(pipes.written,
              Done().Word(1).Frame() + FrameOf(kBadRequest) + Done().Word(Machine::kServerId).Frame());
    EXPECT_EQ(machine.windows.Find(machine.console.input)->text, "kick 3");
    EXPECT_EQ(pipes.readCalls, 3U) << "served until the input ended";
}

TEST(ServeBridgeTest, AnIncompleteRequestAtTheInputsEndIsNotAnswered) {
    Machine machine;
    Pipes pipes;
    pipes.reads = {SetTextFrame(machine.console.input, "map mp_dome").substr(0, 9)};

    pipes.Serve(machine);

    EXPECT_EQ(pipes.written, "");
    EXPECT_TRUE(machine.windows.messages.empty());
}

TEST(ServeBridgeTest, StopsAtAFailedWrite) {
    Machine machine;
    Pipes pipes;
    pipes.writesBeforeFailure = 1;
    pipes.reads = {SetTextFrame(machine.console.input, "first") +
                       SetTextFrame(machine.console.input, "second") +
                       SetTextFrame(machine.console.input, "third"),
                   SetTextFrame(machine.console.input, "later")};

    pipes.Serve(machine);

    EXPECT_EQ(pipes.written, Done().Word(1).Frame());
    // The request whose answer could not be written was carried out; nothing after it.
    EXPECT_EQ(machine.windows.Find(machine.console.input)->text, "second");
    EXPECT_EQ(pipes.reads.size(), 1U);
}

TEST(ServeBridgeTest, StopsAtAnOversizedFrame) {
    Machine machine;
    Pipes pipes;
    pipes.reads = {SetTextFrame(machine.console.input, "before") + Word(kMaxBridgeFrameBytes + 1U) + "junk",
                   SetTextFrame(machine.console.input, "after")};

    pipes.Serve(machine);

    EXPECT_EQ(pipes.written, Done().Word(1).Frame());
    EXPECT_EQ(machine.windows.Find(machine.console.input)->text, "before");
    EXPECT_EQ(pipes.reads.size(), 1U) << "nothing read after the stream broke";
}

}  // namespace
}  // namespace zembrock
