#include "io/xlsx/xlsx_ordered_chunks.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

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
    enum : int { kPending, kRead, kDeclined };
    const auto states = std::make_unique<std::atomic<int>[]>(count);
    std::atomic<bool> stop{false};
    const auto readChunk = [&](std::size_t index) {
        int state = kDeclined;
        if (!stop) {
            try {
                if (read(index)) state = kRead;
            } catch (...) {
                // Read again on the one-thread road, where what failed is reported.
            }
        }
        states[index].store(state);
        states[index].notify_one();
    };
    std::atomic<std::size_t> next{0};
    // Claims the next chunk no thread has taken and reads it; false once every chunk is taken.
    const auto readNext = [&] {
        const std::size_t index = next++;
        if (index >= count) return false;
        readChunk(index);
        return true;
    };
    // One reader at least beside this thread, so that the road is the same on any machine.
    const std::size_t readers = std::max<std::size_t>(1, core::parallelThreads(count) - 1);
    std::thread reading;
    try {
        reading = std::thread([&] {
            core::runInParallel(readers, [&](std::size_t) { while (readNext()) {} }, readers);
        });
    } catch (const std::system_error&) {
        return 0;
    }
    // The readers use the chunks and their states: they are joined however storing ends.
    const auto joinReaders = [&] {
        stop = true;
        reading.join();
    };
    std::size_t stored = 0;
    try {
        for (; stored < count; ++stored) {
            // Storing is far quicker than reading: while the chunk due is unread, this thread reads another.
            while (states[stored].load() == kPending && readNext()) {}
            states[stored].wait(kPending);
            if (states[stored].load() != kRead || !store(stored)) break;
        }
    } catch (...) {
        joinReaders();
        throw;
    }
    joinReaders();
    return stored;
}

}  // namespace lumicel::io::xlsx
