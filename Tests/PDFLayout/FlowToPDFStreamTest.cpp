// The flow output onto PDF content: page boundaries in the three modes, paths and paint, clips
// and transforms, tags with their boxes and bookmarks, signals, the document's lock, and the
// layout of a flow document onto an appearance; content is read back from the written streams.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Common/Exception.h"
#include "Common/Platform.h"
#include "Common/UString.h"
#include "Filters/FilterReader.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/ContentStream/ContentStreamTypes.h"
#include "Layout/FlowDocument/Model/PaginationDescription.h"
#include "Layout/FlowDocument/Pagination.h"
#include "Layout/FlowDocument/SectionDescription.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Font/Font.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/Layout/LayoutTextAppearance.h"
#include "PDF/PDFDoc.h"
#include "PDF/PDFDocInfo.h"
#include "SDF/Dict.h"
#include "SDF/DocLockGuard.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/PDFLayout/StreamContent.h"
#include "Tests/Support/StandardFontsEnvironment.h"

namespace qel {
namespace PDF {
namespace {

// A stream in appearance mode over a writer the test begins and ends.
class AppearanceStreamTest : public ::testing::Test {
protected:
    // The writer is begun before the stream is built over it, because in appearance mode, chosen
    // by the last argument, the stream writes into content that its caller opens and ends.
    AppearanceStreamTest() {
        m_writer.BeginNewStream(m_doc.GetSDFDoc(), false);
        m_stream.reset(new FlowToPDFStream(&m_doc, &m_writer, 0, true));
        // Sizes and offsets are given in fortieths of a point, so this page measures 24480 / 40 =
        // 612 by 31680 / 40 = 792 points.
        m_stream->BeginPage(24480, 31680);
    }
    // Ends the page and the test's writer: the content written.
    std::string Content() {
        // EndPage has to come before End: a path still pending is painted and groups still open
        // are restored at the page end, and both must land in the content that End returns.
        m_stream->EndPage();
        return Decoded(m_writer.End());
    }

