#include "browser/browser_filter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <utility>

#include "core/ini_file.h"
#include "core/text.h"
#include "maps/map_catalogue.h"

namespace zembrock {
namespace {

constexpr const char* kTextKey = "Text";
constexpr const char* kGameTypeKey = "GameType";
constexpr const char* kMapKey = "Map";
constexpr const char* kHideEmptyKey = "HideEmpty";
constexpr const char* kHideFullKey = "HideFull";
constexpr const char* kHidePasswordKey = "HidePassword";
constexpr const char* kHardcoreKey = "Hardcore";
constexpr const char* kModdedKey = "Modded";
constexpr const char* kMaxPingKey = "MaxPing";
constexpr const char* kPlayerKey = "Player";

constexpr std::int32_t kMaxPingLimit = 9999;

constexpr std::array<std::pair<HardcoreFilter, std::string_view>, 3> kHardcoreNames{{
    {HardcoreFilter::Any, "any"},
    {HardcoreFilter::Only, "only"},
    {HardcoreFilter::None, "none"},
}};

std::string FoldedSearch(std::string_view text) {
    return FoldCase(StripColourCodes(TrimBlanks(text)));
}

bool Holds(std::string_view text, std::string_view foldedPart) {
    return FoldCase(text).find(foldedPart) != std::string::npos;
}

bool FlagValue(const IniDocument& ini, const char* key) {
    return ini.Read(kBrowserFilterSection, key, "0") == "1";
}

}  // namespace

RowFilter::RowFilter(BrowserFilter filter)
    : m_filter(std::move(filter)),
      m_foldedText(FoldedSearch(m_filter.text)),
      m_foldedPlayer(FoldedSearch(m_filter.player)) {}

bool RowFilter::Matches(const BrowserRow& row) const {
    const BrowserFilter& f = m_filter;
    if ((f.hidePassword && row.password) || (f.hardcore == HardcoreFilter::Only && !row.hardcore) ||
        (f.hardcore == HardcoreFilter::None && row.hardcore) || (f.moddedOnly && !row.modded) ||
        (f.maxPing > 0 && row.pingMs > f.maxPing)) {
        return false;
    }
    // A server whose counts cannot be true is neither empty nor full.
    if (row.countsKnown && ((f.hideEmpty && row.clients == 0) ||
                            (f.hideFull && row.maxClients > 0 && row.clients >= row.maxClients))) {
        return false;
    }
    if ((!f.gameType.empty() && row.gameMode != f.gameType) ||
        (!f.map.empty() && !EqualsNoCase(row.mapName, f.map))) {
        return false;
    }
    if (!m_foldedText.empty() && !Holds(row.serverName, m_foldedText) && !Holds(row.mapName, m_foldedText) &&
        !Holds(MapNameOfCode(row.mapName), m_foldedText) && !Holds(row.gameMode, m_foldedText)) {
        return false;
    }
    return m_foldedPlayer.empty() || !MatchingPlayer(row).empty();
}

std::string RowFilter::MatchingPlayer(const BrowserRow& row) const {
    if (m_foldedPlayer.empty()) {
        return {};
    }
    for (const std::string& name : row.playerNames) {
        if (Holds(name, m_foldedPlayer)) {
            return name;
        }
    }
    return {};
}

BrowserFilter LoadBrowserFilter(const std::filesystem::path& file) {
    const IniDocument ini = IniDocument::Load(file);
    BrowserFilter filter;
    filter.text = ini.Read(kBrowserFilterSection, kTextKey, "");
    filter.gameType = ini.Read(kBrowserFilterSection, kGameTypeKey, "");
    filter.map = ini.Read(kBrowserFilterSection, kMapKey, "");
    filter.hideEmpty = FlagValue(ini, kHideEmptyKey);
    filter.hideFull = FlagValue(ini, kHideFullKey);
    filter.hidePassword = FlagValue(ini, kHidePasswordKey);
    const std::string hardcore = ini.Read(kBrowserFilterSection, kHardcoreKey, "");
    for (const auto& [value, name] : kHardcoreNames) {
        if (EqualsNoCase(hardcore, name)) {
            filter.hardcore = value;
        }
    }
    filter.moddedOnly = FlagValue(ini, kModdedKey);
    const std::string maxPing = ini.Read(kBrowserFilterSection, kMaxPingKey, "0");
    std::int32_t ping = 0;
    const auto [end, error] = std::from_chars(maxPing.data(), maxPing.data() + maxPing.size(), ping);
    if (error == std::errc{} && end == maxPing.data() + maxPing.size() && ping > 0 && ping <= kMaxPingLimit) {
        filter.maxPing = ping;
    }
    filter.player = ini.Read(kBrowserFilterSection, kPlayerKey, "");
    return filter;
}

bool SaveBrowserFilter(const std::filesystem::path& file, const BrowserFilter& filter) {
    IniDocument ini = IniDocument::Load(file);
    if (!filter.Active()) {
        const std::vector<std::string> sections = ini.SectionNames();
        const bool hasSection = std::any_of(sections.begin(), sections.end(), [](const std::string& name) {
            return EqualsNoCase(name, kBrowserFilterSection);
        });
        if (!hasSection) {
            return true;
        }
        ini.DeleteSection(kBrowserFilterSection);
        return ini.Save(file);
    }
    auto flag = [](bool value) { return value ? "1" : "0"; };
    ini.SetValue(kBrowserFilterSection, kTextKey, filter.text);
    ini.SetValue(kBrowserFilterSection, kGameTypeKey, filter.gameType);
    ini.SetValue(kBrowserFilterSection, kMapKey, filter.map);
    ini.SetValue(kBrowserFilterSection, kHideEmptyKey, flag(filter.hideEmpty));
    ini.SetValue(kBrowserFilterSection, kHideFullKey, flag(filter.hideFull));
    ini.SetValue(kBrowserFilterSection, kHidePasswordKey, flag(filter.hidePassword));
    for (const auto& [value, name] : kHardcoreNames) {
        if (value == filter.hardcore) {
            ini.SetValue(kBrowserFilterSection, kHardcoreKey, name);
        }
    }
    ini.SetValue(kBrowserFilterSection, kModdedKey, flag(filter.moddedOnly));
    ini.SetValue(kBrowserFilterSection, kMaxPingKey, std::to_string(filter.maxPing));
    ini.SetValue(kBrowserFilterSection, kPlayerKey, filter.player);
    return ini.Save(file);
}

}  // namespace zembrock
