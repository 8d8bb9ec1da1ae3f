// Optional content visibility through groups, membership dictionaries and parent chains, the
// hidden-content answer of objects, and the marked-content entry that governs new objects.
#include <gtest/gtest.h>

#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipobj.h"
#include "Morvat/mvd/ipoc.h"
#include "PDF/PDFDoc.h"
#include "SDF/Array.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/Morvatmvd/EngineFixture.h"

namespace qel {
namespace {

// Builds small optional content structures in a bound document and asks whether they are shown.
// ipOCIsOn judges one dictionary, a group by its "State" and a membership by its policy over
// "OCGs", while ipOCIsVisible also follows "Parent" links. ipVisInHiddenOC puts the question for a
// page object and keeps the last answer in the page's parser. The last test walks the parser's
// stack of marked content for the entry that governs new objects, and whether a lock is in force.
class OptionalContent : public testing::EngineFixture {
protected:
    void SetUp() override {
        testing::EngineFixture::SetUp();
        ASSERT_EQ(0, ipBindingCreate(m_doc, new PDF::PDFDoc()));
    }
    SDF::Obj* Group(bool state) {
        SDF::Obj* d = ipDocNewIndirectDict(m_doc);
        d->PutName("Type", "OCG");
        d->PutBool("State", state);
        return d;
    }
    SDF::Obj* Membership(const char* policy) {
        SDF::Obj* d = ipDocNewIndirectDict(m_doc);
        d->PutName("Type", "OCMD");
        // A null policy leaves "P" out, which lets the tests reach the default.
        if (policy) {
            d->PutName("P", policy);
        }
        return d;
    }
};

TEST_F(OptionalContent, PoliciesOverMembers) {
    struct Case {
        const char* policy;
        int members;  // 0: empty array; 1: one hidden group; 2: a shown and a hidden group
        std::int32_t shown;
    };
    // With no members "AllOn" holds and "AnyOn" does not; a missing or unknown policy gives hidden
    // there too. With a hidden and a shown group, "AnyOff" is met by the first, while "AllOff"
    // fails on the second.
    const Case cases[] = {
        {"AllOn", 0, 1},  {"AnyOn", 0, 0},  {nullptr, 0, 0},     {"AllOff", 1, 1},
        {"AnyOff", 1, 1}, {"AnyOn", 1, 0},  {"AnyOn", 2, 1},     {"AllOn", 2, 0},
        {"AnyOff", 2, 1}, {"AllOff", 2, 0}, {"Sometimes", 0, 0},
    };
    for (const Case& c : cases) {
        SDF::Obj* d = Membership(c.policy);
        auto* array = d->PutArray("OCGs");
        if (c.members >= 1) {
            array->PushBack(Group(false));
        }
        if (c.members == 2) {
            array->PushBack(Group(true));
        }
        EXPECT_EQ(c.shown, ipOCIsOn(d)) << (c.policy ? c.policy : "(none)") << c.members;
    }
}

TEST_F(OptionalContent, DictionariesWithoutMembers) {
    EXPECT_EQ(1, ipOCIsOn(nullptr));
    EXPECT_EQ(1, ipOCIsOn(ipDocNewIndirectDict(m_doc)));
    EXPECT_EQ(0, ipOCIsOn(Group(false)));
    // A group that does not say its state counts as shown.
    SDF::Obj* stateless = ipDocNewIndirectDict(m_doc);
    stateless->PutName("Type", "OCG");
    EXPECT_EQ(1, ipOCIsOn(stateless));
    // "OCGs" may also be a single dictionary instead of an array, and it is then judged as the
    // only member.
    SDF::Obj* single = Membership("AllOn");
    single->Put(SDF::Name("OCGs"), Group(false));
    EXPECT_EQ(0, ipOCIsOn(single));
    EXPECT_EQ(0, ipOCIsOn(Membership(nullptr)));  // "OCGs" neither array nor dictionary
    SDF::Obj* other = ipDocNewIndirectDict(m_doc);
    other->PutName("Type", "Pattern");
    EXPECT_EQ(1, ipOCIsOn(other));
}

TEST_F(OptionalContent, MembersThatLoopOrNestWithoutEndAreHidden) {
    SDF::Obj* self = Membership("AllOn");
    self->Put(SDF::Name("OCGs"), self);
    EXPECT_EQ(0, ipOCIsOn(self));
    // The membership met again inside itself counts as hidden, but the shown group beside it is
    // enough for "AnyOn".
    SDF::Obj* inArray = Membership("AnyOn");
    auto* members = inArray->PutArray("OCGs");
    members->PushBack(inArray);
    members->PushBack(Group(true));
    EXPECT_EQ(1, ipOCIsOn(inArray));

    // A chain of memberships, each the only member of the one before, ending in a shown group.
    auto chain = [&](int depth) {
        SDF::Obj* inner = Group(true);
        for (int i = 0; i < depth; ++i) {
            SDF::Obj* outer = Membership("AllOn");
            outer->Put(SDF::Name("OCGs"), inner);
            inner = outer;
        }
        return inner;
    };
    // 63 memberships and the group make 64 nested dictionaries, the deepest that is still
    // followed; one more turns the answer to hidden.
    EXPECT_EQ(1, ipOCIsOn(chain(63)));
    EXPECT_EQ(0, ipOCIsOn(chain(64)));
    EXPECT_EQ(0, ipOCIsOn(chain(1000)));

    // Memberships naming one inner membership twice, 60 deep: each is evaluated once.
    SDF::Obj* shared = Group(true);
    // Each level names the one below twice, so without remembered answers the walk would take 2^60
    // paths. The depth of 61 stays within the nesting limit.
    for (int i = 0; i < 60; ++i) {
        SDF::Obj* outer = Membership("AllOn");
        auto* twice = outer->PutArray("OCGs");
        twice->PushBack(shared);
        twice->PushBack(shared);
        shared = outer;
    }
    EXPECT_EQ(1, ipOCIsOn(shared));
}

TEST_F(OptionalContent, ParentChainsEndAtTheFirstRepeat) {
    SDF::Obj* a = Group(true);
    SDF::Obj* b = Group(true);
    a->Put(SDF::Name("Parent"), b);
    b->Put(SDF::Name("Parent"), a);
    EXPECT_EQ(1, ipOCIsVisible(a));
    // The first group is still on by itself; its parent being off is what hides it.
    b->PutBool("State", false);
    EXPECT_EQ(0, ipOCIsVisible(a));

    SDF::Obj* self = Group(true);
    self->Put(SDF::Name("Parent"), self);
    EXPECT_EQ(1, ipOCIsVisible(self));
    // Asking for visibility can therefore change the document, not just read it.
    EXPECT_EQ(nullptr, ipPdfGet(self, "Parent"));  // a self-parent is taken away
    EXPECT_EQ(1, ipOCIsVisible(nullptr));
}

TEST_F(OptionalContent, HiddenObjectsAndTheCache) {
    SDF::Obj* hidden = Group(false);
    IPVis* text = Make(IPVIS_TEXT);
    EXPECT_EQ(0, ipVisInHiddenOC(m_page, text));
    // Either the object's own flag or a hidden membership is enough to hide it, so the flag is
    // cleared before the membership is tried alone.
    text->ocHidden = 1;
    EXPECT_EQ(1, ipVisInHiddenOC(m_page, text));
    text->ocHidden = 0;
    text->ocMembership = hidden;
    EXPECT_EQ(1, ipVisInHiddenOC(m_page, text));
    EXPECT_EQ(0, ipVisIsEditable(m_page, text));
    EXPECT_EQ(hidden, m_page->parser->ocCached);
    // The cached answer stands for the dictionary until another one is asked.
    hidden->PutBool("State", true);
    EXPECT_EQ(1, ipVisInHiddenOC(m_page, text));
    // An object of the group kind is not reported as hidden, even though its membership is.
    IPVis* group = Make(IPVIS_GROUP);
    group->ocMembership = Group(false);
    EXPECT_EQ(0, ipVisInHiddenOC(m_page, group));
}

TEST_F(OptionalContent, GoverningMarkedContentEntry) {
    PDF::PDFDoc* library = ipBindingDoc(m_doc);
    SDF::Obj* lock = library->GetSDFDoc().CreateIndirectName("MorvatLock");
    SDF::Obj* redact = library->GetSDFDoc().CreateIndirectName("Redact");
    SDF::Obj* span = library->GetSDFDoc().CreateIndirectName("Span");
    SDF::Obj* properties = ipDocNewIndirectDict(m_doc);
    IPParser* parser = m_page->parser;
    // The 9 is a marker that shows the call writes the flag even when it finds no entry.
    std::uint8_t locked = 9;
    EXPECT_EQ(nullptr, ipParserMarkedContentOwner(parser, &locked));
    EXPECT_EQ(0, locked);

    // Bottom to top: a property dictionary, "MorvatLock", "Redact".
    parser->marked[0].entry = properties;
    parser->marked[1].entry = lock;
    parser->marked[2].entry = redact;
    // markedTop is the index of the topmost entry, not a count. From there "Redact" and
    // "MorvatLock" are passed over and the property dictionary governs; the lock is reported
    // through the flag.
    parser->markedTop = 2;
    EXPECT_EQ(properties, ipParserMarkedContentOwner(parser, &locked));
    EXPECT_EQ(1, locked);

    // The topmost entry now governs, yet the lock two places below it is still reported, so
    // finding the owner does not end the search for a lock.
    parser->marked[3].entry = span;
    parser->markedTop = 3;
    EXPECT_EQ(span, ipParserMarkedContentOwner(parser, &locked));
    EXPECT_EQ(1, locked);

    // A property dictionary marked this way stands for optional content and governs nothing, so no
    // owner is left, while the lock still holds.
    properties->PutBool("Is_OCG", true);
    parser->markedTop = 2;
    EXPECT_EQ(nullptr, ipParserMarkedContentOwner(parser, &locked));
    EXPECT_EQ(1, locked);
}

}  // namespace
}  // namespace qel
