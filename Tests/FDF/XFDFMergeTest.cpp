/*
 * Merges small XFDF texts into a two-page PDF built in memory and checks the page annotations,
 * form fields and warnings that result. The fixture builds a fresh target for each of its tests.
 * Its helpers address objects by their number in that target, so the numbers in the expectations
 * depend on the layout written in SetUp. A replaced annotation is recognised by its new object
 * number, an untouched one by its old number. Several tests end by saving the document and running
 * qpdf on the file, which has to be installed for them to pass.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "FDF/XFDFMerge.h"
#include "PDF/Annots/AnnotNames.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/Forms/Field.h"
#include "PDF/Forms/FieldTreeIterator.h"
#include "PDF/Forms/XFDFAnnotSupport.h"
#include "PDF/PDFDoc.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/XRefTable.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/FDF/XfdfTestSupport.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/FileBytes.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace FDF {
namespace {

using TestXfdf::Xfdf;

// The target: page 1 (3) holds square a1 (10) with its popup (11) and the first widget (30)
// of the text field "name" (40); page 2 (4) holds its second widget (31) and a square without
// NM (12).
class XFDFMergeTest : public ::testing::Test {
protected:
    // The object numbers are fixed here and used literally by the tests: pages 3 and 4,
    // annotations 10 to 12, widgets 30 and 31, field 40. Renumbering or reordering an Annots array
    // means changing the expectations too. No annotation has an AP entry, so one found later was
    // made by the merge.
    void SetUp() override {
        m_sdf = TestSupport::OpenDoc(TestSupport::MakePdf(
            {{1,
              "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [40 0 R] /DA (/Helv 0 Tf 0 g) "
              "/DR << /Font << /Helv << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> "
              ">> >> >> >>"},
             {2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>"},
             {3,
              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [10 0 R 11 0 R "
              "30 0 R] >>"},
             {4,
              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [31 0 R 12 0 R] "
              ">>"},
             {10,
              "<< /Type /Annot /Subtype /Square /NM (a1) /Rect [10 10 50 50] /C [1 0 0] "
              "/Contents (old) /P 3 0 R /Popup 11 0 R >>"},
             {11, "<< /Type /Annot /Subtype /Popup /Parent 10 0 R /Rect [60 60 90 90] /P 3 0 R >>"},
             {12, "<< /Type /Annot /Subtype /Square /Rect [0 0 5 5] /P 4 0 R >>"},
             {30,
              "<< /Type /Annot /Subtype /Widget /Parent 40 0 R /Rect [0 100 100 120] /P 3 0 R "
              "/F 4 >>"},
             {31,
              "<< /Type /Annot /Subtype /Widget /Parent 40 0 R /Rect [0 100 100 120] /P 4 0 R "
              "/F 4 >>"},
             {40, "<< /FT /Tx /T (name) /Kids [30 0 R 31 0 R] /V (v) >>"}},
            "/Root 1 0 R /ID [<0123456789abcdef0123456789abcdef> <00>]"));
        m_doc = std::make_unique<PDF::PDFDoc>(m_sdf);
    }

    // Without force the options stay exactly as constructed, so the default behaviour is tested
    // and not an explicit false. The last argument asks for appearances to be refreshed.
    void Merge(const std::string& xfdf, bool force = false, bool refresh = false) {
        PDF::MergeXFDFOptions options;
        if (force) {
            options.SetForce(true);
        }
        MergeXFDFText(*m_doc, StringRef(xfdf), options, refresh);
    }

    SDF::Obj* Obj(std::uint32_t number) { return m_sdf->GetEntryOrNull(number); }
    // Takes the object number of a page, not its index, and returns the numbers in the order of
    // the Annots array. A comparison therefore checks the order as well as the membership. The
    // page must have an Annots array.
    std::vector<std::uint32_t> AnnotNumbers(std::uint32_t page) {
        std::vector<std::uint32_t> numbers;
        SDF::Obj* annots = Obj(page)->FindObj(SDF::Name("Annots"));
        for (std::uint32_t i = 0; i < annots->Size(); ++i) {
            numbers.push_back(annots->GetAt(i)->GetObjNum());
        }
        return numbers;
    }
    // The page is again an object number, while the index counts from zero within its Annots
    // array.
    SDF::Obj* Annot(std::uint32_t page, std::uint32_t index) {
        return Obj(page)->FindObj(SDF::Name("Annots"))->GetAt(index);
    }
    std::string Text(SDF::Obj* dict, const char* key) {
        return PDF::ObjToStdString(dict->FindObj(SDF::Name(key)));
    }

    // Saves the target and lets qpdf check the file.
    void ExpectSavedFileChecks() {
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        m_sdf->SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");
        // The process id keeps test programs that run side by side from overwriting each other's
        // file.
        const std::string path = (std::filesystem::temp_directory_path() /
                                  ("xfdf-merge-" + std::to_string(getpid()) + ".pdf"))
                                     .string();
        // The size is passed along because a PDF may hold zero bytes, at which a plain C string
        // would end.
        TestSupport::WriteFile(path, std::string(reinterpret_cast<const char*>(bytes), size));
        std::string output;
        // The check passes on exit code 0, and the output of qpdf is shown when it fails.
        EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path, output)) << output;
        std::filesystem::remove(path);
    }

    // Declared before m_doc, so at teardown the PDFDoc built on it is destroyed first.
    RefCountedPtr<SDF::SDFDoc> m_sdf;
    std::unique_ptr<PDF::PDFDoc> m_doc;
};

// Says the same as object 10: equal rectangle, equal contents, and #FF0000 is the colour [1 0 0].
// The page attribute of an annotation counts from zero, so "0" means object 3.
const char* const kSameA1 =
    "<square name=\"a1\" page=\"0\" rect=\"10,10,50,50\" color=\"#FF0000\">"
    "<contents>old</contents></square>";

TEST_F(XFDFMergeTest, AChangedAnnotationReplacesItsNamesakeAndAnEqualOneChangesNothing) {
    // The size of the cross-reference table shows whether the merge created objects. An equal
    // annotation must leave it as it was.
    const std::uint32_t objects = m_sdf->GetXRef().GetSize();
    Merge(Xfdf(kSameA1));
    EXPECT_EQ((std::vector<std::uint32_t>{10, 11, 30}), AnnotNumbers(3));
    EXPECT_EQ("old", Text(Obj(10), "Contents"));
    EXPECT_EQ(objects, m_sdf->GetXRef().GetSize());

    // One changed annotation and two new ones. The page attribute counts from zero and the Page of
    // a destination from one, so page="0" is object 3 while Page="2" is object 4.
    Merge(Xfdf("<square name=\"a1\" page=\"0\" rect=\"10,10,50,50\" color=\"#FF0000\">"
               "<contents>new</contents></square>"
               "<text name=\"r1\" page=\"0\" inreplyto=\"a1\" rect=\"0,0,5,5\"/>"
               "<link name=\"l1\" page=\"0\" rect=\"0,0,5,5\"><Action><GoTo><Dest><FitH "
               "Page=\"2\" Top=\"100\"/></Dest></GoTo></Action></link>"),
          false, true);
    // The replacement takes the place of the old annotation at index 0. The popup and the widget
    // keep indexes 1 and 2, so the reply follows at 3 and the link at 4.
    SDF::Obj* replaced = Annot(3, 0);
    // Merged annotations without an appearance of their own get one.
    EXPECT_NE(nullptr, replaced->FindObj(SDF::Name("AP")));
    EXPECT_NE(10u, replaced->GetObjNum());
    EXPECT_EQ("new", Text(replaced, "Contents"));
    EXPECT_TRUE(replaced->FindObj(SDF::Name("P"))->IsEqual(Obj(3)));
    // The reply is tied to the annotation it names.
    SDF::Obj* reply = Annot(3, 3);
    EXPECT_EQ("r1", Text(reply, "NM"));
    EXPECT_TRUE(reply->FindObj(SDF::Name("IRT"))->IsEqual(replaced));
    // The link's page index became a reference to that page.
    SDF::Obj* dest = Annot(3, 4)->FindObjWithPath("A/D");
    ASSERT_NE(nullptr, dest);
    // The first element of a destination array is its page.
    EXPECT_TRUE(dest->GetAt(0)->IsEqual(Obj(4)));
    ExpectSavedFileChecks();
}

// Each text fails with its own message in a plain merge and goes through when forced. Both merges
// run on the same document, so a later case meets what the earlier forced ones left there.
TEST_F(XFDFMergeTest, UnnamedAndDuplicateNamesFailUnlessForced) {
    struct Case {
        std::string annots;
        const char* message_part;
    };
    const Case cases[] = {
        {std::string(kSameA1) + kSameA1, "duplicate annotation or widget name (a1)"},
        {"<square page=\"0\" rect=\"0,0,1,1\"/>", "unnamed annotation or widget"},
        {"<widget field=\"name\" page=\"0\"/>", "unnamed annotation or widget"},
    };
    for (const Case& c : cases) {
        // CaughtMessage hands back the text of the exception. With no exception the text lacks the
        // expected part and the check fails.
        const std::string message = TestSupport::CaughtMessage([&] { Merge(Xfdf(c.annots)); });
        EXPECT_NE(std::string::npos, message.find(c.message_part)) << message;
        EXPECT_NO_THROW(Merge(Xfdf(c.annots), true)) << c.annots;
    }
}

// Two squares called a1 meet the a1 of the target. The later one ends up at index 0, and the reply
// at index 3 shows that the first one left no entry of its own in the array.
TEST_F(XFDFMergeTest, OfForcedNamesakesTheLastStaysAndRepliesFindIt) {
    Merge(Xfdf("<square name=\"a1\" page=\"0\" rect=\"10,10,50,50\"><contents>first</contents>"
               "</square><square name=\"a1\" page=\"0\" rect=\"10,10,50,50\"><contents>last"
               "</contents></square><text name=\"r1\" page=\"0\" inreplyto=\"a1\" "
               "rect=\"0,0,5,5\"/>"),
          true);
    SDF::Obj* last = Annot(3, 0);
    EXPECT_EQ("last", Text(last, "Contents"));
    SDF::Obj* reply = Annot(3, 3);
    EXPECT_EQ("r1", Text(reply, "NM"));
    // The reply refers to the surviving square and not to the one it displaced.
    EXPECT_TRUE(reply->FindObj(SDF::Name("IRT"))->IsEqual(last));
}

TEST_F(XFDFMergeTest, DeleteRemovesTheAnnotationWithItsPopup) {
    // An id that matches nothing is passed over without an error, and the page keeps its three
    // annotations.
    Merge(Xfdf("<delete><id>zz</id></delete>"));
    EXPECT_EQ((std::vector<std::uint32_t>{10, 11, 30}), AnnotNumbers(3));
    Merge(Xfdf("<delete><id>a1</id></delete>"));
    // Deleting 10 takes its popup 11 along, which leaves the widget 30.
    EXPECT_EQ((std::vector<std::uint32_t>{30}), AnnotNumbers(3));
    // An annotation without NM goes by its generated name.
    const std::string generated = PDF::GenerateName(Obj(12), false);
    // Object 12 has no NM, so the name has to be computed from the object before it can be asked
    // for in the delete element.
    Merge(Xfdf("<delete><id>" + generated + "</id></delete>"));
    EXPECT_EQ((std::vector<std::uint32_t>{31}), AnnotNumbers(4));
    ExpectSavedFileChecks();
}

TEST_F(XFDFMergeTest, WhichTextIsMergedInMemory) {
    // Only text starting with "<?xml" or "<xfdf" is XFDF; any other text is refused and a path
    // is never opened, even of a file that exists.
    TestSupport::WriteFile("a.xfdf", Xfdf("<square name=\"f\" page=\"0\" rect=\"0,0,1,1\"/>"));
    const auto square = [](const std::string& name) {
        return "<square name=\"" + name + "\" page=\"0\" rect=\"0,0,1,1\"/>";
    };
    struct Case {
        std::string text;
        std::string merged;  // the name of the annotation added; empty when refused
    };
    // The start of the text is compared strictly: a blank, a line break or a byte order mark in
    // front is enough for a refusal. Both an XML declaration and a bare xfdf element are accepted.
    const Case cases[] = {
        {"a.xfdf", ""},
        {" " + Xfdf(square("r")), ""},
        {"\n" + Xfdf(square("r")), ""},
        {"\xEF\xBB\xBF" + Xfdf(square("r")), ""},
        {Xfdf(square("m")), "m"},
        {"<xfdf xmlns=\"http://ns.adobe.com/xfdf/\"><annots>" + square("n") + "</annots></xfdf>",
         "n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::size_t before = AnnotNumbers(3).size();
        const std::string message = TestSupport::CaughtMessage([&] { Merge(c.text); });
        if (!c.merged.empty()) {
            EXPECT_EQ("", message);
            // An ASSERT, because the next line reads the entry at index "before", which exists
            // only if the page grew by one.
            ASSERT_EQ(before + 1, AnnotNumbers(3).size());
            EXPECT_EQ(c.merged, Text(Annot(3, static_cast<std::uint32_t>(before)), "NM"));
        } else {
            EXPECT_NE(std::string::npos, message.find("The text is no XFDF")) << message;
            // A refused text must leave the page as it was.
            EXPECT_EQ(before, AnnotNumbers(3).size());
        }
    }
    // Empty text is an exception to the refusal: it merges nothing and raises no error. The five
    // annotations are the three of the target plus "m" and "n".
    EXPECT_NO_THROW(Merge(""));
    EXPECT_EQ(5u, AnnotNumbers(3).size());

    // Files go through MergeXFDFFile.
    MergeXFDFFile(*m_doc, "a.xfdf", PDF::MergeXFDFOptions(), false);
    EXPECT_EQ("f", Text(Annot(3, 5), "NM"));
    std::filesystem::remove("a.xfdf");
    // With the file gone the same call must throw, whereas the merge in memory never looked at the
    // file.
    EXPECT_THROW(MergeXFDFFile(*m_doc, "a.xfdf", PDF::MergeXFDFOptions(), false),
                 Common::Exception);
}

TEST_F(XFDFMergeTest, PagesOfNewAnnotations) {
    TestSupport::WarningRecorder warnings;
    // Beyond the last page: skipped, named or not, without a word.
    Merge(Xfdf("<square name=\"far\" page=\"2\" rect=\"0,0,1,1\"/><square page=\"7\"/>"));
    // The target has pages 0 and 1, so page="2" is the first index past the end. Both pages keep
    // their counts.
    EXPECT_EQ(3u, AnnotNumbers(3).size());
    EXPECT_EQ(2u, AnnotNumbers(4).size());
    EXPECT_TRUE(warnings.Get().empty());
    // Named, without a page, matching nothing: the last page; unnamed without a page: nowhere.
    Merge(Xfdf("<square name=\"nopage\" rect=\"0,0,1,1\"/><square rect=\"0,0,1,1\"/>"), true);
    EXPECT_EQ(3u, AnnotNumbers(4).size());
    EXPECT_EQ("nopage", Text(Annot(4, 2), "NM"));
    // The recorder has been listening since the start of the test, so this counts the warnings of
    // both merges: none from the first, one from the second.
    EXPECT_EQ(1u, warnings.Get().size());
}

TEST_F(XFDFMergeTest, ForcedUnnamedWidgetsMatchTheirFieldsWidgetByIndex) {
    // The widget has no name, hence the force. Field "name" with index 1 leads to its second
    // widget, object 31. For a widget the page counts from one, so page="2" is object 4.
    Merge(Xfdf("<widget field=\"name\" index=\"1\" page=\"2\"><rect x1=\"0\" y1=\"0\" x2=\"50\" "
               "y2=\"20\"/></widget>",
               "<fields><ffield name=\"name\" type=\"Tx\"/></fields>"),
          true);
    SDF::Obj* widget = Annot(4, 0);
    EXPECT_NE(31u, widget->GetObjNum());
    // The third number of the rectangle comes from x2="50"; the old widget had 100 there.
    EXPECT_EQ(50, widget->FindObj(SDF::Name("Rect"))->GetAt(2)->GetNumber());
    EXPECT_EQ((std::vector<std::uint32_t>{10, 11, 30}), AnnotNumbers(3));
    // The replaced widget left the field; the new one is the field's.
    const std::vector<SDF::Obj*> widgets = PDF::Field(Obj(40)).GetWidgets();
    // Still two widgets: the new one took the place of 31 among the field's kids and was not added
    // as a third.
    ASSERT_EQ(2u, widgets.size());
    EXPECT_EQ(30u, widgets[0]->GetObjNum());
    EXPECT_EQ(widget->GetObjNum(), widgets[1]->GetObjNum());

    // An annotation without NM is replaced by one that carries its generated name.
    const std::string generated = PDF::GenerateName(Obj(12), false);
    // The rectangle differs from the [0 0 5 5] of object 12, so the two are not equal and the old
    // one is replaced.
    Merge(Xfdf("<square name=\"" + generated + "\" page=\"1\" rect=\"0,0,9,9\"/>"));
    EXPECT_NE(12u, Annot(4, 1)->GetObjNum());
    EXPECT_EQ(generated, Text(Annot(4, 1), "NM"));
    ExpectSavedFileChecks();
}

TEST_F(XFDFMergeTest, ValuesOfFieldsThatALaterWidgetMakesAreSetAfterTheWalk) {
    // The values of "later" and "pick" are read before the widgets that create those fields.
    // "name" exists from the start and shows that both kinds work in one merge.
    Merge(Xfdf("<widget field=\"later\" name=\"w1\" page=\"0\"/>"
               "<widget field=\"pick\" name=\"w2\" page=\"0\"/>",
               "<fields><ffield name=\"later\" type=\"Tx\"/>"
               "<ffield name=\"pick\" type=\"Ch\" flags=\"MultiSelect\"><options>"
               "<option value=\"x\"/><option value=\"y\"/><option value=\"z\"/></options>"
               "</ffield><field name=\"later\"><value>set</value></field>"
               "<field name=\"pick\"><value>x</value><value>z</value></field>"
               "<field name=\"name\"><value>now</value></field></fields>"),
          false, true);
    UString rest;
    SDF::Obj* later = PDF::FindFieldName(*m_sdf, UString(StringRef("later")), rest);
    ASSERT_NE(nullptr, later);
    EXPECT_EQ("set", Text(later, "V"));
    SDF::Obj* pick = PDF::FindFieldName(*m_sdf, UString(StringRef("pick")), rest);
    ASSERT_NE(nullptr, pick);
    // Two values for a MultiSelect choice field become an array. The option "y" was not chosen, so
    // "z" is the second entry.
    SDF::Obj* selection = pick->FindObj(SDF::Name("V"));
    ASSERT_TRUE(SDF::ObjIsArray(selection));
    ASSERT_EQ(2u, selection->Size());
    EXPECT_EQ("z", PDF::ObjToStdString(selection->GetAt(1)));
    EXPECT_EQ("now", Text(Obj(40), "V"));
    // Widget 30 had no appearance before. The refresh drew one for the changed value although the
    // widget itself is not mentioned in the text.
    EXPECT_NE(nullptr, Obj(30)->FindObj(SDF::Name("AP")));
    ExpectSavedFileChecks();
}

// The form dictionary is present but empty, a different start from the fixture, whose form already
// lists a field.
TEST(XFDFMerge, AFormWithoutFieldsHasNoFieldsYet) {
    // The lookup of a form without "Fields" finds nothing (with its warning): the value waits
    // for the widget that makes its field.
    RefCountedPtr<SDF::SDFDoc> sdf = TestSupport::OpenDoc(
        TestSupport::MakePdf({{1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << >> >>"},
                              {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                              {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"}},
                             "/Root 1 0 R"));
    PDF::PDFDoc doc(sdf);
    TestSupport::WarningRecorder warnings;
    MergeXFDFText(doc,
                  StringRef(Xfdf("<widget field=\"later\" name=\"w1\" page=\"0\"/>",
                                 "<fields><ffield name=\"later\" type=\"Tx\"/>"
                                 "<field name=\"later\"><value>set</value></field></fields>")),
                  PDF::MergeXFDFOptions(), false);
    UString rest;
    SDF::Obj* later = PDF::FindFieldName(*sdf, UString(StringRef("later")), rest);
    ASSERT_NE(nullptr, later);
    EXPECT_EQ("set", PDF::ObjToStdString(later->FindObj(SDF::Name("V"))));
    // The warning comes from the lookup in a form without "Fields"; the merge succeeds all the
    // same.
    EXPECT_FALSE(warnings.Get().empty());
}

// The texts are valid and would delete a1 with its popup. Three annotations left on the page prove
// that the options were checked before the delete was carried out.
TEST_F(XFDFMergeTest, OptionsOfTheWrongKindFailBeforeAnythingChanges) {
    for (const char* key : {"Force", "UseNonStandardRotation"}) {
        PDF::MergeXFDFOptions options;
        options.MarkKeySet(key, std::strlen(key));
        // SetForce takes a bool, so a value of the wrong kind has to be written into the option
        // dictionary directly. The key is marked as set as well.
        options.GetOptions().PutString(StringRef(key), StringRef("yes"));
        const std::string message = TestSupport::CaughtMessage([&] {
            MergeXFDFText(*m_doc, StringRef(Xfdf("<delete><id>a1</id></delete>")), options, false);
        });
        EXPECT_NE(std::string::npos, message.find(std::string("Wrong ") + key + " Type!"))
            << message;
        EXPECT_EQ(3u, AnnotNumbers(3).size());
    }
}

}  // namespace
}  // namespace FDF
}  // namespace qel
