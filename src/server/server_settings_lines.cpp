#include "server/server_settings_lines.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/console_value.h"
#include "maps/map_list_editor.h"

namespace zembrock {
namespace {

// One field that the push sets: its caption, the line around its value and where the value sits.
struct PushedField {
    const char* fieldName;
    std::string ProfileFields::*value;
    const char* before;
    const char* after;
    ValueKind kind;
};

constexpr std::array<PushedField, 11> kPushedFields{{
    {"Server Name", &ProfileFields::hostName, "set sv_hostname \"", "\"", ValueKind::Quoted},
    {"RCON Password", &ProfileFields::rconPassword, "set rcon_password \"", "\"", ValueKind::Quoted},
    {"Private Clients", &ProfileFields::privateClients, "set sv_privateClients ", "", ValueKind::Number},
    {"Max Clients", &ProfileFields::maxClients, "set sv_maxclients ", "", ValueKind::Number},
    // Sent without quotes, so a blank would end it.
    {"Private Password", &ProfileFields::privatePassword, "set sv_privatePassword ", "", ValueKind::Word},
    {"Max Ping", &ProfileFields::maxPing, "set sv_maxPing \"", "\"", ValueKind::Number},
    {"Voice Chat", &ProfileFields::voiceChat, "set sv_voice ", "", ValueKind::Number},
    {"Toggle Voting", &ProfileFields::voting, "set g_allowVote ", "", ValueKind::Number},
    {"Dead Chat", &ProfileFields::deadChat, "set g_deadChat ", "", ValueKind::Number},
    {"Inactivity", &ProfileFields::inactivity, "set g_inactivity ", "", ValueKind::Number},
    {"Kick Time", &ProfileFields::kickTime, "set sv_kickBanTime ", "", ValueKind::Number},
}};

// One port of the command line: its caption, the argument before it and the field.
struct PortArgument {
    const char* fieldName;
    const char* argument;
    std::string ProfileFields::*value;
};

constexpr std::array<PortArgument, 4> kPortArguments{{
    {"Open Game Port", " +set net_queryPort ", &ProfileFields::gamePort},
    {"Secure Game Port", " +set net_port ", &ProfileFields::serverPort},
    {"Auth Port", " +set net_authPort ", &ProfileFields::authenticationPort},
    {"Master Port", " +set net_masterServerPort ", &ProfileFields::masterPort},
}};

void AddProblem(std::vector<std::string>& problems, std::string problem) {
    if (!problem.empty()) {
        problems.push_back(std::move(problem));
    }
}

}  // namespace

std::vector<SettingLine> ServerSettingLines(const ProfileFields& fields, const std::string& rotationName) {
    std::vector<SettingLine> lines;
    for (const PushedField& pushed : kPushedFields) {
        const std::string& value = fields.*pushed.value;
        lines.push_back({pushed.before + value + pushed.after,
                         ConsoleValueProblem(pushed.fieldName, value, pushed.kind)});
    }
    lines.push_back({"set sv_floodProtect 1", {}});
    // The map list's file name, which may hold blanks: the server's "set" joins the words again.
    // With no map list selected the name is empty and the line goes out all the same.
    lines.push_back({"set sv_maprotation " + rotationName,
                     ConsoleValueProblem(kMapListField, rotationName, ValueKind::Text)});
    return lines;
}

std::string ServerArgumentsFor(const ProfileFields& fields) {
    const std::int64_t visibility =
        fields.serverVisibility.selected ? static_cast<std::int64_t>(*fields.serverVisibility.selected) : -1;
    std::string arguments = " +set dedicated " + std::to_string(visibility + 1);
    for (const PortArgument& port : kPortArguments) {
        arguments += port.argument + fields.*port.value;
    }
    return arguments + " +set sv_config \"" + fields.configFiles.Text() + "\"";
}

std::vector<std::string> ServerArgumentProblems(const ProfileFields& fields) {
    std::vector<std::string> problems;
    for (const PortArgument& port : kPortArguments) {
        AddProblem(problems, ConsoleValueProblem(port.fieldName, fields.*port.value, ValueKind::Number));
    }
    AddProblem(problems, ConfigFileProblem(fields.configFiles.Text()));
    return problems;
}

std::vector<std::string> ServerFieldProblems(const ProfileFields& fields, const std::string& rotationName) {
    std::vector<std::string> problems = ServerArgumentProblems(fields);
    for (SettingLine& line : ServerSettingLines(fields, rotationName)) {
        AddProblem(problems, std::move(line.problem));
    }
    return problems;
}

std::string ConfigFileProblem(const std::string& fileName) {
    return ConsoleValueProblem(kConfigFileField, fileName, ValueKind::CommandLine);
}

void SelectFirstUsableConfigFile(Chooser& configFiles) {
    configFiles.selected.reset();
    const auto usable = std::find_if(configFiles.entries.begin(), configFiles.entries.end(),
                                     [](const std::string& name) { return ConfigFileProblem(name).empty(); });
    if (usable != configFiles.entries.end()) {
        configFiles.selected = static_cast<std::size_t>(usable - configFiles.entries.begin());
    }
}

}  // namespace zembrock
