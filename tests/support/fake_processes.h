#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/processes.h"

namespace zembrock::test {

// Processes with affinities held in memory: a process exists for its affinity when it has an
// entry. Setting an affinity outside the system mask, or an empty one, fails as it does on a
// real system. Launches are recorded in order and their results scripted: each launch takes the
// next entry of createResults, or createSucceeds once they are used up; a launched process gets
// the id launchProcessId and runs until it is terminated or a test ends it. Terminating a running
// process answers terminateResult (and ends it when that is Terminated); any other id is not
// found. The hooks run after a successful launch and on every process ended by a termination (a
// test adds or removes the server's console window there); whileCreating runs inside every
// launch before its result, as the events served while a creation waits (for Wine to start).
class FakeProcesses final : public Processes {
public:
    static constexpr std::uint32_t kOwnId = 100;

    explicit FakeProcesses(std::uint64_t system = 0xFF) : systemMask(system) { affinities[kOwnId] = system; }

    std::optional<std::uint32_t> CreateProcess(const ProcessLaunch& launch) override {
        launches.push_back(launch);
        if (whileCreating) {
            whileCreating();
        }
        bool succeeds = createSucceeds;
        if (!createResults.empty()) {
            succeeds = createResults.front();
            createResults.pop_front();
        }
        if (!succeeds) {
            return std::nullopt;
        }
        running.insert(launchProcessId);
        if (onCreate) {
            onCreate(launch);
        }
        return launchProcessId;
    }
    TerminateResult Terminate(std::uint32_t processId) override {
        if (running.count(processId) == 0) {
            return TerminateResult::NotFound;
        }
        if (terminateResult != TerminateResult::Terminated) {
            return terminateResult;
        }
        running.erase(processId);
        terminated.push_back(processId);
        if (onTerminate) {
            onTerminate(processId);
        }
        return TerminateResult::Terminated;
    }
    // The process ends by itself (a crash).
    void End(std::uint32_t processId) { running.erase(processId); }
    bool LaunchEnded(std::uint32_t processId) override {
        return !launches.empty() && processId == launchProcessId && running.count(processId) == 0;
    }

    std::uint32_t OwnProcessId() override { return kOwnId; }
    std::optional<AffinityMasks> ReadAffinity(std::uint32_t processId) override {
        const auto found = affinities.find(processId);
        if (found == affinities.end()) {
            return std::nullopt;
        }
        return AffinityMasks{found->second, systemMask};
    }
    bool SetAffinity(std::uint32_t processId, std::uint64_t mask) override {
        setRequests.push_back(mask);
        const auto found = affinities.find(processId);
        if (found == affinities.end() || mask == 0 || (mask & ~systemMask) != 0) {
            return false;
        }
        found->second = mask;
        return true;
    }
    std::string LaunchBlocker() override { return launchBlocker; }
    void SetLaunchWait(const LaunchWait& wait) override { launchWait.emplace(wait); }

    std::uint64_t systemMask;
    std::map<std::uint32_t, std::uint64_t> affinities;
    std::vector<std::uint64_t> setRequests;

    std::vector<ProcessLaunch> launches;
    std::deque<bool> createResults;
    bool createSucceeds = true;
    std::uint32_t launchProcessId = 4242;
    std::set<std::uint32_t> running;
    std::function<void(const ProcessLaunch&)> onCreate;
    std::function<void()> whileCreating;
    std::vector<std::uint32_t> terminated;  // the processes a termination ended, in order
    TerminateResult terminateResult = TerminateResult::Terminated;
    std::function<void(std::uint32_t processId)> onTerminate;
    std::string launchBlocker;
    std::optional<LaunchWait> launchWait;  // as the program gave it
};

}  // namespace zembrock::test
