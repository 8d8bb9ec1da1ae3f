// A page made a form XObject: its content byte for byte, its annotations placed from their
// appearances, the resource names it adds, the opacity, and a page that draws the form.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "Common/Exception.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Pages/Create.h"
#include "PDF/Rect.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "SDF/XRefTable.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

using TestSupport::CaughtMessage;

// A form is drawn with the graphics state in force at that point, while page content expects the
// defaults. The q saves the caller's state and the operators after it set black, line width 1, no
// dashes and so on. The Q that the tests expect after the content restores it.
constexpr const char* kPrologue = "q 0 G 0 g 1 w 1 i 0 j 0 J 10 M [] 0 d\n";

// Length is computed from the data, so test content can be changed without adjusting a number.
std::string Stream(const std::string& entries, const std::string& data) {
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

// The reader works on the filter through a plain pointer, so the filter is declared first and is
// destroyed last. Read returns the number of bytes delivered, and 0 ends the loop.
std::string Decoded(const SDF::Obj& stream) {
    std::unique_ptr<Filters::Filter> filter = stream.GetDecodedStream();
    Filters::FilterReader reader(filter.get());
    std::string bytes;
    char buffer[1024];
    for (std::uint32_t n = reader.Read(buffer, sizeof buffer); n > 0;
         n = reader.Read(buffer, sizeof buffer)) {
        bytes.append(buffer, n);
    }
    return bytes;
}

// The object is resolved first, so its value is written and not a reference to it. References
// nested inside it stay as "5 0 R".
std::string Written(SDF::Obj* obj) {
    Filters::MemoryFilter memory(64, false);
    Filters::FilterWriter writer(&memory);
    obj->GetDirectObj(true)->Write(writer, nullptr);
    // The writer buffers, so without the flush the memory filter could lack the last bytes.
    writer.Flush();
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.Count());
}

// A test may call Open several times. Each call replaces the document, so pointers obtained from
// the former one must not be used afterwards, while the builder stays the same throughout.
class PageFormTest : public ::testing::Test {
protected:
    // A document whose page 3 has the given entries (its Parent and Type added).
    void Open(const std::string& page, std::map<std::uint32_t, std::string> objects = {}) {
        // Entries 1 to 3 are always overwritten, so tests number their own objects from 4.
        objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
        objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 300 400] >>";
        objects[3] = "<< /Type /Page /Parent 2 0 R " + page + " >>";
        m_doc = TestSupport::OpenDoc(TestSupport::MakePdf(objects, "/Root 1 0 R"), false);
    }
    SDF::Obj* Object(std::uint32_t number) { return m_doc->GetEntryOrNull(number); }
    // The form of page 3.
    SDF::Obj* Form(double opacity = 1.0) {
        // Each call builds a new form, so two calls in one test can be compared with different
        // opacities.
        Element* const element = m_builder.CreateForm(Page(Object(3)), opacity);
        EXPECT_EQ(Element::e_form, element->GetType());
        EXPECT_TRUE(m_builder.GetImpl().ElementReady());
        return element->GetXObject();
    }

    // Members are destroyed in reverse order, so the builder goes before the document its elements
    // come from.
    RefCountedPtr<SDF::SDFDoc> m_doc;
    ElementBuilder m_builder;
};

TEST_F(PageFormTest, ContentOfOneTwoOrNoStreams) {
    Open("/Contents 4 0 R", {{4, Stream("", "0 0 m 10 10 l S")}});
    SDF::Obj* form = Form();
    // A single stream is copied as it is, and " Q" and a newline follow to close the prologue's q.
    EXPECT_EQ(std::string(kPrologue) + "0 0 m 10 10 l S Q\n", Decoded(*form));
    EXPECT_EQ("/XObject", Written(form->FindObj(SDF::Name("Type"))));
    EXPECT_EQ("/FlateDecode", Written(form->FindObj(SDF::Name("Filter"))));
    EXPECT_EQ("[0 0 300 400]", Written(form->FindObj(SDF::Name("BBox"))));
    EXPECT_EQ("[1 0 0 1 0 0]", Written(form->FindObj(SDF::Name("Matrix"))));
    EXPECT_EQ("<<>>", Written(form->FindObj(SDF::Name("Resources"))));

    Open("/Contents [4 0 R 5 0 R]", {{4, Stream("", "q")}, {5, Stream("", "Q")}});
    // Each stream of an array is followed by a space, so tokens at a boundary cannot run together.
    // The second space before the last Q belongs to the closing " Q".
    EXPECT_EQ(std::string(kPrologue) + "q Q  Q\n", Decoded(*Form()));
    Open("");
    // A page without Contents is valid and gives a form that draws nothing.
    EXPECT_EQ(std::string(kPrologue) + " Q\n", Decoded(*Form()));
}

