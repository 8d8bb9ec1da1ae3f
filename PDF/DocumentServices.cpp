// The one place that fills the table of calls the low-level library makes into this one
// (SDF/DocumentServices.h). A subsystem that needs one more such call adds its slot there and
// fills it here.
#include "PDF/DocumentServices.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>

#include "Common/AlignedBuffer.h"
#include "Common/Exception.h"
#include "Common/FlexVector.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "Image/PNGImage.h"
#include "PDF/Annots/Date.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Font/FontRegeneration.h"
#include "PDF/Forms/DigitalSignatureField.h"
#include "PDF/Forms/XFAParser.h"
#include "PDF/Image/Image.h"
#include "PDF/PageIterator.h"
#include "PDF/Private/LinearizedSave.h"
#include "PDF/Runtime/Internals.h"
#include "PDF/Runtime/ResourcesDoc.h"
#include "PDF/Runtime/Settings.h"
#include "SDF/DocumentServices.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

// Page 1 of the page tree as the page iteration finds it, or none.
SDF::Obj* FindFirstPage(SDF::SDFDoc& doc) {
    const PageIterator first = GetPageIterator(doc, 1);
    return first.Equals(PageEnd(doc)) ? nullptr : first.Current().GetSDFObj();
}

void WriteCurrentDate(SDF::Obj& string_obj) {
    Date date;
    date.SetCurrentTime();
    date.WriteToString(&string_obj);
}

// The rows of the private PNG form. Image creation stores colour images of few colours there as
// palette files over a DeviceRGB stream, so palette indices become their entries (R, G, B and,
// with tRNS, the alpha byte; colour 0 and alpha 255 past the palette).
std::unique_ptr<Filters::Filter> DecodePNG(std::unique_ptr<Filters::Filter>& input) {
    const Img::PNGImage image(input);
    if (image.GetColorKind() != Img::ColorKind::Indexed) {
        return image.GetDecodedData();
    }
    const std::unique_ptr<Filters::Filter> indices = image.GetDecodedData();
    Filters::FilterReader reader(indices.get());
    FlexVector<std::uint8_t> rows;
    Filters::ReadFilterToVector(reader, rows, 2048);
    const FlexVector<std::uint8_t>& palette = image.GetPalette();
    const std::uint32_t entry = image.HasAlpha() ? 4 : 3;
    const std::uint32_t entries = palette.GetCount() / entry;
    const std::uint32_t bits = image.GetBitsPerComponent();
    const std::uint64_t width = image.GetWidth();
    const std::uint64_t row_bytes = (width * bits + 7) / 8;
    const std::uint64_t size = width * image.GetHeight() * entry;
    auto output = std::make_unique<Filters::MemoryFilter>(
        static_cast<std::uint32_t>(std::min<std::uint64_t>(size, kMaxBlockBytes)), false);
    Filters::FilterWriter writer(output.get());
    static const std::uint8_t kPastPalette[4] = {0, 0, 0, 255};
    for (std::uint64_t y = 0; row_bytes != 0 && y < image.GetHeight(); ++y) {
        const std::uint8_t* const row = rows.GetData() + y * row_bytes;
        for (std::uint64_t x = 0; x < width; ++x) {
            const std::uint64_t bit = x * bits;
            const std::uint32_t index = (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
            writer.WriteBuffer(index < entries ? palette.GetData() + index * entry : kPastPalette,
                               entry);
        }
    }
    writer.Flush();
    output->SetAsInputFilter();
    return output;
}

// Whether this thread is in the image colour lookup: its reading of the JPEG 2000 header
// decodes the image's filters before the last, and a chain that names JPXDecode before its last
// filter would ask again from there.
thread_local bool t_looking_up_image_colour = false;

// The image's colour as the image handle gives it (PDF::Image::GetImageColorSpace, which reads
// the JPEG 2000 header where the ColorSpace entry is missing or does not fit it): its component
// count, 1 when it has no colour space. Unknown (-1) when the lookup raises, as for a ColorSpace
// entry that no colour space is made of, and for a lookup made from inside another: the
// JPEG 2000 data then tell.
SDF::ImageColorSpaceInfo GetImageColorSpace(SDF::Obj& image) {
    SDF::ImageColorSpaceInfo info;
    if (t_looking_up_image_colour) {
        return info;
    }
    struct Scope {
        Scope() { t_looking_up_image_colour = true; }
        ~Scope() { t_looking_up_image_colour = false; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    } const scope;
    try {
        const ColorSpace space = Image(&image).GetImageColorSpace();
        if (space.GetImpl() != nullptr) {
            info.m_components = space.GetComponentNum();
            info.m_indexed = space.GetType() == ColorSpace::e_indexed;
        } else {
            info.m_components = 1;
        }
    } catch (const Common::Exception&) {
        info = SDF::ImageColorSpaceInfo();
    }
    return info;
}

// The resources document under the internals mutex, which guards it; none when it is not open.
void UseResourcesDoc(const std::function<void(SDF::SDFDoc* resources)>& use) {
    const std::lock_guard<std::recursive_mutex> lock(GetInternalsMutex());
    use(IsResourcesDocOpen() ? GetResourcesDoc() : nullptr);
}

}  // namespace

void InstallDocumentServices() {
    SDF::DocumentServices services;
    // Filled by the form-script library while form scripts are switched on, before or after
    // this start.
    services.m_run_field_format_script = SDF::GetDocumentServices().m_run_field_format_script;
    services.m_save_linearized = &SaveLinearized;
    services.m_plan_linearized = &PlanLinearized;
    services.m_find_first_page = &FindFirstPage;
    services.m_read_xfa_datasets = &ReadXFADatasets;
    services.m_write_current_date = &WriteCurrentDate;
    services.m_decode_png = &DecodePNG;
    services.m_get_temp_folder = &ReadTempFolderForTempFiles;
    services.m_get_image_color_space = &GetImageColorSpace;
    services.m_has_cryptographic_signatures = &IMPL_QEL_PDFDocHasCryptographicSignatures;
    services.m_find_signature_field = &FindSignatureFieldOf;
    services.m_lock_form_fields = &ApplySignatureFieldLock;
    services.m_use_resources_doc = &UseResourcesDoc;
    services.m_finalize_fonts = &FinalizeLibraryFonts;
    SDF::InstallDocumentServices(services);
}

}  // namespace PDF
}  // namespace qel
