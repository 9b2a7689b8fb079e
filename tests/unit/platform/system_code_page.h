#pragma once

namespace zembrock::test {

// True when the system names files through Windows-1252, the program's own code page: always
// on Linux, and on Windows when it is the ANSI code page (as on western installations and
// under Wine with a western locale). The cases that name letters beyond ASCII need it.
bool SystemCodePageIsWindows1252();

}  // namespace zembrock::test
