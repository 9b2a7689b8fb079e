#include "platform/server_backend.h"

namespace zembrock {

// Windows runs the server itself; there is nothing to choose and nothing to tell.
ServerBackend SystemServerBackend(const std::filesystem::path& /*programFolder*/,
                                  const std::shared_ptr<BackendNotices>& /*notices*/) {
    return {SystemProcesses(), SystemWindowSystem()};
}

}  // namespace zembrock
