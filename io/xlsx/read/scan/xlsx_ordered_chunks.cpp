#include "io/xlsx/read/scan/xlsx_ordered_chunks.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <vector>

#include "core/parallel_tasks.h"

namespace lumicel::io::xlsx {
namespace {

bool isStartTag(std::string_view run, std::string_view tag, std::size_t at) {
    if (at + tag.size() >= run.size()) return false;
    const char next = run[at + tag.size()];
    return next == ' ' || next == '>' || next == '/' || next == '\t' || next == '\n' || next == '\r';
}

std::size_t lastStartTag(std::string_view run, std::string_view tag) {
    for (std::size_t at = run.rfind(tag); at != std::string_view::npos && at > 0; at = run.rfind(tag, at - 1))
        if (isStartTag(run, tag, at)) return at;
    return 0;
}

// Chunks stored in their order by whichever thread reads the one due, so
// that no thread waits on another to store: one thread at a time stores,
// and a thread that finds another storing goes back to reading.
class InOrderStores {
public:
    InOrderStores(std::size_t count, const std::function<bool(std::size_t)>& store)
        : store_(store), states_(count, State::Pending) {}

    bool stopped() const { return stopped_.load(std::memory_order_relaxed); }

    void markRead(std::size_t index, bool good) {
        std::unique_lock lock(mutex_);
        states_[index] = good ? State::Read : State::Declined;
        if (storing_ || index != stored_) return;
        storing_ = true;
        while (!stopped() && stored_ < states_.size() && states_[stored_] != State::Pending) {
            if (states_[stored_] == State::Declined || !storeUnlocked(lock, stored_)) {
                stopped_ = true;
                break;
            }
            ++stored_;
        }
        storing_ = false;
    }

    // Once every thread is done: how many were stored, or what a store threw.
    std::size_t finish() {
        if (failure_) std::rethrow_exception(failure_);
        return stored_;
    }

private:
    enum class State : std::uint8_t { Pending, Read, Declined };

    // Stores the chunk due with the lock let go meanwhile: false when it is refused or throws.
    bool storeUnlocked(std::unique_lock<std::mutex>& lock, std::size_t due) {
        lock.unlock();
        bool kept = false;
        std::exception_ptr thrown;
        try {
            kept = store_(due);
        } catch (...) {
            thrown = std::current_exception();
        }
        lock.lock();
        if (thrown) failure_ = thrown;
        return kept;
    }

    const std::function<bool(std::size_t)>& store_;
    std::mutex mutex_;
    std::vector<State> states_;
    std::size_t stored_ = 0;
    bool storing_ = false;
    std::atomic<bool> stopped_{false};
    std::exception_ptr failure_;
};

}  // namespace

std::size_t nextStartTag(std::string_view run, std::string_view tag, std::size_t from) {
    for (std::size_t at = run.find(tag, from); at != std::string_view::npos; at = run.find(tag, at + 1))
        if (isStartTag(run, tag, at)) return at;
    return std::string_view::npos;
}

std::vector<std::size_t> chunkCuts(std::string_view run, std::string_view tag, std::size_t chunks) {
    std::vector<std::size_t> cuts;
    const std::size_t last = lastStartTag(run, tag);
    if (chunks < 2 || last == 0) return cuts;
    const std::size_t step = last / chunks;
    for (std::size_t k = 1; k < chunks; ++k) {
        const std::size_t cut = nextStartTag(run, tag, std::max(k * step, cuts.empty() ? 1 : cuts.back() + 1));
        if (cut >= last) break;
        cuts.push_back(cut);
    }
    cuts.push_back(last);
    return cuts;
}

std::size_t readChunksInOrder(std::size_t count, const std::function<bool(std::size_t)>& read,
                              const std::function<bool(std::size_t)>& store) {
    if (count == 0) return 0;
    InOrderStores stores(count, store);
    std::atomic<std::size_t> next{0};
    // Claims the next chunk no thread has taken, reads it and stores what is due; false once every chunk is taken.
    const auto readNext = [&] {
        const std::size_t index = next++;
        if (index >= count) return false;
        bool good = false;
        if (!stores.stopped()) {
            try {
                good = read(index);
            } catch (...) {
                // Read again on the one-thread road, where what failed is reported.
            }
        }
        stores.markRead(index, good);
        return true;
    };
    // One reader at least beside this thread, so that the road is the same on any machine.
    const std::size_t threads = std::max<std::size_t>(2, core::parallelThreads(count));
    core::runInParallel(threads, [&](std::size_t) { while (readNext()) {} }, threads);
    return stores.finish();
}

}  // namespace lumicel::io::xlsx
