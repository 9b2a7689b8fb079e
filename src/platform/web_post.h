#pragma once

#include <functional>
#include <string>

namespace zembrock {

// Posts a body to a URL in the background and tells the outcome later, on the user-interface
// thread; never blocks. The outcome text is empty on success (any 2xx), else why it failed
// ("connection refused", "timed out after 10 s", "HTTP 404", ...).
class WebPost {
public:
    virtual ~WebPost() = default;
    virtual void Post(const std::string& url, const std::string& contentType, const std::string& body,
                      std::function<void(const std::string& failure)> done) = 0;
};

}  // namespace zembrock
