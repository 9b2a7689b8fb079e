#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/window_system.h"
#include "server/server_session.h"

namespace zembrock {

inline constexpr std::size_t kMirrorLimit = 40000;
inline constexpr const char* kNoConsoleText = "--No Text--";
inline constexpr std::size_t kCommandHistoryLimit = 10;
// After a message to the console ran out its bound, further messages fail at once for this long
// (the watchdog's interval), so that a hung server holds the window for one bound at a time.
inline constexpr std::uint32_t kConsoleSilenceMs = 1000;
inline constexpr const char* kCommandField = "Command";
inline constexpr const char* kCommandRefusedTitle = "Command not sent.";

// The bridge between the main window and the server's own console window: it mirrors the
// console's output into the console view (the mirror), types command lines into the console's
// input line, keeps the command history, and picks the server's public address out of the
// mirrored text. Everything that talks to the server goes through SendConsoleCommand and reads
// answers from the mirror.
class ConsoleBridge {
public:
    ConsoleBridge(ServerSession& session, WindowSystem& windows, Clock& clock,
                  std::vector<std::string>& history);

    // Runs whenever the mirror's text changed, after the change handling.
    void SetMirrorObserver(std::function<void()> observer) { m_mirrorObserver = std::move(observer); }

    // Types one line into the console and presses Enter. False when the line did not reach it:
    // no console, a line break or other control character in the line (nothing is typed), or
    // the console did not take the text (then no Enter follows) or the Enter in time. A caller that sends
    // several messages in one go stops at the first false, so a hung console holds the window for one
    // time-out, not one per message.
    bool SendConsoleCommand(const std::string& text);
    // The lines in order, up to the first one the console did not take. False when one failed.
    bool SendConsoleCommands(const std::vector<std::string>& lines);
    // A control's whole text, "--No Text--" when it is empty; nullopt when it does not answer.
    std::optional<std::string> GetWinText(WindowHandle window);

    // False while the console is silent: a message or probe to it ran out its bound less than
    // kConsoleSilenceMs ago and none was answered since. Nothing is sent to a silent console.
    bool MayMessage();
    // Records whether a message to the console was answered. An unanswered one makes the console
    // silent and is counted by the watchdog's next tick as that second's failed probe; byWatchdog
    // marks the watchdog's own probe, which it counts itself.
    void NoteAnswer(bool answered, bool byWatchdog = false);

    // "Refresh": the console's output into the mirror when it differs from what was put there
    // last. False when a console is there but did not answer: the mirror stays as it was.
    bool Refresh();
    // "Clear console": the server's output and the mirror are emptied.
    void Clear();
    // The server's output is emptied, the mirror left as it is. False when the console did not
    // take it.
    bool ClearOutput();
    // "Send": the command box's text into the history and the console, then a refresh (none
    // when the console did not take the line). A command holding a line break or another
    // control character is neither sent nor kept: the result says why; empty otherwise.
    std::string Send(const std::string& commandText);
    // The restart buttons: index 0 "map_restart", 1 "fast_restart", any other nothing.
    void SendRestart(int index);
    // The mirror is emptied and starts afresh (supervision ended, restarting, or a new server
    // captured): the next refresh shows what the console holds then, whatever was shown before,
    // and the last server's silence is forgotten. The server is not touched.
    void EmptyMirror();

    const std::string& MirrorText() const { return m_mirror; }
    const std::vector<std::string>& History() const { return m_history; }

private:
    void SetMirror(std::string text);
    void AddCommandHistory(const std::string& commandText);

    ServerSession& m_session;
    WindowSystem& m_windows;
    Clock& m_clock;
    std::vector<std::string>& m_history;
    std::string m_mirror;
    std::function<void()> m_mirrorObserver;
};

}  // namespace zembrock
