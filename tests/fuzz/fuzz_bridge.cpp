// The window bridge's protocol and its serving side. The bridge takes frames from a pipe the
// Linux program writes, in pieces of any size: every complete frame gets exactly one answer, in
// order; an answer is either Done with the op's whole result shape or a bare BadRequest; a
// request refused as bad never reaches a window or a process; and an oversized length ends the
// serving for good.

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/bridge/bridge_protocol.h"
#include "platform/bridge/bridge_server.h"
#include "platform/little_endian.h"
#include "support/fake_processes.h"
#include "support/fake_window_system.h"

namespace {

using zembrock::BridgeOp;
using zembrock::BridgeReader;
using zembrock::BridgeStatus;

// A result field of an answer.
enum class Field { Word, Flag, Text, Wide, Windows };

std::vector<Field> ResultShape(std::uint32_t op) {
    switch (static_cast<BridgeOp>(op)) {
        case BridgeOp::FindWindow:
        case BridgeOp::FindProcessWindow:
        case BridgeOp::FindChild:
        case BridgeOp::NextSibling:
        case BridgeOp::OwnerProcessId:
        case BridgeOp::Terminate:
            return {Field::Word};
        case BridgeOp::TopLevelWindows:
            return {Field::Windows};
        case BridgeOp::WindowTitle:
            return {Field::Text};
        case BridgeOp::SetText:
        case BridgeOp::PressEnter:
        case BridgeOp::Probe:
        case BridgeOp::Show:
        case BridgeOp::SetAffinity:
        case BridgeOp::LaunchEnded:
            return {Field::Flag};
        case BridgeOp::ReadText:
            return {Field::Flag, Field::Text};
        case BridgeOp::CreateProcess:
            return {Field::Flag, Field::Word};
        case BridgeOp::ReadAffinity:
            return {Field::Flag, Field::Wide, Field::Wide};
        case BridgeOp::Ready:
            return {};
    }
    return {};
}

// True when the answer body is a bare BadRequest or Done followed by exactly the op's fields.
bool WellShaped(std::string_view request, std::string_view answer) {
    BridgeReader reader(answer);
    const std::optional<std::uint32_t> status = reader.Word();
    if (!status) {
        return false;
    }
    if (*status == static_cast<std::uint32_t>(BridgeStatus::BadRequest)) {
        return reader.Finished();
    }
    if (*status != static_cast<std::uint32_t>(BridgeStatus::Done) || request.size() < 4) {
        return false;
    }
    for (const Field field : ResultShape(zembrock::ReadWord(request, 0))) {
        switch (field) {
            case Field::Word:
                reader.Word();
                break;
            case Field::Flag: {
                const std::optional<std::uint32_t> flag = reader.Word();
                if (flag && *flag > 1) {
                    return false;
                }
                break;
            }
            case Field::Text:
                reader.Text();
                break;
            case Field::Wide:
                reader.Wide();
                break;
            case Field::Windows: {
                const std::uint32_t count = reader.Word().value_or(0);
                for (std::uint32_t i = 0; i < count; ++i) {
                    reader.Word();
                }
                break;
            }
        }
    }
    return reader.Finished();
}

struct Ports {
    Ports() {
        const zembrock::test::FakeWindowSystem::ServerConsole console = windows.AddServerConsole(4242);
        windows.Find(console.output)->text = "Server started\r\n";
        processes.affinities[4242] = 0x3;
        processes.running.insert(4242);
    }
    // How many calls reached the ports so far.
    std::size_t Calls() const {
        return windows.messages.size() + processes.launches.size() + processes.setRequests.size() +
               processes.terminated.size();
    }

    zembrock::test::FakeWindowSystem windows;
    zembrock::test::FakeProcesses processes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view stream = zembrock::fuzz::AsText(data, size);

    // The complete frames of the stream, cut by hand, up to an oversized length.
    std::vector<std::string> requests;
    for (std::size_t at = 0; stream.size() - at >= zembrock::kBridgeLengthBytes;) {
        const std::uint32_t length = zembrock::ReadWord(stream, at);
        if (length > zembrock::kMaxBridgeFrameBytes) {
            break;
        }
        if (stream.size() - at - zembrock::kBridgeLengthBytes < length) {
            break;
        }
        requests.emplace_back(stream.substr(at + zembrock::kBridgeLengthBytes, length));
        at += zembrock::kBridgeLengthBytes + length;
    }

    // Each request on its own: a bad one touches no port, a good one is answered in its shape.
    {
        Ports ports;
        for (const std::string& request : requests) {
            const std::size_t callsBefore = ports.Calls();
            const std::string answer = zembrock::AnswerBridgeRequest(request, ports.windows, ports.processes);
            FUZZ_CHECK(WellShaped(request, answer));
            if (zembrock::ReadWord(answer, 0) == static_cast<std::uint32_t>(BridgeStatus::BadRequest)) {
                FUZZ_CHECK(ports.Calls() == callsBefore);
            }
        }
    }

    // The whole stream served from pieces of the sizes the stream's bytes pick: the same answers.
    Ports ports;
    std::deque<std::string_view> pieces;
    for (std::size_t at = 0; at < stream.size();) {
        const std::size_t length = 1 + static_cast<std::uint8_t>(stream[at]) % 17;
        pieces.push_back(stream.substr(at, length));
        at += length;
    }
    zembrock::BridgeFrames answers;
    std::size_t answerCount = 0;
    zembrock::ServeBridge(
        [&pieces]() -> std::optional<std::string> {
            if (pieces.empty()) {
                return std::nullopt;
            }
            std::string piece(pieces.front());
            pieces.pop_front();
            return piece;
        },
        [&](std::string_view frame) {
            answers.Append(frame);
            while (const std::optional<std::string> answer = answers.Next()) {
                FUZZ_CHECK(answerCount < requests.size());
                FUZZ_CHECK(WellShaped(requests[answerCount], *answer));
                ++answerCount;
            }
            return true;
        },
        ports.windows, ports.processes);
    FUZZ_CHECK(!answers.Broken() && answers.Pending() == 0);
    FUZZ_CHECK(answerCount == requests.size());
    return 0;
}
