#pragma once

#include <QString>

namespace zembrock {

class MainWindow;

// The environment variable that asks for screenshots instead of a session: its value is a path
// prefix; the program saves PREFIX-NAME.png for each picture and quits.
inline constexpr const char* kScreenshotVariable = "ZEMBROCK_SCREENSHOT";
// Set beside it (to anything), the pictures are the README's whole tour, which starts the game
// folder's server and refreshes the server list: for the demo folder of scripts/run.
inline constexpr const char* kScreenshotTourVariable = "ZEMBROCK_SCREENSHOT_TOUR";

// Once the window has been painted, saves it as PREFIX-NAME.png: compact, expanded and with the
// event log shown; with the tour also the Supervision page with a restart every six hours and
// the crash-loop guard on ("supervision"), the DSR Editor with the Search and Destroy game-mode
// file ("dsr-editor"), the Server List after a refresh ("server-list"), the client-start dialog
// ("client-start") and the console of the server started and captured, after "status"
// ("console-captured"). Then quits the application with status 0 (1 when a picture could not
// be written).
void TakeScreenshotsAndQuit(MainWindow& window, const QString& prefix, bool tour);

}  // namespace zembrock