    // The declaration order matters: members are destroyed in reverse, so the stream goes first
    // and the writer and document it points to outlive it.
    PDFDoc m_doc;
    ElementWriter m_writer;
    std::unique_ptr<FlowToPDFStream> m_stream;
};

// The pen starts at the top left of the page. Flow offsets grow downwards while PDF's y axis grows
// upwards, so the starting y is the page height, 792, and not 0.
TEST_F(AppearanceStreamTest, BeginPageSetsPenAndSizeAndTheWriterStaysOpen) {
    EXPECT_DOUBLE_EQ(0, m_stream->GetPen().x);
    EXPECT_DOUBLE_EQ(792, m_stream->GetPen().y);
    EXPECT_DOUBLE_EQ(612, m_stream->GetPageSize().x);
    m_stream->SetStrokeColor(0xFF000000);
    m_stream->LineRelative(400, 0);
    m_stream->EndPage();
    // There is no last stream in appearance mode, as the content belongs to the caller's writer.
    // StreamModeKeepsTheLastStream covers the opposite case.
    EXPECT_EQ(nullptr, m_stream->GetLastStream());
    // The caller's writer still takes content and ends with the page's.
    const std::string content = Decoded(m_writer.End());
    EXPECT_NE(std::string::npos, content.find("0 792 m")) << content;
    // 400 units / 40 = 10 points to the right of the start, at the same height.
    EXPECT_NE(std::string::npos, content.find("10 792 l")) << content;
}

TEST_F(AppearanceStreamTest, EmptyRectanglesQuadCurvesAndUnpaintedPaths) {
    // A rectangle without width adds nothing to the path, so nothing is pending and no "re" is
    // written later.
    m_stream->RectRelative(0, 0, 0, 500);
    EXPECT_FALSE(m_stream->GetPathState().m_pending);
    // Colours carry alpha in the top byte: 0 is fully transparent, whereas 0xFF000000 is opaque
    // black. With both paints transparent the path has to end in "n", neither stroked nor filled.
    m_stream->SetStrokeColor(0);
    m_stream->SetFillColor(0);
    // Control point and end point, both relative to the pen: (1, 0) and (2, 0) in points.
    const std::int32_t quad[4] = {40, 0, 80, 0};
    m_stream->QuadCurveRelative(quad);
    EXPECT_DOUBLE_EQ(2, m_stream->GetPen().x);
    const std::string content = Content();
    // PDF has no quadratic curve, so it is raised to a cubic. Each new control point lies two
    // thirds of the way from an end to the old one: 0 + 2/3 * 1 = 0.666667 and 2 - 2/3 * 1 =
    // 1.33333.
    EXPECT_NE(std::string::npos, content.find("0.666667 792 1.33333 792 2 792 c")) << content;
    EXPECT_EQ(1u, CountOp(content, "n")) << content;
    EXPECT_EQ(0u, CountOp(content, "re")) << content;
}

TEST_F(AppearanceStreamTest, ClosePathOnlyWhenThePenIsBackAtTheStart) {
    m_stream->SetStrokeColor(0xFF000000);
    m_stream->LineRelative(400, 0);
    // This leaves the pen one unit, 0.025 points, from the start. Even that small gap keeps
    // ClosePath from closing, and the path stays pending.
    m_stream->LineRelative(-399, 0);
    m_stream->ClosePath();
    EXPECT_TRUE(m_stream->GetPathState().m_pending);
    // The last unit brings the pen back to the start, so this time ClosePath writes "h" and the
    // path is finished.
    m_stream->LineRelative(-1, 0);
    m_stream->ClosePath();
    EXPECT_FALSE(m_stream->GetPathState().m_pending);
    const std::string content = Content();
    EXPECT_EQ(1u, CountOp(content, "h")) << content;
}

TEST_F(AppearanceStreamTest, PaintChangesFlushOnlyWhenTheyDiffer) {
    m_stream->SetStrokeColor(0xFF000000);
    m_stream->LineRelative(40, 0);
    // Setting the colour already in force must not flush, otherwise one path would be cut into
    // several painted pieces.
    m_stream->SetStrokeColor(0xFF000000);
    EXPECT_TRUE(m_stream->GetPathState().m_pending);
    // A path is painted with the state in force when it is flushed, so the pending line has to go
    // out before the width changes. The new width is 40 / 40 = 1 point.
    m_stream->SetLineWidth(40);
    EXPECT_FALSE(m_stream->GetPathState().m_pending);
    EXPECT_DOUBLE_EQ(1, m_stream->GetPathState().m_line_width);
    // A move by nothing shows that the flush kept the pen at the end of the line, 1 point from the
    // left edge.
    m_stream->MoveRelative(0, 0);
    EXPECT_DOUBLE_EQ(40 * 0.025, m_stream->GetPen().x);
    Layout::Gradient gradient;
    gradient.m_kind = 1;
    gradient.m_stops.PushBack(Layout::GradientStop{0, 0xFF000000});
    gradient.m_stops.PushBack(Layout::GradientStop{1, 0xFFFFFFFF});
    m_stream->SetStrokeGradient(gradient);
    m_stream->LineRelative(40, 0);
    // The solid colour equals the one set before the gradient, so comparing colours alone would
    // see no change. The gradient counts as part of the paint: the line drawn with it is flushed
    // first, then the gradient is dropped.
    m_stream->SetStrokeColor(0xFF000000);
    EXPECT_FALSE(m_stream->GetPathState().m_pending);
    EXPECT_EQ(nullptr, m_stream->GetPathState().m_stroke_gradient);
    Content();
}

TEST_F(AppearanceStreamTest, ClipsWriteSavesAndRestores) {
    // One rectangle as an encoded path. The first element holds the operator; WriteWord counts in
    // words, two to an element, so words 2 to 5 fill the other two elements with x, y, width and
    // height.
    std::vector<Layout::uStreamContent> rect(3);
    rect[0].m_op_and_int = {Layout::eRectRelative, 0};
    Layout::WriteWord(rect.data(), 2, 0);
    Layout::WriteWord(rect.data(), 3, 0);
    Layout::WriteWord(rect.data(), 4, 400);
    Layout::WriteWord(rect.data(), 5, 400);
    const Layout::ElementSpan span(rect.data(), 3);
    m_stream->SetClipPath(span);
    std::string content = Content();
    // The rectangle hangs down from the pen at the top of the page, and PDF wants its lower edge:
    // 792 - 400 / 40 = 782. The save comes before the clip, since a clip can be undone only by
    // restoring the state.
    EXPECT_NE(std::string::npos, content.find("q 0 782 10 10 re W* n")) << content;
    // The clip was never popped; this restore comes from the page end.
    EXPECT_EQ(1u, CountOp(content, "Q")) << content;

    // Labels a, b, c, d: "c" removes c and d; "a" the rest; "x" nothing.
    ElementWriter writer;
    // Content() has ended the fixture's writer, so the label cases run on a writer and stream of
    // their own over the same document.
    writer.BeginNewStream(m_doc.GetSDFDoc(), false);
    FlowToPDFStream stream(&m_doc, &writer, 0, true);
    stream.BeginPage(24480, 31680);
    for (const char* label : {"a", "b", "c", "d"}) {
        stream.PushClipPath(label, span);
    }
    // An empty path does not count as a clip: the depth stays at 4, although the group stack holds
    // 5 entries. The two sizes therefore differ by one, and still do after "c" is popped, at 2 and
    // 3.
    stream.PushClipPath("e", Layout::ElementSpan());
    EXPECT_EQ(4u, stream.GetClipDepth());
    EXPECT_EQ(5u, stream.GetGroupStack().size());
    stream.PopClipPath("e");
    EXPECT_EQ(4u, stream.GetClipDepth());
    stream.PopClipPath("c");
    EXPECT_EQ(2u, stream.GetClipDepth());
    EXPECT_EQ(3u, stream.GetGroupStack().size());
    stream.PopClipPath("x");
    EXPECT_EQ(2u, stream.GetClipDepth());
    stream.PushClipPath("f", span);
    // A bottom clip is found too: it goes with the clips above it.
    stream.PopClipPath("b");
    EXPECT_EQ(1u, stream.GetClipDepth());
    stream.EndPage();
    EXPECT_TRUE(stream.GetGroupStack().empty());
    content = Decoded(writer.End());
    // Six clips were pushed but five saves written, for a, b, c, d and f; the empty "e" writes
    // none. Each save needs its restore, whether it comes from a pop or from the page end.
    EXPECT_EQ(5u, CountOp(content, "q")) << content;
    EXPECT_EQ(5u, CountOp(content, "Q")) << content;
}

TEST_F(AppearanceStreamTest, TransformsAreLocalToThePen) {
    // 4000 / 40 = 100 points to the right and 3680 / 40 = 92 points down, which puts the pen at
    // (100, 792 - 92) = (100, 700).
    m_stream->MoveRelative(4000, 3680);
    // The offset is in flow units as well, so 40 moves the result by 1 point.
    Matrix2D scale(2, 0, 0, 2, 40, 0);
    m_stream->PushTransform("t", scale);
    // This refers to an entry inside the group stack, so it may be read only until the pop below
    // removes that entry.
    const Matrix2D& m = m_stream->GetGroupStack().back().m_cumulative;
    // About the pen (100, 700): x' = 2x - 100 + 1, y' = 2y - 700.
    EXPECT_DOUBLE_EQ(2, m.m_a);
    EXPECT_DOUBLE_EQ(-99, m.m_h);
    EXPECT_DOUBLE_EQ(-700, m.m_v);
    // The label is not matched here: the top transform goes although it was pushed as "t".
    // PopClipPath differs, as an unknown label removes nothing there.
    m_stream->PopTransform("other");
    EXPECT_TRUE(m_stream->GetGroupStack().empty());
    const std::string content = Content();
    EXPECT_NE(std::string::npos, content.find("2 0 0 2 -99 -700 cm")) << content;
    // The pop wrote the one restore, and the page end finds no group left to restore.
    EXPECT_EQ(1u, CountOp(content, "Q")) << content;
}

TEST_F(AppearanceStreamTest, TagsKeepBoxesAndBookmarks) {
    // The number in the tag is the bookmark's key and the text after the tag its title. The second
    // tag with 12 does not replace the first, so the title stays "Intro". The Sect tag with 0
    // makes no bookmark, which leaves the keys 12 and 5.
    m_stream->BeginTag("<<#H1:x:12>>Intro");
    m_stream->BeginTag("<<#H1:x:12>>Again");
    m_stream->BeginTag("<<#NonStruct:x:5>>Note");
    m_stream->BeginTag("<<#Sect:x:0>>Part");
    ASSERT_EQ(2u, m_stream->GetBookmarks().size());
    const BookmarkEntry& intro = m_stream->GetBookmarks().at(12);
    EXPECT_EQ("Intro", intro.m_title.AsStringRef());
    EXPECT_EQ(0, intro.m_level);
    EXPECT_EQ(0, intro.m_level_less);
    EXPECT_EQ(1, m_stream->GetBookmarks().at(5).m_level_less);
    EXPECT_EQ(3u, m_stream->GetTagNames().size());

    m_stream->BeginTag("<<P::>>");
    m_stream->SetStrokeColor(0xFF000000);
    m_stream->LineRelative(400, 0);
    // Tag boxes are kept in flow units, not points, so the line's width reads 400 and not 10.
    const TagBox* box = m_stream->GetCurrentTagBox();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(400, box->m_w);
    EXPECT_EQ(2, box->m_count);
    m_stream->BeginTag("<<Span::>>");
    // From the pen at (400, 0) units.
    m_stream->OnBoundingBox(-300, 200, 50, 20, 2);
    m_stream->EndTag("<<Span::>>");
    // The box is fetched again because the current tag has changed; after the Span ends it is the
    // paragraph's, which now includes what was reported inside the Span.
    box = m_stream->GetCurrentTagBox();
    EXPECT_EQ(0, box->m_x);
    EXPECT_EQ(0, box->m_y);
    EXPECT_EQ(400, box->m_w);
    EXPECT_EQ(220, box->m_h);
    EXPECT_EQ(3, box->m_count);
    const std::string content = Content();
    // Marked content is opened for the tag that painted something. The Span reported a box but
    // drew nothing, so it gets no BDC and uses up no MCID.
    EXPECT_EQ(1u, CountOp(content, "BDC")) << content;
    EXPECT_NE(std::string::npos, content.find("/MCID 0")) << content;
}

TEST_F(AppearanceStreamTest, SignalsSetLinksPlaceholdersAndComments) {
    m_stream->HandleSignal("{{REF}}@7");
    EXPECT_TRUE(m_stream->InLink());
    EXPECT_EQ(7, m_stream->GetLinkTargetNumber());
    // No text has been laid out yet, so height and descent are the values a link starts with.
    EXPECT_DOUBLE_EQ(12, m_stream->GetLinkHeight());
    EXPECT_DOUBLE_EQ(3, m_stream->GetLinkDescent());
    // Ending the reference closes the link but keeps its target readable.
    m_stream->HandleSignal("{{REF_END}}");
    EXPECT_FALSE(m_stream->InLink());
    EXPECT_EQ("@7", m_stream->GetLinkTarget());
    // "x7" is not a number, so the target number falls back to 0 instead of keeping the earlier 7,
    // while the text is kept whole.
    m_stream->HandleSignal("{{URL}}@x7");
    EXPECT_EQ(0, m_stream->GetLinkTargetNumber());
    EXPECT_EQ("@x7", m_stream->GetLinkTarget());
    // A link inside a "Link" tag keeps it; one outside keeps none.
    m_stream->BeginTag("<<Link::>>");
    m_stream->HandleSignal("{{URL}}http://a");
    EXPECT_NE(nullptr, m_stream->GetLinkTag());
    m_stream->EndTag("<<Link::>>");
    m_stream->HandleSignal("{{URL}}");
    EXPECT_EQ(nullptr, m_stream->GetLinkTag());
    EXPECT_EQ("", m_stream->GetLinkTarget());

    struct Case {
        const char* signal;
        bool pending;
        const char* text;
        std::int32_t number;
    };
    const Case placeholders[] = {
        {"{{NumberOfPages}}", true, "", 0},
        {"{{NumberOfPages#,1}}", true, "#", 1},
        {"{{NumberOfPages#,x}}", true, "#", 0},
    };
    for (const Case& c : placeholders) {
        // A new stream for each case keeps one placeholder's state from showing up in the next. No
        // page is begun, as signals do not need one.
        FlowToPDFStream stream(&m_doc, &m_writer, 0, true);
        stream.HandleSignal(c.signal);
        EXPECT_EQ(c.pending, stream.IsPlaceholderPending()) << c.signal;
        EXPECT_EQ(c.text, stream.GetPlaceholderText()) << c.signal;
        EXPECT_EQ(c.number, stream.GetPlaceholderNumber()) << c.signal;
    }
    // Without the closing braces this is no placeholder, and the stream's state stays as it was.
    m_stream->HandleSignal("{{NumberOfPages#");
    EXPECT_FALSE(m_stream->IsPlaceholderPending());

    // Comments are grouped under the id of their thread: 5 opens one, and 9 joins it through its
    // parent. An object without an id goes under 0, and the array is ignored, so two groups
    // remain.
    m_stream->HandleSignal("{{comment}}{\"id\": 5, \"text\": \"a\"}");
    m_stream->HandleSignal("{{comment}}{\"id\": 9, \"parent\": 5}");
    m_stream->HandleSignal("{{comment}}{\"text\": \"b\"}");
    m_stream->HandleSignal("{{comment}}[1]");
    ASSERT_EQ(2u, m_stream->GetComments().size());
    EXPECT_EQ(2u, m_stream->GetComments().at(5).size());
    EXPECT_EQ(9, m_stream->GetComments().at(5)[1].DictGetByName("id").GetInt());
    EXPECT_EQ(1u, m_stream->GetComments().at(0).size());
    m_stream->HandleSignal("{{comment_bb}}12");
    // Text that is not a number leaves the pending id at 12 instead of resetting it.
    m_stream->HandleSignal("{{comment_bb}}x");
    EXPECT_EQ(12, m_stream->GetPendingCommentId());
    m_stream->HandleSignal("{{ImageURI}}http://b");
    EXPECT_EQ("http://b", m_stream->GetImageURI());
    m_stream->HandleSignal("{{lang}}");
    EXPECT_EQ("", m_stream->GetLanguage());
    m_stream->HandleSignal("{{unknown}}");
    Content();
}

TEST_F(AppearanceStreamTest, DeeplyNestedTagsEndThePageAndGo) {
    // The depth is chosen to strain the closing and destroying of tags: code that recursed once
    // per level could run out of stack here.
    for (int i = 0; i < 100000; ++i) {
        m_stream->BeginTag(i % 2 == 0 ? "<<P::>>" : "<<Div::>>");
    }
    m_stream->SetStrokeColor(0xFF000000);
    m_stream->LineRelative(40, 0);
    // The 100000 tags begun above and the page's own tag.
    EXPECT_EQ(100001u, m_stream->GetStructTags().OpenTags().size());
    const std::string content = Content();
    EXPECT_EQ(1u, CountOp(content, "BDC")) << content.substr(0, 200);
    // Destroying the stream here keeps the release of the tag tree inside the test body rather
    // than in the fixture's teardown.
    m_stream.reset();
}

TEST_F(AppearanceStreamTest, ALinkTagDestroyedAtThePageEndLeavesTheLink) {
    // The anchor's kid holds the link and never gets its content.
    m_stream->BeginTag("<<&Link::1>>");
    m_stream->HandleSignal("{{URL}}http://a");
    ASSERT_NE(nullptr, m_stream->GetLinkTag());
    m_stream->SetStrokeColor(0xFF000000);
    m_stream->LineRelative(40, 0);
    m_stream->EndPage();
    // The page end destroys the tags, so every pointer to one has to be cleared with them: the
    // link's, the path state's and the current tag. One left behind would dangle when the next
    // page draws.
    EXPECT_EQ(nullptr, m_stream->GetLinkTag());
    EXPECT_EQ(nullptr, m_stream->GetPathState().mp_tag);
    EXPECT_EQ(nullptr, m_stream->GetStructTags().Current());
    // The stream goes on with the next page.
    m_stream->BeginPage(24480, 31680);
    m_stream->LineRelative(40, 0);
    // The tag was begun on the previous page and is no longer open; ending it now must do no harm.
    m_stream->EndTag("<<&Link::1>>");
    Content();
}

TEST(FlowSignals, MetadataWritesTheDocumentInformation) {
    PDFDoc doc;
    ElementWriter writer;
    FlowToPDFStream stream(&doc, &writer, 0, true);
    // The dictionary is filled beforehand to show that writing DisplayDocTitle later adds to the
    // user's preferences and does not replace them.
    SDF::Dict* const preferences = doc.GetSDFDoc().GetRoot()->PutDict("ViewerPreferences");
    preferences->PutBoolTrue("HideToolbar");
    // None of these four signals may change the document: an empty title, keywords that are not an
    // array, JSON that is not an object, text that is not JSON, and strings that are not valid
    // UTF-8 (0xC3 starts a sequence that never continues).
    stream.HandleSignal("{{metadata}}{\"title\": \"\", \"keywords\": \"k\"}");
    stream.HandleSignal("{{metadata}}[\"title\"]");
    stream.HandleSignal("{{metadata}}not json");
    stream.HandleSignal("{{metadata}}{\"title\": \"\xff\xfe\", \"author\": \"\xc3\"}");
    PDFDocInfo info = doc.GetDocInfo();
    EXPECT_TRUE(info.GetTitle().ConvertToUtf8().empty());
    EXPECT_TRUE(info.GetKeywords().ConvertToUtf8().empty());
    // DisplayDocTitle goes with a title, so it must be absent while none has been written.
    EXPECT_EQ(nullptr, preferences->FindObj(SDF::Name("DisplayDocTitle")));
    stream.HandleSignal(
        "{{metadata}}{\"title\": \"T\", \"author\": \"A\", \"subject\": \"S\", "
        "\"keywords\": [\"a\", 1, \"b\"]}");
    info = doc.GetDocInfo();
    EXPECT_EQ("T", info.GetTitle().ConvertToUtf8());
    EXPECT_EQ("A", info.GetAuthor().ConvertToUtf8());
    EXPECT_EQ("S", info.GetSubject().ConvertToUtf8());
    // The strings of the array are joined without a separator and the number among them is
    // skipped.
    EXPECT_EQ("ab", info.GetKeywords().ConvertToUtf8());
    SDF::Obj* const now = doc.GetSDFDoc().GetRoot()->FindObj(SDF::Name("ViewerPreferences"));
    ASSERT_NE(nullptr, now);
    EXPECT_TRUE(now->FindObj(SDF::Name("DisplayDocTitle"))->GetBool());
    EXPECT_TRUE(now->FindObj(SDF::Name("HideToolbar"))->GetBool());
}

TEST(FlowPages, DocumentModeWritesPagesAndTheProducer) {
    PDFDoc doc;
    doc.GetDocInfo().SetTitle(UString(StringRef("t")));
    {
        // Once AttachDocumentWriter is called the content goes to the document's own pages, so
        // this writer is never begun or ended.
        ElementWriter unused;
        FlowToPDFStream stream(&doc, &unused, 0, false);
        stream.AttachDocumentWriter();
        stream.HandleSignal("{{version}}2.1");
        stream.BeginDocument();
        // BeginPage is not called in this test; page 1 is open by the time this move is done.
        stream.MoveRelative(40, 40);
        EXPECT_EQ(1, stream.GetCurrentPage());
        stream.BeginTag("<<P::>>");
        stream.SetFillColor(0xFF0000FF);
        stream.RectRelative(0, 0, 400, 400);
        stream.EndPage();
        // Between pages the current page number is 0.
        EXPECT_EQ(0, stream.GetCurrentPage());
        // The page tag closed every tag of the page.
        EXPECT_EQ(nullptr, stream.GetStructTags().Current());
        stream.EndDocument();
    }
    ASSERT_EQ(1, doc.GetPageTreeCount());
    EXPECT_EQ("Vortiq built-in office converter, V" + std::string(Common::kLibraryVersion) +
                  ", layout engine V2.1\n",
              doc.GetDocInfo().GetProducer().ConvertToUtf8());
    SDF::Obj* const page = doc.GetPage(1).GetSDFObj();
    EXPECT_NE(nullptr, page->FindObj(SDF::Name("Group")));
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    doc.GetSDFDoc().SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");
    // The process id keeps test runs going on at the same time from writing to the same file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("flow-pages-" + std::to_string(getpid()) + ".pdf");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    std::string output;
    // qpdf reads the saved file independently of this library, and exit code 0 means it found
    // neither errors nor warnings. The tool has to be on the path.
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path.string(), output)) << output;
    std::filesystem::remove(path);

