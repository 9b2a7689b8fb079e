#include "server/supervision_metrics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zembrock {
namespace {

using testing::HasSubstr;
using testing::Not;

// A snapshot of a running server: two players, a crash and two scheduled restarts behind it.
SupervisionSnapshot RunningSnapshot() {
    SupervisionSnapshot snapshot;
    snapshot.profile = "CTF";
    snapshot.state = SupervisionState::Running;
    snapshot.up = true;
    snapshot.maxPlayers = 18;
    snapshot.restarts = {1, 0, 2, 0};
    snapshot.secondsSinceAnswer = 0.25;
    snapshot.probeSeconds = 0.004;
    snapshot.usage = ProcessUsage{12.5, 48 * 1024 * 1024};
    snapshot.hostAddress = "192.168.1.20";
    snapshot.publicAddress = "203.0.113.7";
    snapshot.ports = {"27014", "27016", "27017", "8766"};
    snapshot.map = "mp_dome";
    snapshot.gameType = "Team Deathmatch";
    snapshot.players = {{"Alpha", "120", "45"}, {"Bravo", "0", "999"}};
    snapshot.lastRestart = "2026-01-10 04:00:02";
    snapshot.lastRestartCause = RestartCause::Schedule;
    return snapshot;
}

struct MetricsCase {
    const char* name;
    SupervisionSnapshot snapshot;
    std::vector<std::string> present;  // whole lines
    std::vector<std::string> absent;   // beginnings of lines
};

void PrintTo(const MetricsCase& row, std::ostream* os) {
    *os << row.name;
}

class MetricsTest : public testing::TestWithParam<MetricsCase> {};

TEST_P(MetricsTest, EverySeriesCarriesTheProfileAndItsValue) {
    const std::string text = RenderMetrics(GetParam().snapshot);
    for (const std::string& line : GetParam().present) {
        EXPECT_THAT(text, HasSubstr("\n" + line + "\n")) << text;
    }
    for (const std::string& start : GetParam().absent) {
        EXPECT_THAT(text, Not(HasSubstr("\n" + start))) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Snapshots, MetricsTest,
    testing::Values(
        MetricsCase{"Running",
                    RunningSnapshot(),
                    {"zembrock_server_up{profile=\"CTF\"} 1", "zembrock_players_online{profile=\"CTF\"} 2",
                     "zembrock_players_max{profile=\"CTF\"} 18",
                     "zembrock_restarts_total{profile=\"CTF\",cause=\"crash\"} 1",
                     "zembrock_restarts_total{profile=\"CTF\",cause=\"hang\"} 0",
                     "zembrock_restarts_total{profile=\"CTF\",cause=\"schedule\"} 2",
                     "zembrock_restarts_total{profile=\"CTF\",cause=\"user\"} 0",
                     "zembrock_crash_loop_stopped{profile=\"CTF\"} 0",
                     "zembrock_last_answer_age_seconds{profile=\"CTF\"} 0.25",
                     "zembrock_probe_round_trip_seconds{profile=\"CTF\"} 0.004",
                     "process_cpu_seconds_total{profile=\"CTF\"} 12.5",
                     "process_resident_memory_bytes{profile=\"CTF\"} 50331648",
                     "# TYPE zembrock_restarts_total counter", "# TYPE zembrock_server_up gauge",
                     "# TYPE process_cpu_seconds_total counter"},
                    {}},
        MetricsCase{"NeverAnsweredAndHeld",
                    [] {
                        SupervisionSnapshot snapshot;
                        snapshot.profile = "CTF";
                        snapshot.state = SupervisionState::Held;
                        snapshot.loopStopped = true;
                        snapshot.restarts = {0, 3, 0, 0};
                        return snapshot;
                    }(),
                    {"zembrock_server_up{profile=\"CTF\"} 0", "zembrock_players_online{profile=\"CTF\"} 0",
                     "zembrock_restarts_total{profile=\"CTF\",cause=\"hang\"} 3",
                     "zembrock_crash_loop_stopped{profile=\"CTF\"} 1",
                     // The family is declared even while it has no sample.
                     "# TYPE zembrock_last_answer_age_seconds gauge"},
                    {"zembrock_last_answer_age_seconds{", "zembrock_probe_round_trip_seconds{",
                     "process_cpu_seconds_total", "process_resident_memory_bytes"}}),
    [](const testing::TestParamInfo<MetricsCase>& row) { return std::string(row.param.name); });

TEST(MetricsTextTest, EveryFamilyHasHelpAndTypeAndTheTextEndsWithALineFeed) {
    const std::string text = RenderMetrics(RunningSnapshot());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    std::vector<std::string> helped;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.starts_with("# HELP ")) {
            helped.push_back(line.substr(7, line.find(' ', 7) - 7));
        } else if (!line.starts_with("# TYPE ")) {
            const std::string family = line.substr(0, line.find('{'));
            EXPECT_THAT(helped, testing::Contains(family)) << line;
        }
    }
}

