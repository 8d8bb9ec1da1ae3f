// The flow output's comment export: at each page end the comments with areas on the page are
// written as XFDF and merged into the document as annotations.
#include <string>

#include "Common/UString.h"
#include "FDF/XFDFMerge.h"
#include "Filters/MemoryFilter.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/Layout/FlowToPDFStream.h"

namespace qel {
namespace PDF {

void FlowToPDFStream::ExportComments() {
    if (m_comments.empty()) {
        // Areas of comments without records are not kept for a later page.
        m_comment_areas.clear();
        return;
    }
    Filters::MemoryFilter out(4096, false);
    const std::uint32_t written =
        Layout::ExportCommentAnnotations(m_comment_areas, m_comments, m_current_page, out);
    const std::string bytes(reinterpret_cast<const char*>(out.GetBuffer()), written);
    // The text as UTF-8 through the Unicode string, as XFDF text is merged.
    const std::string text = UString(StringRef(bytes)).ConvertToUtf8();
    MergeXFDFOptions options;
    options.SetForce(true);
    FDF::MergeXFDFText(*mp_doc, StringRef(text), options, true);
    m_comment_areas.clear();
}

}  // namespace PDF
}  // namespace qel
