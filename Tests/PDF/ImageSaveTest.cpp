// Image XObjects made by image creation, placed on a page and saved: the private PNG form goes
// out as FlateDecode of its RGB samples, images queued for JBIG2 go out as JBIG2Decode of the
// same samples, and independent readers accept what is written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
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
#include "SDF/SaveFlags.h"
#include "Tests/Common/RunCommand.h"

namespace qel {
namespace PDF {
namespace {

// Reads up to the end mark -1. The value stays an int until it is stored, so that a byte 0xFF,
// read as 255, is not taken for the end.
std::string ReadAll(Filters::Filter& filter) {
    Filters::FilterReader reader(&filter);
    std::string bytes;
    for (int c = reader.Get(); c != -1; c = reader.Get()) {
        bytes.push_back(static_cast<char>(c));
    }
    return bytes;
}

// Puts the images on a new page of `pdf`, each drawn in its own square of 10 x 10.
void AddImagePage(PDFDoc& pdf, const std::vector<SDF::Obj*>& images) {
    // The page is assembled from plain objects and hooked into the page tree by hand: /Parent
    // points up, and /Kids and /Count must be updated to match.
    SDF::SDFDoc& doc = pdf.GetSDFDoc();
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
        // Image 2, for example, gets "q 10 0 0 10 20 0 cm /Im2 Do Q" and covers x from 20 to 30 at
        // the bottom of the page. Without q and Q the matrices would accumulate and move later
        // images away. The page is 100 wide, so ten images fit.
        content += "q 10 0 0 10 " + std::to_string(10 * i) + " 0 cm /" + name + " Do Q\n";
    }
    page->Put(SDF::Name("Contents"),
              doc.CreateIndirectStream(reinterpret_cast<const std::uint8_t*>(content.data()),
                                       content.size()));
    SDF::Obj* const kids = pages->FindObj(SDF::Name("Kids"));
    kids->PushBack(page);
    // Taking the size of /Kids as the page count is right while its entries are pages and not
    // nested nodes.
    pages->PutNumber("Count", kids->Size());
}

// Gives each test an empty document and a file name. The document is a member, so it is
// constructed before SetUp installs the services and destroyed after TearDown has cleared them.
class ImageSaveTest : public ::testing::Test {
protected:
    void SetUp() override { InstallDocumentServices(); }
    // Runs after a failed ASSERT too, so the file at m_path does not stay behind. Files that a
    // test writes under other names are for that test to remove.
    void TearDown() override {
        SDF::ClearDocumentServices();
        std::remove(m_path.c_str());
    }

    void AddPage(const std::vector<SDF::Obj*>& images) { AddImagePage(m_doc, images); }

