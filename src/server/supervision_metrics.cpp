#include "server/supervision_metrics.h"

#include <charconv>
#include <system_error>

#include "console/status_parser.h"
#include "core/text.h"
#include "core/windows_1252.h"

namespace zembrock {
namespace {

constexpr std::string_view kMapPrefix = "map: ";

SupervisionState StateOf(const ServerSession& session, const SupervisionDisplay& display) {
    if (session.captured) {
        return session.stoppedByUser ? SupervisionState::Stopping : SupervisionState::Running;
    }
    if (display.startStopCaption == kStopServerCaption) {
        return SupervisionState::Starting;
    }
    return display.loopStopNotice.empty() ? SupervisionState::Stopped : SupervisionState::Held;
}

// The map line of the last "status" answer, empty when there is none.
std::string MapOfStatusAnswer(std::string_view answer) {
    for (const std::string& piece : SplitAtCrLf(answer)) {
        if (piece.starts_with(kMapPrefix)) {
            return std::string(TrimBlanks(std::string_view(piece).substr(kMapPrefix.size())));
        }
    }
    return {};
}

std::string NumberText(double value) {
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string("NaN");
}

// The families of the exposition, each with its HELP and TYPE lines and its samples.
class Exposition {
public:
    explicit Exposition(const std::string& profile)
        : m_profileLabel("profile=\"" + EscapeLabelValue(Utf8OfAnsi(profile)) + "\"") {}

