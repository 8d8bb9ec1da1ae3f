// The engine's layer over library objects: kinds, equality, copies, the scratch resources, the
// conversion of engine values and pointer strings.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Morvat/global/mvtError.h"
#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipfarray.h"
#include "Morvat/mvd/ipfdict.h"
#include "Morvat/mvd/ipname.h"
#include "Morvat/mvd/ipobj.h"
#include "Morvat/mvd/ipstring.h"
#include "PDF/PDFDoc.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Number.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/Str.h"
#include "Tests/Morvatmvd/EngineFixture.h"

namespace qel {
namespace {

// Runs the engine's object calls against a live library document: the fixture binds a new PDFDoc
// to the engine document and gives the tests one indirect dictionary, m_dict, to write into and
// read back. Library objects are read through the ipPdf calls. New ones come from the ipScratch
// calls, which need the binding, and ipObjToScratch turns engine dictionaries and arrays into
// library ones. Calls that fail give null or an error code, and several tests then read the reason
// from the current error record.
class ObjectLayer : public testing::EngineFixture {
protected:
    void SetUp() override {
        // The base class supplies m_doc, so its set-up has to run before a library document is
        // bound to it.
        testing::EngineFixture::SetUp();
        ASSERT_EQ(0, ipBindingCreate(m_doc, new PDF::PDFDoc()));
        m_dict = ipDocNewIndirectDict(m_doc);
    }
    // Writes under the single key "n", so a later call replaces the entry that an earlier result
    // came from.
    SDF::Obj* Number(double value) { return m_dict->PutNumber("n", value); }

