#include "SDF/ObjVisitor.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ObjTestSupport.h"
#include "SDF/Array.h"
#include "SDF/AssocIndirectVst.h"
#include "SDF/Bool.h"
#include "SDF/ContainerVisitor.h"
#include "SDF/DependencyVisitor.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/Number.h"
#include "SDF/Str.h"

namespace qel {
namespace SDF {
namespace {

using testing::CaughtException;
using testing::DictOnlyStream;
using testing::RecordingEntry;

// Records the kind of every object that reaches the catch-all.
class KindRecorder : public ObjVisitor {
public:
    void Visit(Obj& obj) override { m_kinds.push_back(obj.GetType()); }

    std::vector<int> m_kinds;
};

TEST(ObjVisitorTest, EveryKindFallsBackToVisit) {
    Null null;
    Bool boolean(true);
    Number number(1);
    Str string;
    Name name("N");
    Array array;
    array.PushBackNumber(1);
    Dict dict;
    DictOnlyStream stream;
    KindRecorder recorder;
    for (Obj* obj :
         std::vector<Obj*>{&null, &boolean, &number, &string, &name, &array, &dict, &stream}) {
        obj->Accept(recorder);
    }
    // The base visitor does not descend into containers.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 4, 3, 6, 5, 7}), recorder.m_kinds);
}

TEST(ObjVisitorTest, TheBaseVisitorDoesNothingAndEntersReferences) {
    ObjVisitor nothing;
    Number number(1);
    number.Accept(nothing);
    // A free entry loads as a null of its own when it is entered.
    RecordingEntry free_entry(3, nullptr, nullptr, Indirect::e_free);
    free_entry.Accept(nothing);
    EXPECT_TRUE(free_entry.IsLoaded());
    EXPECT_TRUE(free_entry.IsFree());

    KindRecorder recorder;
    RecordingEntry entry(4, new Number(2));
    entry.Accept(recorder);
    EXPECT_EQ((std::vector<int>{2}), recorder.m_kinds);
}

// Records the names and numbers met by a container walk, and the containers announced.
class WalkRecorder : public ContainerVisitor {
public:
    void VisitName(Name& obj) override { m_seen.push_back(std::string("/") + obj.GetName()); }
    void VisitNumber(Number& obj) override {
        m_seen.push_back(std::to_string(static_cast<int>(obj.GetNumber())));
    }
    void VisitContainer(Obj& obj) override { m_seen.push_back(obj.IsArray() ? "[" : "<<"); }

    std::vector<std::string> m_seen;
};

TEST(ContainerVisitorTest, DescendsIntoArraysDictionariesAndStreams) {
    Dict dict;
    dict.PutNumber("B", 2);
    Array* array = dict.PutArray("A");
    array->PushBackNumber(1);
    array->PushBackName("X", 1);
    DictOnlyStream stream;
    stream.GetStreamDict().PutNumber("Length", 3);
    WalkRecorder walk;
    dict.Accept(walk);
    stream.Accept(walk);
    EXPECT_EQ(
        (std::vector<std::string>{"<<", "/A", "[", "1", "/X", "/B", "2", "<<", "/Length", "3"}),
        walk.m_seen);
}

TEST(AssocIndirectVstTest, BindsEveryDirectObjectAndLeavesReferences) {
    RecordingEntry target(2, new Dict());
    RecordingEntry owner(1);
    Dict dict;
    Array* kids = dict.PutArray("Kids");
    Dict* kid = kids->PushBackDict();
    Number* number = kid->PutNumber("N", 1);
    kid->Put(Name("Ref"), &target);
    DictOnlyStream* stream = new DictOnlyStream();
    Name* key_in_stream = stream->GetStreamDict().PutName("Type", "XObject");
    kids->PushBack(stream);

    AssocIndirectVst binder(owner);
    dict.Accept(binder);
    for (const Obj* obj :
         std::vector<const Obj*>{&dict, kids, kid, number, kid->DictBegin().Key(), stream,
                                 &stream->GetStreamDict(), key_in_stream}) {
        EXPECT_EQ(&owner, obj->GetIndirectObj());
    }
    EXPECT_EQ(&owner, stream->GetStreamDict().DictBegin().Key()->GetIndirectObj());
    EXPECT_EQ(&target, target.GetIndirectObj());
    // The target keeps its own entry as owner.
    EXPECT_EQ(&target, target.GetRefObj()->GetIndirectObj());
    EXPECT_TRUE(owner.m_marks.empty());
}

TEST(AssocIndirectVstTest, TheEntryConstructorBindsItsValue) {
    Dict* value = new Dict();
    Number* number = value->PutArray("A")->PushBackNumber(1);
    RecordingEntry entry(7, value);
    EXPECT_EQ(&entry, value->GetIndirectObj());
    EXPECT_EQ(7u, number->GetObjNum());
    EXPECT_FALSE(entry.IsDirty());
}

// Hears every indirect object and stops those it was told to stop.
class Listener : public iDependencyListener {
public:
    void OnDependency(Indirect& obj, std::set<Obj*>& stop_set) override {
        m_heard.push_back(obj.GetObjNum());
        for (Obj* stop : m_stop) {
            stop_set.insert(stop);
        }
    }