    // Appearance mode leaves the user's producer.
    doc.GetDocInfo().SetProducer(UString(StringRef("mine")));
    ElementWriter writer;
    writer.BeginNewStream(doc.GetSDFDoc(), false);
    FlowToPDFStream appearance(&doc, &writer, 0, true);
    appearance.BeginPage(8000, 2000);
    appearance.EndPage();
    writer.End();
    EXPECT_EQ("mine", doc.GetDocInfo().GetProducer().ConvertToUtf8());
}

TEST(FlowPages, StreamModeKeepsTheLastStream) {
    PDFDoc doc;
    ElementWriter writer;
    // Neither appearance mode nor an attached document writer: the stream begins and ends the
    // content itself, which is why the test never calls BeginNewStream, and the result is kept as
    // the last stream.
    FlowToPDFStream stream(&doc, &writer, 0, false);
    stream.BeginPage(400, 400);
    stream.SetFillColor(0xFF000000);
    stream.RectRelative(0, 0, 40, 40);
    stream.EndPage();
    ASSERT_NE(nullptr, stream.GetLastStream());
    EXPECT_NE(std::string::npos, Decoded(stream.GetLastStream()).find("re")) << "rect";
}

TEST(FlowPages, CancelledWaitsForALockHeldElsewhereSkipTheDocumentWork) {
    PDFDoc doc;
    ElementWriter writer;
    FlowToPDFStream stream(&doc, &writer, 0, false);
    stream.AttachDocumentWriter();
    FlowJobContext job;
    // Cancelled from the start, so the stream gives up waiting for the lock; otherwise BeginPage
    // would wait on a holder that lets go only after EndPage.
    job.m_cancelled = true;
    stream.SetJobContext(&job);
    bool held = false;
    bool release = false;
    std::mutex mutex;
    std::condition_variable changed;
    std::thread holder([&]() {
        // The guard on the mutex is declared after the document lock, so at the end of the thread
        // the mutex is released first and the document last.
        SDF::DocLockGuard lock = SDF::LockDocumentWithRetries(doc.GetSDFDoc(), nullptr);
        std::unique_lock<std::mutex> guard(mutex);
        held = lock.m_locked;
        changed.notify_all();
        // Waiting gives up the mutex, which lets the main thread read "held" and set "release".
        // The predicate covers spurious wake-ups and a notification sent early.
        changed.wait(guard, [&]() { return release; });
    });
    {
        std::unique_lock<std::mutex> guard(mutex);
        changed.wait(guard, [&]() { return held; });
    }
    stream.BeginPage(24480, 31680);
    // Without the lock no page is made, yet groups are still tracked, and EndPage must clear them
    // so that nothing carries over to a later page.
    EXPECT_EQ(0, stream.GetPageCount());
    stream.PushClipPath("a", Layout::ElementSpan());
    stream.EndPage();
    EXPECT_TRUE(stream.GetGroupStack().empty());
    {
        std::lock_guard<std::mutex> guard(mutex);
        release = true;
    }
    changed.notify_all();
    // The thread uses locals of this test by reference, so it has to finish before they go out of
    // scope.
    holder.join();
    EXPECT_EQ(0, doc.GetPageTreeCount());
}

TEST(FlowPages, EndDocumentRewritesPlaceholdersOnce) {
    PDFDoc doc;
    ElementWriter writer;
    FlowToPDFStream stream(&doc, &writer, 0, false);
    stream.AttachDocumentWriter();
    // The number of pages is known only at the end of the document; five empty pages should make
    // the placeholder read "5".
    for (int i = 0; i < 5; ++i) {
        stream.BeginPage(400, 400);
        stream.EndPage();
    }
    // Helvetica is one of the standard fonts, so the dictionary needs no embedded font program.
    SDF::Obj* const helvetica = doc.GetSDFDoc().AddObj(new SDF::Dict());
    helvetica->PutName("Type", "Font");
    helvetica->PutName("Subtype", "Type1");
    helvetica->PutName("BaseFont", "Helvetica");
    stream.PlaceholderRuns().push_back(PlaceholderRun());
    stream.PlaceholderRuns()[0].m_font = Font(helvetica);
    stream.PlaceholderRuns()[0].m_font_size = 10;
    stream.EndDocument();
    PlaceholderRun& run = stream.PlaceholderRuns()[0];
    ASSERT_NE(nullptr, run.m_form);
    EXPECT_EQ("5", run.m_text);
    SDF::Obj* const form = run.m_form;
    const std::string content = Decoded(form);
    EXPECT_NE(std::string::npos, content.find(" 10 Tf")) << content;
    EXPECT_NE(std::string::npos, content.find("5")) << content;
    EXPECT_EQ(1u, CountOp(content, "ET")) << content;
    EXPECT_STREQ("Form", form->FindObj(SDF::Name("Subtype"))->GetName());
    // A second EndDocument must keep the finished form; a new one would leave anything that refers
    // to the first with outdated content.
    stream.EndDocument();
    EXPECT_EQ(form, run.m_form);
}

// A pagination that does nothing, over a font library of its own, recording the names of the
// font providers it is given.
class StubPagination : public Layout::iPagination {
public:
    std::shared_ptr<FT::FreeTypeFace> GetFace(const FontSupport::FontRequest&, std::int32_t,
                                              std::int32_t) override {
        return nullptr;
    }
    StringRef GetName() const override { return "StubPagination"; }
    // A reference has to be returned and the stub has no context to give, so a call raises
    // instead.
    Layout::PlacementContext& GetRootPlacementContext() override { throw NotUsed(); }
    const Layout::PlacementContext& GetRootPlacementContext() const override { throw NotUsed(); }
    // Names are kept in the order of the calls, so a test can check which provider came first.
    void AddFontProvider(const std::shared_ptr<FontSupport::iFontProvider>& provider) override {
        m_providers.push_back(provider->GetName().ToString());
    }
    void SetWebFontRootURL(StringRef) override {}
    void EnableFontReplacement(bool) override {}
    void SetOutputStream(Layout::iContentHandler&) override {}
    void Restart() override {}
    void SetTotalPageCount(std::int32_t) override {}
    void SetSecondPageCount(std::int32_t) override {}
    FT::FreeTypeLibrary& GetFreeTypeLibrary() const override { return m_library; }
    bool PaginateNextPage() override { return false; }
    void Finish() override {}
    bool IsDone() const override { return true; }
    std::int32_t RewindToPage(std::int32_t) override { return 0; }
    void EnableStateRecord() override {}
    const Layout::DocumentSection* CurrentSection() override { return nullptr; }
    std::int32_t PageCounter() const override { return 0; }
    bool HasStateForCurrentPage() const override { return false; }
    std::int32_t LastCachedPage() const override { return 0; }
    void DropStateAfterPage(std::int32_t) override {}
    bool ReferencesStable() const override { return true; }

