// Converts the input bytes as an EMF picture and draws its form onto a page of a new document
// (the page's box as the target), then saves the document and opens it again. The faces of its
// fonts come from the testing face provider, not from the machine's fonts. The library's
// exception on a damaged picture is an answer.
#include <cstddef>
#include <cstdint>

#include "Common/Exception.h"
#include "EMF2PDF/EMF2PDF_Base.h"
#include "EMF2PDF/EMF_ConvertOptions.h"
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
        options.m_count_unhandled = true;
        converter.ConvertOntoPage(page, input, options);
    } catch (const Common::Exception&) {
    }
    Fuzz::SaveAndReopen(doc.GetSDFDoc(), 0);
    return 0;
}
