/*
 * Checks the two-way links between event sources and handlers: each end keeps a list of the other,
 * and a link made or cut from either end has to show in both lists. The tests cover duplicates,
 * order, destruction of one end, list growth and two threads linking at once. The last part runs
 * out of memory on purpose: ExhaustedHeap blocks allocation, LinkWhileTheFarEndCannotGrow tries
 * both directions, and a child process reports the outcome through its exit code.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "Common/Events.h"

namespace qel {
namespace {

class Source : public iEventSource {};

class Handler : public iEventHandler {
public:
    void OnEvent(const StringRef&) override {}
};

// Copies the list into a vector so that one comparison covers length, order and content, and a
// failure prints the whole list.
template <class T>
std::vector<T*> Items(const FlexVector<T*>& list) {
    return std::vector<T*>(list.begin(), list.end());
}

TEST(iEventSource, LinkingTwiceFromEitherEndLeavesOneEntry) {
    Source source;
    Handler handler;
    source.AddHandler(handler);
    source.AddHandler(handler);
    handler.AddSource(source);
    EXPECT_EQ(std::vector<iEventHandler*>{&handler}, Items(source.GetHandlers()));
    EXPECT_EQ(std::vector<iEventSource*>{&source}, Items(handler.GetSources()));
}

TEST(iEventSource, UnlinkingKeepsTheOrderOfTheOthers) {
    Source source;
    Handler h1, h2, h3;
    source.AddHandler(h1);
    // h2 is linked from its own end between the other two, so the expected order follows the time
    // of linking, not the end that asked for it.
    h2.AddSource(source);
    source.AddHandler(h3);
    source.RemoveHandler(h2);
    EXPECT_EQ((std::vector<iEventHandler*>{&h1, &h3}), Items(source.GetHandlers()));
    EXPECT_TRUE(h2.GetSources().IsEmpty());
    h1.RemoveSource(source);
    EXPECT_EQ(std::vector<iEventHandler*>{&h3}, Items(source.GetHandlers()));
    EXPECT_TRUE(h1.GetSources().IsEmpty());
}

TEST(iEventSource, UnlinkingAPairThatIsNotLinkedChangesNothing) {
    Source source, other;
    Handler handler;
    source.AddHandler(handler);
    other.RemoveHandler(handler);
    handler.RemoveSource(other);
    EXPECT_EQ(std::vector<iEventSource*>{&source}, Items(handler.GetSources()));
    EXPECT_TRUE(other.GetHandlers().IsEmpty());
}

TEST(iEventSource, DestroyingAnEndUnlinksItEverywhere) {
    Handler h1, h2;
    // Held by pointer so that the test can end its life while the handlers linked to it are still
    // alive and can be inspected.
    auto doomed_source = std::make_unique<Source>();
    Source kept;
    doomed_source->AddHandler(h1);
    doomed_source->AddHandler(h2);
    kept.AddHandler(h1);
    doomed_source.reset();
    EXPECT_EQ(std::vector<iEventSource*>{&kept}, Items(h1.GetSources()));
    EXPECT_TRUE(h2.GetSources().IsEmpty());

    auto doomed_handler = std::make_unique<Handler>();
    kept.AddHandler(*doomed_handler);
    doomed_handler.reset();
    EXPECT_EQ(std::vector<iEventHandler*>{&h1}, Items(kept.GetHandlers()));
}

TEST(iEventSource, ManyHandlersGrowTheList) {
    Source source;
    // Created at full size and never resized: the source holds the handlers' addresses, which a
    // reallocation of this vector would leave dangling.
    std::vector<Handler> handlers(100);
    for (Handler& h : handlers) {
        source.AddHandler(h);
    }
    ASSERT_EQ(100u, source.GetHandlers().GetCount());
    EXPECT_EQ(&handlers[99], source.GetHandlers()[99]);
}

TEST(iEventSource, LinkingFromBothEndsAtOnceLeavesOneEntry) {
    // A race shows only under some timings, so the pair is linked afresh many times. Both threads
    // are joined before the lists are read.
    for (int round = 0; round < 500; ++round) {
        Source source;
        Handler handler;
        std::thread from_source([&] { source.AddHandler(handler); });
        std::thread from_handler([&] { handler.AddSource(source); });
        from_source.join();
        from_handler.join();
        ASSERT_EQ(std::vector<iEventHandler*>{&handler}, Items(source.GetHandlers()));
        ASSERT_EQ(std::vector<iEventSource*>{&source}, Items(handler.GetSources()));
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// Makes every further allocation of this process fail: the address space is capped at its size
// now and the heap's free blocks are taken; Restore gives them back and lifts the cap.
class ExhaustedHeap {
public:
    ExhaustedHeap() {
        getrlimit(RLIMIT_AS, &m_old);
        unsigned long pages = 0;
        // The first number in statm is the total size of the address space in pages; times the
        // page size it gives the cap in bytes. If it can't be read, the cap becomes 0, which still
        // refuses growth.
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%lu", &pages) != 1) {
                pages = 0;
            }
            std::fclose(statm);
        }
        rlimit capped = m_old;
        // Only the soft limit is lowered. The hard limit stays as it was, so Restore can raise the
        // soft one again without privileges.
        capped.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
        setrlimit(RLIMIT_AS, &capped);
        // Every size class, largest first; each taken block links to the one before.
        for (std::size_t size = 4096; size >= sizeof(void*); --size) {
            while (void* block = std::malloc(size)) {
                *static_cast<void**>(block) = m_taken;
                m_taken = block;
            }
        }
    }
    void Restore() {
        while (m_taken != nullptr) {
            // The link has to be read before the block that holds it is freed.
            void* before = *static_cast<void**>(m_taken);
            std::free(m_taken);
            m_taken = before;
        }
        setrlimit(RLIMIT_AS, &m_old);
    }

private:
    rlimit m_old{};
    void* m_taken = nullptr;
};

// Links a source and a handler while the list of the far end is full and cannot grow, once from
// each end; exits with 0 when both failures raised and left neither end linked.
void LinkWhileTheFarEndCannotGrow() {
    // A first block holds 128 bytes of pointers.
    constexpr std::size_t kFull = 128 / sizeof(void*);
    Source near_source, far_sources[kFull];
    Handler near_handler, far_handlers[kFull], spare;
    Handler far_handler;
    Source far_source;
    // The near ends have room; the far ends' lists are full.
    near_source.AddHandler(spare);
    // Linking and unlinking again leaves this list empty but already used, so that the later
    // failure comes from the far end and not from the near one.
    near_handler.AddSource(near_source);
    near_handler.RemoveSource(near_source);
    for (std::size_t i = 0; i < kFull; ++i) {
        far_handler.AddSource(far_sources[i]);
        far_source.AddHandler(far_handlers[i]);
    }

    ExhaustedHeap heap;
    bool raised_from_source = false, raised_from_handler = false;
    try {
        near_source.AddHandler(far_handler);
    } catch (...) {
        raised_from_source = true;
    }
    try {
        near_handler.AddSource(far_source);
    } catch (...) {
        raised_from_handler = true;
    }
    // Memory must be available again before the checks and std::exit, whose exit handlers may
    // allocate.
    heap.Restore();

    const bool source_unlinked =
        near_source.GetHandlers().GetCount() == 1 && far_handler.GetSources().GetCount() == kFull;
    const bool handler_unlinked =
        near_handler.GetSources().IsEmpty() && far_source.GetHandlers().GetCount() == kFull;
    // Each failed check sets its own bit: 1 and 2 for a missing exception, 4 and 8 for a link left
    // behind. An exit code of 5, for example, means that linking from the source neither raised
    // nor left the lists as they were.
    std::exit((raised_from_source ? 0 : 1) | (raised_from_handler ? 0 : 2) |
              (source_unlinked ? 0 : 4) | (handler_unlinked ? 0 : 8));
}

TEST(iEventSource, ALinkTheFarEndCannotTakeLeavesNeitherEndLinked) {
    // The statement runs in a child process, so the address space limit and the std::exit call do
    // not touch the test program itself.
    EXPECT_EXIT(LinkWhileTheFarEndCannotGrow(), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace qel
