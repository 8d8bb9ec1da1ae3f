// Test support for the linearized save: documents made in memory page by page (pages sharing a
// font, with thumbnails or an outline), saved to a scratch folder and checked by qpdf and
// pdfinfo.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "Common/UString.h"
#include "Filters/Filter.h"
#include "PDF/DocumentServices.h"
#include "PDF/PDFDoc.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/FileBytes.h"

namespace qel {
namespace PDF {
namespace testing {

inline UString U(const std::string& text) {
    return UString(text.c_str(), static_cast<std::int32_t>(text.size()), e_utf8_text);
}

using TestSupport::ReadFile;

// A new document whose pages are added one by one, and a scratch folder to save it in.
class LinearizationDoc {
public:
    LinearizationDoc() {
        InstallDocumentServices();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "linearize-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            m_folder = pattern;
        }
        m_pages = m_doc.GetSDFDoc().GetRoot()->FindObj(SDF::Name("Pages"))->GetIndirectObj();
        m_font = Impl().AddObj(new SDF::Dict());
        m_font->PutName("Type", "Font");
        m_font->PutName("Subtype", "Type1");
        m_font->PutName("BaseFont", "Helvetica");
    }
    ~LinearizationDoc() {
        std::error_code ignored;
        if (getenv("KEEPLIN") == nullptr)
            std::filesystem::remove_all(m_folder, ignored);
    }

    PDFDoc& Doc() { return m_doc; }
    // The low-level document.
    SDF::SDFDoc& Impl() { return m_doc.GetSDFDoc(); }
    SDF::Obj& Catalog() { return *m_doc.GetSDFDoc().GetRoot(); }
    SDF::Indirect* Font() { return m_font; }
    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    // A page with a content stream that draws `text` with the shared font (or `font`).
    SDF::Indirect* AddPage(const std::string& text, SDF::Obj* font = nullptr, int rotate = 0) {
        SDF::Indirect* page = Impl().AddObj(new SDF::Dict());
        page->PutName("Type", "Page");
        page->Put(SDF::Name("Parent"), m_pages);
        page->PutRect("MediaBox", 0, 0, 612, 792);
        if (rotate != 0) {
            page->PutNumber("Rotate", rotate);
        }
        SDF::Obj* fonts = page->PutDict("Resources")->PutDict("Font");
        fonts->Put(SDF::Name("F1"), font != nullptr ? font : m_font);
        const std::string content = "BT /F1 24 Tf 72 700 Td (" + text + ") Tj ET";
        SDF::Obj* stream = m_doc.GetSDFDoc().CreateIndirectStream(
            reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
        page->Put(SDF::Name("Contents"), stream);
        m_pages->FindObj(SDF::Name("Kids"))->PushBack(page);
        m_pages->PutNumber("Count", m_pages->FindObj(SDF::Name("Kids"))->Size());
        return page;
    }

    // A gray 2x2 thumbnail image for the page.
    void AddThumbnail(SDF::Obj& page) {
        const std::uint8_t pixels[] = {0, 128, 255, 64};
        SDF::Obj* image = m_doc.GetSDFDoc().CreateIndirectStream(pixels, sizeof pixels);
        image->PutNumber("Width", 2);
        image->PutNumber("Height", 2);
        image->PutName("ColorSpace", "DeviceGray");
        image->PutNumber("BitsPerComponent", 8);
        page.Put(SDF::Name("Thumb"), image);
    }

    // An outline with one item per page, each going to its page.
    void AddOutline(const std::vector<SDF::Indirect*>& pages) {
        SDF::Indirect* outlines = Impl().AddObj(new SDF::Dict());
        outlines->PutName("Type", "Outlines");
        SDF::Indirect* previous = nullptr;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            SDF::Indirect* item = Impl().AddObj(new SDF::Dict());
            item->PutString("Title", ("Page " + std::to_string(i + 1)).c_str());
            item->Put(SDF::Name("Parent"), outlines);
            SDF::Obj* dest = item->PutArray("Dest");
            dest->PushBack(pages[i]);
            dest->PushBackName("Fit", 3);
            if (previous == nullptr) {
                outlines->Put(SDF::Name("First"), item);
            } else {
                previous->Put(SDF::Name("Next"), item);
                item->Put(SDF::Name("Prev"), previous);
            }
            previous = item;
        }
        outlines->Put(SDF::Name("Last"), previous);
        outlines->PutNumber("Count", static_cast<double>(pages.size()));
        Catalog().Put(SDF::Name("Outlines"), outlines);
    }

    // Saves to a file of the scratch folder; gives its path.
    std::string Save(const std::string& name, std::uint32_t flags) {
        const std::string path = Path(name);
        m_doc.Save(U(path), flags, nullptr);
        return path;
    }

private:
    PDFDoc m_doc;
    std::string m_folder;
    SDF::Indirect* m_pages;
    SDF::Indirect* m_font;
};

// qpdf's linearization check and pdfinfo's verdict; no placeholder left, /L the file's size,
// and every object of generation 0.
inline void ExpectValidLinearizedFile(const std::string& path, int pages,
                                      const std::string& password = "") {
    const std::string bytes = ReadFile(path);
    EXPECT_EQ(std::string::npos, bytes.find("2147483640"));
    EXPECT_NE(std::string::npos, bytes.find("/L " + std::to_string(bytes.size()) + "/"));
    const std::regex header("(\\d+) (\\d+) obj");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), header);
         it != std::sregex_iterator(); ++it) {
        EXPECT_EQ("0", (*it)[2].str()) << (*it)[0].str();
    }
    std::string check;
    const std::string pass = password.empty() ? "" : " --password=" + password;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check-linearization" + pass + " " + path, check))
        << check;
    std::string full;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check" + pass + " " + path, full)) << full;
    std::string info;
    const std::string upw = password.empty() ? "" : " -upw " + password;
    EXPECT_EQ(0, Testing::RunCommand("pdfinfo" + upw + " " + path, info)) << info;
    EXPECT_NE(std::string::npos, info.find("Optimized:       yes")) << info;
    EXPECT_NE(std::string::npos, info.find("Pages:           " + std::to_string(pages) + "\n"))
        << info;
}

}  // namespace testing
}  // namespace PDF
}  // namespace qel
