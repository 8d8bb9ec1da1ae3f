// Image XObjects made by image creation, placed on a page and saved: the private PNG form goes
// out as FlateDecode of its RGB samples, and independent readers accept what is written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Common/UString.h"
#include "Filters/FilterReader.h"
#include "PDF/DocumentServices.h"
#include "PDF/Image/Image.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/DocumentServices.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "Tests/Common/RunCommand.h"

namespace qel {
namespace PDF {
namespace {

std::string ReadAll(Filters::Filter& filter) {
    Filters::FilterReader reader(&filter);
    std::string bytes;
    for (int c = reader.Get(); c != -1; c = reader.Get()) {
        bytes.push_back(static_cast<char>(c));
    }
    return bytes;
}

class ImageSaveTest : public ::testing::Test {
protected:
    void SetUp() override { InstallDocumentServices(); }
    void TearDown() override {
        SDF::ClearDocumentServices();
        std::remove(m_path.c_str());
    }

    // Puts the images on a new page, each drawn in its own square.
    void AddPage(const std::vector<SDF::Obj*>& images) {
        SDF::SDFDoc& doc = m_doc.GetSDFDoc();
        SDF::Obj* const pages = doc.GetRoot()->FindObj(SDF::Name("Pages"));
        SDF::Obj* const page = doc.AddObj(new SDF::Dict());
        page->PutName("Type", "Page");
        page->Put(SDF::Name("Parent"), pages);
        page->PutRect("MediaBox", 0, 0, 100, 100);
        SDF::Dict* const xobjects = page->PutDict("Resources")->PutDict("XObject");
        std::string content;
        for (std::size_t i = 0; i < images.size(); ++i) {
            const std::string name = "Im" + std::to_string(i);
            xobjects->Put(SDF::Name(name.c_str()), images[i]);
            content += "q 10 0 0 10 " + std::to_string(10 * i) + " 0 cm /" + name + " Do Q\n";
        }
        page->Put(SDF::Name("Contents"),
                  doc.CreateIndirectStream(reinterpret_cast<const std::uint8_t*>(content.data()),
                                           content.size()));
        pages->FindObj(SDF::Name("Kids"))->PushBack(page);
        pages->PutNumber("Count", 1);
    }

