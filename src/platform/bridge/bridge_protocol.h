#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zembrock {

// What the Linux program and the window bridge (a Windows program run under Wine that makes the
// window and process calls of the Windows backends for it) say to each other over a pipe pair.
//
// A frame is a 32-bit little-endian length N, at most kMaxBridgeFrameBytes, then N bytes of
// body. A request's body is its op as a word, then its fields; an answer's body is a status word,
// then, when the status is Done, the op's result fields. A word is 32 bits little-endian, a wide
// word 64 bits little-endian, a text a word length followed by that many 8-bit bytes. One answer
// per request, in order.
//
// Requests and their results (window handles and process ids are words, flags are words 0 or 1;
// a flag sent as any other word makes the request a bad one). Every result field is sent even
// when the call found nothing or was not answered, as 0 or an empty text, so that all the
// answers of an op have the same shape:
//   FindWindow       text class, text title                 -> word window
//   FindChild        word parent, text class, text name     -> word window
//   FindProcessWindow word process id, text class, text title -> word window
//   NextSibling      word window                            -> word window
//   OwnerProcessId   word window                            -> word process id
//   TopLevelWindows  (none)                                 -> word count, count x word window
//   WindowTitle      word window                            -> text title
//   SetText          word window, text text                 -> word succeeded
//   PressEnter       word control                           -> word succeeded
//   ReadText         word control                           -> word answered, text text
//   Probe            word window, word timeout ms           -> word answered
//   Show             word window, word visible              -> word succeeded
//   CreateProcess    text command line, text working folder (UTF-8), word settle wait ms,
//                    word show state, word creation flags   -> word created, word process id
//   Terminate        word process id                        -> word TerminateResult
//   ReadAffinity     word process id                        -> word present, wide process, wide system
//   SetAffinity      word process id, wide mask             -> word succeeded
//   LaunchEnded      word process id                        -> word ended
//   Ready            (none)                                 -> (none)
// Ready is sent to every bridge as soon as it is started: its answer tells that Wine runs it,
// which takes seconds, and many more the first time, when Wine makes its prefix.
enum class BridgeOp : std::uint32_t {
    FindWindow = 1,
    FindChild = 2,
    NextSibling = 3,
    OwnerProcessId = 4,
    TopLevelWindows = 5,
    WindowTitle = 6,
    SetText = 7,
    PressEnter = 8,
    ReadText = 9,
    Probe = 10,
    Show = 11,
    CreateProcess = 12,
    Terminate = 13,
    ReadAffinity = 14,
    SetAffinity = 15,
    LaunchEnded = 16,
    FindProcessWindow = 17,
    Ready = 18,
};

enum class BridgeStatus : std::uint32_t {
    Done = 0,
    BadRequest = 1,  // an unknown op, a field missing or bytes left over; no result fields follow
};

// Longer frames are refused by both sides; a console's whole output stays far below.
inline constexpr std::uint32_t kMaxBridgeFrameBytes = 64U * 1024U * 1024U;
inline constexpr std::size_t kBridgeLengthBytes = 4;

// Builds the body of one frame field by field.
class BridgeWriter {
public:
    BridgeWriter& Word(std::uint32_t value);
    BridgeWriter& Wide(std::uint64_t value);
    BridgeWriter& Text(std::string_view text);
    // The length and the body, ready to be written to the pipe.
    std::string Frame() const;
    const std::string& Body() const { return m_body; }

private:
    std::string m_body;
};

// Reads the body of one frame field by field. A field that is not wholly there fails, and every
// later read fails too; Finished tells that every field was there and no byte was left over.
class BridgeReader {
public:
    explicit BridgeReader(std::string_view body) : m_body(body) {}
    std::optional<std::uint32_t> Word();
    std::optional<std::uint64_t> Wide();
    std::optional<std::string> Text();
    bool Finished() const { return !m_failed && m_offset == m_body.size(); }

private:
    std::string_view m_body;
    std::size_t m_offset = 0;
    bool m_failed = false;
};

// Cuts the frames out of the bytes read from a pipe, which arrive in pieces of any size. A length
// above kMaxBridgeFrameBytes breaks the stream for good: nothing after it can be trusted.
class BridgeFrames {
public:
    void Append(std::string_view bytes);
    // The body of the next complete frame; nullopt while it is incomplete or the stream is broken.
    std::optional<std::string> Next();
    bool Broken() const { return m_broken; }
    // Bytes received but not yet taken as frames.
    std::size_t Pending() const { return m_buffer.size() - m_start; }

private:
    std::string m_buffer;
    std::size_t m_start = 0;
    bool m_broken = false;
};

}  // namespace zembrock
