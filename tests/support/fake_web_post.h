#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/web_post.h"

namespace zembrock::test {

// Records every post and leaves it in flight until the test finishes it with an outcome.
class FakeWebPost final : public WebPost {
public:
    struct Request {
        std::string url;
        std::string contentType;
        std::string body;
        std::function<void(const std::string& failure)> done;
    };

    void Post(const std::string& url, const std::string& contentType, const std::string& body,
              std::function<void(const std::string& failure)> done) override {
        posts.push_back({url, contentType, body, std::move(done)});
    }

    // Tells the outcome of the post at `index` (empty: success) to whoever made it.
    void Finish(std::size_t index, const std::string& failure = {}) {
        // A copy: the outcome may post again, which moves the recorded posts and their callbacks.
        const auto done = posts.at(index).done;
        done(failure);
    }

    std::vector<Request> posts;
};

}  // namespace zembrock::test
