#pragma once

// Wine as the tests run it, and the Linux processes behind the Windows processes of a Wine prefix,
// as Linux's /proc shows them: the ports of the window bridge name a server by its Windows process
// id, which Linux does not know, while a test that freezes or kills it needs its Linux process.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zembrock::test {

// An environment variable's value, empty when it is not set; the fallback when it is empty.
std::string Environment(const char* name);
std::string EnvironmentOr(const char* name, const std::string& fallback);

// The Wine prefix of scripts/wine-run, shared by all runs of the tests.
std::filesystem::path WinePrefix();

// Wine as scripts/wine-run runs it: the tests' own prefix, no diagnostics, no questions about the
// .NET and HTML runtimes ("NAME=value" entries for a child's environment).
std::vector<std::string> WineEnvironment();

// The Wine processes (their program is Wine's loader) that run a Windows program of this file
// name, its name compared without regard to case, with this folder as their current folder (a
// Windows process's current folder at its creation is its Linux process's too). Wine starts a
// process with the Windows command line as its arguments, the program first as it was named.
std::vector<pid_t> WineProcessesOf(const std::filesystem::path& folder, const std::string& programFileName);

}  // namespace zembrock::test
