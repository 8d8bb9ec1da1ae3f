#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Common/Exception.h"
#include "Common/RecursiveSharedMutex.h"
#include "Tests/Common/RaisedException.h"

namespace qel {
namespace {

using Common::RecursiveSharedMutex;
using qel::Testing::Raised;

const char kReadOnlyMessage[] =
    "Calling PDFDoc.Lock() is not allowed when owning a read lock obtained by calling "
    "PDFDoc.LockRead(). Possible workarounds are to unlock the read lock before calling this "
    "function using PDFDoc.UnlockRead() or obtain a write lock originally using PDFDoc.Lock().";

// Runs `body` on a thread of its own and waits for it to end.
template <class Body>
void OnOtherThread(Body body) {
    std::thread(body).join();
}

bool OtherThreadCanWrite(RecursiveSharedMutex& mutex) {
    bool locked = false;
    OnOtherThread([&] {
        locked = mutex.try_lock();
        if (locked) {
            mutex.unlock();
        }
    });
    return locked;
}

bool OtherThreadCanRead(RecursiveSharedMutex& mutex) {
    bool locked = false;
    OnOtherThread([&] {
        locked = mutex.timed_lock_shared(0);
        if (locked) {
            mutex.unlock_shared();
        }
    });
    return locked;
}

// Returns once new readers are refused (a writer waits or holds the lock) or `gave_up` is set.
void WaitUntilReadersAreRefused(RecursiveSharedMutex& mutex, const std::atomic<bool>& gave_up) {
    OnOtherThread([&] {
        while (!gave_up && mutex.timed_lock_shared(0)) {
            mutex.unlock_shared();
            std::this_thread::yield();
        }
    });
}

TEST(RecursiveSharedMutex, NestedReadsHoldTheUnderlyingLockOnce) {
    RecursiveSharedMutex mutex;
    mutex.lock_shared();
    mutex.lock_shared();
    EXPECT_TRUE(mutex.timed_lock_shared(0));
    EXPECT_TRUE(OtherThreadCanRead(mutex));
    mutex.unlock_shared();
    mutex.unlock_shared();
    EXPECT_FALSE(OtherThreadCanWrite(mutex));
    mutex.unlock_shared();
    EXPECT_TRUE(OtherThreadCanWrite(mutex));
}

TEST(RecursiveSharedMutex, NestedReadEntersWhileWriterWaits) {
    RecursiveSharedMutex mutex;
    mutex.lock_shared();
    std::atomic<bool> writer_done{false};
    bool writer_locked = false;
    std::thread writer([&] {
        writer_locked = mutex.timed_lock(60000);
        if (writer_locked) {
            mutex.unlock();
        }
        writer_done = true;
    });
    WaitUntilReadersAreRefused(mutex, writer_done);
    EXPECT_FALSE(OtherThreadCanRead(mutex));
    // Re-entry must not queue behind the writer (that would deadlock): a try succeeds.
    EXPECT_TRUE(mutex.timed_lock_shared(0));
    mutex.lock_shared();
    mutex.unlock_shared();
    mutex.unlock_shared();
    mutex.unlock_shared();
    writer.join();
    EXPECT_TRUE(writer_locked);
}

TEST(RecursiveSharedMutex, TimedWriterGivesUpAgainstReader) {
    RecursiveSharedMutex mutex;
    mutex.lock_shared();
    bool writer_locked = true;
    OnOtherThread([&] { writer_locked = mutex.timed_lock(10); });
    EXPECT_FALSE(writer_locked);
    // The withdrawn writer keeps nobody out.
    EXPECT_TRUE(OtherThreadCanRead(mutex));
    EXPECT_TRUE(mutex.timed_lock_shared(0));
    mutex.unlock_shared();
    mutex.unlock_shared();
    EXPECT_TRUE(OtherThreadCanWrite(mutex));
}

TEST(RecursiveSharedMutex, ReadersBlockedByFailedWriterGetIn) {
    RecursiveSharedMutex mutex;
    mutex.lock_shared();
    std::atomic<bool> writer_done{false};
    bool writer_locked = true;
    std::thread writer([&] {
        writer_locked = mutex.timed_lock(1000);
        writer_done = true;
    });
    WaitUntilReadersAreRefused(mutex, writer_done);
    bool reader_locked = false;
    std::thread reader([&] {
        reader_locked = mutex.timed_lock_shared(60000);
        if (reader_locked) {
            mutex.unlock_shared();
        }
    });
    writer.join();
    reader.join();
    EXPECT_FALSE(writer_locked);
    EXPECT_TRUE(reader_locked);
    mutex.unlock_shared();
}

TEST(RecursiveSharedMutex, TryLock) {
    RecursiveSharedMutex mutex;
    ASSERT_TRUE(mutex.try_lock());
    EXPECT_FALSE(OtherThreadCanWrite(mutex));
    EXPECT_FALSE(OtherThreadCanRead(mutex));
    mutex.unlock();
    EXPECT_TRUE(OtherThreadCanWrite(mutex));
}

TEST(RecursiveSharedMutex, ExclusiveReentryNeedsOneUnlockEach) {
    RecursiveSharedMutex mutex;
    ASSERT_TRUE(mutex.timed_lock(0));
    EXPECT_TRUE(mutex.timed_lock(0));
    mutex.unlock();
    EXPECT_FALSE(OtherThreadCanWrite(mutex));
    EXPECT_FALSE(OtherThreadCanRead(mutex));
    mutex.unlock();
    EXPECT_TRUE(OtherThreadCanWrite(mutex));
}

TEST(RecursiveSharedMutex, LastUnlockOfWriterThatReadsKeepsReading) {
    RecursiveSharedMutex mutex;
    ASSERT_TRUE(mutex.timed_lock(0));
    mutex.lock_shared();
    EXPECT_FALSE(OtherThreadCanRead(mutex));
    mutex.unlock();
    EXPECT_TRUE(OtherThreadCanRead(mutex));
    EXPECT_FALSE(OtherThreadCanWrite(mutex));
    Common::Exception e = Raised([&] { mutex.unlock(); });
    EXPECT_STREQ("This thread does not have an exclusive lock.", e.GetMessage());
    mutex.unlock_shared();
    EXPECT_TRUE(OtherThreadCanWrite(mutex));
}

TEST(RecursiveSharedMutex, ReaderAskingForExclusiveLockIsRefused) {
    RecursiveSharedMutex mutex;
    mutex.lock_shared();
    Common::Exception e = Raised([&] { mutex.timed_lock(1000); });
    EXPECT_STREQ(kReadOnlyMessage, e.GetMessage());
    EXPECT_EQ("m_lock_count->m_read_count==0", e.GetCondition());
    EXPECT_EQ(119, e.GetLine());
    EXPECT_EQ("RecursiveSharedMutex", e.GetFileName());
    EXPECT_EQ("timed_lock", e.GetFunction());
    // The read lock is still held, once.
    EXPECT_FALSE(OtherThreadCanWrite(mutex));
    mutex.unlock_shared();
    EXPECT_TRUE(OtherThreadCanWrite(mutex));
}

TEST(RecursiveSharedMutex, ReleaseWithoutAcquisitionRaises) {
    RecursiveSharedMutex mutex;
    OnOtherThread([&] {
        Common::Exception read = Raised([&] { mutex.unlock_shared(); });
        EXPECT_STREQ("This thread does not have a read lock.", read.GetMessage());
        EXPECT_EQ("m_lock_count.get() && m_lock_count->m_read_count", read.GetCondition());
        EXPECT_EQ(98, read.GetLine());
        EXPECT_EQ("unlock_shared", read.GetFunction());

        Common::Exception write = Raised([&] { mutex.unlock(); });
        EXPECT_STREQ("This thread does not have an exclusive lock.", write.GetMessage());
        EXPECT_EQ("m_lock_count.get() && m_lock_count->m_write_count", write.GetCondition());
        EXPECT_EQ(77, write.GetLine());
        EXPECT_EQ("unlock", write.GetFunction());
    });

    // A lock held by this thread cannot be released by another one.
    mutex.lock_shared();
    OnOtherThread([&] { EXPECT_THROW(mutex.unlock_shared(), Common::Exception); });
    mutex.unlock_shared();
    EXPECT_TRUE(OtherThreadCanWrite(mutex));
}

// Threads mixing nested reads and writes never see a writer next to another holder.
TEST(RecursiveSharedMutex, ConcurrentReadersAndWritersExcludeEachOther) {
    RecursiveSharedMutex mutex;
    std::atomic<int> readers{0};
    std::atomic<int> writers{0};
    std::atomic<int> violations{0};
    int writes = 0;
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;

    auto work = [&](int seed) {
        for (int round = 0; round < kRounds; ++round) {
            if ((round + seed) % 3 == 0) {
                while (!mutex.timed_lock(10)) {
                }
                EXPECT_TRUE(mutex.timed_lock(0));
                ++writers;
                if (writers != 1 || readers != 0) {
                    ++violations;
                }
                ++writes;
                mutex.lock_shared();
                --writers;
                mutex.unlock();
                mutex.unlock();  // now reading only
                ++readers;
                if (writers != 0) {
                    ++violations;
                }
                --readers;
                mutex.unlock_shared();
            } else {
                mutex.lock_shared();
                EXPECT_TRUE(mutex.timed_lock_shared(60000));
                ++readers;
                if (writers != 0) {
                    ++violations;
                }
                --readers;
                mutex.unlock_shared();
                mutex.unlock_shared();
            }
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back(work, i);
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(0, violations);
    int expected_writes = 0;
    for (int seed = 0; seed < kThreads; ++seed) {
        for (int round = 0; round < kRounds; ++round) {
            expected_writes += (round + seed) % 3 == 0;
        }
    }
    EXPECT_EQ(expected_writes, writes);
    EXPECT_TRUE(OtherThreadCanWrite(mutex));
}

}  // namespace
}  // namespace qel
