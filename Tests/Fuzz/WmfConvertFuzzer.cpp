// Tests the input bytes as a WMF picture; one that passes is translated into EMF records and
// drawn onto a page of a new document (the page's box as the target), which is then saved and
// opened again. The faces of its fonts come from the testing face provider. The library's
// exception on a damaged picture is an answer.
#include <cstddef>
#include <cstdint>

#include "Common/Exception.h"
#include "EMF2PDF/EMF2PDF_Base.h"
#include "EMF2PDF/EMF_ConvertOptions.h"
#include "EMF2PDF/WMF2EMF.h"
#include "EMF2PDF/WindowsMetafile.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Pages/Create.h"
#include "PDF/Rect.h"
#include "Tests/Fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qel;
    Fuzz::StartLibraryOnce();
    Fuzz::UseTestingFacesOnce();
    if (!PDF::EMF::IsWindowsMetafile(data, size)) {
        return 0;
    }
    try {
        PDF::EMF::WMF2EMF translator(data, size);
        translator.ConvertToEMF();
    } catch (const Common::Exception&) {
    }
    PDF::PDFDoc doc;
    SDF::Obj* const page = PageCreate(doc.GetSDFDoc(), PDF::Rect(0, 0, 612, 792));
    doc.PagePushBack(PDF::Page(page));
    try {
        Filters::MemoryFilter input(static_cast<std::uint32_t>(size + 1), false);
        Filters::FilterWriter writer(&input);
        writer.WriteBuffer(data, size);
        writer.Flush();
        input.SetAsInputFilter();
        PDF::EMF::EMF2PDF_Base converter(doc.GetSDFDoc());
        PDF::EMF::EMF_ConvertOptions options;
        options.m_target_box = PDF::Rect(0, 0, 612, 792);
        converter.ConvertOntoPage(page, input, options);
    } catch (const Common::Exception&) {
    }
    Fuzz::SaveAndReopen(doc.GetSDFDoc(), 0);
    return 0;
}
