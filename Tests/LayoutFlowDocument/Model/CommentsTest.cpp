// Authors with their colours, comments with replies and reactions, and the comment manager.
#include <gtest/gtest.h>

#include <cstdint>

#include "Layout/FlowDocument/Model/Comments.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"

namespace qel {
namespace Layout {
namespace {

// Ids count up from 0, and asking for a known name returns the same object. The colour follows
// from the id.
TEST(Authors, GetIdsInTheOrderMadeAndColoursFromThePalette) {
    SimpleFlowDocument doc;
    SimpleCommentManager manager(doc);
    iAuthor& a = manager.GetOrCreateAuthor("a");
    iAuthor& b = manager.GetOrCreateAuthor("b");
    iAuthor& c = manager.GetOrCreateAuthor("c");
    EXPECT_EQ(&manager.GetOrCreateAuthor("a"), &a);
    EXPECT_EQ(a.GetId(), 0);
    EXPECT_EQ(c.GetId(), 2);
    EXPECT_EQ(a.GetColor(), 0xFFD13438u);
    EXPECT_EQ(b.GetColor(), 0xFF0078D4u);
    EXPECT_EQ(c.GetColor(), 0xFF5C2E91u);
    // Id 20 has the colour of id 0, so the palette starts over instead of being read past its end.
    EXPECT_EQ(iAuthorManager::Author(20, "x").GetColor(), 0xFFD13438u);
    // The presenter stands outside the manager's numbering, with id -1 and a colour that none of
    // the authors above has.
    EXPECT_EQ(GetPresenterAuthor().GetId(), -1);
    EXPECT_EQ(GetPresenterAuthor().GetName().ToString(), "Presenter");
    EXPECT_EQ(GetPresenterAuthor().GetColor(), 0xFF5D5A58u);
}

TEST(Comments, RepliesToRepliesJoinTheRootThread) {
    SimpleFlowDocument doc;
    SimpleCommentManager manager(doc);
    CommentBase* root = manager.CreateComment(nullptr, 4);
    CommentBase* first = manager.CreateComment(nullptr, 9, 100, true);
    CommentBase* second = manager.CreateComment(nullptr, 6);
    // Id 4 is taken, so null is returned and the first comment stays in place.
    EXPECT_EQ(manager.CreateComment(nullptr, 4), nullptr);
    root->AddReply(*first);
    first->AddReply(*second);
    EXPECT_EQ(second->GetParentThread(), root);
    EXPECT_EQ(first->GetParentThread(), root);
    // Any member of a thread returns the list of the root. The answer to first is therefore the
    // second entry there, after first itself.
    const auto replies = second->GetReplies();
    ASSERT_EQ(replies.second, 2u);
    EXPECT_EQ(replies.first[1], second);
    EXPECT_EQ(root->GetThread(), root);
    EXPECT_EQ(first->GetThread(), root);
    // One more than the largest id, 9, and not than the latest one, 6.
    EXPECT_EQ(manager.GetNextCommentId(), 10);
    EXPECT_EQ(manager.GetComments().front(), root);
    EXPECT_TRUE(first->IsResolved());
    // The largest id leaves no id above it: it is given again, and refused, instead of wrapping.
    ASSERT_NE(manager.CreateComment(nullptr, INT32_MAX), nullptr);
    EXPECT_EQ(manager.GetNextCommentId(), INT32_MAX);
    EXPECT_EQ(manager.CreateComment(nullptr, manager.GetNextCommentId()), nullptr);
}

TEST(Comments, DeletingKeepsNoPointerToTheDeletedComment) {
    SimpleFlowDocument doc;
    SimpleCommentManager manager(doc);
    CommentBase* root = manager.CreateComment(nullptr, 1);
    CommentBase* reply = manager.CreateComment(nullptr, 2);
    CommentBase* other = manager.CreateComment(nullptr, 3);
    root->AddReply(*reply);
    root->AddReply(*other);
    // Deleting a reply also takes it out of the list of its root.
    manager.DeleteComment(3);
    ASSERT_EQ(root->GetReplies().second, 1u);
    EXPECT_EQ(root->GetReplies().first[0], reply);
    // Deleting the root does not delete the reply left in its thread. That reply stands alone
    // afterwards, without a parent and without replies.
    manager.DeleteComment(1);
    EXPECT_EQ(reply->GetParentThread(), nullptr);
    EXPECT_EQ(reply->GetReplies().second, 0u);
    // An unknown id is ignored; the count below still finds the one comment left.
    manager.DeleteComment(42);
    EXPECT_EQ(manager.GetComments().size(), 1u);
    manager.DeleteComment(2);
    EXPECT_FALSE(manager.HasComments());
    // With no comments left, numbering starts again at 0.
    EXPECT_EQ(manager.GetNextCommentId(), 0);
}

TEST(Comments, ReactionsAreOnePerAuthor) {
    SimpleFlowDocument doc;
    SimpleCommentManager manager(doc);
    iAuthor& a = manager.GetOrCreateAuthor("a");
    // The manager gave the first author id 0, so this is a different object with another name but
    // the same id. Reactions are matched by that id alone.
    iAuthorManager::Author same_id(0, "other name");
    CommentBase* comment = manager.CreateComment(&a, 1);
    EXPECT_NE(comment->AddReaction(&a, 5, 1), nullptr);
    // The second reaction is refused with null and does not replace the first, although its time
    // and kind differ.
    EXPECT_EQ(comment->AddReaction(&same_id, 6, 2), nullptr);
    EXPECT_EQ(comment->GetReactions().second, 1u);
    EXPECT_TRUE(comment->RemoveReaction(&same_id));
    EXPECT_FALSE(comment->RemoveReaction(&a));
    // With the last reaction gone the pointer is null, so callers have to go by the count.
    EXPECT_EQ(comment->GetReactions().first, nullptr);
}

TEST(Comments, TextSeparatesParagraphsByOneNewline) {
    SimpleFlowDocument doc;
    SimpleCommentManager manager(doc);
    CommentBase* comment = manager.CreateComment(nullptr, 1);
    const StyleHandle style = doc.GetStyleManager().CreateParagraphStyle();
    comment->GetContent().InsertParagraph(style, ChildPosition::AtEnd())->AddTextRun("one");
    // The empty paragraph still counts: the newlines before and after it give the two in a row.
    // The two runs of the last paragraph are joined without a separator, and nothing follows the
    // last paragraph.
    comment->GetContent().InsertParagraph(style, ChildPosition::AtEnd());
    SimpleParagraph* last = comment->GetContent().InsertParagraph(style, ChildPosition::AtEnd());
    last->AddTextRun("two");
    last->AddTextRun("three");
    EXPECT_EQ(comment->GetText().ConvertToUtf8(), "one\n\ntwothree");
}

}  // namespace
}  // namespace Layout
}  // namespace qel
