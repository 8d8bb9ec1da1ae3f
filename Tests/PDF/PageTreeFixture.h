// Page-tree fixtures: a PDF written from numbered object texts (numbers not given are free
// entries of the table), opened without the page-tree check so that damaged trees stay as they
// are, and helpers that read the pages an iteration yields.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/RefCountedPtr.h"
#include "PDF/PDFDoc.h"
#include "PDF/PageIterator.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace testing {

// Object 1 must be the catalog. Every number below the highest that has no text is a free
// entry.
inline std::string MakePdf(const std::map<std::uint32_t, std::string>& objects) {
    std::string bytes = "%PDF-1.7\n";
    const std::uint32_t size = objects.empty() ? 1 : objects.rbegin()->first + 1;
    std::vector<std::size_t> offsets(size, 0);
    for (const auto& [number, text] : objects) {
        offsets[number] = bytes.size();
        bytes += std::to_string(number) + " 0 obj\n" + text + "\nendobj\n";
    }
    const std::size_t xref = bytes.size();
    bytes += "xref\n0 " + std::to_string(size) + "\n";
    for (std::uint32_t number = 0; number < size; ++number) {
        char line[24];
        const bool used = objects.count(number) != 0;
        std::snprintf(line, sizeof(line), "%010zu %05u %c \n", used ? offsets[number] : 0,
                      used ? 0u : 65535u, used ? 'n' : 'f');
        bytes += line;
    }
    bytes += "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R >>\nstartxref\n" +
             std::to_string(xref) + "\n%%EOF\n";
    return bytes;
}

inline RefCountedPtr<SDF::SDFDoc> OpenPdf(const std::map<std::uint32_t, std::string>& objects) {
    const std::string bytes = MakePdf(objects);
    return SDF::SDFDoc::SDFDocFromBuffer(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                         static_cast<std::uint32_t>(bytes.size()), false);
}

// A page object text with a marker key that tells the pages apart.
inline std::string PageText(std::uint32_t parent, const std::string& name,
                            const std::string& extra = "") {
    return "<< /Type /Page /Parent " + std::to_string(parent) + " 0 R /Name /" + name + " " +
           extra + " >>";
}

// The marker of a page ("Name"); "dummy" for the document's dummy page, "-" for none.
inline std::string PageName(const SDF::Obj* page) {
    if (page == nullptr) {
        return "-";
    }
    if (page->IsDummyPage()) {
        return "dummy";
    }
    const SDF::Obj* name = page->FindObj(SDF::Name("Name"));
    return name != nullptr && name->IsName() ? name->GetName() : "-";
}

// The markers of the pages from `from` up to the end, joined with spaces.
inline std::string WalkNames(PageIterator from, const PageIterator& end) {
    std::string names;
    for (std::int32_t guard = 0; !from.Equals(end) && guard < 100000; ++guard) {
        names += (names.empty() ? "" : " ") + PageName(from.Current().GetSDFObj());
        from.Next();
    }
    return names;
}

// The message of the Common::Exception that `action` raises; empty when it raises none.
template <class tAction>
std::string MessageOf(tAction action) {
    try {
        action();
    } catch (const Common::Exception& e) {
        return e.GetMessage();
    }
    return std::string();
}

}  // namespace testing
}  // namespace PDF
}  // namespace qel
