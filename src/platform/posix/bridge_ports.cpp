#include "platform/posix/bridge_ports.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/bridge/bridge_protocol.h"
#include "platform/file_names.h"

namespace zembrock {
namespace {

// Finding and reading windows and processes wait on nobody: the margin alone bounds them.
constexpr std::uint32_t kLookupBoundMs = kBridgeMarginMs;
// Messages wait on the window's thread; Terminate waits as long for the process to be gone.
constexpr std::uint32_t kMessageBoundMs = kWindowMessageTimeoutMs + kBridgeMarginMs;

std::uint32_t WithMargin(std::uint32_t waitMs) {
    return waitMs > std::numeric_limits<std::uint32_t>::max() - kBridgeMarginMs
               ? std::numeric_limits<std::uint32_t>::max()
               : waitMs + kBridgeMarginMs;
}

BridgeWriter Request(BridgeOp op) {
    BridgeWriter request;
    request.Word(static_cast<std::uint32_t>(op));
    return request;
}

// Anything but 0 or 1 is no flag: the answer is not to be trusted.
std::optional<bool> ReadFlag(BridgeReader& answer) {
    const std::optional<std::uint32_t> word = answer.Word();
    if (!word || *word > 1U) {
        return std::nullopt;
    }
    return *word == 1U;
}

std::optional<std::uint32_t> ReadWord(BridgeReader& answer) {
    return answer.Word();
}

// The result fields as decode reads them from a Done answer that holds exactly those fields;
// nullopt for no answer, a refused request or an answer of another shape.
template <typename Decode>
auto Ask(BridgeClient& client, const BridgeWriter& request, std::uint32_t boundMs, Decode decode)
    -> decltype(decode(std::declval<BridgeReader&>())) {
    const std::optional<std::string> body = client.Call(request.Frame(), boundMs);
    if (!body) {
        return std::nullopt;
    }
    BridgeReader answer(*body);
    if (answer.Word() != static_cast<std::uint32_t>(BridgeStatus::Done)) {
        return std::nullopt;
    }
    auto result = decode(answer);
    if (!answer.Finished()) {
        return std::nullopt;
    }
    return result;
}

// The window system of the Windows side, as the bridge sees it.
class BridgeWindows final : public WindowSystem {
public:
    explicit BridgeWindows(std::shared_ptr<BridgeClient> client) : m_client(std::move(client)) {}

    WindowHandle FindWindow(const std::string& className, const std::string& title) override {
        return Ask(*m_client, Request(BridgeOp::FindWindow).Text(className).Text(title), kLookupBoundMs,
                   ReadWord)
            .value_or(0);
    }

    WindowHandle FindProcessWindow(std::uint32_t processId, const std::string& className,
                                   const std::string& title) override {
        return Ask(*m_client,
                   Request(BridgeOp::FindProcessWindow).Word(processId).Text(className).Text(title),
                   kLookupBoundMs, ReadWord)
            .value_or(0);
    }

    WindowHandle FindChild(WindowHandle parent, const std::string& className,
                           const std::string& name) override {
        return Ask(*m_client, Request(BridgeOp::FindChild).Word(parent).Text(className).Text(name),
                   kLookupBoundMs, ReadWord)
            .value_or(0);
    }

    WindowHandle NextSibling(WindowHandle window) override {
        return Ask(*m_client, Request(BridgeOp::NextSibling).Word(window), kLookupBoundMs, ReadWord)
            .value_or(0);
    }

    // A stop before any console is known asks this of no window: answered here, so that it never
    // waits for a bridge that Wine is still starting.
    std::uint32_t OwnerProcessId(WindowHandle window) override {
        if (window == 0) {
            return 0;
        }
        return Ask(*m_client, Request(BridgeOp::OwnerProcessId).Word(window), kLookupBoundMs, ReadWord)
            .value_or(0);
    }

    std::vector<WindowHandle> TopLevelWindows() override {
        return Ask(*m_client, Request(BridgeOp::TopLevelWindows), kLookupBoundMs,
                   [](BridgeReader& answer) -> std::optional<std::vector<WindowHandle>> {
                       const std::optional<std::uint32_t> count = answer.Word();
                       if (!count) {
                           return std::nullopt;
                       }
                       // Not reserved from the count: a broken count must not allocate gigabytes.
                       std::vector<WindowHandle> windows;
                       for (std::uint32_t k = 0; k < *count; ++k) {
                           const std::optional<std::uint32_t> window = answer.Word();
                           if (!window) {
                               return std::nullopt;
                           }
                           windows.push_back(*window);
                       }
                       return windows;
                   })
            .value_or(std::vector<WindowHandle>());
    }

    std::string WindowTitle(WindowHandle window) override {
        return Ask(*m_client, Request(BridgeOp::WindowTitle).Word(window), kLookupBoundMs,
                   [](BridgeReader& answer) { return answer.Text(); })
            .value_or(std::string());
    }

    bool SetText(WindowHandle window, const std::string& text) override {
        return Ask(*m_client, Request(BridgeOp::SetText).Word(window).Text(text), kMessageBoundMs, ReadFlag)
            .value_or(false);
    }

    bool PressEnter(WindowHandle control) override {
        return Ask(*m_client, Request(BridgeOp::PressEnter).Word(control), kMessageBoundMs, ReadFlag)
            .value_or(false);
    }