    void Family(std::string_view name, std::string_view type, std::string_view help) {
        m_text.append("# HELP ").append(name).append(" ").append(help).append("\n");
        m_text.append("# TYPE ").append(name).append(" ").append(type).append("\n");
    }
    void Sample(std::string_view name, const std::string& value, std::string_view moreLabels = {}) {
        m_text.append(name).append("{").append(m_profileLabel);
        if (!moreLabels.empty()) {
            m_text.append(",").append(moreLabels);
        }
        m_text.append("} ").append(value).append("\n");
    }
    std::string Text() && { return std::move(m_text); }

private:
    std::string m_profileLabel;
    std::string m_text;
};

// A JSON number for a text of digits, else a JSON string.
std::string JsonNumberOrString(const std::string& text) {
    const std::string_view trimmed = TrimBlanks(text);
    if (const std::optional<int> number = ParseDigits(trimmed)) {
        return std::to_string(*number);
    }
    return JsonStringOfAnsi(trimmed);
}

std::string JsonPort(const std::string& text) {
    const std::optional<int> port = ParseDigits(TrimBlanks(text));
    return port && *port <= 0xFFFF ? std::to_string(*port) : std::string("null");
}

}  // namespace

SupervisionSnapshot TakeSnapshot(const SnapshotSources& sources) {
    const ServerSession& session = sources.session;
    SupervisionSnapshot snapshot;
    snapshot.profile = sources.profile;
    snapshot.state = StateOf(session, sources.display);
    snapshot.up = session.captured && session.responded;
    snapshot.maxPlayers = ParseDigits(TrimBlanks(sources.fields.maxClients)).value_or(0);
    for (const RestartCause cause : kRestartCauses) {
        snapshot.restarts.at(static_cast<std::size_t>(cause)) = sources.restarts.RestartCount(cause);
    }
    snapshot.loopStopped = !sources.display.loopStopNotice.empty();
    if (session.lastAnswerMs) {
        snapshot.secondsSinceAnswer = (sources.nowMs - *session.lastAnswerMs) / 1000.0;
        snapshot.probeSeconds = session.lastProbeMs / 1000.0;
    }
    snapshot.usage = sources.usage;
    snapshot.hostAddress = sources.hostAddress;
    snapshot.publicAddress = session.publicIp;
    snapshot.ports = SnapshotPorts{sources.fields.gamePort, sources.fields.serverPort,
                                   sources.fields.masterPort, sources.fields.authenticationPort};
    if (session.captured) {
        if (const std::optional<std::string> answer = FindStatusAnswer(sources.mirror)) {
            snapshot.map = MapOfStatusAnswer(*answer);
            for (const PlayerRow& row : ParseStatusAnswer(*answer)) {
                snapshot.players.push_back(SnapshotPlayer{row.player, row.score, row.ping});
            }
        }
    }
    snapshot.lastRestart = sources.restarts.LastRestart();
    snapshot.lastRestartCause = sources.restarts.LastCause();
    return snapshot;
}

std::optional<std::uint16_t> StatusQueryPort(const SupervisionSnapshot& snapshot) {
    // A server that let the last probe go unanswered would hold the answer for nothing.
    if (snapshot.state != SupervisionState::Running || !snapshot.up) {
        return std::nullopt;
    }
    const std::optional<int> port = ParseDigits(TrimBlanks(snapshot.ports.master));
    if (!port || *port == 0 || *port > 0xFFFF) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(*port);
}

void TakeQueryAnswer(SupervisionSnapshot& snapshot, const ServerStatus& answer) {
    snapshot.map = answer.mapName;
    snapshot.gameType = answer.gameTypeName;
    snapshot.players.clear();
    for (StatusPlayer& player : StatusPlayers(answer.statusText)) {
        snapshot.players.push_back(
            SnapshotPlayer{std::move(player.name), std::move(player.score), std::move(player.ping)});
    }
}

std::string_view StateName(SupervisionState state) {
    switch (state) {
        case SupervisionState::Stopped:
            return "stopped";
        case SupervisionState::Starting:
            return "starting";
        case SupervisionState::Running:
            return "running";
        case SupervisionState::Stopping:
            return "stopping";
        case SupervisionState::Held:
            return "held";
    }
    return "stopped";
}

std::string_view CauseName(RestartCause cause) {
    switch (cause) {
        case RestartCause::Crash:
            return "crash";
        case RestartCause::Hang:
            return "hang";
        case RestartCause::Schedule:
            return "schedule";
        case RestartCause::User:
            return "user";
    }
    return "crash";
}

std::string EscapeLabelValue(std::string_view utf8) {
    std::string escaped;
    escaped.reserve(utf8.size());
    for (const char c : utf8) {
        if (c == '\\') {
            escaped += "\\\\";
        } else if (c == '"') {
            escaped += "\\\"";
        } else if (c == '\n') {
            escaped += "\\n";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string JsonStringOfAnsi(std::string_view text) {
    std::string json = "\"";
    for (const char c : Utf8OfAnsi(text)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (byte < 0x20) {
            constexpr std::string_view kHex = "0123456789abcdef";
            json += "\\u00";
            json += kHex[byte >> 4U];
            json += kHex[byte & 0xFU];
        } else {
            json += c;
        }
    }
    return json + "\"";
}

std::string RenderMetrics(const SupervisionSnapshot& snapshot) {
    Exposition out(snapshot.profile);
    out.Family("zembrock_server_up", "gauge",
               "1 while the supervised server's console is captured and answered the last probe, else 0.");
    out.Sample("zembrock_server_up", snapshot.up ? "1" : "0");
    out.Family("zembrock_players_online", "gauge", "Players in the server's last status.");
    out.Sample("zembrock_players_online", std::to_string(snapshot.players.size()));
    out.Family("zembrock_players_max", "gauge", "The profile's maximum number of clients.");
    out.Sample("zembrock_players_max", std::to_string(snapshot.maxPlayers));
    out.Family("zembrock_restarts_total", "counter",
               "Restarts of the server since the program started, by cause.");
    for (const RestartCause cause : kRestartCauses) {
        out.Sample("zembrock_restarts_total",
                   std::to_string(snapshot.restarts.at(static_cast<std::size_t>(cause))),
                   "cause=\"" + std::string(CauseName(cause)) + "\"");
    }
    out.Family("zembrock_crash_loop_stopped", "gauge",
               "1 while the crash-loop guard holds the restarts back, else 0.");
    out.Sample("zembrock_crash_loop_stopped", snapshot.loopStopped ? "1" : "0");
    out.Family("zembrock_last_answer_age_seconds", "gauge",
               "Seconds since the server last answered a probe; absent until it has.");
    if (snapshot.secondsSinceAnswer) {
        out.Sample("zembrock_last_answer_age_seconds", NumberText(*snapshot.secondsSinceAnswer));
    }
    out.Family("zembrock_probe_round_trip_seconds", "gauge",
               "How long the last probe of the server's console took; absent until one was answered.");
    if (snapshot.probeSeconds) {
        out.Sample("zembrock_probe_round_trip_seconds", NumberText(*snapshot.probeSeconds));
    }
    if (snapshot.usage) {
        out.Family("process_cpu_seconds_total", "counter",
                   "User and system CPU time of the program in seconds.");
        out.Sample("process_cpu_seconds_total", NumberText(snapshot.usage->cpuSeconds));
        out.Family("process_resident_memory_bytes", "gauge", "Resident memory of the program in bytes.");
        out.Sample("process_resident_memory_bytes", std::to_string(snapshot.usage->residentBytes));
    }
    return std::move(out).Text();
}

std::string RenderStatusJson(const SupervisionSnapshot& snapshot) {
    std::string json = R"({"profile":)" + JsonStringOfAnsi(snapshot.profile);
    json += R"(,"state":")" + std::string(StateName(snapshot.state)) + "\"";
    json += R"(,"up":)" + std::string(snapshot.up ? "true" : "false");
    json += R"(,"address":{"host":)" + JsonStringOfAnsi(snapshot.hostAddress) + R"(,"public":)" +
            JsonStringOfAnsi(snapshot.publicAddress) + "}";
    json += R"(,"ports":{"game":)" + JsonPort(snapshot.ports.game) + R"(,"secure":)" +
            JsonPort(snapshot.ports.secure) + R"(,"master":)" + JsonPort(snapshot.ports.master) +
            R"(,"auth":)" + JsonPort(snapshot.ports.authentication) + "}";
    json += R"(,"map":)" + JsonStringOfAnsi(snapshot.map);
    json += R"(,"gameType":)" +
            (snapshot.gameType.empty() ? std::string("null") : JsonStringOfAnsi(snapshot.gameType));
    json += R"(,"maxPlayers":)" + std::to_string(snapshot.maxPlayers);
    json += R"(,"players":[)";
    for (std::size_t i = 0; i < snapshot.players.size(); ++i) {
        const SnapshotPlayer& player = snapshot.players[i];
        json += (i == 0 ? R"({"name":)" : R"(,{"name":)") + JsonStringOfAnsi(player.name) + R"(,"score":)" +
                JsonNumberOrString(player.score) + R"(,"ping":)" + JsonNumberOrString(player.ping) + "}";
    }
    json += R"(],"lastRestart":)";
    if (snapshot.lastRestartCause) {
        json += R"({"time":)" + JsonStringOfAnsi(snapshot.lastRestart) + R"(,"cause":")" +
                std::string(CauseName(*snapshot.lastRestartCause)) + "\"}";
    } else {
        json += "null";
    }
    return json + "}";
}

}  // namespace zembrock