TEST_F(PageFormTest, CorruptPages) {
    // Contents is a number here, neither a stream nor an array of streams.
    Open("/Contents 5");
    const std::uint32_t before = m_doc->GetXRef().GetSize();
    EXPECT_EQ("Corrupt page", CaughtMessage([&] { m_builder.CreateForm(Page(Object(3))); }));
    // The unchanged table size shows that the failed call left no half-made form in the document.
    // The builder's element is back to the null type as well.
    EXPECT_EQ(before, m_doc->GetXRef().GetSize());
    EXPECT_EQ(Element::e_null, m_builder.GetImpl().GetType());
    EXPECT_EQ("Corrupt page", CaughtMessage([&] { m_builder.CreateForm(Page()); }));
}

TEST_F(PageFormTest, RotatedPageAndInheritedResources) {
    Open("/Rotate 90 /CropBox [10 20 110 220] /Resources 4 0 R",
         {{4, "<< /Font << /F1 5 0 R >> /XObject 6 0 R >>"},
          {5, "<< /Type /Font >>"},
          {6, "<< >>"}});
    SDF::Obj* form = Form();
    EXPECT_EQ("[10 20 110 220]", Written(form->FindObj(SDF::Name("BBox"))));
    // The matrix turns the crop box upright and moves it to the origin: (110, 20) goes to (20 -
    // 20, -110 + 110) = (0, 0), and (10, 220) goes to (200, 100), the far corner of the 200 by 100
    // view.
    EXPECT_EQ("[0 -1 1 0 -20 110]", Written(form->FindObj(SDF::Name("Matrix"))));
    // A copy of the dictionary whose references stay references.
    EXPECT_EQ("<</Font<</F1 5 0 R>>/XObject 6 0 R>>",
              Written(form->FindObj(SDF::Name("Resources"))));
    // The form needs a dictionary of its own, since names are added to it and the page must not
    // gain them.
    EXPECT_NE(Object(4)->GetDirectObj(true), form->FindObj(SDF::Name("Resources")));
}

TEST_F(PageFormTest, AnnotationsArePlacedFromTheirAppearances) {
    // Only the first two annotations can be placed. The null entry is passed over, the BBox of
    // object 10 has no width to scale from, and object 11 has neither an appearance nor a subtype.
    Open(
        "/Contents 4 0 R /Annots [5 0 R 7 0 R null 9 0 R 11 0 R] /Resources << /XObject << "
        "/Fm0 12 0 R >> >>",
        {{4, Stream("", "x")},
         {5, "<< /Type /Annot /Rect [200 150 100 100] /AP << /N 6 0 R >> >>"},
         {6, Stream("/BBox [0 0 50 25]", "")},
         {7, "<< /Rect [0 0 100 50] /AP << /N 8 0 R >> >>"},
         {8, Stream("/BBox [0 0 50 25] /Matrix [0 1 -1 0 0 0]", "")},
         {9, "<< /Rect [0 0 10 10] /AP << /N 10 0 R >> >>"},
         {10, Stream("/BBox [5 0 5 25]", "")},
         {11, "<< /Rect [0 0 10 10] >>"},
         {12, Stream("", "")}});
    SDF::Obj* form = Form();
    // The first Rect has its corners swapped and is put in order: 100 by 50 over a box of 50 by 25
    // gives scale 2, moved to (100, 100). The second appearance's Matrix turns its box to x from
    // -25 to 0 and y from 0 to 50, so the scales are 100 / 25 = 4 and 50 / 50 = 1, and x moves by
    // 25 * 4 = 100.
    EXPECT_EQ(std::string(kPrologue) +
                  "x Q\n"
                  "\nq \r2 0 0 2 100 100 cm /Fm1 Do Q "
                  "\nq \r4 0 0 1 100 0 cm /Fm2 Do Q ",
              Decoded(*form));
    // Fm0 is taken by the page's own resources, so numbering goes on at Fm1. An annotation that is
    // not placed uses up no name.
    EXPECT_EQ("<</Fm0 12 0 R/Fm1 6 0 R/Fm2 8 0 R>>",
              Written(form->FindObj(SDF::Name("Resources"))->FindObj(SDF::Name("XObject"))));
}