    std::optional<std::string> ReadText(WindowHandle control) override {
        return Ask(*m_client, Request(BridgeOp::ReadText).Word(control), kMessageBoundMs,
                   [](BridgeReader& answer) -> std::optional<std::optional<std::string>> {
                       const std::optional<bool> answered = ReadFlag(answer);
                       std::optional<std::string> text = answer.Text();
                       if (!answered || !text) {
                           return std::nullopt;
                       }
                       return *answered ? std::move(text) : std::nullopt;
                   })
            .value_or(std::nullopt);
    }

    bool Probe(WindowHandle window, std::uint32_t timeoutMs) override {
        return Ask(*m_client, Request(BridgeOp::Probe).Word(window).Word(timeoutMs), WithMargin(timeoutMs),
                   ReadFlag)
            .value_or(false);
    }

    bool Show(WindowHandle window, bool visible) override {
        return Ask(*m_client, Request(BridgeOp::Show).Word(window).Word(visible ? 1U : 0U), kMessageBoundMs,
                   ReadFlag)
            .value_or(false);
    }

private:
    std::shared_ptr<BridgeClient> m_client;
};

// The processes of the Windows side, as the bridge sees them, and this program's own process.
class BridgeProcessList final : public Processes {
public:
    explicit BridgeProcessList(std::shared_ptr<BridgeClient> client) : m_client(std::move(client)) {}

    // Wine may still be starting the bridge, or making its prefix: that is waited for first, as
    // the LaunchWait says, and a wait given up creates nothing.
    std::optional<std::uint32_t> CreateProcess(const ProcessLaunch& launch) override {
        if (!m_client->AwaitStart()) {
            return std::nullopt;
        }
        return Ask(*m_client,
                   Request(BridgeOp::CreateProcess)
                       .Text(launch.commandLine)
                       .Text(Utf8FromPath(launch.workingFolder))
                       .Word(launch.settleWaitMs)
                       .Word(launch.showState)
                       .Word(launch.creationFlags),
                   WithMargin(launch.settleWaitMs),
                   [](BridgeReader& answer) -> std::optional<std::optional<std::uint32_t>> {
                       const std::optional<bool> created = ReadFlag(answer);
                       const std::optional<std::uint32_t> processId = answer.Word();
                       if (!created || !processId) {
                           return std::nullopt;
                       }
                       return *created ? processId : std::nullopt;
                   })
            .value_or(std::nullopt);
    }

    TerminateResult Terminate(std::uint32_t processId) override {
        return Ask(*m_client, Request(BridgeOp::Terminate).Word(processId), kMessageBoundMs,
                   [](BridgeReader& answer) -> std::optional<TerminateResult> {
                       const std::optional<std::uint32_t> result = answer.Word();
                       for (const TerminateResult known :
                            {TerminateResult::Terminated, TerminateResult::NotFound,
                             TerminateResult::Failed}) {
                           if (result == static_cast<std::uint32_t>(known)) {
                               return known;
                           }
                       }
                       return std::nullopt;
                   })
            .value_or(TerminateResult::Failed);
    }

    // A bridge that was replaced knows nothing of the processes its predecessor created: then the
    // process is taken for running, and its console window decides as before.
    bool LaunchEnded(std::uint32_t processId) override {
        return Ask(*m_client, Request(BridgeOp::LaunchEnded).Word(processId), kLookupBoundMs, ReadFlag)
            .value_or(false);
    }

    std::uint32_t OwnProcessId() override { return m_own->OwnProcessId(); }

    void SetLaunchWait(const LaunchWait& wait) override { m_client->SetLaunchWait(wait); }

    std::optional<AffinityMasks> ReadAffinity(std::uint32_t processId) override {
        if (processId == m_own->OwnProcessId()) {
            return m_own->ReadAffinity(processId);
        }
        return Ask(*m_client, Request(BridgeOp::ReadAffinity).Word(processId), kLookupBoundMs,
                   [](BridgeReader& answer) -> std::optional<std::optional<AffinityMasks>> {
                       const std::optional<bool> present = ReadFlag(answer);
                       const std::optional<std::uint64_t> process = answer.Wide();
                       const std::optional<std::uint64_t> system = answer.Wide();
                       if (!present || !process || !system) {
                           return std::nullopt;
                       }
                       return *present ? std::optional<AffinityMasks>(
                                             AffinityMasks{.process = *process, .system = *system})
                                       : std::nullopt;
                   })
            .value_or(std::nullopt);
    }

    bool SetAffinity(std::uint32_t processId, std::uint64_t mask) override {
        if (processId == m_own->OwnProcessId()) {
            return m_own->SetAffinity(processId, mask);
        }
        return Ask(*m_client, Request(BridgeOp::SetAffinity).Word(processId).Wide(mask), kLookupBoundMs,
                   ReadFlag)
            .value_or(false);
    }

private:
    std::shared_ptr<BridgeClient> m_client;
    std::unique_ptr<Processes> m_own = SystemProcesses();
};

}  // namespace

std::unique_ptr<WindowSystem> BridgeWindowSystem(std::shared_ptr<BridgeClient> client) {
    return std::make_unique<BridgeWindows>(std::move(client));
}

std::unique_ptr<Processes> BridgeProcesses(std::shared_ptr<BridgeClient> client) {
    return std::make_unique<BridgeProcessList>(std::move(client));
}

}  // namespace zembrock
