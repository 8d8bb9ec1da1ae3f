/*
 * Checks how names are interned: a text is hashed to one entry of the predefined table, and if
 * that entry holds exactly the same bytes, the name refers to the table's own storage, otherwise
 * it keeps a copy. The tests therefore compare pointers with EXPECT_EQ where sharing matters and
 * use EXPECT_STREQ where only the text matters. The table tests cover the hash, the lookup and the
 * address-based comparison; the name tests then go through constructors, factories, copies and
 * renaming. Key identifiers such as e_Type are indexes into the same table, which ties the
 * enumeration, the hash and the entries together.
 */
#include "SDF/PredefinedNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "SDF/Name.h"

namespace qel {
namespace SDF {
namespace {

// The listed names whose hash gives an entry other than their own: a name made from their text
// holds a copy, a name made from their key identifier refers to the entry.
const std::set<std::string> kNamesOutsideTheirSlot = {
    "IRT", "QEL", "Qel3dK9", "VORTIQ", "VortiqDummy", "_korvane_default_AP"};

TEST(PredefinedNameTableTest, EveryNameIsFoundAtItsEntryExceptTheSixOutsideTheirSlot) {
    std::uint32_t names = 0;
    std::uint32_t longest = 0;
    std::set<std::string> not_found;
    for (std::uint32_t id = 0; id < PredefinedNameTable::kEntryCount; ++id) {
        const char* text = PredefinedNameTable::GetText(id);
        const std::uint32_t length = static_cast<std::uint32_t>(std::strlen(text));
        // An empty text marks an entry without a name, so it counts neither towards the total nor
        // as a failed lookup.
        if (length == 0) {
            continue;
        }
        ++names;
        longest = std::max(longest, length);
        const char* found = Name::FindPredefinedSlot(text, length);
        // Compares addresses, not characters. A miss must be null: a pointer to some other entry
        // would give the name a wrong text.
        if (found != text) {
            EXPECT_EQ(nullptr, found) << text;
            not_found.insert(text);
        }
    }
    EXPECT_EQ(630u, names);
    // The limit must equal the longest text exactly, so adding a longer name to the table means
    // raising it too.
    EXPECT_EQ(PredefinedNameTable::kMaxTextLength, longest);
    EXPECT_EQ(kNamesOutsideTheirSlot, not_found);
}

TEST(PredefinedNameTableTest, KeyIdentifiersNameTheirEntries) {
    EXPECT_STREQ("V", PredefinedNameTable::GetText(e_V));
    EXPECT_EQ(371, e_V);
    EXPECT_STREQ("Type", PredefinedNameTable::GetText(e_Type));
    EXPECT_STREQ("1.4", PredefinedNameTable::GetText(e_1_4));
    EXPECT_STREQ("Page Element", PredefinedNameTable::GetText(e_Page_Element));
    EXPECT_STREQ(".notdef", PredefinedNameTable::GetText(e__notdef));
    EXPECT_STREQ("XFA", PredefinedNameTable::GetText(e_XFA));
    EXPECT_EQ(1808, e_XFA);
    EXPECT_STREQ("", PredefinedNameTable::GetText(0));
}

TEST(PredefinedNameTableTest, HashFollowsTheWorkedExample) {
    // The hash is itself the entry index: 234 is also the value of e_Type.
    EXPECT_EQ(234u, PredefinedNameTable::Hash("Type", 4));
    EXPECT_EQ(69u, PredefinedNameTable::Hash("type", 4));
    // The entry of "IRT" is 1807, not 48, so a lookup by text looks in the wrong place and finds
    // nothing.
    EXPECT_EQ(48u, PredefinedNameTable::Hash("IRT", 3));
}

TEST(PredefinedNameTableTest, FindsOnlyExactTexts) {
    EXPECT_EQ(PredefinedNameTable::GetText(e_Type), Name::FindPredefinedSlot("Type", 4));
    // "type" hashes to the entry of "HRes".
    EXPECT_EQ(nullptr, Name::FindPredefinedSlot("type", 4));
    // A prefix of an entry's text, or the text followed by more bytes, is no match.
    EXPECT_EQ(nullptr, Name::FindPredefinedSlot("Type", 3));
    // The length of 5 takes in the "s", so the bytes differ from "Type" even though they start
    // with it.
    EXPECT_EQ(nullptr, Name::FindPredefinedSlot("Types", 5));
    EXPECT_EQ(nullptr, Name::FindPredefinedSlot("", 0));
    // A first byte "u" has the association value 1809: past every entry.
    EXPECT_EQ(nullptr, Name::FindPredefinedSlot("uV", 2));
    const std::string long_text(26, 'A');
    EXPECT_EQ(nullptr, Name::FindPredefinedSlot(long_text.data(), 26));
    // Bytes above 0x7F take the highest association values.
    EXPECT_EQ(nullptr, Name::FindPredefinedSlot("\xFF\xFF", 2));
}

TEST(NameTest, InternsPredefinedTextsAndCopiesOthers) {
    EXPECT_EQ(PredefinedNameTable::GetText(e_Type), Name("Type").GetName());
    EXPECT_EQ(PredefinedNameTable::GetText(e_Length), Name("Length").GetName());
    EXPECT_EQ(PredefinedNameTable::GetText(e_Filter), Name(StringRef("Filter")).GetName());
    EXPECT_EQ(234, e_Type);
    EXPECT_EQ(806, e_Length);
    EXPECT_EQ(76, e_Filter);

    const Name copied("type");
    EXPECT_FALSE(PredefinedNameTable::Contains(copied.GetName()));
    EXPECT_STREQ("type", copied.GetName());
    const Name empty("");
    // The table has empty entries, entry 0 among them, yet an empty name must not point at one.
    EXPECT_FALSE(PredefinedNameTable::Contains(empty.GetName()));
    EXPECT_STREQ("", empty.GetName());
    const std::string long_text(26, 'B');
    EXPECT_EQ(long_text, Name(StringRef(long_text)).GetName());
}

TEST(NameTest, TextAndLengthFormsInternOverTheGivenBytes) {
    // Only the first four bytes count, so the "X" behind them must not stop the match.
    EXPECT_EQ(PredefinedNameTable::GetText(e_Type), Name("TypeX", 4).GetName());
    // The text ends at its first zero byte.
    const Name with_zero(StringRef("A\0B", 3));
    EXPECT_STREQ("A", with_zero.GetName());
    // A copy of an interned name is interned again; of a copied name, copied again.
    const Name interned(e_Font);
    EXPECT_EQ(interned.GetName(), Name(interned).GetName());
    const Name custom("Custom");
    const Name copy(custom);
    // Both names are alive here, so different addresses prove that each holds its own buffer.
    EXPECT_NE(custom.GetName(), copy.GetName());
    EXPECT_STREQ("Custom", copy.GetName());
}

TEST(NameTest, NamesOutsideTheirSlotCompareEqualToTheirEntries) {
    const Name from_text("IRT");
    const Name from_id(e_IRT);
    EXPECT_FALSE(PredefinedNameTable::Contains(from_text.GetName()));
    EXPECT_EQ(PredefinedNameTable::GetText(1807), from_id.GetName());
    EXPECT_TRUE(NameEquals(from_text, from_id));
    const Obj::NameCompare before;
    // Neither orders before the other, so a container sorted by NameCompare treats the two as one
    // key although their pointers differ.
    EXPECT_FALSE(before(&from_text, &from_id));
    EXPECT_FALSE(before(&from_id, &from_text));
}

TEST(NameTest, CompareOrdersTextsBytewise) {
    const Obj::NameCompare before;
    const struct {
        const char* first;
        const char* second;
    } ordered[] = {{"A", "AB"}, {"AB", "B"}, {"Z", "a"}, {"", "A"}, {"z", "\xC3"}};
    // The last pair needs unsigned bytes: 0xC3 is 195, above "z" at 122, but as a signed char it
    // would be -61 and sort first.
    for (const auto& pair : ordered) {
        const Name first(pair.first);
        const Name second(pair.second);
        EXPECT_TRUE(before(&first, &second)) << pair.first << " < " << pair.second;
        EXPECT_FALSE(before(&second, &first)) << pair.first << " < " << pair.second;
        EXPECT_FALSE(NameEquals(first, second));
    }
}

TEST(PredefinedNameTableTest, TableTextsCompareByAddressAsByText) {
    std::vector<const char*> texts;
    for (std::uint32_t id = 0; id < PredefinedNameTable::kEntryCount; ++id) {
        texts.push_back(PredefinedNameTable::GetText(id));
    }
    // strcmp promises only the sign of its result, so both results are reduced to -1, 0 or 1
    // before they are compared.
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    for (const char* a : texts) {
        for (const char* b : texts) {
            // Empty entries take part as well, so any two of them must compare as equal. ASSERT
            // stops at the first mismatch instead of reporting millions of pairs.
            ASSERT_EQ(sign(std::strcmp(a, b)), sign(PredefinedNameTable::Compare(a, b)))
                << a << " " << b;
        }
    }
    // A copied text against table texts.
    const Name copy("Lengths");
    // A copy lies outside the table, so its address says nothing about order and the characters
    // must decide: "Length" is a prefix of "Lengths" and comes before it, while "Limits" comes
    // after because "i" is above "e".
    EXPECT_GT(0,
              PredefinedNameTable::Compare(PredefinedNameTable::GetText(e_Length), copy.GetName()));
    EXPECT_LT(0,
              PredefinedNameTable::Compare(PredefinedNameTable::GetText(e_Limits), copy.GetName()));
}

TEST(NameTest, SetNameInternsAndMayReuseItsOwnText) {
    // Goes from a copied text to a table entry and back to a copy, so both kinds of storage get
    // replaced.
    Name name("Custom");
    name.SetName("Type");
    EXPECT_EQ(PredefinedNameTable::GetText(e_Type), name.GetName());
    name.SetName("Other");
    EXPECT_STREQ("Other", name.GetName());
    // Setting a name to its own (copied) text must not read released memory.
    name.SetName(name.GetName());
    EXPECT_STREQ("Other", name.GetName());
}

TEST(NameTest, GetAsPDFTextWidensBytesAbove0x7F) {
    EXPECT_EQ("Plain", Name("Plain").GetAsPDFText());
    // Each byte becomes the code point of the same value, written as UTF-8: 0xC3 is U+00C3, which
    // gives C3 83.
    EXPECT_EQ("A\xC3\x83", Name("A\xC3").GetAsPDFText());
    EXPECT_EQ("\xC3\xBF", Name("\xFF").GetAsPDFText());
}

TEST(NameTest, NamedFactoriesInternAsTheConstructorsDo) {
    EXPECT_EQ(PredefinedNameTable::GetText(e_Type), Name::NameFromText("Type").GetName());
    EXPECT_EQ(PredefinedNameTable::GetText(e_Filter),
              Name::NameFromString(StringRef("FilterX", 6)).GetName());
    const Name custom = Name::NameFromText("Custom");
    EXPECT_FALSE(PredefinedNameTable::Contains(custom.GetName()));
    const Name copy = Name::NameCopy(custom);
    EXPECT_NE(custom.GetName(), copy.GetName());
    EXPECT_STREQ("Custom", copy.GetName());
    EXPECT_EQ(PredefinedNameTable::GetText(e_Font), Name::NameCopy(Name(e_Font)).GetName());
    EXPECT_EQ(nullptr, copy.GetIndirectObj());
}

TEST(NameTest, NewNameIsOwnedByTheCaller) {
    const std::unique_ptr<Name> name = Name::NewName("Yes");
    EXPECT_STREQ("Yes", name->GetName());
    EXPECT_EQ(nullptr, name->GetIndirectObj());
}

}  // namespace
}  // namespace SDF
}  // namespace qel