TEST(MetricsTextTest, TheProfileLabelIsUtf8WithBackslashQuoteAndLineFeedEscaped) {
    SupervisionSnapshot snapshot;
    snapshot.profile = "Caf\xE9 \"A\"\\B\nC";
    EXPECT_THAT(RenderMetrics(snapshot),
                HasSubstr("zembrock_server_up{profile=\"Caf\xC3\xA9 \\\"A\\\"\\\\B\\nC\"} 0\n"));
}

TEST(StatusJsonTest, ARunningServerIsDescribedInFull) {
    EXPECT_EQ(RenderStatusJson(RunningSnapshot()),
              R"({"profile":"CTF","state":"running","up":true,)"
              R"("address":{"host":"192.168.1.20","public":"203.0.113.7"},)"
              R"("ports":{"game":27014,"secure":27016,"master":27017,"auth":8766},"map":"mp_dome",)"
              R"("gameType":"Team Deathmatch","maxPlayers":18,)"
              R"("players":[{"name":"Alpha","score":120,"ping":45},{"name":"Bravo","score":0,"ping":999}],)"
              R"("lastRestart":{"time":"2026-01-10 04:00:02","cause":"schedule"}})");
}

TEST(StatusQueryTest, OnlyARunningServerThatAnswersItsProbesIsAskedAtItsMasterPort) {
    struct Case {
        SupervisionState state;
        bool up;
        const char* masterPort;
        std::optional<std::uint16_t> asked;
    };
    for (const Case& row : std::vector<Case>{{SupervisionState::Running, true, " 28017 ", 28017},
                                             {SupervisionState::Running, true, "65535", 65535},
                                             {SupervisionState::Running, true, "65536", std::nullopt},
                                             {SupervisionState::Running, true, "0", std::nullopt},
                                             {SupervisionState::Running, true, "", std::nullopt},
                                             {SupervisionState::Running, true, "27O17", std::nullopt},
                                             {SupervisionState::Running, false, "28017", std::nullopt},
                                             {SupervisionState::Starting, false, "28017", std::nullopt},
                                             {SupervisionState::Stopping, true, "28017", std::nullopt},
                                             {SupervisionState::Held, false, "28017", std::nullopt}}) {
        SupervisionSnapshot snapshot;
        snapshot.state = row.state;
        snapshot.up = row.up;
        snapshot.ports.master = row.masterPort;
        EXPECT_EQ(StatusQueryPort(snapshot), row.asked)
            << StateName(row.state) << (row.up ? " up" : " down") << " \"" << row.masterPort << "\"";
    }
}

TEST(StatusQueryTest, TheServersAnswerReplacesTheConsolesMapAndPlayers) {
    SupervisionSnapshot snapshot = RunningSnapshot();
    ServerStatus answer;
    answer.mapName = "mp_alpha";
    answer.gameTypeName = "Domination";
    answer.statusText = "\\g_gametype\\dom\n7 30 \"^1Zed\"\n";
    TakeQueryAnswer(snapshot, answer);
    EXPECT_EQ(snapshot.map, "mp_alpha");
    EXPECT_EQ(snapshot.gameType, "Domination");
    EXPECT_EQ(snapshot.players, (std::vector<SnapshotPlayer>{{"^1Zed", "7", "30"}}));

    // An empty server has nobody left from the console's view.
    answer.statusText = "\\g_gametype\\dom\n";
    TakeQueryAnswer(snapshot, answer);
    EXPECT_TRUE(snapshot.players.empty());
}

TEST(StatusJsonTest, EightBitNamesBecomeEscapedUtf8AndUnreadableNumbersStayText) {
    SupervisionSnapshot snapshot;
    snapshot.profile = "\xAE\x80";
    snapshot.ports = {"", "x", "65536", "8766"};
    snapshot.players = {{"^1Qu\"o\\te\x01\xE9", "-", "CNCT"}};
    EXPECT_EQ(RenderStatusJson(snapshot),
              "{\"profile\":\"\xC2\xAE\xE2\x82\xAC\",\"state\":\"stopped\",\"up\":false,"
              "\"address\":{\"host\":\"\",\"public\":\"\"},"
              "\"ports\":{\"game\":null,\"secure\":null,\"master\":null,\"auth\":8766},\"map\":\"\","
              "\"gameType\":null,\"maxPlayers\":0,"
              "\"players\":[{\"name\":\"^1Qu\\\"o\\\\te\\u0001\xC3\xA9\",\"score\":\"-\",\"ping\":\"CNCT\"}],"
              "\"lastRestart\":null}");
}

