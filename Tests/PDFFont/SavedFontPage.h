// A one-page file showing text with a font of the document, saved for the independent readers
// (qpdf, pdffonts, pdftotext, mutool), and what those readers say about it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/PDFFont/RunCommand.h"
#include "Tests/Support/TempFolder.h"

namespace qel {
namespace PDF {
namespace testing {

struct ReaderReport {
    bool qpdf_clean = false;
    std::string fonts;       // pdffonts
    std::string text;        // pdftotext
    std::string mupdf_text;  // mutool draw -F txt
};

// Puts a page whose content is `content` (the font as /F1) into the document (catalog 1), saves
// it to a temporary file and gives what the readers report; the file is removed.
inline ReaderReport SaveFontPage(SDF::SDFDoc& doc, SDF::Obj* font, const std::string& content) {
    SDF::Obj* const page = doc.AddObj(new SDF::Dict());
    SDF::Obj* const pages = doc.AddObj(new SDF::Dict());
    pages->PutName("Type", "Pages");
    pages->PutArray("Kids")->PushBack(page);
    pages->PutNumber("Count", 1);
    page->PutName("Type", "Page");
    page->Put(SDF::Name("Parent"), pages);
    SDF::Obj* const media_box = page->PutArray("MediaBox");
    for (const double value : {0, 0, 200, 100}) {
        media_box->PushBackNumber(value);
    }
    page->PutDict("Resources")->PutDict("Font")->Put(SDF::Name("F1"), font);
    page->Put(SDF::Name("Contents"),
              doc.CreateIndirectStream(reinterpret_cast<const std::uint8_t*>(content.data()),
                                       content.size()));
    doc.GetEntryOrNull(1)->Put(SDF::Name("Pages"), pages);
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    doc.SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");
    const TestSupport::TempFolder scratch_folder;
    const std::string path = scratch_folder.At("font-page.pdf");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    ReaderReport report;
    int status = 0;
    report.qpdf_clean = RunCommand("qpdf --check " + path, status).find("No syntax or stream") !=
                            std::string::npos &&
                        status == 0;
    report.fonts = RunCommand("pdffonts " + path, status);
    report.text = RunCommand("pdftotext " + path + " -", status);
    report.mupdf_text = RunCommand("mutool draw -q -F txt " + path, status);
    std::remove(path.c_str());
    return report;
}

}  // namespace testing
}  // namespace PDF
}  // namespace qel
