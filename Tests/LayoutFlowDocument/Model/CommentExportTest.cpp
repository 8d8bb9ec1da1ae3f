// The comment export: the XFDF of a page's comments, with merged areas, notes for replies and
// presenter comments, status notes and the names of the annotations.
#include <gtest/gtest.h>

#include <string>

#include "Common/Exception.h"
#include "Common/WorkerVarDict.h"
#include "Common/WorkerVarJson.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/MemoryFilter.h"
#include "Layout/FlowDocument/Model/CommentExport.h"
#include "XMLParserGen/XFDFBinding.h"

namespace qel {
namespace Layout {
namespace {

// Stops inside the opening xfdf tag, so the attributes that follow are left open by the checks.
constexpr const char* kDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><xfdf ";

// Runs the export into memory and returns the text. The text takes its length from the filter's
// count, and that count has to equal the number of bytes the export reports, so every test that
// comes through here checks the return value too.
std::string Export(const CommentAreaMap& areas, const CommentRecordMap& records,
                   std::int32_t page) {
    Filters::MemoryFilter out(4096, false);
    const std::uint32_t written = ExportCommentAnnotations(areas, records, page, out);
    const std::string text(reinterpret_cast<const char*>(out.GetBuffer()), out.Count());
    EXPECT_EQ(written, text.size());
    return text;
}

// The annotations between "<annots>" and "</annots>", empty for "<annots/>".
std::string Annots(const std::string& xfdf) {
    // rfind with position 0 can only match at the very beginning, which makes this a test for the
    // prefix. The checks are EXPECT and not ASSERT because ASSERT cannot be used in a function
    // that returns a value.
    EXPECT_EQ(xfdf.rfind(kDeclaration, 0), 0u) << xfdf;
    if (xfdf.find("<annots/></xfdf>") != std::string::npos) {
        return std::string();
    }
    // The 8 below is the length of the opening tag. If either tag is absent the whole text is
    // returned, so substr never gets npos and the comparison in the caller shows what was written.
    const std::size_t head = xfdf.find("<annots>");
    const std::size_t tail = xfdf.rfind("</annots></xfdf>");
    EXPECT_NE(head, std::string::npos) << xfdf;
    EXPECT_NE(tail, std::string::npos) << xfdf;
    return head == std::string::npos || tail == std::string::npos
               ? xfdf
               : xfdf.substr(head + 8, tail - head - 8);
}

WorkerVar Record(const char* json) {
    return ParseJsonToWorkerVar(json);
}

// An area is given as x, y, width and height in units of 1/40: {4000, 800, 400, 40} covers x 100
// to 110 and y 20 to 21. Each rectangle left after merging puts four points into coords: the two
// at the larger y, then the two at the smaller, each time left before right. The rect attribute
// spans all of them.
TEST(CommentExport, OverlappingAreasMergeAndTouchingOnesDoNot) {
    struct Case {
        const char* m_name;
        std::vector<CommentArea> m_areas;
        const char* m_coords;
        const char* m_rect;
    };
    // Overlapping: 0 to 400 and 200 to 600 become one area up to 600 / 40 = 15. Touching: the
    // second starts exactly where the first ends, so both keep their four points and only rect
    // joins them, up to 20. An area of zero width on the edge of another is not swallowed either
    // and is written with its left and right points equal.
    const Case cases[] = {
        {"one area", {{4000, 800, 400, 40}}, "100,21,110,21,100,20,110,20", "100,20,110,21"},
        {"overlapping", {{0, 0, 400, 40}, {200, 0, 400, 40}}, "0,1,15,1,0,0,15,0", "0,0,15,1"},
        {"touching",
         {{0, 0, 400, 40}, {400, 0, 400, 40}},
         "0,1,10,1,0,0,10,0,10,1,20,1,10,0,20,0",
         "0,0,20,1"},
        {"zero width",
         {{0, 0, 0, 40}, {0, 0, 400, 40}},
         "0,1,0,1,0,0,0,0,0,1,10,1,0,0,10,0",
         "0,0,10,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_name);
        // Areas and records are joined by the key of the two maps, so 7 has to appear in both.
        const CommentAreaMap areas = {{7, c.m_areas}};
        const CommentRecordMap records = {{7, {Record("{\"id\": 7}")}}};
        const std::string annots = Annots(Export(areas, records, 1));
        // The closing quotation mark is part of the search, so a list with further points behind
        // the expected ones does not match.
        EXPECT_NE(annots.find(std::string("coords=\"") + c.m_coords + "\""), std::string::npos)
            << annots;
        EXPECT_NE(annots.find(std::string("rect=\"") + c.m_rect + "\""), std::string::npos)
            << annots;
    }
}

// One resolved comment with two reactions and a reply gives five annotations in a fixed order: the
// highlight, the Completed note, an Accepted note for each reaction, then the reply. All but the
// first refer to the highlight by its name in inreplyto, so that name has to be settled first.
TEST(CommentExport, ResolvedCommentWithRepliesAndReactions) {
    const CommentAreaMap areas = {{3, {{4000, 4000, 400, 400}}}};
    const CommentRecordMap records = {
        {3,
         {Record("{\"id\": 3, \"author\": \"Ann\", \"date\": \"45000.75\", \"resolved\": true, "
                 "\"plain_text\": \"a < b\", \"reactions\": [{\"author\": \"Bo\", \"date\": "
                 "\"45001\"}, {\"author\": \"Cy\", \"date\": \"45002\"}]}"),
          Record("{\"id\": 4, \"parent\": 3, \"author\": \"Bo\", \"plain_text\": \"yes\"}")}}};
    // Page 2 appears as 1 in the names and the page attribute, which count from zero. The first
    // name has no suffix; each later one ends in the number of names given before it, 1 to 4.
    // Status notes use id 0 and an empty rect and are hidden, while the reply keeps its id 4 and
    // takes the rect of the comment it answers. The plain text is escaped.
    const std::string expected =
        "<highlight color=\"#FFFF00\" date=\"D:20230315180000\" flags=\"print\" "
        "name=\"comment-3-page-1\" page=\"1\" rect=\"100,100,110,110\" title=\"Ann\" "
        "creationdate=\"D:20230315180000\" opacity=\"0.25\" subject=\"Highlight\" "
        "coords=\"100,110,110,110,100,100,110,100\"><contents>a &lt; b</contents></highlight>"
        "<text color=\"#FFFF00\" flags=\"hidden,print,nozoom,norotate\" "
        "name=\"comment-0-page-1-1\" page=\"1\" rect=\"\" subject=\"Note\" "
        "icon=\"Comment\" inreplyto=\"comment-3-page-1\" state=\"Completed\" "
        "statemodel=\"Review\"><contents>Completed set by Ann</contents></text>"
        "<text color=\"#FFFF00\" date=\"D:20230316000000\" flags=\"hidden,print,nozoom,norotate\" "
        "name=\"comment-0-page-1-2\" page=\"1\" rect=\"\" title=\"Bo\" "
        "creationdate=\"D:20230316000000\" subject=\"Note\" icon=\"Comment\" "
        "inreplyto=\"comment-3-page-1\" state=\"Accepted\" "
        "statemodel=\"Review\"><contents>Accepted set by "
        "Bo</contents></text>"
        "<text color=\"#FFFF00\" date=\"D:20230317000000\" flags=\"hidden,print,nozoom,norotate\" "
        "name=\"comment-0-page-1-3\" page=\"1\" rect=\"\" title=\"Cy\" "
        "creationdate=\"D:20230317000000\" subject=\"Note\" icon=\"Comment\" "
        "inreplyto=\"comment-3-page-1\" state=\"Accepted\" "
        "statemodel=\"Review\"><contents>Accepted set by "
        "Cy</contents></text>"
        "<text color=\"#FFFF00\" flags=\"print,nozoom,norotate\" name=\"comment-4-page-1-4\" "
        "page=\"1\" rect=\"100,100,110,110\" title=\"Bo\" subject=\"Note\" "
        "icon=\"Comment\" inreplyto=\"comment-3-page-1\" statemodel=\"Review\"><contents>yes"
        "</contents></text>";
    EXPECT_EQ(Annots(Export(areas, records, 2)), expected);
}

// The author named Presenter turns the comment into a text annotation with its own name prefix and
// without coords, though it has an area like the others. The id 5.4 is written as 5, and page 1 as
// 0.
TEST(CommentExport, PresenterCommentIsASpeakerNoteWithRichText) {
    const CommentAreaMap areas = {{5, {{0, 0, 40, 40}}}};
    const CommentRecordMap records = {
        {5,
         {Record("{\"id\": 5.4, \"author\": \"Presenter\", \"rich_text\": \"<body "
                 "xmlns=\\\"http://www.w3.org/1999/xhtml\\\"><p>x</p></body>\"}")}}};
    const std::string annots = Annots(Export(areas, records, 1));
    EXPECT_NE(annots.find("<text "), std::string::npos) << annots;
    EXPECT_NE(annots.find("name=\"speaker-note-comment-5-page-0\""), std::string::npos) << annots;
    // The rich text is written as elements, not as escaped text. Its default namespace comes out
    // as the prefix u_ on each element.
    EXPECT_NE(annots.find("<contents-richtext><u_:body><u_:p>x</u_:p></u_:body>"),
              std::string::npos)
        << annots;
    EXPECT_EQ(annots.find("coords="), std::string::npos) << annots;
}

// A comment needs both an area and a record. Comment 1 has no record, 2 has an empty list of areas
// and 3 has no entry among the areas, so nothing is written.
TEST(CommentExport, NothingForCommentsWithoutRecordsOrOffThePage) {
    const CommentAreaMap areas = {{1, {{0, 0, 40, 40}}}, {2, {}}};
    const CommentRecordMap records = {{2, {Record("{\"id\": 2}")}}, {3, {Record("{\"id\": 3}")}}};
    EXPECT_EQ(Annots(Export(areas, records, 1)), "");
    const CommentRecordMap all = {{1, {Record("{\"id\": 1}")}}};
    // The pair is complete now, but pages count from 1, so page 0 has no comments. The next check
    // shows the same data on page 1.
    EXPECT_EQ(Annots(Export(areas, all, 0)), "");
    EXPECT_NE(Annots(Export(areas, all, 1)), "");
}

TEST(CommentExport, TextsThatXMLForbidsAreReplaced) {
    const CommentAreaMap areas = {{1, {{0, 0, 40, 40}}}};
    WorkerVar record = Record("{\"id\": 1}");
    // The byte 0xFA cannot stand alone in UTF-8. It is put into the record directly, without going
    // through the JSON text.
    WorkerVarDict::PutString(record, "author", StringRef("Pres\xfater"));
    WorkerVarDict::PutString(record, "plain_text", StringRef("a\x01b"));
    const CommentRecordMap records = {{1, {record}}};
    const std::string xfdf = Export(areas, records, 1);
    // Reading the result back with the XFDF parser shows that the whole document is still well
    // formed, which a search for single bytes could not.
    XFDF::ParserRoot root(nullptr, nullptr, 4096);
    EXPECT_TRUE(root.Parse(std::make_unique<Filters::ExtBufInputFilter>(
        reinterpret_cast<const std::uint8_t*>(xfdf.data()),
        static_cast<std::uint32_t>(xfdf.size()))))
        << xfdf;
    EXPECT_EQ(xfdf.find('\x01'), std::string::npos);
    EXPECT_EQ(xfdf.find('\xfa'), std::string::npos);
}

// A rich text that is not XML fails the export instead of vanishing from its comment.
TEST(CommentExport, ARichTextThatIsNotXmlFailsTheExport) {
    const CommentAreaMap areas = {{1, {{0, 0, 40, 40}}}};
    const CommentRecordMap records = {
        {1, {Record("{\"id\": 1, \"rich_text\": \"<p>\", \"plain_text\": \"kept\"}")}}};
    // The p element is never closed. There is a plain text that could take its place, but the
    // export has to throw and not fall back on it.
    EXPECT_THROW(Export(areas, records, 1), Common::Exception);
}

// A comment keeps its place on the page without a date that is no number or no day of the
// calendar; a good date is written.
TEST(CommentExport, BrokenDatesAreLeftOut) {
    // The four areas lie 80 units apart and are 40 high, so every comment has a place of its own.
    const CommentAreaMap areas = {{1, {{0, 0, 40, 40}}},
                                  {2, {{0, 80, 40, 40}}},
                                  {3, {{0, 160, 40, 40}}},
                                  {4, {{0, 240, 40, 40}}}};
    // The cases are: no date at all, a good one, a negative one and one that is no number. Only
    // the second may produce date attributes.
    const CommentRecordMap records = {{1, {Record("{\"id\": 1, \"plain_text\": \"kept\"}")}},
                                      {2, {Record("{\"id\": 2, \"date\": \"45000.75\"}")}},
                                      {3, {Record("{\"id\": 3, \"date\": \"-1\"}")}},
                                      {4, {Record("{\"id\": 4, \"date\": \"abc\"}")}}};
    const std::string annots = Annots(Export(areas, records, 1));
    EXPECT_EQ(std::string::npos, annots.find("contents-richtext")) << annots;
    EXPECT_NE(std::string::npos, annots.find("<contents>kept</contents>")) << annots;
    // Only the stem of each name is searched, so it is found with or without a running suffix.
    for (const char* name :
         {"comment-1-page-0", "comment-2-page-0", "comment-3-page-0", "comment-4-page-0"}) {
        EXPECT_NE(std::string::npos, annots.find(name)) << annots;
    }
    // 45000.75 days after 30 December 1899: 15 March 2023, 18:00.
    EXPECT_NE(std::string::npos, annots.find("creationdate=\"D:20230315180000\"")) << annots;
    EXPECT_NE(std::string::npos, annots.find("date=\"D:20230315180000\"")) << annots;
    // The search for date=" also hits the end of creationdate=", so one dated comment counts
    // twice. Exactly 2 means that comment 2 has both attributes and no other comment has either.
    EXPECT_EQ(2u, [&] {
        std::size_t count = 0;
        for (std::size_t at = annots.find("date=\""); at != std::string::npos;
             at = annots.find("date=\"", at + 1)) {
            ++count;
        }
        return count;
    }()) << annots;
}

}  // namespace
}  // namespace Layout
}  // namespace qel
