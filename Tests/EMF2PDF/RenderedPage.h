// A picture (EMF or WMF) drawn onto a page of 200 by 200 points by ConvertOntoPage, saved, and
// seen by independent readers: qpdf checks the file, pdftoppm renders it without a message,
// pdftotext reads its text (and its words' boxes), pdffonts lists its fonts and pdfimages its
// images.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "EMF2PDF/EMF2PDF_Base.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Pages/Create.h"
#include "SDF/SDFDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/EMF2PDF/EmfBuilder.h"

namespace qel {
namespace PDF {
namespace EMF {
namespace testing {

// The options of a picture drawn over the whole page.
inline EMF_ConvertOptions PageOptions() {
    EMF_ConvertOptions options;
    options.m_target_box = Rect(0, 0, 200, 200);
    return options;
}

class RenderedPage {
public:
    // The EMF's records and its end record.
    explicit RenderedPage(EmfBuilder emf, const EMF_ConvertOptions& options = PageOptions())
        : RenderedPage(emf.Eof().Bytes(), options) {}
    // The bytes of a picture, EMF or WMF.
    explicit RenderedPage(const std::string& bytes,
                          const EMF_ConvertOptions& options = PageOptions())
        : m_dir(std::filesystem::temp_directory_path() /
                ("emf-rendered-" + std::to_string(getpid()))) {
        PDFDoc doc;
        SDF::Obj* const page = PageCreate(doc.GetSDFDoc(), Rect(0, 0, 200, 200));
        doc.PagePushBack(Page(page));
        Filters::MemoryFilter input(static_cast<std::uint32_t>(bytes.size() + 1), false);
        Filters::FilterWriter writer(&input);
        writer.WriteBuffer(bytes.data(), bytes.size());
        writer.Flush();
        input.SetAsInputFilter();
        EMF_ConvertOptions used = options;
        EMF2PDF_Base converter(doc.GetSDFDoc());
        EXPECT_NE(nullptr, converter.ConvertOntoPage(page, input, used));

        const std::uint8_t* saved = nullptr;
        std::size_t size = 0;
        doc.GetSDFDoc().SaveToMemory(saved, size, 0, nullptr, "%PDF-1.7");
        std::filesystem::create_directories(m_dir);
        const std::string path = (m_dir / "page.pdf").string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(saved), static_cast<std::streamsize>(size));
        std::string output;
        EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path, output)) << output;
        // A renderer's messages (as "Bad image parameters") tell of objects it dropped.
        std::string messages;
        EXPECT_EQ(0, Testing::RunCommand(
                         "pdftoppm -r 36 -singlefile " + path + " " + (m_dir / "page").string(),
                         messages));
        EXPECT_EQ("", messages);
        EXPECT_EQ(0, Testing::RunCommand("pdftotext " + path + " -", m_text)) << m_text;
        EXPECT_EQ(0, Testing::RunCommand("pdfimages -list " + path, m_images)) << m_images;
        std::ifstream ppm(m_dir / "page.ppm", std::ios::binary);
        std::string header;
        int depth = 0;
        ppm >> header >> m_width >> m_height >> depth;
        ppm.get();
        m_pixels.assign(std::istreambuf_iterator<char>(ppm), std::istreambuf_iterator<char>());
        EXPECT_EQ(static_cast<std::size_t>(m_width * m_height * 3), m_pixels.size());
    }
    ~RenderedPage() { std::filesystem::remove_all(m_dir); }

    // The sum of the channels at (fx, fy) of the frame's 100 by 100 pixels, top down: 765 for
    // white.
    int Brightness(double fx, double fy) const {
        const int x = static_cast<int>(fx / 100 * m_width);
        const int y = static_cast<int>(fy / 100 * m_height);
        const std::size_t at = static_cast<std::size_t>((y * m_width + x) * 3);
        if (at + 2 >= m_pixels.size()) {
            return -1;
        }
        return static_cast<unsigned char>(m_pixels[at]) +
               static_cast<unsigned char>(m_pixels[at + 1]) +
               static_cast<unsigned char>(m_pixels[at + 2]);
    }
    // The share of the rendered pixels in the frame's rectangle (x1, y1) to (x2, y2), top down,
    // whose brightness is below 600.
    double DarkShare(double x1, double y1, double x2, double y2) const {
        int dark = 0;
        int all = 0;
        for (int y = static_cast<int>(y1 / 100 * m_height); y < y2 / 100 * m_height; ++y) {
            for (int x = static_cast<int>(x1 / 100 * m_width); x < x2 / 100 * m_width; ++x) {
                const std::size_t at = static_cast<std::size_t>((y * m_width + x) * 3);
                const int sum = static_cast<unsigned char>(m_pixels[at]) +
                                static_cast<unsigned char>(m_pixels[at + 1]) +
                                static_cast<unsigned char>(m_pixels[at + 2]);
                dark += sum < 600 ? 1 : 0;
                ++all;
            }
        }
        return all != 0 ? static_cast<double>(dark) / all : 0;
    }
    // Whether any pixel is darker than white.
    bool HasInk() const {
        for (const char c : m_pixels) {
            if (static_cast<unsigned char>(c) < 250) {
                return true;
            }
        }
        return false;
    }
    const std::string& Text() const { return m_text; }
    // The words with their boxes in points, as pdftotext -bbox lists them.
    std::string WordBoxes() const {
        std::string boxes;
        EXPECT_EQ(0, Testing::RunCommand("pdftotext -bbox " + (m_dir / "page.pdf").string() + " -",
                                         boxes))
            << boxes;
        return boxes;
    }
    // The fonts as pdffonts lists them.
    std::string Fonts() const {
        std::string fonts;
        EXPECT_EQ(0, Testing::RunCommand("pdffonts " + (m_dir / "page.pdf").string(), fonts))
            << fonts;
        return fonts;
    }
    // The listing of pdfimages -list: two heading lines, then one line an image.
    const std::string& Images() const { return m_images; }

private:
    std::filesystem::path m_dir;
    std::string m_text;
    std::string m_images;
    std::string m_pixels;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace testing
}  // namespace EMF
}  // namespace PDF
}  // namespace qel
