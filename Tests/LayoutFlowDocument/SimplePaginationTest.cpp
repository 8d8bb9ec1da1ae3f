// The paginator's set-up and teardown: the document's signals on its first page only, and the end
// of the document sent once by a paginator that began, never by one that did not.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Layout/FlowDocument/impl/SimpleFlowDocument.h"
#include "Layout/FlowDocument/impl/SimplePagination.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using Calls = TestSupport::RecordingContentHandler::Calls;

TEST(SimplePagination, EndsTheDocumentOnceWhenItBegan) {
    struct Case {
        const char* m_name;
        bool m_begin;
        bool m_end;
        Calls m_calls;
    };
    const Case cases[] = {
        {"never begun", false, false, {}},
        {"begun, not ended", true, false, {"HandleSignal \"{{lang}}en-GB\"", "EndDocument"}},
        {"begun and ended", true, true, {"HandleSignal \"{{lang}}en-GB\"", "EndDocument"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_name);
        SimpleFlowDocument doc;
        doc.SetDefaultLocale("en-GB");
        TestSupport::RecordingContentHandler output;
        {
            std::unique_ptr<SimplePagination> pagination =
                doc.CreatePagination(doc.GetPaginationDescription(), output, nullptr, {});
            if (c.m_begin) {
                EXPECT_TRUE(pagination->BeginFirstPage());
                EXPECT_FALSE(pagination->BeginFirstPage());
            }
            if (c.m_end) {
                pagination->EndDocumentOnce();
            }
        }
        EXPECT_EQ(output.GetCalls(), c.m_calls);
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
