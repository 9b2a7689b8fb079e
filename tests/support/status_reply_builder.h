#pragma once

#include <string>
#include <vector>

#include "status_reply/status_reply_bytes.h"

namespace zembrock::test {

// The tests build their replies as the stand-in servers do.
using zembrock::ReplyHeader;
using zembrock::StatusReplyBytes;

// The four strings of an ordinary reply.
inline std::vector<std::string> ReplyStrings(const std::string& mapName, const std::string& hostName,
                                             const std::string& statusText) {
    return {mapName, hostName, "unused", statusText};
}

}  // namespace zembrock::test
