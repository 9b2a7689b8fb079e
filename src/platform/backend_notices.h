#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zembrock {

// What the system's backends tell the administrator through the event log: which backend serves
// the server, a helper process that had to be replaced. Backends are made before the event log
// exists, so what is told before anyone listens is kept and handed over when the listener comes.
// Besides, what a start waits for while a backend gets ready ("Preparing Wine for the first
// start..."), for as long as it lasts: the window shows it beside the start/stop button.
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

    // Empty when the backends hold nothing up.
    void SetActivity(const std::string& activity) {
        if (m_activityListener) {
            m_activityListener(activity);
        }
    }

    void ListenActivity(std::function<void(const std::string&)> listener) {
        m_activityListener = std::move(listener);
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
    std::function<void(const std::string&)> m_activityListener;
};

}  // namespace zembrock
