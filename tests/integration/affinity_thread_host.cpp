// A process of many threads for the affinity tests, made to be awkward to bind: while its
// threads are being moved, it starts a new thread and ends others.
//
// It starts a crowd of idle threads, a watcher and a batch of short-lived threads, then writes
// "ready" on standard output. When the watcher sees the main thread's processors change (the
// main thread is the first one a walk over the process binds), it ends the short-lived batch,
// starts a new idle thread at once (still with the old processors, unless the watcher was bound
// already) and writes "moved". A line "next" on standard input starts a new short-lived batch
// and is answered "ready". The process ends when its standard input closes.
//
// With --deadline one more thread runs under SCHED_DEADLINE, which the kernel does not let
// be bound to fewer than all processors; the first line is then "ready deadline <thread id>",
// or "ready no-deadline" when the system does not allow that policy.

#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr int kIdleThreads = 96;
constexpr int kBatchThreads = 16;
constexpr auto kWatchInterval = std::chrono::microseconds(20);

// The short-lived threads: each waits until the generation it was born in has passed.
struct Batches {
    std::mutex mutex;
    std::condition_variable ends;
    int generation = 0;
};

void WriteLine(const std::string& line) {
    const std::string text = line + "\n";
    // One write, so that the lines of the two writing threads never mix.
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
}

void IdleForever() {
    for (;;) {
        pause();
    }
}

void StartIdleThread() {
    std::thread(IdleForever).detach();
}

void StartBatch(Batches& batches) {
    const std::lock_guard<std::mutex> lock(batches.mutex);
    const int born = batches.generation;
    for (int i = 0; i < kBatchThreads; ++i) {
        std::thread([&batches, born] {
            std::unique_lock<std::mutex> batchLock(batches.mutex);
            batches.ends.wait(batchLock, [&batches, born] { return batches.generation != born; });
        }).detach();
    }
}

cpu_set_t MaskOf(pid_t thread) {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(thread, sizeof(set), &set);
    return set;
}

void Watch(pid_t mainThread, Batches& batches, std::promise<void>& watching) {
    // Short sleeps that really are short: the watcher must react before the walk reaches it.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): prctl is declared with variable arguments
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    cpu_set_t seen = MaskOf(mainThread);
    watching.set_value();
    for (;;) {
        std::this_thread::sleep_for(kWatchInterval);
        const cpu_set_t now = MaskOf(mainThread);
        if (CPU_EQUAL(&now, &seen)) {
            continue;
        }
        seen = now;
        {
            const std::lock_guard<std::mutex> lock(batches.mutex);
            ++batches.generation;
        }
        batches.ends.notify_all();
        StartIdleThread();
        WriteLine("moved");
    }
}

// The kernel's sched_attr, which glibc does not declare.
struct SchedAttr {
    std::uint32_t size;
    std::uint32_t policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtimeNs;
    std::uint64_t deadlineNs;
    std::uint64_t periodNs;
};

// A thread under SCHED_DEADLINE (a small budget it never uses: it only waits); its id, or 0
// when the policy is refused.
pid_t StartDeadlineThread() {
    std::promise<pid_t> started;
    std::future<pid_t> id = started.get_future();
    std::thread([&started] {
        SchedAttr attr{};
        attr.size = sizeof(attr);
        attr.policy = SCHED_DEADLINE;
        attr.runtimeNs = 1'000'000;
        attr.deadlineNs = 100'000'000;
        attr.periodNs = 100'000'000;
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): glibc has no wrapper for sched_setattr
        const bool deadline = syscall(SYS_sched_setattr, 0, &attr, 0U) == 0;
        started.set_value(deadline ? gettid() : 0);
        IdleForever();
    }).detach();
    return id.get();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string option = argc > 1 ? argv[1] : "";
    for (int i = 0; i < kIdleThreads; ++i) {
        StartIdleThread();
    }
    // Lives until the process ends: the threads that use it are never joined.
    static Batches batches;
    std::promise<void> watching;
    std::thread(Watch, gettid(), std::ref(batches), std::ref(watching)).detach();
    watching.get_future().wait();
    StartBatch(batches);
    std::string ready = "ready";
    if (option == "--deadline") {
        const pid_t deadline = StartDeadlineThread();
        ready += deadline != 0 ? " deadline " + std::to_string(deadline) : " no-deadline";
    }
    WriteLine(ready);

    std::string line;
    char byte = 0;
    while (read(STDIN_FILENO, &byte, 1) == 1) {
        if (byte != '\n') {
            line += byte;
            continue;
        }
        if (line == "next") {
            StartBatch(batches);
            WriteLine("ready");
        }
        line.clear();
    }
    // Threads are still running: leave without running destructors under them.
    _exit(0);
}
