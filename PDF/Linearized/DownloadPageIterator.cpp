#include "PDF/Linearized/DownloadPageIterator.h"

#include "Common/Exception.h"
#include "PDF/Linearized/Downloader.h"
#include "PDF/PageIterator.h"
#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"
#include "SDF/XRefTable.h"

namespace qel {
namespace PDF {
namespace Download {

namespace {

constexpr const char* kFile = "PDF/Download/DownloadPageIterator";

[[noreturn]] void ThrowNotPermitted(std::int32_t line, const char* function) {
    throw Common::FormatException("false", line, kFile, function,
                                  "This operation is not permitted when downloader is running");
}

}  // namespace

SDF::Obj* GetPageObjByNum(SDF::SDFDoc& doc, std::int32_t n) {
    Downloader* downloader = GetDownloader(doc);
    if (downloader == nullptr || n < 1) {
        return nullptr;
    }
    // The page object that the linearization data number; a page whose bytes are not all
    // there is not read yet.
    const std::uint32_t obj_num = downloader->GetPageObjNum(n);
    if (obj_num == 0 || obj_num >= doc.GetXRef().GetSize() ||
        (downloader->IsIncomplete() && !downloader->IsPageReceived(n))) {
        return nullptr;
    }
    return doc.GetEntryOrNull(obj_num);
}

DownloadPageIterator::DownloadPageIterator(SDF::SDFDoc& doc, std::int32_t n, SDF::Obj* page)
    : m_page(page), m_doc(&doc), m_page_number(n > 0 ? n : 0) {}

std::int32_t DownloadPageIterator::GetDepth() const {
    ThrowNotPermitted(52, "GetKidsIndexStackSize");
}

std::int32_t DownloadPageIterator::GetKidsIndex(std::int32_t) const {
    ThrowNotPermitted(57, "GetKidsIndex");
}

SDF::Obj* DownloadPageIterator::ErasePage() {
    ThrowNotPermitted(62, "RemoveEntry");
}

bool DownloadPageIterator::increment() {
    if (m_page_number < 1) {
        throw Common::FormatException("m_page_number > 0", 77, kFile, "increment",
                                      "Invalid Increment Operation");
    }
    ++m_page_number;
    SDF::Obj* page = GetPageObjByNum(*m_doc, m_page_number);
    m_page = Page(page);
    const bool valid = Page::IsValidDict(page);
    if (!valid) {
        m_page_number = 0;
    }
    return valid;
}

void DownloadPageIterator::decrement() {
    if (m_page_number == 1) {
        throw Common::FormatException("m_page_number != 1", 92, kFile, "decrement",
                                      "Invalid Decrement Operation");
    }
    if (m_page_number == 0) {
        m_page_number = GetPageTreeCount(*m_doc);
    } else {
        --m_page_number;
    }
    m_page = Page(GetPageObjByNum(*m_doc, m_page_number));
}

void DownloadPageIterator::Advance(std::int32_t n) {
    if (n > 0) {
        for (std::int32_t i = 0; i < n; ++i) {
            increment();
        }
    } else {
        for (std::int32_t i = 0; i < -static_cast<std::int64_t>(n); ++i) {
            decrement();
        }
    }
}

bool DownloadPageIterator::IsEqual(const iPageIteratorImpl& other) const {
    if (m_page_number != other.GetPageNumber()) {
        return false;
    }
    if (m_page_number == 0) {
        return true;
    }
    return m_page.GetSDFObj() == other.Current().GetSDFObj();
}

std::unique_ptr<iPageIteratorImpl> DownloadPageIterator::Clone() const {
    return std::make_unique<DownloadPageIterator>(*m_doc, m_page_number, m_page.GetSDFObj());
}

}  // namespace Download
}  // namespace PDF
}  // namespace qel