    SDF::Obj* m_dict = nullptr;
};

TEST_F(ObjectLayer, KindsOfLibraryObjects) {
    // A number close enough to a whole one counts as an integer: 2.0004 is off by 0.0004 and
    // passes, while 2.001 is off by 0.001 and stays real.
    EXPECT_EQ(IPF_INT, ipPdfKind(Number(2.0004)));
    EXPECT_EQ(IPF_REAL, ipPdfKind(Number(2.001)));
    EXPECT_EQ(IPF_DICT, ipPdfKind(m_dict));
    EXPECT_EQ(IPF_NAME, ipPdfKind(m_dict->PutName("t", "X")));
    EXPECT_EQ(IPF_ARRAY, ipPdfKind(m_dict->PutArray("a")));
    EXPECT_EQ(IPF_NULL, ipPdfKind(nullptr));
    // ipPdfIsKind is looser than ipPdfKind: the real 2.5 passes as an integer here, and reading it
    // as one gives 2.
    EXPECT_TRUE(ipPdfIsKind(Number(2.5), IPF_INT));
    EXPECT_EQ(2, ipPdfGetInt(ipPdfDictGetNumber(m_dict, "n")));
    EXPECT_EQ(nullptr, ipPdfDictGetTyped(m_dict, "t", IPF_STRING));
    EXPECT_TRUE(ipPdfIsName(ipPdfGet(m_dict, "t"), "X"));
    // The 7 is a marker: both refused conversions must leave it in place. A name and a null object
    // are refused with different codes and messages.
    float value = 7;
    EXPECT_EQ(MVT_ERR_WRONG_TYPE, ipPdfGetRealChecked(&value, ipPdfGet(m_dict, "t")));
    EXPECT_STREQ("Cannot convert to real", mvtCurrentErrorRecord()->message);
    EXPECT_EQ(MVT_ERR_INVALID, ipPdfGetRealChecked(&value, nullptr));
    EXPECT_STREQ("Bad real object", mvtCurrentErrorRecord()->message);
    EXPECT_FLOAT_EQ(7, value);
    EXPECT_EQ(m_doc, ipBindingOfObj(m_dict));
}

TEST_F(ObjectLayer, Equality) {
    PDF::PDFDoc* library = ipBindingDoc(m_doc);
    SDF::Obj* other = library->CreateIndirectDict();
    struct Case {
        double a;
        double b;
        bool equal;
    };
    // Numbers are equal within a small tolerance, whether whole or not: 3.2 and 3.2004 differ by
    // 0.0004 and match, 3.2 and 3.201 differ by 0.001 and do not.
    const Case cases[] = {{3, 3.0003, true},
                          {3.2, 3.2004, true},
                          {3.2, 3.201, false},
                          {3, 3.2, false},
                          {3.2, 3, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.equal, ipPdfEqual(m_dict->PutNumber("x", c.a), other->PutNumber("x", c.b)))
            << c.a << " " << c.b;
    }
    // The kind counts as well as the text, so a name and a string of the same letters are unequal.
    EXPECT_FALSE(ipPdfEqual(m_dict->PutName("s", "Text"), other->PutString("s", "Text")));
    EXPECT_TRUE(ipPdfEqual(nullptr, nullptr));
    EXPECT_TRUE(ipPdfEqual(m_dict->PutName("s", "Text"), other->PutName("s", "Text")));

    // The last case left 3.2 in one dictionary and 3 in the other, while "s" already agrees, so
    // setting "x" alike makes the two equal throughout.
    other->PutNumber("x", 3.2);
    m_dict->PutNumber("x", 3.2);
    EXPECT_EQ(0, ipPdfDictsDiffer(m_dict, other));
    other->PutNumber("x", 4);
    EXPECT_EQ(1, ipPdfDictsDiffer(m_dict, other));
    EXPECT_STREQ("dicts differ", mvtCurrentErrorRecord()->message);
    EXPECT_EQ(0, ipPdfDictsDiffer(m_dict, m_dict));
    EXPECT_EQ(1, ipPdfDictsDiffer(m_dict, nullptr));
}

TEST_F(ObjectLayer, CopiesLeaveTheIdentifierOut) {
    m_dict->PutNumber("ICUID", 5);
    m_dict->PutName("Type", "TextAttribs");
    // Of the two entries only "Type" is carried over, so the copy has size 1.
    SDF::Obj* copy = ipScratchCopyDict(m_doc, m_dict);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(nullptr, ipPdfGet(copy, "Type"));
    EXPECT_EQ(nullptr, ipPdfGet(copy, "ICUID"));
    EXPECT_EQ(1u, ipPdfSize(copy));

    EXPECT_EQ(nullptr, ipPdfPutName(nullptr, "k", "v"));
    EXPECT_EQ(MVT_ERR_INTERNAL, ipPdfPutBool(nullptr, "k", true));
    EXPECT_STREQ("Bang", mvtCurrentErrorRecord()->message);
}

TEST_F(ObjectLayer, ScratchResources) {
    SDF::Obj* scratch = ipScratchDict(m_doc);
    ASSERT_NE(nullptr, scratch);
    // Kept in the document's private dictionary, which no save writes, and out of the catalog.
    SDF::SDFDoc& library = ipBindingDoc(m_doc)->GetSDFDoc();
    EXPECT_EQ(scratch, library.GetPrivateDict().FindObj(SDF::Name("__MorvatScratch")));
    EXPECT_EQ(nullptr, ipPdfGet(library.GetRoot(), "__MorvatScratch"));
    // A second request gives the same dictionary, so what is stored in it is shared by the later
    // scratch calls on this document.
    EXPECT_EQ(scratch, ipScratchDict(m_doc));
    EXPECT_EQ(0, ipPdfGetInt(ipPdfGet(scratch, "Count")));
    SDF::Obj* fresh = ipScratchNewDict(m_doc);
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(1u, ipPdfSize(ipPdfGet(scratch, "Anon Dicts")));
    // Scratch names are reused: two requests for "Para" leave one entry in the list.
    SDF::Obj* name = ipScratchName(m_doc, "Para");
    SDF::Obj* again = ipScratchName(m_doc, "Para");
    ASSERT_NE(nullptr, name);
    EXPECT_TRUE(ipPdfEqual(name, again));
    EXPECT_EQ(1u, ipPdfSize(ipPdfGet(scratch, "Annon Names")));
    EXPECT_EQ(4, ipPdfGetInt(ipScratchInt(m_doc, 4)));
    EXPECT_FLOAT_EQ(0.5f, ipPdfGetReal(ipScratchReal(m_doc, 0.5f)));
    EXPECT_NE(nullptr, ipScratchStyles(m_doc, nullptr));

    // Without a bound library document there is nowhere to make scratch objects, so the calls give
    // null.
    IPDoc* unbound = ipDocCreate(nullptr);
    EXPECT_EQ(nullptr, ipScratchDict(unbound));
    EXPECT_EQ(nullptr, ipScratchNewDict(unbound));
    ipDocFree(unbound);
}

TEST_F(ObjectLayer, EngineValuesBecomeLibraryObjects) {
    IPFDict* dict = ipDictCreate(m_doc);
    // This one variable is refilled for each value, so the containers must hold the value put in
    // and not the address of the variable.
    IPFObject value;
    ipDictPut(dict, "Size", ipObjMakeReal(9.5f, &value));
    ipDictPut(dict, "Font", ipObjMakeName(ipNameIntern("F1"), &value));
    IPFArray* array = ipArrayCreate(m_doc, 0);
    ipArrayAppend(array, ipObjMakeInt(1, &value));
    ipArrayAppend(array, ipObjMakeBool(1, &value));
    // A value of this kind has no library form. In the array it becomes null, so the size stays 3
    // and the other items keep their indices; in the dictionary its key is left out.
    const IPFObject hidden{IPF_INT_139, 4};
    ipArrayAppend(array, &hidden);
    ipDictPut(dict, "List", ipObjMakeArray(array, &value));
    ipDictPut(dict, "Hidden", &hidden);
    IPByteString* bytes = ipByteStringCreate(m_doc->objectPool, "ab", 2);
    ipDictPut(dict, "Text", ipObjMakeString(bytes, &value));

    SDF::Obj* made = ipObjToScratch(m_doc, "Para", ipObjMakeDict(dict, &value));
    ASSERT_NE(nullptr, made);
    EXPECT_FLOAT_EQ(9.5f, ipPdfGetReal(ipPdfGet(made, "Size")));
    EXPECT_TRUE(ipPdfIsName(ipPdfGet(made, "Font"), "F1"));
    EXPECT_EQ(2u, ipPdfGet(made, "Text")->Size());
    SDF::Obj* list = ipPdfGet(made, "List");
    ASSERT_EQ(3u, ipPdfSize(list));
    EXPECT_EQ(IPF_NULL, ipPdfKind(ipPdfArrayGet(list, 2)));
    EXPECT_EQ(nullptr, ipPdfGet(made, "Hidden"));

    // At the top level there is no container to hold a null, and a kind that cannot be converted
    // gives a null result and an error.
    const IPFObject unknown{IPF_REF, 0};
    EXPECT_EQ(nullptr, ipObjToScratch(m_doc, "Ref", const_cast<IPFObject*>(&unknown)));
    EXPECT_EQ(MVT_ERR_INVALID, mvtGetError());
}

TEST_F(ObjectLayer, PointerStringsNameLiveRecordsOfTheirBinding) {
    int record = 0;
    ipPdfPutPointer(m_doc, m_dict, "P", &record);
    SDF::Obj* stored = ipPdfGet(m_dict, "P");
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(&record, ipPdfGetPointer(stored));
    // No string holds the record's address.
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(&record));
    // Built from the buffer and its size, so the text does not depend on a terminating zero.
    const std::string text(reinterpret_cast<const char*>(stored->GetBuffer()), stored->Size());
    EXPECT_EQ(std::string::npos, text.find(address));
    EXPECT_EQ(0, text.compare(0, 19, m_doc->bindingId));

