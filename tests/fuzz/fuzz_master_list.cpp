// The master server's list, assembled from the pieces a TCP connection delivers: however the
// stream is cut, the same servers come out; none of them is a record that did not arrive whole,
// none comes twice, never more than the announced count, and nothing past the list is kept.

#include <set>
#include <string>

#include "browser/master_list.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view stream = zembrock::fuzz::AsText(data, size);

    zembrock::MasterListAssembler whole;
    whole.Append(stream);
    const std::vector<zembrock::ServerEndpoint> servers = whole.Servers();

    // The same stream in pieces whose sizes its own bytes pick.
    zembrock::MasterListAssembler pieces;
    for (std::size_t at = 0; at < stream.size();) {
        const std::size_t length = 1 + static_cast<std::uint8_t>(stream[at]) % 13;
        pieces.Append(stream.substr(at, length));
        FUZZ_CHECK(!pieces.Empty());
        at += length;
    }
    FUZZ_CHECK(pieces.Servers() == servers);
    FUZZ_CHECK(pieces.Complete() == whole.Complete() && pieces.Count() == whole.Count());

    if (stream.size() < 4) {
        FUZZ_CHECK(!whole.Count() && !whole.Complete() && servers.empty());
        return 0;
    }
    const std::uint32_t count = *whole.Count();
    const std::size_t arrived = (stream.size() - 4) / zembrock::kEndpointRecordSize;
    const std::size_t listed = std::min<std::size_t>(count, zembrock::kMaxListedServers);
    FUZZ_CHECK(whole.Complete() == (arrived >= listed));
    FUZZ_CHECK(servers.size() <= std::min(arrived, listed));

    // Every server is a whole record of the list, in list order, and each appears once.
    std::set<std::string> seen;
    std::size_t next = 0;
    for (const zembrock::ServerEndpoint& server : servers) {
        const std::string record = zembrock::EncodeEndpoint(server);
        FUZZ_CHECK(seen.insert(record).second);
        while (next < std::min(arrived, listed) && stream.substr(4 + next * zembrock::kEndpointRecordSize,
                                                                 zembrock::kEndpointRecordSize) != record) {
            ++next;
        }
        FUZZ_CHECK(next < std::min(arrived, listed));
        ++next;
    }

    // A reset forgets the list.
    whole.Reset();
    FUZZ_CHECK(whole.Empty() && whole.Servers().empty() && !whole.Count());
    return 0;
}
