// A WMF picture (a red box and a word, written here) placed on a new page through the converter.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Common/Exception.h"
#include "EMF2PDF/EMF2PDF_Base.h"
#include "Filters/MemoryFilter.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Pages/Create.h"
#include "Setup/Start.h"
using namespace qel;
// The 16-bit words of the picture: placeable header (a 1440-unit inch), standard header, window
// extent, red brush, its selection, rectangle, TEXTOUT of "Metafile", end.
// clang-format off
const std::vector<std::uint16_t> kPicture = {
    0xCDD7, 0x9AC6, 0, 0, 0, 1440, 720, 1440, 0, 0, 0, 1, 9, 0x300, 0, 0, 0, 0, 0, 0,
    5, 0, 0x020C, 720, 1440, 7, 0, 0x02FC, 0, 0x00FF, 0, 0, 4, 0, 0x012D, 0,
    7, 0, 0x041B, 300, 700, 40, 40, 10, 0, 0x0521, 8, 'M' | 'e' << 8, 't' | 'a' << 8,
    'f' | 'i' << 8, 'l' | 'e' << 8, 600, 760, 3, 0, 0};
// clang-format on
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: metafile_picture output.pdf\n");
        return 2;
    }
    Setup::StartLibrary();
    int status = 0;
    try {
        PDF::PDFDoc doc;
        SDF::Obj* page = PageCreate(doc.GetSDFDoc(), PDF::Rect(0, 0, 612, 792));
        doc.PagePushBack(PDF::Page(page));
        Filters::MemoryFilter input(std::uint32_t(kPicture.size() * 2), true);
        for (std::size_t i = 0; i < kPicture.size(); ++i) {  // little-endian words
            input.Begin()[2 * i] = std::uint8_t(kPicture[i]);
            input.Begin()[2 * i + 1] = std::uint8_t(kPicture[i] >> 8);
        }
        PDF::EMF::EMF_ConvertOptions options;
        options.m_target_box = PDF::Rect(72, 400, 540, 720);
        PDF::EMF::EMF2PDF_Base(doc.GetSDFDoc()).ConvertOntoPage(page, input, options);
        doc.Save(UString(StringRef(argv[1])), 0, nullptr);
    } catch (const Common::Exception& error) {
        std::fprintf(stderr, "metafile_picture: %s\n", error.GetMessage());
        status = 1;
    }
    Setup::StopLibrary();
    return status;
}
