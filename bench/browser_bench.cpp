// How fast status replies are read: a refresh of thousands of servers takes in every reply on
// the user-interface thread, between two turns of the event loop.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "browser/server_status.h"
#include "browser/status_views.h"

namespace {

// A reply as a busy server sends it: the 82-byte header, map, host name with colour codes, an
// info string of the usual keys, and one line per player.
std::string TypicalReply(int players) {
    std::string bytes(82, '\0');
    bytes[8] = static_cast<char>(players);
    bytes[12] = 18;
    bytes[37] = 4;
    bytes[38] = 3;
    bytes[39] = 2;
    bytes[40] = 1;
    bytes[41] = '\x88';
    bytes[42] = '\x69';
    bytes[43] = '\x89';
    bytes[44] = '\x69';
    bytes += "mp_dome";
    bytes += '\0';
    bytes += "^1Zembrock ^7Public ^2TDM #1";
    bytes += '\0';
    bytes += "IW5";
    bytes += '\0';
    bytes +=
        "\\sv_hostname\\^1Zembrock ^7Public ^2TDM #1\\gamename\\IW5\\mapname\\mp_dome\\protocol\\19816"
        "\\shortversion\\1.4 build "
        "382\\sv_maxclients\\18\\sv_privateClients\\2\\sv_privateClientsForClients\\0"
        "\\pswrd\\0\\mod\\1\\sv_allowClientConsole\\1\\scr_team_fftype\\0\\sv_floodProtect\\1\\sv_voice\\true"
        "\\g_hardcore\\0\\g_gametype\\war\\scr_game_allowkillcam\\1\\sv_pure\\1\n";
    for (int n = 0; n < players; ++n) {
        bytes += std::to_string(n * 150) + ' ' + std::to_string(30 + n) + " \"^3Player" + std::to_string(n) +
                 "\"\n";
    }
    bytes += '\0';
    return bytes;
}

void BM_ParseStatusReply(benchmark::State& state) {
    const std::string reply = TypicalReply(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto status = zembrock::ParseStatusReply(reply, 42);
        benchmark::DoNotOptimize(status);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(reply.size()));
}
BENCHMARK(BM_ParseStatusReply)->Arg(0)->Arg(12)->Arg(18);

// A reply taken all the way to its list row, as the internet list shows it.
void BM_ReplyToBrowserRow(benchmark::State& state) {
    const std::string reply = TypicalReply(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto status = zembrock::ParseStatusReply(reply, 42);
        auto row = zembrock::MakeBrowserRow(*status);
        benchmark::DoNotOptimize(row);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReplyToBrowserRow)->Arg(12);

}  // namespace

BENCHMARK_MAIN();
