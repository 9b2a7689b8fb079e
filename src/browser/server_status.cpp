#include "browser/server_status.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <limits>

#include "maps/map_catalogue.h"

namespace zembrock {
namespace {

constexpr std::size_t kClientsOffset = 8;
constexpr std::size_t kMaxClientsOffset = 12;
constexpr std::size_t kAddressOffset = 37;  // last octet first, up to offset 40
constexpr std::size_t kSecondPortOffset = 41;
constexpr std::size_t kPortOffset = 43;
constexpr std::size_t kStringAreaOffset = 82;

std::uint8_t ByteAt(std::string_view bytes, std::size_t index) {
    return static_cast<std::uint8_t>(bytes[index]);
}

std::uint16_t Uint16At(std::string_view bytes, std::size_t index) {
    return static_cast<std::uint16_t>(ByteAt(bytes, index) | (ByteAt(bytes, index + 1) << 8U));
}

// Cuts `text` at the first `separator`: returns the piece before it and leaves the rest in
// `text`; the last piece leaves `text` empty and `more` false.
std::string_view NextPiece(std::string_view& text, char separator, bool& more) {
    const std::size_t end = text.find(separator);
    if (end == std::string_view::npos) {
        const std::string_view piece = text;
        text = {};
        more = false;
        return piece;
    }
    const std::string_view piece = text.substr(0, end);
    text.remove_prefix(end + 1);
    more = true;
    return piece;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

void SetNumber(std::int16_t& field, std::string_view value) {
    // A value that is no number leaves the field at 0, also when an earlier copy of the key set it.
    field = InfoNumber(value).value_or(std::int16_t{0});
}

void ApplyInfoPair(ServerStatus& status, std::string_view key, std::string_view value) {
    struct NumberKey {
        std::string_view key;
        std::int16_t ServerStatus::*field;
    };
    static constexpr std::array kNumberKeys{
        NumberKey{"mod", &ServerStatus::modded},
        NumberKey{"sv_privateClientsForClients", &ServerStatus::privateClientsForClients},
        NumberKey{"pswrd", &ServerStatus::password},
        NumberKey{"sv_allowClientConsole", &ServerStatus::clientConsole},
        NumberKey{"scr_team_fftype", &ServerStatus::friendlyFire},
        NumberKey{"sv_privateClients", &ServerStatus::privateClients},
        NumberKey{"sv_floodProtect", &ServerStatus::floodProtect},
        NumberKey{"g_hardcore", &ServerStatus::hardcore},
        NumberKey{"scr_game_allowkillcam", &ServerStatus::killCam},
    };
    for (const NumberKey& row : kNumberKeys) {
        if (key == row.key) {
            SetNumber(status.*row.field, value);
            return;
        }
    }
    if (key == "shortversion") {
        status.version = value;
    } else if (key == "sv_voice") {
        status.voice = value;
    } else if (key == "g_gametype") {
        status.gameTypeName = GameTypeDisplayName(value);
    }
}

// The info string is "\key\value\key\value...": the part before the first backslash is not a key.
void ApplyInfoString(ServerStatus& status, std::string_view info) {
    bool more = true;
    NextPiece(info, '\\', more);
    while (more) {
        const std::string_view key = NextPiece(info, '\\', more);
        if (!more) {
            // A key without a value ends the walk.
            return;
        }
        bool moreAfterValue = true;
        const std::string_view value = NextPiece(info, '\\', moreAfterValue);
        ApplyInfoPair(status, key, value);
        more = moreAfterValue;
    }
}

}  // namespace

std::optional<std::int16_t> InfoNumber(std::string_view text) {
    text = Trimmed(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int16_t value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<ServerStatus> ParseStatusReply(std::string_view datagram, std::int32_t ping) {
    if (datagram.size() < kStatusReplyMinSize) {
        return std::nullopt;
    }
    ServerStatus status;
    status.ping = ping;
    status.clients = ByteAt(datagram, kClientsOffset);
    status.maxClients = ByteAt(datagram, kMaxClientsOffset);
    status.address = std::to_string(ByteAt(datagram, kAddressOffset + 3)) + '.' +
                     std::to_string(ByteAt(datagram, kAddressOffset + 2)) + '.' +
                     std::to_string(ByteAt(datagram, kAddressOffset + 1)) + '.' +
                     std::to_string(ByteAt(datagram, kAddressOffset));
    status.secondPort = Uint16At(datagram, kSecondPortOffset);
    status.port = Uint16At(datagram, kPortOffset);

    // The string area runs to the last byte, which is not part of it.
    std::string_view area = datagram.substr(kStringAreaOffset, datagram.size() - 1 - kStringAreaOffset);
    bool more = true;
    status.mapName = NextPiece(area, '\0', more);
    if (more) {
        status.hostName = NextPiece(area, '\0', more);
    }
    if (more) {
        NextPiece(area, '\0', more);
    }
    if (more) {
        status.statusText = NextPiece(area, '\0', more);
    }

    // Every line ends with a line feed: the info line, then the players. A text without the
    // info line's line feed has no player line rather than a negative number of them.
    const auto lineFeeds = std::count(status.statusText.begin(), status.statusText.end(), '\n');
    status.playerLines = static_cast<std::int32_t>(std::max<std::ptrdiff_t>(lineFeeds - 1, 0));

    const std::string_view text = status.statusText;
    ApplyInfoString(status, text.substr(0, text.find('\n')));
    return status;
}

std::vector<StatusPlayer> StatusPlayers(std::string_view statusText) {
    std::vector<StatusPlayer> players;
    bool more = true;
    NextPiece(statusText, '\n', more);
    while (more) {
        std::string_view line = NextPiece(statusText, '\n', more);
        if (!more) {
            // The piece after the last line feed is no line.
            break;
        }
        bool hasPing = false;
        const std::string_view score = NextPiece(line, ' ', hasPing);
        bool hasName = false;
        const std::string_view ping = NextPiece(line, ' ', hasName);
        if (!hasPing || !hasName) {
            continue;
        }
        StatusPlayer player;
        player.score = score;
        player.ping = ping;
        player.name.reserve(line.size());
        std::copy_if(line.begin(), line.end(), std::back_inserter(player.name),
                     [](char c) { return c != '"'; });
        players.push_back(std::move(player));
    }
    return players;
}

}  // namespace zembrock
