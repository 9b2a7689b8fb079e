#include "platform/bridge/bridge_protocol.h"

#include "platform/little_endian.h"

namespace zembrock {

BridgeWriter& BridgeWriter::Word(std::uint32_t value) {
    AppendWord(m_body, value);
    return *this;
}

BridgeWriter& BridgeWriter::Wide(std::uint64_t value) {
    AppendWord(m_body, static_cast<std::uint32_t>(value & 0xFFFFFFFFU));
    AppendWord(m_body, static_cast<std::uint32_t>(value >> 32U));
    return *this;
}

BridgeWriter& BridgeWriter::Text(std::string_view text) {
    AppendWord(m_body, static_cast<std::uint32_t>(text.size()));
    m_body += text;
    return *this;
}

std::string BridgeWriter::Frame() const {
    std::string frame;
    frame.reserve(kBridgeLengthBytes + m_body.size());
    AppendWord(frame, static_cast<std::uint32_t>(m_body.size()));
    frame += m_body;
    return frame;
}

std::optional<std::uint32_t> BridgeReader::Word() {
    if (m_failed || m_body.size() - m_offset < sizeof(std::uint32_t)) {
        m_failed = true;
        return std::nullopt;
    }
    const std::uint32_t value = ReadWord(m_body, m_offset);
    m_offset += sizeof(std::uint32_t);
    return value;
}

std::optional<std::uint64_t> BridgeReader::Wide() {
    // Both halves are checked before either is taken, so a half-present wide word fails whole.
    if (m_failed || m_body.size() - m_offset < sizeof(std::uint64_t)) {
        m_failed = true;
        return std::nullopt;
    }
    const std::uint64_t low = ReadWord(m_body, m_offset);
    const std::uint64_t high = ReadWord(m_body, m_offset + sizeof(std::uint32_t));
    m_offset += sizeof(std::uint64_t);
    return low | (high << 32U);
}

std::optional<std::string> BridgeReader::Text() {
    const std::optional<std::uint32_t> length = Word();
    // The length comes from the peer: it is trusted only as far as the bytes really there.
    if (!length || *length > m_body.size() - m_offset) {
        m_failed = true;
        return std::nullopt;
    }
    std::string text(m_body.substr(m_offset, *length));
    m_offset += *length;
    return text;
}

void BridgeFrames::Append(std::string_view bytes) {
    if (m_broken) {
        return;
    }
    // The frames already taken are dropped here rather than in Next, so that a burst of frames
    // read at once is not moved once per frame.
    if (m_start > 0) {
        m_buffer.erase(0, m_start);
        m_start = 0;
    }
    m_buffer += bytes;
}

std::optional<std::string> BridgeFrames::Next() {
    if (m_broken || Pending() < kBridgeLengthBytes) {
        return std::nullopt;
    }
    const std::uint32_t length = ReadWord(m_buffer, m_start);
    if (length > kMaxBridgeFrameBytes) {
        m_broken = true;
        m_buffer.clear();
        m_start = 0;
        return std::nullopt;
    }
    if (Pending() - kBridgeLengthBytes < length) {
        return std::nullopt;
    }
    std::string body = m_buffer.substr(m_start + kBridgeLengthBytes, length);
    m_start += kBridgeLengthBytes + length;
    return body;
}

}  // namespace zembrock