    std::vector<std::string> m_providers;

private:
    // Returns the exception rather than throwing it, so that callers write the throw themselves
    // and need no return value after it.
    static Common::Exception NotUsed() {
        return Common::Exception("false", 1, "Tests/PDFLayout", "StubPagination", "not used");
    }

    // Mutable because the const getter hands out a non-const reference to it.
    mutable FT::FreeTypeLibrary m_library{UString("."), nullptr};
};

// A flow document whose pagination draws one rectangle on a page of the section's size.
class FakePagination : public StubPagination {
public:
    // Both are held by reference and used when the page is laid out, so they must outlive the
    // pagination.
    FakePagination(Layout::PaginationDescription& description, Layout::iContentHandler& output)
        : m_description(description), m_output(output) {}
    bool PaginateNextPage() override {
        const Layout::iSectionDescription& section = m_description.DefaultSectionDescription();
        // The section gives its size in points and the output takes fortieths, hence the factor:
        // 200 by 50 becomes 8000 by 2000. The page is begun here but not ended, which is left to
        // the code that drives the layout.
        m_width = static_cast<std::int32_t>(section.GetPageWidth() * 40);
        m_height = static_cast<std::int32_t>(section.GetPageHeight() * 40);
        m_output.BeginDocument();
        m_output.BeginPage(m_width, m_height);
        m_output.SetFillColor(0xFF000000);
        m_output.RectRelative(0, 0, m_width, m_height);
        return true;
    }

