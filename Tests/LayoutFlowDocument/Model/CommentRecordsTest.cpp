// The records of placed comments and the annotation names of the comment export.
#include <gtest/gtest.h>

#include "Layout/FlowDocument/Model/Comments.h"
#include "Layout/FlowDocument/Model/Private/CommentRecords.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Tests/LayoutFlowDocument/DocumentFixtures.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::RecordingSerializer;

// Every call uses a new recorder, so the result holds the lines of this one comment.
std::vector<std::string> RecordOf(const iComment& comment) {
    RecordingSerializer recording;
    WriteCommentRecord(comment, recording);
    return recording.m_lines;
}

// Author, date, parent and reactions are left out when absent; id and the resolved state are
// always among the lines expected here. A time counts microseconds and is written in days:
// 86400000000 gives 1.000000, half of it 0.500000.
TEST(CommentRecords, WriteOnlyWhatTheCommentHas) {
    SimpleFlowDocument doc;
    SimpleCommentManager manager(doc);
    CommentBase* bare = manager.CreateComment(nullptr, 7);
    EXPECT_EQ(RecordOf(*bare), (std::vector<std::string>{"I id 7", "B resolved 0"}));

    iAuthor& author = manager.GetOrCreateAuthor("Ann");
    CommentBase* root = manager.CreateComment(&author, 3, 86400000000LL, true);
    CommentBase* reply = manager.CreateComment(&author, 4, 43200000000LL);
    CommentBase* second = manager.CreateComment(nullptr, 5);
    root->AddReply(*reply);
    // This answers the reply, yet the record of the second comment names 3 as its parent: it joins
    // the thread of the root. The root's own record does not list its replies.
    reply->AddReply(*second);
    second->AddReaction(&author, 86400000000LL, 1);
    EXPECT_EQ(RecordOf(*root), (std::vector<std::string>{"I id 3", "S author Ann",
                                                         "S date 1.000000", "B resolved 1"}));
    EXPECT_EQ(RecordOf(*reply),
              (std::vector<std::string>{"I id 4", "S author Ann", "S date 0.500000", "B resolved 0",
                                        "I parent 3"}));
    EXPECT_EQ(RecordOf(*second),
              (std::vector<std::string>{"I id 5", "B resolved 0", "I parent 3", "[ reactions",
                                        "{ -", "S date 1.000000", "S author Ann", "}", "]"}));
}

// UniqueCommentAnnotationName gives out a new name, CommentAnnotationName looks one up. The first
// name of a context is plain; later ones get the number of names given before, whatever their ids.
TEST(CommentRecords, AnnotationsAreNamedOncePerIdAndRepliesNameThatName) {
    CommentExportContext context(2);
    EXPECT_EQ(context.UniqueCommentAnnotationName(3), "comment-3-page-2");
    EXPECT_EQ(context.UniqueCommentAnnotationName(5), "comment-5-page-2-1");
    EXPECT_EQ(context.CommentAnnotationName(5), "comment-5-page-2-1");
    EXPECT_EQ(context.CommentAnnotationName(3), "comment-3-page-2");
    // An id that was never given a name yields the plain form.
    EXPECT_EQ(context.CommentAnnotationName(8), "comment-8-page-2");

    CommentExportContext fresh(2);
    EXPECT_EQ(fresh.UniqueCommentAnnotationName(5), "comment-5-page-2");
    // Asking again for the same id gives a second, different name. The lookup below still returns
    // the first, so replies keep pointing at the same annotation.
    EXPECT_EQ(fresh.UniqueCommentAnnotationName(5), "comment-5-page-2-1");
    EXPECT_EQ(fresh.CommentAnnotationName(5), "comment-5-page-2");
    EXPECT_EQ(CommentExportContext(0).CommentAnnotationName(-1), "comment--1-page-0");
}

}  // namespace
}  // namespace Layout
}  // namespace qel
