#pragma once

namespace zembrock {

// The environment variable that has the program write "painted" on a line of its standard
// output once its window was painted the first time, for a benchmark of the start-up.
inline constexpr const char* kReportFirstPaintVariable = "ZEMBROCK_REPORT_FIRST_PAINT";

// Writes the line once the application's first paint pass is over: the paint of the first widget
// and of everything painted with it. Needs a QApplication.
void ReportFirstPaint();

}  // namespace zembrock
