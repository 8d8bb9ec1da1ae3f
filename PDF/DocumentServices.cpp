// The one place that fills the table of calls the low-level library makes into this one
// (SDF/DocumentServices.h). A subsystem that needs one more such call adds its slot there and
// fills it here.
#include "PDF/DocumentServices.h"

#include <functional>
#include <memory>
#include <mutex>

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "Filters/MemoryFilter.h"
#include "PDF/Annots/Date.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/DigitalSignatureField.h"
#include "PDF/Internals.h"
#include "PDF/PNGImageStandIn.h"
#include "PDF/PageIterator.h"
#include "PDF/Private/LinearizedSave.h"
#include "PDF/ResourcesDoc.h"
#include "PDF/Settings.h"
#include "PDF/XFAParser.h"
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

std::unique_ptr<Filters::Filter> DecodePNG(std::unique_ptr<Filters::Filter>& input) {
    const Img::PNGImage image(input);
    return image.GetDecodedData();
}

// The image's colour as its ColorSpace entry gives it. Without one, or with one the colour-space
// factory refuses, the count stays unknown and the JPEG 2000 data tell, as the colour space made
// from their header would.
SDF::ImageColorSpaceInfo GetImageColorSpace(SDF::Obj& image) {
    SDF::ImageColorSpaceInfo info;
    // The entry alone: the image's own colour-space rules read the JPEG 2000 data, which the
    // decoding that asks is reading.
    SDF::Obj* const entry = image.FindObj(SDF::Name("ColorSpace"));
    if (entry == nullptr) {
        return info;
    }
    try {
        const ColorSpace space(entry);
        if (space.GetImpl() != nullptr) {
            info.m_components = space.GetComponentNum();
            info.m_indexed = space.GetType() == ColorSpace::e_indexed;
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
    services.m_save_linearized = &SaveLinearized;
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
    // m_finalize_fonts comes with the fonts; until then no font work is pending.
    SDF::InstallDocumentServices(services);
}

}  // namespace PDF
}  // namespace qel
