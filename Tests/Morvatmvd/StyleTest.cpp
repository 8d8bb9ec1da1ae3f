// Styles: lookup by inheritance, private copies, the paragraph styles made for a font and size,
// the registration of dictionaries met in content, colours and the copy-fit settings.
#include <gtest/gtest.h>

#include "Morvat/global/mvtError.h"
#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipobj.h"
#include "Morvat/mvd/ipstyle.h"
#include "PDF/PDFDoc.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/Morvatmvd/EngineFixture.h"

namespace qel {
namespace {

// Builds style dictionaries in an empty bound document and checks how values are found in them,
// copied, registered and turned into colours or settings. A lookup starts at a style and climbs
// its Parent links, so a style holds just what differs from its parent. Registration files a
// dictionary in the document's array for its Type and also updates the parser, and later lookups
// by name or ID depend on it. The order inside a test therefore matters: each step builds on what
// the earlier ones left in the document, page and parser.
class Styles : public testing::EngineFixture {
protected:
    void SetUp() override {
        testing::EngineFixture::SetUp();
        // The binding gives m_doc a document to hold objects, which Style needs for its indirect
        // dictionaries.
        ASSERT_EQ(0, ipBindingCreate(m_doc, new PDF::PDFDoc()));
    }
    // Gives the dictionary itself and not a reference to it, so tests can compare the pointers
    // that lookups return.
    SDF::Obj* Style(const char* type, SDF::Obj* parent = nullptr) {
        SDF::Obj* d = ipDocNewIndirectDict(m_doc)->GetDirectObj(true);
        d->PutName("Type", type);
        if (parent) {
            d->Put(SDF::Name("Parent"), ipPdfPlaceable(parent));
        }
        return d;
    }
};

TEST_F(Styles, LookupByInheritance) {
    SDF::Obj* base = Style("Para");
    base->PutNumber("ListLevel", 1);
    base->PutNumber("Leading", 2);
    base->PutBool("SoftHyphen", true);
    SDF::Obj* child = Style("Para", base);
    // ListLevel inside the nested ListStyle counts as the child's own value: 3 wins over the
    // parent's 1, and the owner reported is the child, not the nested dictionary.
    child->PutDict("ListStyle")->PutNumber("ListLevel", 3);
    SDF::Obj* owner = nullptr;
    EXPECT_EQ(3, ipPdfGetInt(ipStyleLookup(child, "ListLevel", &owner)));
    EXPECT_EQ(child, owner);
    EXPECT_FLOAT_EQ(2, ipStyleGetNumber(child, "Leading"));
    // A boolean is read as an integer here, true giving 1. A missing key gives 0, so only the
    // lookup itself can tell missing from zero.
    EXPECT_EQ(1, ipStyleGetInt(child, "SoftHyphen"));
    EXPECT_EQ(0, ipStyleGetInt(child, "Missing"));
    // A failed lookup also clears the owner, which still held the child from the search above.
    EXPECT_EQ(nullptr, ipStyleLookup(child, "Missing", &owner));
    EXPECT_EQ(nullptr, owner);
    child->PutName("Name", "x");
    // A value of the wrong type reads as 0 and not as an error.
    EXPECT_FLOAT_EQ(0, ipStyleGetNumber(child, "Name"));

    // A loop of parents answers none at once.
    base->Put(SDF::Name("Parent"), ipPdfPlaceable(child));
    EXPECT_EQ(nullptr, ipStyleLookup(child, "Missing", nullptr));
    // A chain longer than the bound ends too.
    SDF::Obj* deep = Style("Para");
    deep->PutNumber("Far", 1);
    // Far sits in the topmost style, with kIPStyleDepth styles below it. Reaching it takes
    // kIPStyleDepth steps up, one more than the lookup makes.
    for (int i = 0; i < kIPStyleDepth; ++i) {
        deep = Style("Para", deep);
    }
    EXPECT_EQ(nullptr, ipStyleLookup(deep, "Far", nullptr));
}

TEST_F(Styles, DerivingAndPrivateCopies) {
    SDF::Obj* shared = Style("Para");
    shared->PutNumber("Leading", 1.5);
    SDF::Obj* derived = ipStyleDerive(m_doc, shared);
    EXPECT_EQ(shared, ipStyleGetParent(derived));
    // The new copy hangs from the same parent and not from the style it was derived from, so
    // repeated deriving does not lengthen the chain.
    SDF::Obj* again = ipStyleDerive(m_doc, derived);
    EXPECT_NE(derived, again);  // a paragraph style with a parent gives a new copy
    EXPECT_EQ(shared, ipStyleGetParent(again));
    SDF::Obj* attributes = Style("TextAttribs");
    SDF::Obj* privateAttributes = ipStyleDerive(m_doc, attributes);
    // Text attributes behave differently: once derived they count as private and come back as the
    // same object, so a change to them reaches whoever holds that pointer.
    EXPECT_EQ(privateAttributes, ipStyleDerive(m_doc, privateAttributes));

    derived->PutNumber("Own", 4);
    // The copy keeps both the link to the parent and the style's own entries.
    SDF::Obj* copy = ipStylePrivateCopy(m_doc, derived);
    EXPECT_EQ(shared, ipStyleGetParent(copy));
    EXPECT_EQ(4, ipStyleGetInt(copy, "Own"));
}

TEST_F(Styles, ParagraphStylesAreNamedAndFound) {
    SDF::Obj* taken = Style("Para");
    // The taken name lies in the middle of the sequence on purpose: the first style made is
    // PStyle1, and the second has to skip to PStyle3.
    taken->PutName("Name", "PStyle2");
    ipDocGetStyleArray(m_doc, "Para")->PushBack(ipPdfPlaceable(taken));
    SDF::Obj* first = ipDocFindOrMakeParaStyle(m_doc, nullptr, nullptr, 12);
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("PStyle1", ipPdfGetName(ipPdfGet(first, "Name")));
    EXPECT_STREQ("Auto", ipPdfGetName(ipPdfGet(first, "LeadingMode")));
    EXPECT_FLOAT_EQ(1.2f, ipStyleGetNumber(first, "Leading"));
    EXPECT_FLOAT_EQ(12, ipStyleGetNumber(first, "FontSizeRatio"));
    first->PutNumber("FontSize", 12);
    // Sizes are compared with a tolerance: 12.0002 finds the style of 12 and makes no new one,
    // while 9 below does.
    EXPECT_EQ(first, ipDocFindOrMakeParaStyle(m_doc, nullptr, nullptr, 12.0002f));
    SDF::Obj* second = ipDocFindOrMakeParaStyle(m_doc, nullptr, nullptr, 9);
    EXPECT_STREQ("PStyle3", ipPdfGetName(ipPdfGet(second, "Name")));
    EXPECT_EQ(second, ipDocFindStyle(m_doc, "Para", "Name", ipPdfGet(second, "Name")));
}

TEST_F(Styles, ColoursOfStyles) {
    struct Case {
        int components;
        std::uint8_t family;
    };
    // The number of components alone decides the family. Two fit none, so the answer is null and
    // callers have to check for it.
    const Case cases[] = {{1, IP_COLOUR_GRAY}, {2, 0}, {3, IP_COLOUR_RGB}, {4, IP_COLOUR_CMYK}};
    for (const Case& c : cases) {
        SDF::Obj* style = Style("Para");
        SDF::Array* array = style->PutArray("Fill");
        for (int i = 0; i < c.components; ++i) {
            array->PushBackNumber(0.25 * (i + 1));
        }
        IPColour* colour = ipStyleGetColour(m_doc, style, "Fill");
        if (c.family == 0) {
            EXPECT_EQ(nullptr, colour);
            continue;
        }
        ASSERT_NE(nullptr, colour);
        EXPECT_EQ(c.family, colour->family);
        // Component i holds 0.25 * (i + 1), so the last one is 0.75 for RGB and 1 for CMYK, which
        // shows that the array was read to its end.
        EXPECT_FLOAT_EQ(0.25f * c.components, colour->components[c.components - 1]);
    }
}

TEST_F(Styles, RegisteringDictionariesMetInContent) {
    IPParser* parser = m_page->parser;
    SDF::Obj* unnamed = Style("Para");
    // A paragraph style is found by its name, so one without a name is refused.
    EXPECT_EQ(MVT_ERR_INVALID, ipDocRegisterStyle(parser, unnamed));
    EXPECT_STREQ("Name for para", mvtCurrentErrorRecord()->message);

    SDF::Obj* galley = Style("Galley");
    galley->PutNumber("ID", 7);
    galley->PutNumber("NextID", 8);
    EXPECT_EQ(0, ipDocRegisterStyle(parser, galley));
    EXPECT_EQ(7, parser->galleyId);
    EXPECT_EQ(7, m_doc->highestGalleyId);
    // The same ID on another page is masked with a fresh one.
    m_page->libraryPageNumber = 4;
    // The page number was changed above, so ID 7 now counts as a clash. The parser gets 8, one
    // above the highest so far, the NextID entry is removed, and the dictionary still joins the
    // array as a second one.
    SDF::Obj* twice = Style("Galley");
    twice->PutNumber("ID", 7);
    twice->PutNumber("NextID", 8);
    EXPECT_EQ(0, ipDocRegisterStyle(parser, twice));
    EXPECT_EQ(8, parser->galleyId);
    EXPECT_EQ(nullptr, ipPdfGet(twice, "NextID"));
    EXPECT_EQ(2u, ipPdfSize(ipDocGetStyleArray(m_doc, "Galley")));
    // A huge ID saturates the highest one.
    SDF::Obj* huge = Style("Galley");
    // The value is far outside 32 bits and negative, yet the highest ID ends at INT32_MAX and not
    // at the lower limit.
    huge->PutNumber("ID", -1e12);
    EXPECT_EQ(0, ipDocRegisterStyle(parser, huge));
    EXPECT_EQ(INT32_MAX, m_doc->highestGalleyId);

    SDF::Obj* attributes = Style("TextAttribs");
    EXPECT_EQ(0, ipDocRegisterStyle(parser, attributes));
    EXPECT_EQ(attributes, parser->textAttributes);
    SDF::Obj* field = Style("Field");
    field->PutNumber("ID", 4);
    EXPECT_EQ(0, ipDocRegisterStyle(parser, field));
    // A type without handling of its own is no error: it gets an array under its own name.
    EXPECT_EQ(0, ipDocRegisterStyle(parser, Style("Strange")));
    EXPECT_EQ(1u, ipPdfSize(ipDocGetStyleArray(m_doc, "Strange")));

    auto* text = reinterpret_cast<IPVisText*>(Make(IPVIS_TEXT));
    IPColour colour;
    // The text has no attributes yet, so there is no field and the answer is 0. It becomes 1 only
    // after FID 4 leads to the field registered above and that field has a Colour.
    EXPECT_EQ(0, ipCharGetFieldColour(m_doc, text, &colour));
    text->attributes = Style("TextAttribs");
    text->attributes->PutNumber("FID", 4);
    EXPECT_EQ(field, ipCharGetField(m_doc, text));
    SDF::Array* rgb = field->PutArray("Colour");
    rgb->PushBackNumber(0.5);
    rgb->PushBackNumber(0.25);
    rgb->PushBackNumber(1);
    EXPECT_EQ(1, ipCharGetFieldColour(m_doc, text, &colour));
    EXPECT_EQ(IP_COLOUR_RGB, colour.family);
    EXPECT_FLOAT_EQ(0.25f, colour.components[1]);
}

TEST_F(Styles, CopyFitSettings) {
    IPVisGroup* galley = MakeGroup(IPGROUP_GALLEY);
    EXPECT_EQ(0, ipGalleyCopyFitMode(m_doc, galley));  // no galley ID
    // An ID alone does not switch copy-fitting on; the mode stays 0 until the record has settings.
    galley->galleyId = 5;
    EXPECT_EQ(0, ipGalleyCopyFitMode(m_doc, galley));
    SDF::Obj* record = ipGalleyGetRecord(m_doc, galley);
    // The record is made once and carries the galley's ID; asking again gives the same object, so
    // entries put in it below are seen by later calls.
    EXPECT_EQ(record, ipGalleyGetRecord(m_doc, galley));
    EXPECT_EQ(5, ipPdfGetInt(ipPdfGet(record, "ID")));

    IPCopyFit settings{};
    settings.MinCharSpace = -35;
    settings.MaxCharSpace = 50;
    ipGalleyReadCopyFit(&settings, record);
    // The result is the width of the whole range, 50 - (-35) = 85. MinLeading was zero on entry,
    // so 0.75 is a default filled in by the call.
    EXPECT_EQ(85, settings.MaxCharSpace);  // neither shrinking nor stretching
    EXPECT_FLOAT_EQ(0.75f, settings.MinLeading);

    record->PutNumber("DoShrink", 1);
    record->PutNumber("MaxCharSpace", 2.5);  // not an integer: not taken
    record->PutNumber("MaxLeading", 3);
    // A fresh structure, so the 85 from the first reading does not carry over. With DoShrink set
    // the range stays at -35 to 50, and the refused 2.5 leaves the 50 as it was.
    IPCopyFit shrinking{};
    shrinking.MinCharSpace = -35;
    shrinking.MaxCharSpace = 50;
    ipGalleyReadCopyFit(&shrinking, record);
    EXPECT_EQ(1, shrinking.DoShrink);
    EXPECT_EQ(-35, shrinking.MinCharSpace);
    EXPECT_EQ(50, shrinking.MaxCharSpace);
    EXPECT_FLOAT_EQ(3, shrinking.MaxLeading);
    EXPECT_EQ(3, ipGalleyCopyFitMode(m_doc, galley));
}

}  // namespace
}  // namespace qel
