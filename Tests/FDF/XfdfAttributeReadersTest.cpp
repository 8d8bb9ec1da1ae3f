// The submit-form, action attribute and lock readers, the flag words, word lists and the font of
// default appearances.
#include "FDF/XfdfAttributeReaders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/Str.h"
#include "Tests/FDF/XfdfTestSupport.h"

namespace qel {
namespace FDF {
namespace {

using TestXfdf::Dump;

// Empty pieces count as words at the start and in the middle, but a separator at the very end
// opens no further word: "a,,b," gives three words, not four. Empty text gives none at all, rather
// than one empty word.
TEST(XfdfAttributeReaders, SplitString) {
    using Words = std::vector<std::string>;
    EXPECT_EQ((Words{"a", "", "b"}), SplitString("a,,b,", ','));
    EXPECT_EQ(Words{}, SplitString("", ','));
    EXPECT_EQ((Words{"", "a"}), SplitString(",a", ','));
}

// Each case feeds one attribute list to one of the two action readers and compares the whole
// dictionary, so an unexpected extra key fails too. Flags add up: GET gives 8, HTML 4 and XFDF 32,
// hence 44, while exclude "true" gives 1 and IncludeNoValueFields 2, hence 3. "Embedform" adds
// nothing to the 256 of PDF. Text after the digits is dropped ("4x" reads as 4), an empty Fields
// value writes no key, and Hide "no" still gives true.
TEST(XfdfAttributeReaders, ActionAttributes) {
    const struct {
        const char* element;
        std::vector<const char*> attributes;
        // Picks the reader under test; the two take the element name and the list in opposite
        // order.
        bool submit_reader;
        const char* expected;
    } cases[] = {
        {"submit-form", {"flags", "PDF Embedform"}, true, "<</Flags 256/S /SubmitForm>>"},
        {"submit-form",
         {"exclude", "true", "flags", "IncludeNoValueFields", "url", "u"},
         true,
         "<</F <</F (u)/FS /URL>>/Flags 3/S /SubmitForm>>"},
        {"submit-form", {"exclude", "false"}, true, "<</S /SubmitForm>>"},
        {"submit-form",
         {"method", "GET", "format", "HTML XFDF"},
         true,
         "<</Flags 44/S /SubmitForm>>"},
        {"ffield", {"name", "a"}, true, "<</Fields [(a)]>>"},
        {"Hide", {"Hide", "false", "Fields", "a,b"}, false, "<</H false/T [(a) (b)]>>"},
        {"SubmitForm",
         {"URL", "u", "Flags", "4x", "Fields", ""},
         false,
         "<</F <</F (u)/FS /URL>>/Flags 4>>"},
        {"ResetForm", {"Fields", "c", "Hide", "no"}, false, "<</Fields [(c)]/H true>>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        std::vector<const char*> list = c.attributes;
        // The list alternates names and values and carries no length, so the null entry is what
        // tells the readers where it ends.
        list.push_back(nullptr);
        SDF::Dict action;
        if (c.submit_reader) {
            ReadSubmitFormAttributes(action, c.element, list.data());
        } else {
            ReadActionAttributes(action, list.data(), c.element);
        }
        EXPECT_EQ(c.expected, Dump(&action));
    }
}

// Permission text follows the C prefixes: "010" is octal 8 and "0x1F" is 31. Trailing characters
// make it invalid, so "2x" writes no P, unlike the Flags of an action. When the attribute is
// repeated, the first value stays.
TEST(XfdfAttributeReaders, FieldLock) {
    const struct {
        std::vector<const char*> attributes;
        const char* expected;
    } cases[] = {
        {{"type", "SigFieldLock", "action", "Include", "fields", "x,y", "permission", "2"},
         "<</Lock <</Action /Include/Fields [(x) (y)]/P 2/Type /SigFieldLock>>>>"},
        {{"permission", "010", "permission", "3"}, "<</Lock <</P 8>>>>"},
        {{"permission", "0x1F"}, "<</Lock <</P 31>>>>"},
        {{"permission", "2x"}, "<</Lock <<>>>>"},
    };
    for (const auto& c : cases) {
        std::vector<const char*> list = c.attributes;
        list.push_back(nullptr);
        SDF::Dict widget;
        // The old entry appears in no expected text: reading a lock replaces the dictionary that
        // was there instead of merging into it.
        widget.PutDict("Lock")->PutNumber("Old", 1);
        ReadFieldLock(widget, list.data());
        EXPECT_EQ(c.expected, Dump(&widget));
    }
}

TEST(XfdfAttributeReaders, FlagWords) {
    std::uint32_t flags = 0;
    // ReadOnly gives 1, Required 2 and Comb 16777216. The double space and the lower-case
    // "readonly" leave the sum unchanged.
    ReadFieldFlagWords("ReadOnly Required  readonly Comb", flags);
    EXPECT_EQ(3u + 16777216u, flags);

    // One widget serves all the cases, so bits from an earlier case must not leak into the next:
    // the empty text gives 4, without the 2 left by Hidden. Print (4) is on unless NoPrint takes
    // it away, and saying NoPrint twice does not bring it back. NoView (32) and Locked (128) add
    // to it, giving 164.
    SDF::Dict widget;
    for (const auto& c : std::vector<std::pair<const char*, double>>{{"Hidden NoPrint", 2},
                                                                     {"", 4},
                                                                     {"NoView Locked bogus", 164},
                                                                     {"NoPrint NoPrint", 0}}) {
        ReadWidgetFlagWords(widget, c.first);
        EXPECT_EQ(c.second, widget.FindObj(SDF::Name("F"))->GetNumber()) << c.first;
    }
}

// The font runs from after the first slash, or from the start when there is none, up to the size
// before Tf. That is why "/GS0 gs /Helv 10 Tf" gives "GS0 gs /Helv". The operator is matched with
// its case.
TEST(XfdfAttributeReaders, FontAndSizeOfDefaultAppearance) {
    const struct {
        const char* da;
        const char* font;
        double size;
    } cases[] = {
        {"/Helv 12 Tf 0 g", "Helv", 12},
        {"0 g /F1 9.5 Tf", "F1", 9.5},
        {"Helv 12 Tf", "Helv", 12},
        {"/GS0 gs /Helv 10 Tf", "GS0 gs /Helv", 10},
        {"Tf", "", -1},
        {"/Helv 12 tf", "", -1},
    };
    for (const auto& c : cases) {
        SDF::Str da(StringRef(c.da));
        // A size no font can have, which shows that a failed parse leaves the caller's variable
        // alone.
        double size = -1;
        EXPECT_EQ(c.font, ParseDAFontAndSize(&da, size)) << c.da;
        EXPECT_EQ(c.size, size) << c.da;
    }
    // Only a string object is parsed: a name holding a valid appearance text gives an empty font,
    // as null does.
    const SDF::Name name("Helv 12 Tf");
    double size = -1;
    EXPECT_EQ("", ParseDAFontAndSize(&name, size));
    EXPECT_EQ("", ParseDAFontAndSize(nullptr, size));
    EXPECT_EQ(-1, size);
}

}  // namespace
}  // namespace FDF
}  // namespace qel