    // Saves with flags 0 and returns the bytes of the file, which stays on disk for the
    // command-line readers to open.
    std::string Save() {
        m_doc.Save(UString(m_path.c_str()), 0, nullptr);
        std::ifstream file(m_path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    PDFDoc m_doc;
    // The process ID keeps test processes that run at the same time in one directory from
    // overwriting each other's file.
    std::string m_path = "image-save-" + std::to_string(getpid()) + ".pdf";
};

// 16 RGB pixels, 48 bytes, for an image of 4 x 4. Even pixels are (250, 100, 50) and odd ones (5,
// 100, 50); as the width is even, the colours form vertical stripes.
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
    // Makes sure that the image starts in the private form; otherwise the search of the saved file
    // below would pass without showing anything.
    ASSERT_STREQ("PNGCompress", image->FindObj(SDF::Name("Filter"))->GetName());
    // The library reads its own form back as the RGB samples.
    EXPECT_EQ(std::string(samples.begin(), samples.end()), ReadAll(*image->GetDecodedStream()));
    AddPage({image});
    const std::string saved = Save();
    // A plain search of the bytes is enough: a stream's dictionary cannot be put into a compressed
    // object stream, so its filter name stands readable in the file.
    EXPECT_EQ(std::string::npos, saved.find("PNGCompress"));
    // The save has rewritten the image object in memory as well, so the document stays usable with
    // the same samples afterwards.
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
    // Page numbers start at 1. The copies come back as a list, and the one page is then appended
    // to the target.
    const std::vector<Page> copies = target.ImportPagesToList({m_doc.GetPage(1)}, false);
    target.PagePushBack(copies.front());
    // The fixture's Save would write the source document, and here it is the target that goes to
    // m_path. The source is not saved in this test, so the change of its image checked at the end
    // comes from the import or the target's save.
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
    // At 1 bit a row of 8 pixels is one byte, so four bytes make the 8 x 4 image.
    const std::vector<std::uint8_t> bits(4, 0x5A);
    SDF::Array ccitt;
    ccitt.PushBackName("CCITT", 5);
    const std::vector<std::uint8_t> pixels(16 * 4, 1);
    // The order here sets the names Im0, Im1 and so on, and with them the order of the rows
    // expected from pdfimages.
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
    // The soft mask is reached through its image and is not drawn by the page itself, yet
    // pdfimages gives it a row of its own: five images drawn, six rows.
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
        // The heading and the dashed line under it have other text in the first column, so this
        // test drops them too.
        if (page == "1") {
            rows.push_back(type + " " + color + " " + comp + " " + bpc + " " + enc);
        }
    }
    // pdfimages writes "image" in the encoding column for data without an image codec of its own,
    // such as Flate, and "-" as the colour of a stencil.
    EXPECT_EQ((std::vector<std::string>{"image rgb 3 8 jpeg", "image gray 1 1 image",
                                        "image gray 1 1 ccitt", "stencil - 1 1 image",
                                        "image rgb 3 8 jpeg", "smask gray 1 8 jpeg"}),
              rows)
        << list;
}

// Rows of a 1-bit image of `width` x `height` (DeviceGray sense, 1 white), padding bits set: a
// black ellipse with a white ring inside it, a shape whose JBIG2 coding is smaller than its Flate
// data (the save keeps the smaller one).
std::vector<std::uint8_t> OneBitRows(std::int32_t width, std::int32_t height) {
    // Rows are rounded up to whole bytes: 301 pixels take 38 bytes, or 304 bits, of which the last
    // 3 are padding.
    const std::size_t row_size = (static_cast<std::size_t>(width) + 7) / 8;
    // Everything starts white, and the loop clears bits only for x below the width, which is why
    // the padding bits stay set.
    std::vector<std::uint8_t> rows(row_size * static_cast<std::size_t>(height), 0xFF);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            const double dx = (x - width / 2.0) / (width / 2.0);
            const double dy = (y - height / 2.0) / (height / 2.0);
            // The offsets run from -1 to 1 across the image, so r is the squared distance from the
            // centre. A pixel with r of 0.1 is black, 0.35 falls in the white ring, 0.6 is black
            // again and 0.9 lies outside.
            const double r = dx * dx + dy * dy;
            if (r < 0.8 && !(r > 0.3 && r < 0.4)) {
                // The leftmost pixel is the highest bit of a byte: for x = 10 the mask is 0x80 >>
                // 2 = 0x20 in byte 1 of the row.
                rows[static_cast<std::size_t>(y) * row_size + static_cast<std::size_t>(x / 8)] &=
                    static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
            }
        }
    }
    return rows;
}

// Clears the padding bits at the end of each row, so that two images compare equal when their
// samples do. The rows must follow each other without gaps.
std::string WithoutPadding(std::string rows, std::int32_t width) {
    const std::size_t row_size = (static_cast<std::size_t>(width) + 7) / 8;
    for (std::size_t i = row_size - 1; width % 8 != 0 && i < rows.size(); i += row_size) {
        // For a width of 301 the remainder is 5, and 0xFF00 >> 5 has the low byte 0xF8, which
        // keeps the upper five bits. A remainder of 0 would give a low byte of 0 and wipe out
        // eight real samples, so the loop does not run then.
        rows[i] = static_cast<char>(rows[i] & (0xFF00 >> (width % 8)));
    }
    return rows;
}

// The rows of a binary PBM file (1 black), as pdfimages writes 1-bit images, inverted to the
// DeviceGray sense; empty when the bytes are no such file.
std::string PbmRowsAsGray(const std::string& pbm) {
    std::istringstream file(pbm);
    std::string magic;
    std::int32_t width = 0;
    std::int32_t height = 0;
    file >> magic >> width >> height;
    // Exactly one whitespace byte separates the height from the samples. Skipping whitespace in
    // general could swallow sample bytes that happen to have such a value.
    file.get();
    std::ostringstream bytes;
    bytes << file.rdbuf();
    std::string rows = bytes.str();
    // The inversion flips the padding bits as well, so they are cleared after it and not before.
    for (char& c : rows) {
        c = static_cast<char>(~c);
    }
    return magic == "P4" ? WithoutPadding(rows, width) : std::string();
}