    // Another binding's identifier, a string of 38 bytes and a released record give none.
    SDF::Obj* forged = m_dict->PutString("Q", (std::string(19, 'Z') + text.substr(19)).c_str());
    EXPECT_EQ(nullptr, ipPdfGetPointer(forged));
    SDF::Obj* longer = m_dict->PutString("L", (text + std::string(38 - text.size(), '0')).c_str());
    EXPECT_EQ(nullptr, ipPdfGetPointer(longer));
    // The string stays in the dictionary after the release, so reading it has to find out whether
    // the record is still live.
    ipPdfReleasePointer(m_doc, &record);
    EXPECT_EQ(nullptr, ipPdfGetPointer(stored));
    // Storing a null pointer removes the key instead of writing a string for it.
    ipPdfPutPointer(m_doc, m_dict, "P", nullptr);
    EXPECT_EQ(nullptr, ipPdfGet(m_dict, "P"));
}

TEST_F(ObjectLayer, Descriptions) {
    char buffer[128];
    EXPECT_STREQ("null", ipPdfDescribe(nullptr, buffer, sizeof buffer));
    EXPECT_STREQ("2.50", ipPdfDescribe(Number(2.5), buffer, sizeof buffer));
    EXPECT_STREQ("/X", ipPdfDescribe(m_dict->PutName("t", "X"), buffer, sizeof buffer));
    // Only the opening of a dictionary's description is checked, so the form and order of its
    // entries are left free.
    EXPECT_EQ(0, std::string(ipPdfDescribe(m_dict, buffer, sizeof buffer)).find("<< "));
    EXPECT_EQ(1, ipDocLock(m_doc, m_dict));
    EXPECT_EQ(1, ipDebugHook());
}

TEST_F(ObjectLayer, UnbindingTakesTheDocumentOutOfTheRegistry) {
    PDF::PDFDoc* library = ipBindingDoc(m_doc);
    EXPECT_EQ(m_doc, ipGlobalDocForLibraryDoc(library));
    // A document that is already bound refuses another binding, even to the same library document.
    EXPECT_EQ(MVT_ERR_INVALID, ipBindingCreate(m_doc, library));
    ipBindingFree(m_doc);
    EXPECT_EQ(nullptr, ipBindingDoc(m_doc));
    // Freeing a binding that is already gone has to be harmless.
    ipBindingFree(m_doc);
}

}  // namespace
}  // namespace qel