// An annotation without an appearance gets one drawn first: it becomes the annotation's normal
// appearance, and the form places that stream on the annotation's rectangle.
TEST_F(PageFormTest, AMissingAppearanceIsDrawnAndPlaced) {
    Open("/Contents 4 0 R /Annots [5 0 R]",
         {{4, Stream("", "x")},
          {5, "<< /Type /Annot /Subtype /Square /Rect [10 20 60 50] /C [1 0 0] >>"}});
    SDF::Obj* form = Form();
    // Making the form changes the document here: the drawn stream is stored in the annotation's
    // own AP dictionary.
    SDF::Obj* normal = Object(5)->FindObjWithPath("AP/N");
    ASSERT_TRUE(SDF::ObjIsStream(normal));
    EXPECT_EQ(normal, form->FindObjWithPath("Resources/XObject/Fm0"));
    // The box drawn is the rectangle itself, so it is placed unscaled where it is.
    EXPECT_EQ("[10 20 60 50]", Written(normal->FindObj(SDF::Name("BBox"))));
    EXPECT_EQ(std::string(kPrologue) + "x Q\n\nq \r1 0 0 1 0 0 cm /Fm0 Do Q ", Decoded(*form));
    // The annotation's C array becomes the stroke colour of the drawing.
    EXPECT_NE(std::string::npos, Decoded(*normal).find("1 0 0 RG")) << Decoded(*normal);
}

TEST_F(PageFormTest, OpacityLeavesThePageAlone) {
    // GS0 reached through references, with ca and AIS.
    Open("/Contents 4 0 R /Resources << /ExtGState 5 0 R >>",
         {{4, Stream("", "x")}, {5, "<< /GS0 6 0 R >>"}, {6, "<< /ca 1 /AIS true >>"}});
    SDF::Obj* form = Form(0.5);
    SDF::Obj* resources = form->FindObj(SDF::Name("Resources"));
    // GS0 already has a ca number, so the opacity replaces it and no operator is added to the
    // content. Both dictionaries are copied into the form, where the page had references.
    EXPECT_EQ("<</ExtGState<</GS0<</AIS false/ca 0.5>>>>>>", Written(resources));
    // The page's own graphics state keeps its values, because the change was made in the copy.
    EXPECT_EQ("<</AIS true/ca 1>>", Written(Object(6)));
    EXPECT_EQ(std::string(kPrologue) + "x Q\n", Decoded(*form));
    // At opacity 1 nothing changes.
    form = Form(1);
    EXPECT_EQ("<</ExtGState 5 0 R>>", Written(form->FindObj(SDF::Name("Resources"))));
    // Without a ca number the opacity comes with a graphics state of its own.
    Open("/Contents 4 0 R /Resources << /ExtGState << /GS0 << /LW 2 >> >> >>",
         {{4, Stream("", "x")}});
    form = Form(0.25);
    // GS0 has no ca, so a new state is added under the next free name and selected right after the
    // prologue, before any page content.
    EXPECT_EQ(std::string(kPrologue) + "/GS1 gs x Q\n", Decoded(*form));
    SDF::Obj* gs1 = form->FindObjWithPath("Resources/ExtGState/GS1");
    ASSERT_NE(nullptr, gs1);
    EXPECT_EQ("<</ca 0.25>>", Written(gs1));
    Open("/Contents 4 0 R", {{4, Stream("", "x")}});
    // With no graphics states on the page, GS0 itself is free.
    EXPECT_EQ(std::string(kPrologue) + "/GS0 gs x Q\n", Decoded(*Form(0.5)));
}

TEST_F(PageFormTest, APageDrawingTheFormIsValid) {
    Open("/Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> /Annots [6 0 R]",
         {{4, Stream("", "BT /F1 24 Tf 20 300 Td (Form text) Tj ET")},
          {5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
          {6, "<< /Type /Annot /Subtype /Square /Rect [10 10 60 60] /AP << /N 7 0 R >> >>"},
          {7, Stream("/Type /XObject /Subtype /Form /BBox [0 0 1 1]", "0 0 1 1 re f")}});
    SDF::Obj* form = Form(0.5);
    // This wraps the document the form was made in, so the new page can refer to the form
    // directly.
    PDFDoc doc(m_doc);
    SDF::Obj* page = PageCreate(*m_doc, Rect(0, 0, 300, 400));
    // The 29 is the length of the content string and has to be changed along with it.
    SDF::Obj* content = m_doc->CreateIndirectStream(
        reinterpret_cast<const std::uint8_t*>("q 0.5 0 0 0.5 0 0 cm /X0 Do Q"), 29);
    page->Put(SDF::Name("Contents"), content);
    page->FindObj(SDF::Name("Resources"))->PutDict("XObject")->Put(SDF::Name("X0"), form);
    doc.PagePushBack(Page(page));
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    doc.Save(bytes, size, 0, nullptr);
    // The process id keeps test runs going on at the same time from writing to the same file.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("page-form-" + std::to_string(getpid()) + ".pdf");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before qpdf opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), size);
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path.string(), output)) << output;
    // The text search below should see nothing of what qpdf printed.
    output.clear();
    // Only page 2, the one added here, is extracted. Its content just draws the form, so the text
    // can have come only from there.
    EXPECT_EQ(0, Testing::RunCommand("pdftotext -f 2 -l 2 " + path.string() + " -", output));
    EXPECT_NE(std::string::npos, output.find("Form text")) << output;
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
