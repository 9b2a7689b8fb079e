// The posix window protocol: the windows file a host publishes, the stem of its files and the
// framing of requests and replies. Any bytes read from the windows folder either decode to
// records that encode back to the same records, or are refused; decoding never reads past the
// text nor takes more records than the text can hold.

#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/posix/window_protocol.h"

namespace {

using zembrock::WindowRecord;

bool SameRecords(const std::vector<WindowRecord>& a, const std::vector<WindowRecord>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].handle != b[i].handle || a[i].parent != b[i].parent || a[i].visible != b[i].visible ||
            a[i].className != b[i].className || a[i].name != b[i].name) {
            return false;
        }
    }
    return true;
}

// Records made from the input, as a host holds them.
std::vector<WindowRecord> RecordsOf(FuzzedDataProvider& input) {
    std::vector<WindowRecord> records(input.ConsumeIntegralInRange<std::size_t>(0, 4));
    for (WindowRecord& record : records) {
        record.handle = input.ConsumeIntegral<std::uint32_t>();
        record.parent = input.ConsumeIntegral<std::uint32_t>();
        record.visible = input.ConsumeBool();
        record.className = input.ConsumeRandomLengthString(64);
        record.name = input.ConsumeRandomLengthString(64);
    }
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = zembrock::fuzz::AsText(data, size);

    // A windows file as read from the folder.
    if (const std::optional<std::vector<WindowRecord>> decoded = zembrock::DecodeWindowRecords(text)) {
        std::size_t textBytes = 0;
        for (const WindowRecord& record : *decoded) {
            textBytes += record.className.size() + record.name.size();
        }
        // Each record takes at least its number line ("0 0 0 0 0\n") and its line feed.
        FUZZ_CHECK(textBytes + decoded->size() * 11 <= text.size());
        const std::string encoded = zembrock::EncodeWindowRecords(*decoded);
        const std::optional<std::vector<WindowRecord>> again = zembrock::DecodeWindowRecords(encoded);
        FUZZ_CHECK(again && SameRecords(*again, *decoded));
    }

    // The stem of a host's files, as found in a file name.
    if (const std::optional<zembrock::HostStem> stem = zembrock::ParseHostStem(text)) {
        FUZZ_CHECK(stem->processId != 0 && !stem->token.empty());
        const std::optional<zembrock::HostStem> again = zembrock::ParseHostStem(stem->Text());
        FUZZ_CHECK(again && again->processId == stem->processId && again->token == stem->token);
    }

    FuzzedDataProvider input(data, size);
    // Records a host publishes come back whole, whatever bytes their texts hold.
    const std::vector<WindowRecord> records = RecordsOf(input);
    const std::optional<std::vector<WindowRecord>> decoded =
        zembrock::DecodeWindowRecords(zembrock::EncodeWindowRecords(records));
    FUZZ_CHECK(decoded && SameRecords(*decoded, records));

    // A request's and a reply's header words come back as they were sent.
    const auto op = input.ConsumeIntegral<std::uint32_t>();
    const auto handle = input.ConsumeIntegral<std::uint32_t>();
    const std::string payload = input.ConsumeRemainingBytesAsString();
    const std::string request = zembrock::EncodeRequest(static_cast<zembrock::WindowOp>(op), handle, payload);
    FUZZ_CHECK(request.size() == zembrock::kRequestHeaderBytes + payload.size());
    FUZZ_CHECK(zembrock::ReadWord(request, 0) == op && zembrock::ReadWord(request, 4) == handle);
    FUZZ_CHECK(zembrock::ReadWord(request, 8) == payload.size());
    FUZZ_CHECK(request.substr(zembrock::kRequestHeaderBytes) == payload);
    const std::string reply = zembrock::EncodeReply(static_cast<zembrock::WindowReply>(op), payload);
    FUZZ_CHECK(zembrock::ReadWord(reply, 0) == op && zembrock::ReadWord(reply, 4) == payload.size());
    FUZZ_CHECK(reply.substr(zembrock::kReplyHeaderBytes) == payload);
    return 0;
}
