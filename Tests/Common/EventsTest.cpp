#include <gtest/gtest.h>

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
    std::vector<Handler> handlers(100);
    for (Handler& h : handlers) {
        source.AddHandler(h);
    }
    ASSERT_EQ(100u, source.GetHandlers().GetCount());
    EXPECT_EQ(&handlers[99], source.GetHandlers()[99]);
}

TEST(iEventSource, LinkingFromBothEndsAtOnceLeavesOneEntry) {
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

}  // namespace
}  // namespace qel
