#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zembrock {

// What the system's backends tell the administrator through the event log: which backend serves
// the server, a helper process that had to be replaced. Backends are made before the event log
// exists, so what is told before anyone listens is kept and handed over when the listener comes.
class BackendNotices {
public:
    struct Notice {
        std::string text;
        bool failure = false;
    };
    using Listener = std::function<void(const Notice&)>;

    void Tell(std::string text, bool failure) {
        Notice notice{std::move(text), failure};
        if (m_listener) {
            m_listener(notice);
        } else {
            m_pending.push_back(std::move(notice));
        }
    }

    void Listen(Listener listener) {
        m_listener = std::move(listener);
        for (const Notice& notice : std::exchange(m_pending, {})) {
            m_listener(notice);
        }
    }

private:
    Listener m_listener;
    std::vector<Notice> m_pending;
};

}  // namespace zembrock
