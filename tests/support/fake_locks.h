#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/instance_lock.h"
#include "server/profile_claims.h"

namespace zembrock::test {

// Named locks as the system keeps them between programs, within one test: a name is held while
// a lock of it lives, and whoever takes it meanwhile is told another instance runs. A test holds
// a lock itself to play another program.
class FakeLocks {
public:
    ProfileClaims::LockFactory Factory() {
        return [held = m_held](const std::string& name) { return std::make_unique<Lock>(held, name); };
    }
    std::unique_ptr<InstanceLock> Hold(const std::string& name) { return Factory()(name); }
    bool Held(const std::string& name) const { return m_held->count(name) != 0; }

private:
    using Holders = std::map<std::string, int>;

    class Lock final : public InstanceLock {
    public:
        Lock(std::shared_ptr<Holders> held, std::string name)
            : m_held(std::move(held)), m_name(std::move(name)), m_another((*m_held)[m_name]++ > 0) {}
        ~Lock() override {
            if (--(*m_held)[m_name] == 0) {
                m_held->erase(m_name);
            }
        }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        Lock(Lock&&) = delete;
        Lock& operator=(Lock&&) = delete;
        bool AnotherInstanceRunning() const override { return m_another; }

    private:
        std::shared_ptr<Holders> m_held;
        std::string m_name;
        bool m_another;
    };

    std::shared_ptr<Holders> m_held = std::make_shared<Holders>();
};

}  // namespace zembrock::test
