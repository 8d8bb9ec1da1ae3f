// Merges the input as XFDF (forced, with appearance refresh) into a fixed two-page form with
// named annotations, a popup, a reply, a link and one field's widgets on both pages, then saves
// the merged document and reads it back. The library's exceptions on damaged input (and the
// number conversions' standard errors of custom appearances) are answers, not findings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Common/Exception.h"
#include "Common/RefCountedPtr.h"
#include "FDF/XFDFMerge.h"
#include "Filters/ExtBufInputFilter.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/PDFDoc.h"
#include "SDF/SDFDoc.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

using namespace qel;

// Inputs beyond this are not read: every annotation is looked for among the annotations of the
// pages, so the work grows with the square of the annotations an input holds.
constexpr std::size_t kMaxInputBytes = 1 << 16;

// The form's objects, numbered from 1.
const std::vector<std::string>& FormObjects() {
    static const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [12 0 R 15 0 R] /DA (/Helv 0 Tf 0 "
        "g) /DR << /Font << /Helv 16 0 R >> >> >> >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [5 0 R 6 0 R 7 0 R 8 0 R "
        "13 0 R] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Rotate 90 /Annots [9 0 R 14 0 R "
        "10 0 R] >>",
        "<< /Type /Annot /Subtype /Square /NM (a1) /Rect [10 10 50 50] /C [1 0 0] /Contents "
        "(old) /P 3 0 R /Popup 6 0 R >>",
        "<< /Type /Annot /Subtype /Popup /Parent 5 0 R /Rect [60 60 90 90] /P 3 0 R >>",
        "<< /Type /Annot /Subtype /Text /NM (t1) /Rect [0 0 20 20] /IRT 5 0 R /P 3 0 R >>",
        "<< /Type /Annot /Subtype /Link /NM (l1) /Rect [0 200 50 220] /Dest [4 0 R /XYZ 0 300 "
        "0] /P 3 0 R >>",
        "<< /Type /Annot /Subtype /Ink /NM (i1) /Rect [0 0 100 100] /InkList [[1 1 50 50]] /P 4 "
        "0 R >>",
        "<< /Type /Annot /Subtype /Line /Rect [0 0 100 100] /L [1 1 90 90] /P 4 0 R >>",
        "",
        "<< /FT /Tx /T (name) /Kids [13 0 R 14 0 R] /V (v) /DA (/Helv 9 Tf 0 g) >>",
        "<< /Type /Annot /Subtype /Widget /Parent 12 0 R /Rect [0 100 100 120] /P 3 0 R /F 4 >>",
        "<< /Type /Annot /Subtype /Widget /Parent 12 0 R /Rect [0 100 100 120] /P 4 0 R /F 4 >>",
        "<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 2097152 /T (pick) /Opt [(x) [(y) (Why)]] "
        "/Rect [0 150 100 170] >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    return objects;
}

// The form as a PDF file with its cross-reference table.
const std::string& FormBytes() {
    static const std::string bytes = [] {
        const std::vector<std::string>& objects = FormObjects();
        std::string pdf = "%PDF-1.7\n";
        std::vector<std::size_t> offsets;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            offsets.push_back(pdf.size());
            const std::string body = objects[i].empty() ? "null" : objects[i];
            pdf += std::to_string(i + 1) + " 0 obj\n" + body + "\nendobj\n";
        }
        const std::size_t xref = pdf.size();
        pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
        for (const std::size_t offset : offsets) {
            std::string number = std::to_string(offset);
            pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
        }
        pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
               " /Root 1 0 R /ID [<00112233445566778899aabbccddeeff> <00>] >>\nstartxref\n" +
               std::to_string(xref) + "\n%%EOF\n";
        return pdf;
    }();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInputBytes) {
        return 0;
    }
    Fuzz::StartLibraryOnce();
    const std::string& form = FormBytes();
    RefCountedPtr<SDF::SDFDoc> sdf =
        Fuzz::OpenDocument(reinterpret_cast<const std::uint8_t*>(form.data()), form.size(), true);
    if (sdf.Get() == nullptr) {
        std::abort();
    }
    {
        PDF::PDFDoc doc(sdf);
        PDF::MergeXFDFOptions options;
        options.SetForce(true);
        try {
            FDF::MergeXFDFStream(doc,
                                 std::make_unique<Filters::ExtBufInputFilter>(
                                     data, static_cast<std::uint32_t>(size)),
                                 options, true);
        } catch (const Common::Exception&) {
        } catch (const std::invalid_argument&) {
        } catch (const std::out_of_range&) {
        }
    }
    Fuzz::SaveAndReopen(*sdf, 0);
    return 0;
}
