#include "core/parallel_tasks.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace lumicel::core {

namespace {

constexpr std::size_t kMaxThreads = 8;

// The cores this process may run on: one pinned to a core gains nothing from
// more threads, and each costs its start and its buffers.
std::size_t usableCores() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(1, CPU_COUNT(&cores));
    return std::max(1u, std::thread::hardware_concurrency());
}

// One call's tasks, taken one at a time by its caller and the helpers that join it.
class Job {
public:
    Job(std::size_t count, const std::function<void(std::size_t)>& task) : count_(count), task_(task) {}

    void work() {
        for (std::size_t i = next_++; i < count_; i = next_++) {
            try {
                task_(i);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureLock_);
                if (!failure_) failure_ = std::current_exception();
            }
        }
    }
    // Read once every helper has left.
    std::exception_ptr failure() const { return failure_; }

    int helpers = 0;  // working on it now; guarded by the pool's lock

private:
    const std::size_t count_;
    const std::function<void(std::size_t)>& task_;
    std::atomic<std::size_t> next_{0};
    std::mutex failureLock_;
    std::exception_ptr failure_;
};

// Helper threads kept from call to call for the whole run: starting a
// thread takes the process's memory lock, which stalls every other thread's
// page faults, and a reader calls for helpers many times a second.
class HelperPool {
public:
    static HelperPool& instance() {
        static HelperPool pool;
        return pool;
    }

    ~HelperPool() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        offered_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    // Places for `helpers` threads in the job, taken by idle ones or by new
    // ones up to the cap; a place no thread takes is the caller's work.
    void offer(Job& job, std::size_t helpers) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            places_.insert(places_.end(), helpers, &job);
            while (idle_ + starting_ < places_.size() && threads_.size() < kMaxThreads - 1) {
                try {
                    threads_.emplace_back([this] { serve(); });
                } catch (...) {
                    break;  // no more threads: the ones running, and the caller, take the rest
                }
                ++starting_;
            }
        }
        offered_.notify_all();
    }

    // Takes back the places not taken and waits for the helpers in the job to leave it.
    void withdraw(Job& job) {
        std::unique_lock<std::mutex> lock(mutex_);
        std::erase(places_, &job);
        left_.wait(lock, [&] { return job.helpers == 0; });
    }

private:
    HelperPool() = default;

    void serve() {
        std::unique_lock<std::mutex> lock(mutex_);
        --starting_;
        for (;;) {
            ++idle_;
            offered_.wait(lock, [this] { return stopping_ || !places_.empty(); });
            --idle_;
            if (places_.empty()) return;
            Job& job = *places_.front();
            places_.pop_front();
            ++job.helpers;
            lock.unlock();
            job.work();
            lock.lock();
            if (--job.helpers == 0) left_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable offered_;
    std::condition_variable left_;
    std::deque<Job*> places_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    std::size_t starting_ = 0;
    bool stopping_ = false;
};

}  // namespace

std::size_t parallelThreads(std::size_t count, std::size_t maxThreads) {
    const std::size_t available = maxThreads > 0 ? maxThreads : std::min(usableCores(), kMaxThreads);
    return std::min(count, available);
}

void runInParallel(std::size_t count, const std::function<void(std::size_t)>& task, std::size_t maxThreads) {
    Job job(count, task);
    const std::size_t threadCount = parallelThreads(count, maxThreads);
    const std::size_t helpers = threadCount - (threadCount > 0 ? 1 : 0);
    if (helpers > 0) HelperPool::instance().offer(job, helpers);
    job.work();
    if (helpers > 0) HelperPool::instance().withdraw(job);
    if (job.failure()) std::rethrow_exception(job.failure());
}

}  // namespace lumicel::core