// A player line laid out in the server's columns.
std::string StatusLine(const std::string& id, const std::string& name) {
    const auto fit = [](const std::string& text, std::size_t width) {
        return text + std::string(width - text.size(), ' ');
    };
    return fit(id, 3) + " " + fit("  120", 5) + " " + fit("  45", 4) + " " + std::string(32, 'a') + " " +
           fit(name, 15) + " " + fit("     50", 7) + " " + fit("198.51.100.23:28960", 21) +
           " (active) 31244 25000";
}

class SnapshotTest : public testing::Test {
protected:
    SupervisionSnapshot Take(std::string_view mirror = {}, std::uint32_t nowMs = 10'000) {
        return TakeSnapshot(SnapshotSources{"CTF", m_session, m_display, m_fields, m_restarts, mirror,
                                            "10.0.0.2", nowMs, std::nullopt});
    }

    ServerSession m_session;
    SupervisionDisplay m_display;
    ProfileFields m_fields;
    CrashLoopGuard m_restarts;
};

TEST_F(SnapshotTest, TheStateFollowsTheCaptureTheStopAndTheGuard) {
    EXPECT_EQ(Take().state, SupervisionState::Stopped);
    m_display.startStopCaption = kStopServerCaption;
    EXPECT_EQ(Take().state, SupervisionState::Starting);
    m_session.captured = true;
    EXPECT_EQ(Take().state, SupervisionState::Running);
    EXPECT_FALSE(Take().up) << "no probe answered yet";
    m_session.responded = true;
    EXPECT_TRUE(Take().up);
    m_session.stoppedByUser = true;
    EXPECT_EQ(Take().state, SupervisionState::Stopping);
    m_session.captured = false;
    m_display.startStopCaption = kStartServerCaption;
    m_display.loopStopNotice = "Restarts stopped: crashed or hung 5 times within 10 minutes.";
    const SupervisionSnapshot held = Take();
    EXPECT_EQ(held.state, SupervisionState::Held);
    EXPECT_TRUE(held.loopStopped);
}

TEST_F(SnapshotTest, PlayersAndMapComeFromTheLastStatusAnswerWhileCaptured) {
    const std::string mirror = "]status\r\nmap: mp_old\r\nheader\r\n---\r\n" + StatusLine("0", "Gone") +
                               "\r\n\r\n]status\r\nmap: mp_dome\r\nheader\r\n---\r\n" +
                               StatusLine("1", "Alpha") + "\r\n" + StatusLine("2", "Bravo") + "\r\n\r\n";
    EXPECT_TRUE(Take(mirror).players.empty()) << "nothing is told of a server no longer captured";
    m_session.captured = true;
    const SupervisionSnapshot snapshot = Take(mirror);
    EXPECT_EQ(snapshot.map, "mp_dome");
    EXPECT_EQ(snapshot.players,
              (std::vector<SnapshotPlayer>{{"Alpha", "120", "45"}, {"Bravo", "120", "45"}}));
}

TEST_F(SnapshotTest, ProbeTimesAreReadOnTheWrappingClock) {
    EXPECT_FALSE(Take().secondsSinceAnswer);
    m_session.lastAnswerMs = 0xFFFF'FF00U;
    m_session.lastProbeMs = 12;
    const SupervisionSnapshot snapshot = Take("", 0x0000'0400U);
    EXPECT_DOUBLE_EQ(*snapshot.secondsSinceAnswer, 1.28);
    EXPECT_DOUBLE_EQ(*snapshot.probeSeconds, 0.012);
}

TEST_F(SnapshotTest, RestartsAreCountedByCauseAndTheLastIsKept) {
    m_restarts.Restarted("2026-01-10 03:00:01", RestartCause::Crash);
    m_restarts.Restarted("2026-01-10 04:00:02", RestartCause::Hang);
    const SupervisionSnapshot snapshot = Take();
    EXPECT_EQ(snapshot.restarts, (std::array<int, 4>{1, 1, 0, 0}));
    EXPECT_EQ(snapshot.lastRestart, "2026-01-10 04:00:02");
    EXPECT_EQ(snapshot.lastRestartCause, RestartCause::Hang);
    EXPECT_EQ(snapshot.maxPlayers, 18);
    EXPECT_EQ(snapshot.ports.master, "27017");
}

}  // namespace
}  // namespace zembrock
