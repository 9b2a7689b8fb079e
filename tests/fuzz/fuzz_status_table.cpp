// The "status" table parser and the by-name player actions behind it. A player chooses his own
// name, so any bytes can reach the table through it: every row keeps to its columns, and a name
// that could end the quotes of a by-name command (a double quote, a semicolon, a control
// character) never reaches the console — the actions refuse it and say so.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "console/console_bridge.h"
#include "console/player_actions.h"
#include "console/status_parser.h"
#include "core/console_value.h"
#include "fuzz_check.h"
#include "support/fake_clock.h"
#include "support/fake_dialogs.h"
#include "support/fake_window_system.h"

namespace {

using zembrock::PlayerAction;
using zembrock::PlayerRow;
using zembrock::test::FakeWindowSystem;

constexpr std::array kActions{PlayerAction::Kick,          PlayerAction::KickClient, PlayerAction::Ban,
                              PlayerAction::BanClient,     PlayerAction::DumpUser,   PlayerAction::TempBan,
                              PlayerAction::TempBanClient, PlayerAction::KickAll};

bool HasBlank(std::string_view text) {
    return text.find(' ') != std::string_view::npos;
}

// The columns of the server's table are fixed: no field is wider than its column, and the
// fields cut without blanks have none.
void CheckColumns(const PlayerRow& row) {
    FUZZ_CHECK(row.id.size() <= 3 && !HasBlank(row.id));
    FUZZ_CHECK(row.score.size() <= 5 && !HasBlank(row.score));
    FUZZ_CHECK(row.ping.size() <= 4 && !HasBlank(row.ping));
    FUZZ_CHECK(row.guid.size() <= 32 && !HasBlank(row.guid));
    FUZZ_CHECK(row.player.size() <= 15 && !HasBlank(row.player));
    FUZZ_CHECK(row.lastMsg.size() <= 7 && !HasBlank(row.lastMsg));
    FUZZ_CHECK(row.address.size() <= 21);
    FUZZ_CHECK(row.address.empty() || row.address.back() == ' ');
    FUZZ_CHECK(row.qport.empty() || row.qport.back() == ' ');
}

// A server console on fake windows, with the bridge the actions type into.
struct Console {
    Console() { console.AttachTo(session); }

    FakeWindowSystem windows;
    FakeWindowSystem::ServerConsole console = windows.AddServerConsole(4242);
    zembrock::ServerSession session;
    zembrock::test::FakeClock clock;
    std::vector<std::string> history;
    zembrock::ConsoleBridge bridge{session, windows, clock, history};
};

// Runs every action on the row against the console and checks what reached it.
void CheckActions(const PlayerRow& row, const zembrock::PlayerActionOptions& options, Console& server) {
    FakeWindowSystem& windows = server.windows;
    for (const PlayerAction action : kActions) {
        windows.messages.clear();
        zembrock::test::FakeDialogs dialogs;
        const std::vector<std::string> sent =
            zembrock::RunPlayerAction(action, &row, options, server.bridge, dialogs);
        std::vector<std::string> typed;
        for (const FakeWindowSystem::Message& message : windows.messages) {
            if (message.op == FakeWindowSystem::Op::SetText) {
                typed.push_back(message.text);
            }
        }
        FUZZ_CHECK(typed == sent);

        const bool refusedName =
            zembrock::ActionUsesName(action) &&
            zembrock::FindValueFault(row.player, zembrock::ValueKind::Quoted).has_value();
        const bool refusedNumber = action != PlayerAction::KickAll && !zembrock::ActionUsesName(action) &&
                                   !zembrock::IsClientNumber(row.id);
        if (refusedName || refusedNumber) {
            FUZZ_CHECK(sent.empty());
            FUZZ_CHECK(dialogs.messages.size() == 1);
            continue;
        }
        FUZZ_CHECK(!sent.empty() && dialogs.messages.empty());
        const std::string& command = sent.back();
        if (zembrock::ActionUsesName(action)) {
            // The name sits whole between one pair of quotes: the only quotes before the reason.
            const std::string quoted = "\"" + row.player + "\"";
            FUZZ_CHECK(command.find(quoted) != std::string::npos);
            FUZZ_CHECK(row.player.find('"') == std::string::npos);
            FUZZ_CHECK(row.player.find_first_of("\r\n") == std::string::npos);
        } else if (action != PlayerAction::KickAll) {
            FUZZ_CHECK(
                std::all_of(row.id.begin(), row.id.end(), [](char c) { return c >= '0' && c <= '9'; }));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view mirror = zembrock::fuzz::AsText(data, size);
    const std::vector<PlayerRow> rows = zembrock::ParseStatusMirror(mirror);
    const std::optional<std::string> answer = zembrock::FindStatusAnswer(mirror);
    FUZZ_CHECK(answer.has_value() == (mirror.find(zembrock::kStatusEcho) != std::string_view::npos));
    if (!answer) {
        FUZZ_CHECK(rows.empty());
        return 0;
    }
    FUZZ_CHECK(mirror.find(*answer) != std::string_view::npos);
    // Rows come from the pieces after the four header pieces, never from the last one.
    const std::vector<std::string> pieces = zembrock::SplitAtCrLf(*answer);
    FUZZ_CHECK(rows.size() <= (pieces.size() > 5 ? pieces.size() - 5 : 0));
    // Options as the administrator leaves them: a plain time and reason.
    const zembrock::PlayerActionOptions options{"300", "camping", false};
    // The rows after the first few are cut the same way; the check stays fast on long tables.
    constexpr std::size_t kRowsChecked = 8;
    Console server;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        CheckColumns(rows[i]);
        if (i < kRowsChecked) {
            CheckActions(rows[i], options, server);
        }
    }
    return 0;
}