    Layout::PaginationDescription& m_description;
    Layout::iContentHandler& m_output;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
};

class FakeFlowDocument : public Layout::iFlowDocument {
public:
    Layout::PaginationHandle CreatePagination(Layout::PaginationDescription& description,
                                              Layout::iContentHandler& output,
                                              Layout::LayoutRunContext&) override {
        m_pagination.reset(new FakePagination(description, output));
        // False means the handle does not own the pagination. The document keeps it, so the test
        // can still inspect it after the layout has returned.
        return Layout::PaginationHandle(m_pagination.get(), false);
    }
    std::unique_ptr<FakePagination> m_pagination;
};

TEST(LayoutTextAppearance, LaysOutOnePageOfTheBoxSizeIntoTheCallersWriter) {
    PDFDoc doc;
    ElementWriter writer;
    writer.BeginNewStream(doc.GetSDFDoc(), false);
    FakeFlowDocument flow;
    const double width = 200;
    const double height = 50;
    LayoutTextAppearance(&doc, &flow, &writer, &width, &height);
    ASSERT_NE(nullptr, flow.m_pagination);
    // The standard fonts come first among the default providers.
    ASSERT_FALSE(flow.m_pagination->m_providers.empty());
    EXPECT_EQ("Base14FontProvider", flow.m_pagination->m_providers[0]);
    EXPECT_EQ(8000, flow.m_pagination->m_width);
    EXPECT_EQ(2000, flow.m_pagination->m_height);
    // The writer is still the caller's to end.
    const std::string content = Decoded(writer.End());
    // The 8000 by 2000 rectangle back in points. It starts at the top of a page 50 points high and
    // is 50 high, so its lower edge is at 0.
    EXPECT_NE(std::string::npos, content.find("0 0 200 50 re")) << content;
}

// A pagination the caller owns, whose layout raises.
class RaisingPagination : public StubPagination {
public:
    // The flag lives outside the pagination, since it is set in the destructor and read after the
    // object is gone.
    explicit RaisingPagination(bool& released) : m_released(released) {}
    ~RaisingPagination() override { m_released = true; }
    bool PaginateNextPage() override {
        throw Common::Exception("false", 1, "Tests/PDFLayout", "PaginateNextPage", "no layout");
    }
    bool& m_released;
};

class RaisingFlowDocument : public Layout::iFlowDocument {
public:
    Layout::PaginationHandle CreatePagination(Layout::PaginationDescription&,
                                              Layout::iContentHandler&,
                                              Layout::LayoutRunContext&) override {
        // True hands the pagination to the handle, which has to delete it even when an exception
        // unwinds the layout.
        return Layout::PaginationHandle(new RaisingPagination(m_released), true);
    }
    bool m_released = false;
};

TEST(LayoutTextAppearance, AnOwnedPaginationIsReleasedWhenTheLayoutRaises) {
    PDFDoc doc;
    ElementWriter writer;
    writer.BeginNewStream(doc.GetSDFDoc(), false);
    RaisingFlowDocument flow;
    const double size = 100;
    EXPECT_THROW(LayoutTextAppearance(&doc, &flow, &writer, &size, &size), Common::Exception);
    EXPECT_TRUE(flow.m_released);
    // The writer was begun by the test and is still open after the exception, so ending it remains
    // the caller's task.
    writer.End();
}

}  // namespace
}  // namespace PDF
}  // namespace qel
