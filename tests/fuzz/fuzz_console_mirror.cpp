// The console mirror and the public-address pick-up. Whatever the server's console holds, the
// mirror shows it (or is emptied once it grows past its limit), and the public address is picked
// up once, as the text between ", Public IP " and the next comma within reach, never empty,
// never holding a comma, and then kept while the console goes on.

#include <string>
#include <string_view>

#include "console/console_bridge.h"
#include "fuzz_check.h"
#include "support/fake_clock.h"
#include "support/fake_window_system.h"

namespace {

constexpr std::string_view kMark = ", Public IP ";
constexpr std::size_t kReach = 20;

// True when the address stands right after a mark of the text and a comma right after it.
bool FollowsMark(std::string_view text, std::string_view address) {
    const std::string needle = std::string(kMark) + std::string(address) + ",";
    return text.find(needle) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    zembrock::test::FakeWindowSystem windows;
    const zembrock::test::FakeWindowSystem::ServerConsole console = windows.AddServerConsole(4242);
    zembrock::ServerSession session;
    console.AttachTo(session);
    zembrock::test::FakeClock clock;
    std::vector<std::string> history;
    zembrock::ConsoleBridge bridge(session, windows, clock, history);

    // The console's text at a few refreshes; a big one repeats the input to cross the limit.
    std::string picked;
    std::string previous;  // the console's text at the refresh before
    while (input.remaining_bytes() > 0) {
        std::string text = input.ConsumeRandomLengthString(4096);
        if (input.ConsumeBool()) {
            const std::string piece = text;
            while (!piece.empty() && text.size() <= zembrock::kMirrorLimit) {
                text += piece;
            }
        }
        windows.Find(console.output)->text = text;
        FUZZ_CHECK(bridge.Refresh());

        const std::string shown = text.empty() ? std::string(zembrock::kNoConsoleText) : text;
        const bool changed = shown != previous;
        previous = shown;
        if (shown.size() > zembrock::kMirrorLimit) {
            // Past the limit both the mirror and the console are emptied (an unchanged text is
            // not looked at again).
            FUZZ_CHECK(bridge.MirrorText().empty());
            FUZZ_CHECK(!changed || windows.Find(console.output)->text.empty());
        } else {
            FUZZ_CHECK(bridge.MirrorText() == shown);
        }

        if (picked.empty()) {
            picked = session.publicIp;
            if (!picked.empty()) {
                FUZZ_CHECK(shown.size() > zembrock::kMirrorLimit || FollowsMark(shown, picked));
                FUZZ_CHECK(picked.size() < kReach && picked.find(',') == std::string::npos);
                FUZZ_CHECK(session.remoteInfo.ends_with(picked));
            } else if (shown.size() <= zembrock::kMirrorLimit) {
                // No pick-up means no mark with a comma within reach after it: the first mark
                // decides, and a mark that lacks one leaves the address to a later text.
                const std::size_t mark = shown.find(kMark);
                if (mark != std::string::npos) {
                    const std::string_view after =
                        std::string_view(shown).substr(mark + kMark.size(), kReach);
                    const std::size_t comma = after.find(',');
                    FUZZ_CHECK(comma == std::string_view::npos || comma == 0);
                }
            }
        } else {
            FUZZ_CHECK(session.publicIp == picked);
        }
    }
    return 0;
}