    std::string Save() {
        m_doc.Save(UString(m_path.c_str()), 0, nullptr);
        std::ifstream file(m_path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    PDFDoc m_doc;
    std::string m_path = "image-save-" + std::to_string(getpid()) + ".pdf";
};

std::vector<std::uint8_t> TwoColours() {
    std::vector<std::uint8_t> samples;
    for (int i = 0; i < 16; ++i) {
        samples.insert(samples.end(), {static_cast<std::uint8_t>(i % 2 == 0 ? 250 : 5), 100, 50});
    }
    return samples;
}

TEST_F(ImageSaveTest, ThePrivatePNGFormIsWrittenAsFlate) {
    SDF::SDFDoc& doc = m_doc.GetSDFDoc();
    SDF::Array hints;
    hints.PushBackName("TMPPNG", 6);
    const std::vector<std::uint8_t> samples = TwoColours();
    SDF::Obj* const image = Image::Create(doc, samples.data(), samples.size(), 4, 4, 8,
                                          ColorSpace::CreateDeviceRGB(), &hints)
                                .GetSDFObj();
    ASSERT_STREQ("PNGCompress", image->FindObj(SDF::Name("Filter"))->GetName());
    // The library reads its own form back as the RGB samples.
    EXPECT_EQ(std::string(samples.begin(), samples.end()), ReadAll(*image->GetDecodedStream()));
    AddPage({image});
    const std::string saved = Save();
    EXPECT_EQ(std::string::npos, saved.find("PNGCompress"));
    EXPECT_STREQ("FlateDecode", image->FindObj(SDF::Name("Filter"))->GetName());
    EXPECT_EQ(std::string(samples.begin(), samples.end()), ReadAll(*image->GetDecodedStream()));
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + m_path, output)) << output;
}

TEST_F(ImageSaveTest, APageImportedBeforeTheSaveCarriesNoPrivatePNGForm) {
    SDF::SDFDoc& doc = m_doc.GetSDFDoc();
    SDF::Array hints;
    hints.PushBackName("TMPPNG", 6);
    const std::vector<std::uint8_t> samples = TwoColours();
    SDF::Obj* const image = Image::Create(doc, samples.data(), samples.size(), 4, 4, 8,
                                          ColorSpace::CreateDeviceRGB(), &hints)
                                .GetSDFObj();
    AddPage({image});
    PDFDoc target;
    const std::vector<Page> copies = target.ImportPagesToList({m_doc.GetPage(1)}, false);
    target.PagePushBack(copies.front());
    target.Save(UString(m_path.c_str()), 0, nullptr);
    std::ifstream file(m_path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    EXPECT_EQ(std::string::npos, bytes.str().find("PNGCompress"));
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + m_path, output)) << output;
    // The source's own image has become FlateDecode of the same samples.
    EXPECT_STREQ("FlateDecode", image->FindObj(SDF::Name("Filter"))->GetName());
    EXPECT_EQ(std::string(samples.begin(), samples.end()), ReadAll(*image->GetDecodedStream()));
}

TEST_F(ImageSaveTest, IndependentReadersListTheImages) {
    SDF::SDFDoc& doc = m_doc.GetSDFDoc();
    const std::vector<std::uint8_t> rgb = TwoColours();
    const std::vector<std::uint8_t> bits(4, 0x5A);
    SDF::Array ccitt;
    ccitt.PushBackName("CCITT", 5);
    const std::vector<std::uint8_t> pixels(16 * 4, 1);
    std::vector<SDF::Obj*> images = {
        Image::Create(doc, rgb.data(), rgb.size(), 4, 4, 8, ColorSpace::CreateDeviceRGB(), nullptr)
            .GetSDFObj(),
        Image::CreateGrayFromBuffer(doc, bits.data(), bits.size(), 8, 4, 1, nullptr),
        Image::CreateGrayFromBuffer(doc, bits.data(), bits.size(), 8, 4, 1, &ccitt),
        Image::CreateMaskFromPixels(doc, pixels.data(), nullptr, 0, 4, 4).GetSDFObj(),
    };
    // An RGB image with an 8-bit soft mask.
    SDF::Obj* const masked =
        Image::Create(doc, rgb.data(), rgb.size(), 4, 4, 8, ColorSpace::CreateDeviceRGB(), nullptr)
            .GetSDFObj();
    const std::vector<std::uint8_t> alpha(16, 128);
    masked->Put(SDF::Name("SMask"),
                Image::CreateGrayFromBuffer(doc, alpha.data(), alpha.size(), 4, 4, 8, nullptr));
    images.push_back(masked);
    AddPage(images);
    Save();
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + m_path, output)) << output;
    std::string list;
    ASSERT_EQ(0, Testing::RunCommand("pdfimages -list " + m_path, list)) << list;
    // type, colour, components, bpc and encoding of each row, in page order.
    std::istringstream lines(list);
    std::string line;
    std::vector<std::string> rows;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string page, num, type, width, height, color, comp, bpc, enc;
        fields >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc;
        if (page == "1") {
            rows.push_back(type + " " + color + " " + comp + " " + bpc + " " + enc);
        }
    }
    EXPECT_EQ((std::vector<std::string>{"image rgb 3 8 jpeg", "image gray 1 1 image",
                                        "image gray 1 1 ccitt", "stencil - 1 1 image",
                                        "image rgb 3 8 jpeg", "smask gray 1 8 jpeg"}),
              rows)
        << list;
}

}  // namespace
}  // namespace PDF
}  // namespace qel
