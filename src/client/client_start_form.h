#pragma once

#include <array>
#include <filesystem>
#include <random>
#include <string>

namespace zembrock {

// The ID that stands for "no ID chosen yet".
inline constexpr const char* kNoClientId = "00000000";
inline constexpr std::size_t kClientIdLength = 8;
inline constexpr int kFieldOfViewMin = 65;
inline constexpr int kFieldOfViewMax = 90;
inline constexpr const char* kDefaultFieldOfView = "65";
inline constexpr int kFieldOfViewMaxLength = 2;

// The client-start dialog "frmSPSettings" as the player fills it in: name, field of view, the
// stored and the new ID, and whether closing it brings the main window back.
struct ClientStartForm {
    std::string playerName;                         // Text1
    std::string fieldOfView = kDefaultFieldOfView;  // Text4
    int fieldOfViewStep = kFieldOfViewMin;          // VScroll1
    std::string oldId = kNoClientId;                // txtOldID
    std::string newId = kNoClientId;                // txtNewID
    bool restoreMainWindow = false;
};

// The dialog as it loads: the stored name and ID of the game's settings file; the field of view
// is not read, it starts at 65.
ClientStartForm LoadClientStartForm(const std::filesystem::path& settingsFile);

// The field of view as stored: the text when it is a whole number from 65 to 90, otherwise "65"
// (an empty or non-numeric text included).
std::string StoredFieldOfView(const std::string& text);

// Four draws from [0, 1) as an ID: letter, two digits, letter, four digits, each part rounded
// to the nearest whole number, so the letters run from "A" to "F" and the ID is eight
// hexadecimal digits.
std::string ClientIdFromDraws(const std::array<double, 4>& draws);

// "Random": new IDs drawn from a generator seeded from the clock.
class ClientIdGenerator {
public:
    explicit ClientIdGenerator(std::uint32_t seed) : m_engine(seed) {}
    std::string Draw();

private:
    std::mt19937 m_engine;
};

}  // namespace zembrock
