// Reads the input as XFDF into a scratch document the way the XFDF merge walks it (one level
// deeper after every start tag), putting each finished annotation into the document's FDF
// "Annots", then saves the scratch document and reads it back. The same bytes, Base64-encoded,
// are then read as the custom appearance of an XFDF annotation. The library's exceptions on
// damaged input (and the number conversions' standard errors of custom appearances) are
// answers, not findings.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "Common/Base64.h"
#include "Common/Exception.h"
#include "Common/RefCountedPtr.h"
#include "FDF/CustomApParser.h"
#include "FDF/XFDFParser.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"
#include "PDF/Forms/XFDFAnnotSupport.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

using namespace qel;

// Inputs beyond this are not read: the work per byte is bounded, the time per run need not be.
constexpr std::size_t kMaxInputBytes = 1 << 20;

// Walks the XFDF as the merge driver does and collects the finished annotations.
void ReadXfdf(const std::uint8_t* data, std::size_t size, SDF::SDFDoc& doc) {
    Filters::ExtBufInputFilter input(data, static_cast<std::uint32_t>(size));
    Filters::FilterReader reader(&input);
    FDF::XFDFParser parser(reader, doc);
    SDF::Obj* annots = doc.GetRoot()->FindObj(SDF::Name("FDF"))->PutArray("Annots");
    const auto collect = [&] {
        if (parser.m_annot_done) {
            parser.m_annot_done = false;
            annots->PushBack(parser.m_annot);
            parser.m_annot = doc.AddObj(new SDF::Dict());
        }
        parser.m_value_ready = false;
    };
    while (parser.m_target_depth >= 0) {
        while (parser.Advance()) {
            if (parser.m_stop_depth != parser.m_depth) {
                ++parser.m_target_depth;
            }
            collect();
        }
        collect();
        --parser.m_target_depth;
    }
}

void ReadCustomAppearance(const std::uint8_t* data, std::size_t size, SDF::SDFDoc& doc) {
    SDF::Obj* appearance = FDF::ReadCustomAppearanceText(Base64Encode(data, size), doc);
    if (appearance != nullptr && !appearance->IsIndirect()) {
        SDF::DeleteDirectObj(appearance);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInputBytes) {
        return 0;
    }
    Fuzz::StartLibraryOnce();
    RefCountedPtr<SDF::SDFDoc> doc = PDF::CreateFDFDocument();
    try {
        ReadXfdf(data, size, *doc);
    } catch (const Common::Exception&) {
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    Fuzz::SaveAndReopen(*doc, 0);

    RefCountedPtr<SDF::SDFDoc> appearance_doc = PDF::CreateFDFDocument();
    try {
        ReadCustomAppearance(data, size, *appearance_doc);
    } catch (const Common::Exception&) {
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    Fuzz::SaveAndReopen(*appearance_doc, 0);
    return 0;
}
