// A seekable input that several threads read at once, each through its own copy
// (CreateInputIterator): the copies share one mutex and a pool of iterators over the base
// input, and take the mutex only to refill their 4096-byte buffers from it.
#pragma once

#include <boost/thread/mutex.hpp>

#include <cstdint>
#include <memory>
#include <string>

#include "Common/RefCountedPtr.h"
#include "Filters/BufFilter.h"
#include "Filters/FilterPool.h"

namespace qel {
namespace Filters {

// One copy is used by one thread at a time; different copies may be used, made and destroyed
// on different threads.
class ThreadSafeFilter : public BufFilter {
public:
    // Takes ownership of base, which the pool keeps (a new pool when pool is empty). Raises
    // "Provided filter is not a seekable input filter" unless base can seek and is an input.
    ThreadSafeFilter(std::unique_ptr<Filter> base, RefCountedPtr<FilterPool> pool);
    // Hands the base filter in use back to the pool.
    ~ThreadSafeFilter() override;

    // "ThreadSafeFilter: " and the base's name.
    const char* GetName() const override { return m_name.c_str(); }
    std::uint64_t Consume(std::uint64_t n) override;
    // The filter delivers at most limit further bytes, counting those of the current window.
    void SetReadLimit(std::uint64_t limit) override;
    void Flush() override {}
    bool CanSeek() const override { return true; }
    // Raises "Seek failed" for a target outside [0, base size]; the base is not touched.
    void Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Tell() override { return static_cast<std::int64_t>(m_position); }
    // A copy over the same base input, at position 0, with no read limit.
    std::unique_ptr<Filter> CreateInputIterator() override;
    UString GetFilePath() const override;
    // Truncates every filter of the pool; returns the last result.
    std::uint64_t Truncate(std::uint64_t new_size) override;
    std::uint32_t Process() override;

    // The length of the base input, measured at construction.
    virtual std::uint64_t GetBaseSize() const { return m_base_size; }

private:
    static constexpr std::uint32_t kBufferSize = 4096;

    // The copy: a base filter from the pool, the same pool, mutex, size and name.
    explicit ThreadSafeFilter(const ThreadSafeFilter& other);

    Filter* m_base;
    RefCountedPtr<FilterPool> m_pool;
    std::shared_ptr<boost::mutex> m_mutex;
    // Offset in the base of the next byte to deliver.
    std::uint64_t m_position = 0;
    std::uint64_t m_base_size = 0;
    std::uint64_t m_read_limit = ~std::uint64_t(0);
    std::string m_name;
    // Bytes of the base the buffer holds, read at the position of the window's start.
    std::uint32_t m_buffer_fill = 0;
};

}  // namespace Filters
}  // namespace qel
