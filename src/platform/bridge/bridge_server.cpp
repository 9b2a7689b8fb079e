#include "platform/bridge/bridge_server.h"

#include <cstdint>
#include <vector>

#include "platform/bridge/bridge_protocol.h"
#include "platform/file_names.h"
#include "platform/processes.h"
#include "platform/window_system.h"

namespace zembrock {
namespace {

constexpr std::uint32_t kMaxShowState = 0xFFFFU;

BridgeWriter Done() {
    BridgeWriter answer;
    answer.Word(static_cast<std::uint32_t>(BridgeStatus::Done));
    return answer;
}

BridgeWriter BadRequest() {
    BridgeWriter answer;
    answer.Word(static_cast<std::uint32_t>(BridgeStatus::BadRequest));
    return answer;
}

std::uint32_t Flag(bool value) {
    return value ? 1U : 0U;
}

// A flag sent as anything but 0 or 1 makes the request malformed, as a missing field does.
std::optional<bool> ReadFlag(BridgeReader& request) {
    const std::optional<std::uint32_t> word = request.Word();
    if (!word || *word > 1U) {
        return std::nullopt;
    }
    return *word == 1U;
}

// Every field of a request is read before the port is called and the request is refused when
// one is missing or bytes are left over, so a malformed request never reaches a window or a
// process. An absent result still sends all its fields (0 or empty), so every answer of an op
// has the same shape.
BridgeWriter Answer(std::string_view requestBody, WindowSystem& windows, Processes& processes) {
    BridgeReader request(requestBody);
    const std::optional<std::uint32_t> op = request.Word();
    if (!op) {
        return BadRequest();
    }
    switch (static_cast<BridgeOp>(*op)) {
        case BridgeOp::FindWindow: {
            const std::optional<std::string> className = request.Text();
            const std::optional<std::string> title = request.Text();
            if (!request.Finished()) {
                return BadRequest();
            }
            return Done().Word(windows.FindWindow(*className, *title));
        }
        case BridgeOp::FindProcessWindow: {
            const std::optional<std::uint32_t> processId = request.Word();
            const std::optional<std::string> className = request.Text();
            const std::optional<std::string> title = request.Text();
            if (!request.Finished()) {
                return BadRequest();
            }
            return Done().Word(windows.FindProcessWindow(*processId, *className, *title));
        }
        case BridgeOp::FindChild: {
            const std::optional<std::uint32_t> parent = request.Word();
            const std::optional<std::string> className = request.Text();
            const std::optional<std::string> name = request.Text();
            if (!request.Finished()) {
                return BadRequest();
            }
            return Done().Word(windows.FindChild(*parent, *className, *name));
        }
        case BridgeOp::NextSibling: {
            const std::optional<std::uint32_t> window = request.Word();
            if (!request.Finished()) {
                return BadRequest();
            }
            return Done().Word(windows.NextSibling(*window));
        }
        case BridgeOp::OwnerProcessId: {
            const std::optional<std::uint32_t> window = request.Word();
            if (!request.Finished()) {
                return BadRequest();
            }
            return Done().Word(windows.OwnerProcessId(*window));
        }
        case BridgeOp::TopLevelWindows: {
            if (!request.Finished()) {
                return BadRequest();
            }
            const std::vector<WindowHandle> found = windows.TopLevelWindows();
            BridgeWriter answer = Done();
            answer.Word(static_cast<std::uint32_t>(found.size()));
            for (const WindowHandle window : found) {
                answer.Word(window);
            }
            return answer;
        }
        case BridgeOp::WindowTitle: {
            const std::optional<std::uint32_t> window = request.Word();
            if (!request.Finished()) {
                return BadRequest();
            }
            return Done().Text(windows.WindowTitle(*window));
        }
        case BridgeOp::SetText: {
            const std::optional<std::uint32_t> window = request.Word();
            const std::optional<std::string> text = request.Text();
            if (!request.Finished()) {
                return BadRequest();
            }
            return Done().Word(Flag(windows.SetText(*window, *text)));
        }
        case BridgeOp::PressEnter: {
            const std::optional<std::uint32_t> control = request.Word();
            if (!request.Finished()) {
                return BadRequest();
            }
            return Done().Word(Flag(windows.PressEnter(*control)));
        }
        case BridgeOp::ReadText: {
            const std::optional<std::uint32_t> control = request.Word();
            if (!request.Finished()) {
                return BadRequest();
            }
            const std::optional<std::string> text = windows.ReadText(*control);
            return Done().Word(Flag(text.has_value())).Text(text.value_or(std::string()));
        }
        case BridgeOp::Probe: {
            const std::optional<std::uint32_t> window = request.Word();
            const std::optional<std::uint32_t> timeoutMs = request.Word();
            if (!request.Finished()) {
                return BadRequest();
            }
            return Done().Word(Flag(windows.Probe(*window, *timeoutMs)));
        }
        case BridgeOp::Show: {
            const std::optional<std::uint32_t> window = request.Word();
            const std::optional<bool> visible = ReadFlag(request);
            if (!visible || !request.Finished()) {
                return BadRequest();
            }
            return Done().Word(Flag(windows.Show(*window, *visible)));
        }
        case BridgeOp::CreateProcess: {
            const std::optional<std::string> commandLine = request.Text();
            const std::optional<std::string> workingFolder = request.Text();
            const std::optional<std::uint32_t> settleWaitMs = request.Word();
            const std::optional<std::uint32_t> showState = request.Word();
            const std::optional<std::uint32_t> creationFlags = request.Word();
            if (!request.Finished() || *showState > kMaxShowState) {
                return BadRequest();
            }
            ProcessLaunch launch;
            launch.commandLine = *commandLine;
            launch.workingFolder = PathFromUtf8(*workingFolder);
            launch.settleWaitMs = *settleWaitMs;
            launch.showState = static_cast<std::uint16_t>(*showState);
            launch.creationFlags = *creationFlags;
            const std::optional<std::uint32_t> processId = processes.CreateProcess(launch);
            return Done().Word(Flag(processId.has_value())).Word(processId.value_or(0));
        }
        case BridgeOp::Terminate: {
            const std::optional<std::uint32_t> processId = request.Word();
            if (!request.Finished()) {
                return BadRequest();
            }
            return Done().Word(static_cast<std::uint32_t>(processes.Terminate(*processId)));
        }
        case BridgeOp::ReadAffinity: {
            const std::optional<std::uint32_t> processId = request.Word();
            if (!request.Finished()) {
                return BadRequest();
            }
            const std::optional<AffinityMasks> masks = processes.ReadAffinity(*processId);
            const AffinityMasks sent = masks.value_or(AffinityMasks{});
            return Done().Word(Flag(masks.has_value())).Wide(sent.process).Wide(sent.system);
        }
        case BridgeOp::SetAffinity: {
            const std::optional<std::uint32_t> processId = request.Word();
            const std::optional<std::uint64_t> mask = request.Wide();
            if (!request.Finished()) {
                return BadRequest();
            }
            return Done().Word(Flag(processes.SetAffinity(*processId, *mask)));
        }
        case BridgeOp::LaunchEnded: {
            const std::optional<std::uint32_t> processId = request.Word();
            if (!request.Finished()) {
                return BadRequest();
            }
            return Done().Word(Flag(processes.LaunchEnded(*processId)));
        }
        case BridgeOp::Ready: {
            if (!request.Finished()) {
                return BadRequest();
            }
            return Done();
        }
    }
    return BadRequest();
}

}  // namespace

std::string AnswerBridgeRequest(std::string_view requestBody, WindowSystem& windows, Processes& processes) {
    return Answer(requestBody, windows, processes).Body();
}

void ServeBridge(const std::function<std::optional<std::string>()>& readSome,
                 const std::function<bool(std::string_view)>& writeAll, WindowSystem& windows,
                 Processes& processes) {
    BridgeFrames frames;
    for (;;) {
        // Every complete request is answered before reading on: the peer may be waiting for
        // this answer before it sends anything more.
        while (const std::optional<std::string> request = frames.Next()) {
            if (!writeAll(Answer(*request, windows, processes).Frame())) {
                return;
            }
        }
        if (frames.Broken()) {
            return;
        }
        const std::optional<std::string> bytes = readSome();
        if (!bytes) {
            return;
        }
        frames.Append(*bytes);
    }
}

}  // namespace zembrock
