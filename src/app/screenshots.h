#pragma once

#include <QString>

namespace zembrock {

class MainWindow;

// The environment variable that asks for screenshots instead of a session: its value is a path
// prefix; the program saves PREFIX-NAME.png for each picture of its tour and quits.
inline constexpr const char* kScreenshotVariable = "ZEMBROCK_SCREENSHOT";

// Once the window has been painted, tours the window as the README shows it and saves each
// picture as PREFIX-NAME.png: the main window compact, expanded and with the event log shown;
// the Supervision page with a restart every six hours and the crash-loop guard on; the DSR
// Editor with the Search and Destroy game-mode file; the Server List after a refresh; the
// client-start dialog; and the console of the server started and captured, after "status".
// Then quits the application with status 0 (1 when a picture could not be written).
void TakeScreenshotsAndQuit(MainWindow& window, const QString& prefix);

}  // namespace zembrock