// A file that cannot be opened gives an empty string, so callers that compare two files need a
// check that they are not empty.
std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The image types and encodings pdfimages lists for the page, in order.
std::vector<std::string> ListedEncodings(const std::string& path, const std::string& page_number) {
    std::string list;
    // An ASSERT would not compile here, as it returns without a value; after a failure the caller
    // gets whatever rows could be read.
    EXPECT_EQ(0, Testing::RunCommand("pdfimages -list " + path, list)) << list;
    std::istringstream lines(list);
    std::string line;
    std::vector<std::string> encodings;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string page, num, type, width, height, color, comp, bpc, enc;
        fields >> page >> num >> type >> width >> height >> color >> comp >> bpc >> enc;
        if (page == page_number) {
            encodings.push_back(type + " " + enc);
        }
    }
    return encodings;
}

TEST_F(ImageSaveTest, JBIG2QueuedImagesAreWrittenAsJBIG2OfTheSameSamples) {
    // The width is no multiple of 8, so every row ends in padding bits that the coding has to cope
    // with.
    constexpr std::int32_t kWidth = 301;
    constexpr std::int32_t kHeight = 203;
    const std::vector<std::uint8_t> rows = OneBitRows(kWidth, kHeight);
    // The reference for all gray comparisons. The rows were made with padding bits set, so both
    // sides of a comparison go through WithoutPadding.
    const std::string samples = WithoutPadding(std::string(rows.begin(), rows.end()), kWidth);
    // A stencil mask from pixels: 1 where the second byte is not 0, here where the rows are
    // black in the upper half.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4, 0);
    const std::size_t row_size = (static_cast<std::size_t>(kWidth) + 7) / 8;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const std::size_t x = i / 4 % kWidth;
        const std::size_t y = i / 4 / kWidth;
        // A cleared bit is black in the rows. The height of 203 halves to 101, so rows 0 to 100
        // can set the mask and the others stay 0, which makes the mask differ from the gray image.
        const bool black = (rows[y * row_size + x / 8] & (0x80 >> (x % 8))) == 0;
        pixels[i + 1] = static_cast<std::uint8_t>(black && y < kHeight / 2 ? 1 : 0);
    }
    const std::string path = m_path + ".saved.pdf";
    const std::pair<const char*, std::uint32_t> saves[] = {
        {"full", 0},
        {"linearized", SDF::SaveFlags::e_linear_layout},
        {"incremental", SDF::SaveFlags::e_incremental},
    };
    for (const auto& [save, flags] : saves) {
        SCOPED_TRACE(save);
        auto doc = std::make_unique<PDFDoc>();
        const bool update = (flags & SDF::SaveFlags::e_incremental) != 0;
        const std::string page = update ? "2" : "1";
        if (update) {
            // An update of a document that was saved before, whose page 1 is empty.
            AddImagePage(*doc, {});
            doc->Save(UString(path.c_str()), 0, nullptr);
            // An incremental save appends to the bytes of an existing file, so the document is
            // opened again from the file just written.
            doc = std::make_unique<PDFDoc>(UString(path.c_str()));
        }
        // Taken after the document may have been replaced; a reference from before would point
        // into the destroyed one.
        SDF::SDFDoc& sdf = doc->GetSDFDoc();
        SDF::Array hints;
        hints.PushBackName("JBIG2", 5);
        // Each image is made twice from the same data, with the hint and without it. The twin
        // without it is the yardstick for the outside readers below.
        SDF::Obj* const gray =
            Image::CreateGrayFromBuffer(sdf, rows.data(), rows.size(), kWidth, kHeight, 1, &hints);
        SDF::Obj* const flate =
            Image::CreateGrayFromBuffer(sdf, rows.data(), rows.size(), kWidth, kHeight, 1, nullptr);
        SDF::Obj* const mask =
            Image::CreateMaskFromPixels(sdf, pixels.data(), &hints, 0, kWidth, kHeight).GetSDFObj();
        SDF::Obj* const flate_mask =
            Image::CreateMaskFromPixels(sdf, pixels.data(), nullptr, 0, kWidth, kHeight)
                .GetSDFObj();
        // Read before the save, while the mask is not yet JBIG2, so that it can serve as the
        // reference for the samples decoded afterwards.
        const std::string mask_samples = WithoutPadding(ReadAll(*mask->GetDecodedStream()), kWidth);
        AddImagePage(*doc, {gray, flate, mask, flate_mask});
        doc->Save(UString(path.c_str()), flags, nullptr);

        // The save has to work off the queue, or a later save would meet images that are already
        // converted.
        EXPECT_TRUE(sdf.GetJBIG2Queue().m_images.empty());
        for (SDF::Obj* const image : {gray, mask}) {
            EXPECT_STREQ("JBIG2Decode", image->FindObj(SDF::Name("Filter"))->GetName());
            // The two images of the one-page groups have globals of their own.
            const SDF::Obj* const parms = image->FindObj(SDF::Name("DecodeParms"));
            ASSERT_NE(nullptr, parms);
            EXPECT_TRUE(parms->FindObj(SDF::Name("JBIG2Globals"))->IsStream());
            // Without a Decode array nothing inverts the samples after decoding, so the JBIG2 data
            // must yield the same sense of black and white as the Flate data.
            EXPECT_EQ(nullptr, image->FindObj(SDF::Name("Decode")));
        }
        for (SDF::Obj* const image : {flate, flate_mask}) {
            EXPECT_STREQ("FlateDecode", image->FindObj(SDF::Name("Filter"))->GetName());
        }
        EXPECT_EQ(samples, WithoutPadding(ReadAll(*gray->GetDecodedStream()), kWidth));
        EXPECT_EQ(mask_samples, WithoutPadding(ReadAll(*mask->GetDecodedStream()), kWidth));

        std::string output;
        EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path, output)) << output;
        EXPECT_EQ((std::vector<std::string>{"image jbig2", "image image", "stencil jbig2",
                                            "stencil image"}),
                  ListedEncodings(path, page));
        // pdfimages writes 1-bit images as PBM: each JBIG2 image as its Flate twin, the gray
        // ones as the original samples.
        const std::string stem = m_path + ".extract";
        // Extraction starts at the page with the images, which is the last one in each case, so
        // the numbering from 000 to 003 follows the drawing order.
        ASSERT_EQ(0, Testing::RunCommand("pdfimages -f " + page + " " + path + " " + stem, output))
            << output;
        std::vector<std::string> extracted;
        for (const char* suffix : {"-000.pbm", "-001.pbm", "-002.pbm", "-003.pbm"}) {
            extracted.push_back(FileText(stem + suffix));
            // Removed as soon as it is read, so that the next kind of save cannot pick up an old
            // file.
            std::remove((stem + suffix).c_str());
        }
        EXPECT_EQ(samples, PbmRowsAsGray(extracted[0]));
        EXPECT_EQ(extracted[1], extracted[0]);
        // Two missing files would compare equal in the next check.
        EXPECT_FALSE(extracted[2].empty());
        EXPECT_EQ(extracted[3], extracted[2]);
        // MuPDF draws each JBIG2 image as the Flate one beside it: the squares match.
        const std::string drawn = m_path + ".pgm";
        // At 72 dpi a point is one pixel, so the page becomes 100 x 100 gray bytes.
        ASSERT_EQ(0,
                  Testing::RunCommand(
                      "mutool draw -q -r 72 -c gray -o " + drawn + " " + path + " " + page, output))
            << output;
        const std::string picture = FileText(drawn);
        std::remove(drawn.c_str());
        // The file must be longer than the 10000 samples, since a header comes first; the substr
        // below relies on it.
        ASSERT_GT(picture.size(), 100u * 100u);
        // Counting back from the end finds the samples without parsing the header.
        const std::string pixels_drawn = picture.substr(picture.size() - 100 * 100);
        // The picture starts with the top row while PDF measures from the bottom, so the squares
        // drawn at y from 0 to 10 are in the last ten rows.
        for (std::size_t y = 90; y < 100; ++y) {
            // Column 0 starts the gray pair and column 20 the mask pair; the Flate twin lies 10
            // pixels to the right of each.
            for (const std::size_t x : {0, 20}) {
                EXPECT_EQ(pixels_drawn.substr(y * 100 + x, 10),
                          pixels_drawn.substr(y * 100 + x + 10, 10))
                    << "row " << y << " column " << x;
            }
        }
    }
    // The three saves share this path, each writing over the one before, so it is removed once
    // after the loop.
    std::remove(path.c_str());
}

}  // namespace
}  // namespace PDF
}  // namespace qel
