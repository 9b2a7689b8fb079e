#pragma once

#include <string>
#include <vector>

#include "profiles/profile_fields.h"

namespace zembrock {

inline constexpr const char* kConfigFileField = "Config file";
inline constexpr const char* kConfigFileRefusedTitle = "Configuration file not chosen.";

// One line of the settings push: the console line and, when its value cannot be sent, why.
struct SettingLine {
    std::string line;
    std::string problem;  // empty when the line can be sent
};

// The settings push's console lines for the fields, in the order they are sent, from the host
// name to the rotation's name; each value is checked where it sits in its line.
std::vector<SettingLine> ServerSettingLines(const ProfileFields& fields, const std::string& rotationName);

// The server's command line arguments for the fields, each beginning with a blank, values as
// typed.
std::string ServerArgumentsFor(const ProfileFields& fields);
// Why the command line of the fields cannot be passed to the server, one problem per value; empty
// when it can.
std::vector<std::string> ServerArgumentProblems(const ProfileFields& fields);

// Every value of the "Dedicated Server Options:" frame and the map list that could not reach the
// server as it stands, the command line's first, then the push's: what the frame shows in red.
std::vector<std::string> ServerFieldProblems(const ProfileFields& fields, const std::string& rotationName);

// Why a configuration file of that name cannot be passed on the server's command line; empty
// when it can. Such a file is listed but refused when chosen.
std::string ConfigFileProblem(const std::string& fileName);
// Selects the first configuration file that can be passed to the server; none when none can.
void SelectFirstUsableConfigFile(Chooser& configFiles);

}  // namespace zembrock