    std::vector<std::uint32_t> m_heard;
    std::vector<Obj*> m_stop;
};

// A page whose "Parent" is a pages node whose "Kids" refer back to the page.
class DependencyVisitorTest : public ::testing::Test {
protected:
    DependencyVisitorTest()
        : m_page(10, new Dict()), m_pages(11, new Dict()), m_font(12, new Dict()) {
        m_page.GetRefObj()->Put(Name("Parent"), &m_pages);
        m_page.GetRefObj()->PutDict("Resources")->PutDict("Font")->Put(Name("F1"), &m_font);
        m_pages.GetRefObj()->PutArray("Kids")->PushBack(&m_page);
    }
    ~DependencyVisitorTest() override {
        m_page.GetRefObj()->Erase(Name("Parent"));
        m_pages.GetRefObj()->Erase(Name("Kids"));
        m_page.GetRefObj()->Erase(Name("Resources"));
    }

    RecordingEntry m_page;
    RecordingEntry m_pages;
    RecordingEntry m_font;
};

TEST_F(DependencyVisitorTest, VisitsEachIndirectObjectOnce) {
    std::set<Indirect*> found;
    Listener listener;
    DependencyVisitor walk(found, listener);
    m_page.Accept(walk);
    EXPECT_EQ((std::set<Indirect*>{&m_page, &m_pages, &m_font}), found);
    // The page is heard again through "Kids" but not entered again.
    EXPECT_EQ((std::vector<std::uint32_t>{10, 11, 10, 12}), listener.m_heard);
}

TEST_F(DependencyVisitorTest, StoppedObjectsAreNeitherEnteredNorCounted) {
    std::set<Indirect*> found;
    Listener listener;
    listener.m_stop = {&m_page, &m_font};
    DependencyVisitor walk(found, listener);
    // The first object is entered although it is in the stop set.
    m_page.Accept(walk);
    EXPECT_EQ((std::set<Indirect*>{&m_page, &m_pages}), found);
}

TEST(DependencyVisitorDepthTest, ReferenceChainsDeeperThanTheLimitRaise) {
    std::vector<std::unique_ptr<RecordingEntry>> chain;
    for (std::uint32_t i = 0; i < DependencyVisitor::kMaxNesting; ++i) {
        chain.push_back(std::make_unique<RecordingEntry>(i + 1, new Dict()));
        if (i != 0) {
            chain[i - 1]->GetRefObj()->Put(Name("Next"), chain[i].get());
        }
    }
    std::set<Indirect*> found;
    Listener listener;
    DependencyVisitor walk(found, listener);
    EXPECT_STREQ("Exceeds maximum nesting level",
                 CaughtException([&] { chain[0]->Accept(walk); }).GetMessage());

    // A chain below the limit is walked to its end.
    found.clear();
    DependencyVisitor shorter(found, listener);
    chain[DependencyVisitor::kMaxNesting / 2]->Accept(shorter);
    EXPECT_EQ(DependencyVisitor::kMaxNesting / 2, found.size());
    for (auto& entry : chain) {
        entry->GetRefObj()->Erase(Name("Next"));
    }
}

}  // namespace
}  // namespace SDF
}  // namespace qel
