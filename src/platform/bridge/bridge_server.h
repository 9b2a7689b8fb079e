#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zembrock {

class Processes;
class WindowSystem;

// The answer body to one request body: the call made through the ports, its results encoded as
// the protocol says; a BadRequest status for anything the protocol does not allow.
std::string AnswerBridgeRequest(std::string_view requestBody, WindowSystem& windows, Processes& processes);

// Serves requests until the input ends, the stream breaks (an oversized frame) or an answer
// cannot be written. readSome returns the next bytes of the input (nullopt at its end, never an
// empty string); writeAll writes all the bytes or answers false.
void ServeBridge(const std::function<std::optional<std::string>()>& readSome,
                 const std::function<bool(std::string_view)>& writeAll, WindowSystem& windows,
                 Processes& processes);

}  // namespace zembrock
