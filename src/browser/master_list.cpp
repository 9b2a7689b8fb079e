#include "browser/master_list.h"

#include <algorithm>
#include <unordered_set>

namespace zembrock {
namespace {

constexpr std::size_t kCountSize = 4;

std::uint64_t RecordKey(const ServerEndpoint& endpoint) {
    std::uint64_t key = endpoint.port;
    for (const std::uint8_t octet : endpoint.octets) {
        key = (key << 8U) | octet;
    }
    return key;
}

}  // namespace

void MasterListAssembler::Reset() {
    m_bytes.clear();
}

std::optional<std::uint32_t> MasterListAssembler::Count() const {
    if (m_bytes.size() < kCountSize) {
        return std::nullopt;
    }
    std::uint32_t count = 0;
    for (std::size_t i = kCountSize; i-- > 0;) {
        count = (count << 8U) | static_cast<std::uint8_t>(m_bytes[i]);
    }
    return count;
}

std::size_t MasterListAssembler::ExpectedSize() const {
    const std::optional<std::uint32_t> count = Count();
    if (!count) {
        return kCountSize;
    }
    return kCountSize + kEndpointRecordSize * std::min(*count, kMaxListedServers);
}

void MasterListAssembler::Append(std::string_view piece) {
    if (m_bytes.size() < kCountSize) {
        const std::size_t take = std::min(piece.size(), kCountSize - m_bytes.size());
        m_bytes.append(piece.substr(0, take));
        piece.remove_prefix(take);
        if (m_bytes.size() < kCountSize) {
            return;
        }
    }
    // Only the records the count announces belong to the list.
    const std::size_t expected = ExpectedSize();
    if (m_bytes.size() < expected) {
        m_bytes.append(piece.substr(0, std::min(piece.size(), expected - m_bytes.size())));
    }
}

bool MasterListAssembler::Complete() const {
    return Count().has_value() && m_bytes.size() >= ExpectedSize();
}

std::vector<ServerEndpoint> MasterListAssembler::Servers() const {
    std::vector<ServerEndpoint> servers;
    if (!Count()) {
        return servers;
    }
    const std::size_t whole = (m_bytes.size() - kCountSize) / kEndpointRecordSize;
    servers.reserve(whole);
    std::unordered_set<std::uint64_t> seen;
    seen.reserve(whole);
    const std::string_view records = std::string_view(m_bytes).substr(kCountSize);
    for (std::size_t n = 0; n < whole; ++n) {
        const std::optional<ServerEndpoint> endpoint =
            DecodeEndpoint(records.substr(n * kEndpointRecordSize));
        if (endpoint && CanBeGameServer(*endpoint) && seen.insert(RecordKey(*endpoint)).second) {
            servers.push_back(*endpoint);
        }
    }
    return servers;
}

}  // namespace zembrock
