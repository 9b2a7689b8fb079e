#include "client/client_start_form.h"

#include <algorithm>
#include <cmath>

#include "core/ini_file.h"

namespace zembrock {
namespace {

constexpr const char* kSettingsSection = "Settings";

int Rounded(double value) {
    return static_cast<int>(std::lround(value));
}

// "A" to "F" for a draw from [0, 1).
std::string Letter(double draw) {
    const char letter = static_cast<char>('A' + Rounded(draw * 5));
    return {letter};
}

// The number with leading zeros to the width.
std::string Digits(int value, std::size_t width) {
    std::string digits = std::to_string(value);
    return std::string(width - std::min(width, digits.size()), '0') + digits;
}

}  // namespace

ClientStartForm LoadClientStartForm(const std::filesystem::path& settingsFile) {
    ClientStartForm form;
    form.restoreMainWindow = true;
    form.oldId = ReadIniKey(kSettingsSection, "ID", settingsFile, kNoClientId);
    form.playerName = ReadIniKey(kSettingsSection, "Name", settingsFile, "");
    return form;
}

std::string StoredFieldOfView(const std::string& text) {
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) {
        return kDefaultFieldOfView;
    }
    const int value = std::stoi(text);
    return value < kFieldOfViewMin || value > kFieldOfViewMax ? std::string(kDefaultFieldOfView) : text;
}

std::string ClientIdFromDraws(const std::array<double, 4>& draws) {
    return Letter(draws[0]) + Digits(Rounded(draws[1] * 99), 2) + Letter(draws[2]) +
           Digits(Rounded(draws[3] * 9999), 4);
}

std::string ClientIdGenerator::Draw() {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::array<double, 4> draws{};
    for (double& draw : draws) {
        draw = unit(m_engine);
    }
    return ClientIdFromDraws(draws);
}

}  // namespace zembrock
