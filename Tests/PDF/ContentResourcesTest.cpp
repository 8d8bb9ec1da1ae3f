// Looking up named resources through the nested resource dictionaries of content.
#include "PDF/Content/Resources.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace {

// A resource dictionary whose category holds the names given, each as a number.
void AddResource(SDF::Obj& resources, const char* category, const char* name, double value) {
    SDF::Obj* values = resources.FindObj(SDF::Name(category));
    if (values == nullptr) {
        values = resources.PutDict(category);
    }
    values->PutNumber(name, value);
}

double ValueOf(const SDF::Obj* found) {
    return found != nullptr ? found->GetNumber() : -1;
}

TEST(ContentResources, LooksFromTheInnermostDictionaryOutwards) {
    SDF::Dict page;
    SDF::Dict form;
    AddResource(page, "Font", "F1", 10);
    AddResource(page, "Font", "F2", 20);
    AddResource(form, "Font", "F1", 11);
    AddResource(form, "XObject", "Im1", 12);

    ContentResources resources;
    resources.Push(&page);
    resources.Push(nullptr);  // a pattern without resources of its own
    resources.Push(&form);

    const struct {
        const char* category;
        const char* name;
        double value;
        std::int32_t depth;
    } kCases[] = {
        {"Font", "F1", 11, 2},      // in both: the form's
        {"Font", "F2", 20, 0},      // only in the page's
        {"XObject", "Im1", 12, 2},  // only in the form's
        {"Font", "F9", -1, -1},     // nowhere
        {"Shading", "F1", -1, -1},  // a category nobody has
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::int32_t depth = 99;
        EXPECT_EQ(c.value, ValueOf(resources.Lookup(c.category, c.name, &depth)));
        EXPECT_EQ(c.depth, depth);
        EXPECT_EQ(c.value, ValueOf(resources.Lookup(c.category, c.name)));
    }

    // The innermost dictionary only, never the outer ones.
    EXPECT_EQ(11, ValueOf(resources.LookupInnermost("Font", "F1")));
    EXPECT_EQ(nullptr, resources.LookupInnermost("Font", "F2"));
    resources.Pop();
    EXPECT_EQ(nullptr, resources.LookupInnermost("Font", "F1"));  // a missing dictionary
    resources.Pop();
    EXPECT_EQ(10, ValueOf(resources.LookupInnermost("Font", "F1")));
    std::int32_t depth = 99;
    EXPECT_EQ(10, ValueOf(resources.Lookup("Font", "F1", &depth)));
    EXPECT_EQ(0, depth);
    resources.Push(&form);  // a form right on the page
    EXPECT_EQ(11, ValueOf(resources.Lookup("Font", "F1", &depth)));
    EXPECT_EQ(1, depth);
}

TEST(ContentResources, EmptyStacksAndDamagedEntriesGiveNone) {
    ContentResources resources;
    std::int32_t depth = 99;
    EXPECT_EQ(nullptr, resources.Lookup("Font", "F1", &depth));
    EXPECT_EQ(-1, depth);
    EXPECT_EQ(nullptr, resources.LookupInnermost("Font", "F1"));
    resources.Pop();  // nothing to leave
    EXPECT_EQ(0, resources.GetCount());

    SDF::Dict damaged;
    damaged.PutNumber("Font", 3);  // a category that is no dictionary
    SDF::Dict page;
    AddResource(page, "Font", "F1", 10);
    resources.Push(&page);
    resources.Push(&damaged);
    EXPECT_EQ(10, ValueOf(resources.Lookup("Font", "F1", &depth)));
    EXPECT_EQ(0, depth);
    EXPECT_EQ(nullptr, resources.LookupInnermost("Font", "F1"));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
