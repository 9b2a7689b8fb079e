// serverlist.lst, the administrator's own list of servers: whatever the file holds, the names
// and addresses stay in step, a chosen entry's boxes come from its address, and the list written
// back and read again is the same list.

#include <string>

#include "browser/server_list.h"
#include "fuzz_check.h"
#include "support/temp_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const zembrock::test::TempFolder folder;
    const std::filesystem::path file = folder / "serverlist.lst";
    const std::filesystem::path written = folder / "serverlist-written.lst";
    const std::string_view bytes = zembrock::fuzz::AsText(data, size);
    zembrock::test::WriteFile(file, std::string(bytes));

    const zembrock::BrowserSettings settings;
    zembrock::ServerList list;
    zembrock::LoadServerList(list, file, settings);
    FUZZ_CHECK(!list.addresses.empty());
    FUZZ_CHECK(list.names.entries.size() == list.addresses.size());
    FUZZ_CHECK(list.names.selected == std::optional<std::size_t>(0));
    // The boxes hold the first entry's host and port: the address up to its first ":", and the
    // text between its first and second ":".
    FUZZ_CHECK(list.addresses[0].starts_with(list.ip));
    FUZZ_CHECK(list.ip.find(':') == std::string::npos && list.port.find(':') == std::string::npos);
    for (std::size_t i = 0; i < list.addresses.size(); ++i) {
        const std::string& name = list.names.entries[i];
        const std::string& address = list.addresses[i];
        FUZZ_CHECK(name.find_first_of(",\n") == std::string::npos);
        FUZZ_CHECK(address.find_first_of(",\n") == std::string::npos);
        FUZZ_CHECK(bytes.find(name + (address.empty() ? "" : "," + address)) != std::string_view::npos ||
                   list.changed);
    }

    // Written back and read again: the same names and addresses, in the same order.
    zembrock::ServerList changed = list;
    changed.changed = true;
    FUZZ_CHECK(zembrock::SaveServerList(changed, written));
    zembrock::ServerList reread;
    zembrock::LoadServerList(reread, written, settings);
    FUZZ_CHECK(reread.names.entries == list.names.entries);
    FUZZ_CHECK(reread.addresses == list.addresses);
    FUZZ_CHECK(!reread.changed);
    return 0;
}
