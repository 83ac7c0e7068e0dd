#include "batch/Pipeline.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace batch {

bool runBatches(SectionReader &reader, int threads, const std::function<bool(const Batch &)> &write)
{
    if (threads <= 1) {
        RowProcessor processor;
        Batch batch;
        while (reader.next(batch)) {
            processor.process(batch);
            if (!write(batch))
                return false;
        }
        return reader.error().empty();
    }

    // Enough batches for every thread to have one in hand and one waiting,
    // and one more being read or written.
    std::vector<std::unique_ptr<Batch>> pool;
    std::vector<Batch *> idle;
    for (int i = 0; i < 2 * threads + 1; ++i) {
        pool.push_back(std::make_unique<Batch>());
        idle.push_back(pool.back().get());
    }

    std::mutex mutex;
    std::condition_variable queued;
    std::condition_variable computed;
    std::deque<Batch *> queue;
    std::map<std::uint64_t, Batch *> done;
    bool stopping = false;

    auto work = [&] {
        RowProcessor processor;
        std::unique_lock lock(mutex);
        for (;;) {
            queued.wait(lock, [&] { return stopping || !queue.empty(); });
            if (stopping)
                return;
            Batch *batch = queue.front();
            queue.pop_front();
            lock.unlock();
            processor.process(*batch);
            lock.lock();
            done.emplace(batch->sequence, batch);
            computed.notify_one();
        }
    };
    std::vector<std::jthread> workers;
    for (int i = 0; i < threads; ++i)
        workers.emplace_back(work);
    auto stop = [&] {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        queued.notify_all();
        workers.clear();
    };

    std::uint64_t nextRead = 0;
    std::uint64_t nextWrite = 0;
    bool reading = true;
    for (;;) {
        Batch *ready = nullptr;
        {
            std::unique_lock lock(mutex);
            // With nothing to read, or no batch free to read into, wait for
            // the next one in order.
            if (!reading || idle.empty())
                computed.wait(lock,
                              [&] { return done.contains(nextWrite) || nextWrite == nextRead; });
            if (auto found = done.find(nextWrite); found != done.end()) {
                ready = found->second;
                done.erase(found);
            }
        }
        if (ready) {
            ++nextWrite;
            idle.push_back(ready);
            if (!write(*ready)) {
                stop();
                return false;
            }
            continue;
        }
        if (!reading) {
            if (nextWrite == nextRead)
                break;
            continue;
        }
        Batch *batch = idle.back();
        if (!reader.next(*batch)) {
            reading = false;
            continue;
        }
        idle.pop_back();
        batch->sequence = nextRead++;
        {
            std::lock_guard lock(mutex);
            queue.push_back(batch);
        }
        queued.notify_one();
    }
    stop();
    return reader.error().empty();
}

} // namespace batch
