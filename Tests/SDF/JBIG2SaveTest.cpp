// The save preparation's JBIG2 pass: which queued image streams become JBIG2Decode of the same
// samples and which stay as they are (sizes out of range, data that cannot be read in full, no
// longer 1 bit of one component), and the queue's settings kept in range.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Filters/FlateEncode.h"
#include "SDF/Array.h"
#include "SDF/DocumentServices.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFLinarDoc.h"
#include "SDF/XRefTable.h"
#include "Tests/SDF/DocTestSupport.h"
#include "Tests/SDF/DocumentServicesTestSupport.h"

namespace qel {
namespace SDF {
namespace {

using testing::ReadAll;
using testing::ScopedDocumentServices;

// e_tiny: the four bytes F0 0F AA 55, an 8 x 4 image whose JBIG2 coding is larger than its Flate
// data.
enum class Data { e_whole, e_tiny, e_short, e_damaged };

// One image and what the save should make of it. Width and height are doubles so that a case can
// state values an image cannot really have, such as 3.5 or more than 32 bits; jbig2 is the
// expected outcome, and services says whether a colour space callback is installed.
struct Case {
    const char* what;
    double width;
    double height;
    const char* entries;  // "mask", "gray", "rgb", "calgray", "bpc8"
    Data data;
    bool services;
    bool jbig2;
};

// A multiple of 8, so rows fill whole bytes: 128 pixels take 16 bytes, and the disc takes 2048.
constexpr std::int32_t kSide = 128;

// A black disc on white, 1-bit rows of `side` pixels: JBIG2 codes it in far fewer bytes than
// Flate does.
std::vector<std::uint8_t> Disc(std::int32_t side) {
    // Rounds up to whole bytes: 128 pixels give 16 bytes, 129 give 17.
    const std::int32_t row_size = (side + 7) / 8;
    // Starts all white, since a 1 bit is white here; the loop below only clears bits.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(row_size * side), 0xFF);
    const std::int32_t middle = side / 2;
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; ++x) {
            // Compares squares, so no root is needed. For side 128 the middle is 64 and the limit
            // 4096 / 2 = 2048, a radius of about 45 pixels, which leaves a white margin on all
            // sides.
            if ((x - middle) * (x - middle) + (y - middle) * (y - middle) < middle * middle / 2) {
                // The leftmost pixel is the highest bit of its byte. For x = 10 the byte is 1 and
                // the mask 0x80 >> 2 = 0x20, so the byte is combined with 0xDF and that one pixel
                // turns black.
                rows[static_cast<std::size_t>(y * row_size + x / 8)] &=
                    static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
            }
        }
    }
    return rows;
}

// The disc as an image of 1-bit rows, FlateDecode, with the entries the case names (the case's
// width and height stand in its dictionary).
Obj* MakeImage(SDFDoc& doc, const Case& c) {
    const std::vector<std::uint8_t> rows =
        c.data == Data::e_tiny ? std::vector<std::uint8_t>{0xF0, 0x0F, 0xAA, 0x55} : Disc(kSide);
    Obj* image = nullptr;
    // The bytes are stored as they are and only labelled FlateDecode, so the image looks ordinary
    // until something tries to decode it.
    if (c.data == Data::e_damaged) {
        const std::string bytes = "not zlib data";
        image = doc.CreateIndirectStream(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                         bytes.size());
        image->PutName("Filter", "FlateDecode");
    } else {
        // One byte less than the rows need, 2047 instead of 2048 for the disc. The Flate data
        // itself is intact, so the shortage shows only when the decoded size is compared with the
        // dictionary.
        const std::size_t length = c.data == Data::e_short ? rows.size() - 1 : rows.size();
        image = doc.CreateIndirectStream(rows.data(), length,
                                         std::make_unique<Filters::FlateEncode>(nullptr, 9, 4096));
    }
    image->PutName("Type", "XObject");
    image->PutName("Subtype", "Image");
    image->PutNumber("Width", c.width);
    image->PutNumber("Height", c.height);
    const std::string entries = c.entries;
    if (entries == "mask") {
        // A mask gets neither BitsPerComponent nor ColorSpace; the PDF standard makes it 1 bit of
        // one component.
        image->PutBool("ImageMask", true);
    } else {
        image->PutNumber("BitsPerComponent", entries == "bpc8" ? 8 : 1);
        if (entries == "calgray") {
            // An array as colour space, unlike the plain device names below. The number of its
            // components is not given by a name alone, and that is what the services callback is
            // asked for.
            Array* const space = image->PutArray("ColorSpace");
            space->PushBackName("CalGray", 7);
            space->PushBackDict()->PutArray("WhitePoint");
        } else {
            image->PutName("ColorSpace", entries == "rgb" ? "DeviceRGB" : "DeviceGray");
        }
    }
    return image;
}

// Answers one component whatever the colour space is, so a case that uses it depends on the
// callback being asked and not on the contents of the space.
ImageColorSpaceInfo OneComponent(Obj&) {
    ImageColorSpaceInfo info;
    info.m_components = 1;
    return info;
}

// Saves one document per case and looks at the same image object afterwards. A refused image must
// come out byte for byte as it went in, so a refusal may not leave a half-made change.
TEST(JBIG2SaveTest, QueuedImagesBecomeJBIG2OrStayAsTheyAre) {
    // The width 4294967304 is 2^32 + 8: cut to 32 bits it would pass as 8. In the same way a
    // height of 3.5 cut to 3 would look valid, so the sizes have to be checked before they are
    // converted.
    const Case cases[] = {
        {"gray", kSide, kSide, "gray", Data::e_whole, false, true},
        {"stencil mask", kSide, kSide, "mask", Data::e_whole, false, true},
        {"one component by the services", kSide, kSide, "calgray", Data::e_whole, true, true},
        {"space unknown without services", kSide, kSide, "calgray", Data::e_whole, false, false},
        {"three components", kSide, kSide, "rgb", Data::e_whole, false, false},
        {"8 bits", kSide, kSide, "bpc8", Data::e_whole, false, false},
        {"data too short", kSide, kSide, "gray", Data::e_short, false, false},
        {"damaged data", kSide, kSide, "gray", Data::e_damaged, false, false},
        {"coding larger than the data", 8, 4, "gray", Data::e_tiny, false, false},
        // 2^31 - 1 squared bytes: only a 64-bit product sees that it is too large.
        {"huge", 2147483647.0, 2147483647.0, "gray", Data::e_whole, false, false},
        {"wider than 32 bits", 4294967304.0, 1, "gray", Data::e_whole, false, false},
        {"no width", 0, 4, "gray", Data::e_whole, false, false},
        {"fractional height", 8, 3.5, "gray", Data::e_whole, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentServices services;
        // Without the callback the services stay at their defaults, and the calgray image is then
        // left alone because its component count is unknown.
        if (c.services) {
            services.m_get_image_color_space = &OneComponent;
        }
        const ScopedDocumentServices installed(services);
        RefCountedPtr<SDFLinarDoc> doc = SDFDoc::CreateNew();
        Obj* const image = MakeImage(*doc, c);
        // Taken before the save and without decoding, to compare both the bytes and their number
        // later.
        const std::string raw_before = ReadAll(*image->GetRawStream(false));
        // Numbers of no object and of an object that is no stream are passed over.
        doc->GetJBIG2Queue().m_images = {image->GetObjNum(), 9999,
                                         doc->CreateIndirectArray()->GetObjNum()};
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        doc->SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");

        // The queue is emptied in every case, also when its image was refused, so a second save
        // would not try the same numbers again.
        EXPECT_TRUE(doc->GetJBIG2Queue().m_images.empty());
        const Obj* const filter = image->FindObj(Name("Filter"));
        ASSERT_NE(nullptr, filter);
        if (c.jbig2) {
            EXPECT_STREQ("JBIG2Decode", filter->GetName());
            const std::vector<std::uint8_t> disc = Disc(kSide);
            // The coding loses nothing: the decoded samples equal the disc exactly. Each case that
            // expects JBIG2 uses the whole disc, so one expected value serves them all.
            EXPECT_EQ(std::string(disc.begin(), disc.end()), ReadAll(*image->GetDecodedStream()));
            // Being smaller than the Flate data is a condition for the change; the tiny image
            // above fails it and stays FlateDecode.
            EXPECT_LT(image->GetRawStreamLength(), raw_before.size());
        } else {
            EXPECT_STREQ("FlateDecode", filter->GetName());
            EXPECT_EQ(raw_before, ReadAll(*image->GetRawStream(false)));
        }
    }
}

// The number of pages that share is a setting of the queue. Consecutive images are cut into runs
// of that length, and the images of a run must refer to the same globals object.
TEST(JBIG2SaveTest, EachRunOfPagesSharesOneGlobalsStream) {
    // Rows of width 129 are 17 bytes long; the padding bits are white, as the decoder gives them.
    const std::vector<std::uint8_t> rows = Disc(kSide + 1);
    struct Grouping {
        std::int32_t share_pages;
        std::vector<std::size_t> groups;  // the group of each of five images
    };
    // With 2, the five images form the runs 0-1, 2-3 and 4, the last one being short. With 1 each
    // image has its own globals, and with 5 all of them share one.
    const Grouping groupings[] = {{1, {0, 1, 2, 3, 4}}, {2, {0, 0, 1, 1, 2}}, {5, {0, 0, 0, 0, 0}}};
    for (const Grouping& g : groupings) {
        SCOPED_TRACE(g.share_pages);
        RefCountedPtr<SDFLinarDoc> doc = SDFDoc::CreateNew();
        std::vector<Obj*> images;
        for (int i = 0; i < 5; ++i) {
            Obj* const image = doc->CreateIndirectStream(
                rows.data(), rows.size(), std::make_unique<Filters::FlateEncode>(nullptr, 9, 4096));
            image->PutBool("ImageMask", true);
            image->PutNumber("Width", kSide + 1);
            image->PutNumber("Height", kSide + 1);
            images.push_back(image);
            doc->GetJBIG2Queue().m_images.push_back(image->GetObjNum());
        }
        doc->GetJBIG2Queue().m_share_pages = g.share_pages;
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        doc->SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");

        std::vector<std::uint32_t> globals;
        for (std::size_t i = 0; i < images.size(); ++i) {
            EXPECT_STREQ("JBIG2Decode", images[i]->FindObj(Name("Filter"))->GetName());
            const Obj* const parms = images[i]->FindObj(Name("DecodeParms"));
            ASSERT_NE(nullptr, parms);
            const Obj* const stream = parms->FindObj(Name("JBIG2Globals"));
            ASSERT_TRUE(stream != nullptr && stream->IsStream());
            EXPECT_EQ("", ReadAll(*stream->GetDecodedStream()));
            // True for the first image of a run. With share_pages 2, image 2 has group 1 while one
            // number is stored, so its number is added; image 3 has group 1 with two stored, so it
            // is only compared.
            if (g.groups[i] == globals.size()) {
                globals.push_back(stream->GetObjNum());
            }
            EXPECT_EQ(globals[g.groups[i]], stream->GetObjNum()) << i;
            EXPECT_EQ(std::string(rows.begin(), rows.end()),
                      ReadAll(*images[i]->GetDecodedStream()));
        }
        // Groups count from 0, so the last one plus 1 is the number of runs: 2 + 1 = 3 for
        // share_pages 2.
        EXPECT_EQ(g.groups.back() + 1, globals.size());
    }
}

// What the JBIG2 queue held when the font pass ran.
std::string g_queue_at_font_pass;

// Called by the save as its font pass. It is installed as a plain function pointer and so leaves
// its finding in a global; an empty queue means that the images were dealt with before.
void RecordQueue(SDFDoc& doc) {
    const SDFDoc::JBIG2Queue& queue = doc.GetJBIG2Queue();
    g_queue_at_font_pass = queue.m_images.empty() ? "coded" : "queued";
}

TEST(JBIG2SaveTest, TheQueuedImagesAreCodedBeforeTheFontPass) {
    DocumentServices services;
    services.m_finalize_fonts = &RecordQueue;
    const ScopedDocumentServices installed(services);
    RefCountedPtr<SDFLinarDoc> doc = SDFDoc::CreateNew();
    const Case c{"gray", kSide, kSide, "gray", Data::e_whole, false, true};
    Obj* const image = MakeImage(*doc, c);
    doc->GetJBIG2Queue().m_images = {image->GetObjNum()};
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    doc->SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");
    // Also fails if the font pass was not called at all, since the global would then not hold this
    // word.
    EXPECT_EQ("coded", g_queue_at_font_pass);
    EXPECT_STREQ("JBIG2Decode", image->FindObj(Name("Filter"))->GetName());
}

// Other objects refer to the image by number, so the coded stream has to appear under the old
// number and keep the other dictionary entries. The data it replaces moves to the new number and
// must not be written.
TEST(JBIG2SaveTest, TheCodingTakesTheImageNumberAndTheNumberOfTheOldDataIsFreed) {
    RefCountedPtr<SDFLinarDoc> doc = SDFDoc::CreateNew();
    const Case c{"gray", kSide, kSide, "gray", Data::e_whole, false, true};
    Obj* const image = MakeImage(*doc, c);
    image->PutName("Name", "Im1");
    const std::uint32_t number = image->GetObjNum();
    const std::uint32_t size_before = doc->GetXRef().GetSize();
    doc->GetJBIG2Queue().m_images = {number};
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    doc->SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");

    Obj* const coded = doc->GetXRef().GetEntry(number);
    // Even the object's address is unchanged, so a pointer to the image taken before the save
    // still reaches the coded one.
    EXPECT_EQ(image, coded);
    EXPECT_STREQ("JBIG2Decode", coded->FindObj(Name("Filter"))->GetName());
    // An entry that has nothing to do with the coding has to survive the exchange.
    EXPECT_STREQ("Im1", coded->FindObj(Name("Name"))->GetName());
    EXPECT_EQ(kSide, coded->FindObj(Name("Width"))->GetNumber());
    const std::vector<std::uint8_t> disc = Disc(kSide);
    EXPECT_EQ(std::string(disc.begin(), disc.end()), ReadAll(*coded->GetDecodedStream()));
    // The globals and then the coding's own stream took the next numbers; the second holds the
    // old data once the two are swapped, and is free.
    const Obj* const globals = coded->FindObj(Name("DecodeParms"))->FindObj(Name("JBIG2Globals"));
    ASSERT_NE(nullptr, globals);
    const std::uint32_t old_data = globals->GetObjNum() + 1;
    ASSERT_GE(size_before, number + 1);
    // Asserted first, so that the lookup below stays within the table.
    ASSERT_LT(old_data, doc->GetXRef().GetSize());
    EXPECT_TRUE(doc->GetXRef().GetEntry(old_data)->IsFree());
    // Built with the size, because the file holds binary data and a zero byte would otherwise end
    // the string early.
    const std::string written(reinterpret_cast<const char*>(bytes), size);
    // The line break in front keeps a longer number from matching: without it, a search for 7
    // would also find object 17.
    EXPECT_EQ(std::string::npos, written.find("\n" + std::to_string(old_data) + " 0 obj"));
}

// Settings are written straight into the queue's fields, with no check at that point; the save
// brings them into range and leaves the corrected values in the queue.
TEST(JBIG2SaveTest, TheQueueSettingsAreKeptInRange) {
    // The first two values go in, the other two are expected after the save.
    struct Settings {
        double threshold;
        std::int32_t share_pages;
        double kept_threshold;
        std::int32_t kept_share_pages;
    };
    // The threshold is held between 0.4 and 0.9, so 0.95 becomes 0.9 and 0.1 becomes 0.4. The page
    // count is at least 1, so 0 and -4 become 1, while 12 passes unchanged.
    const Settings settings[] = {{0.85, 1, 0.85, 1},
                                 {0.95, 1, 0.9, 1},
                                 {1.5, 0, 0.9, 1},
                                 {0.1, -4, 0.4, 1},
                                 {0.6, 12, 0.6, 12}};
    // No image is queued in these documents, so the settings must be corrected even when there is
    // nothing to code.
    for (const Settings& s : settings) {
        RefCountedPtr<SDFLinarDoc> doc = SDFDoc::CreateNew();
        doc->GetJBIG2Queue().m_threshold = s.threshold;
        doc->GetJBIG2Queue().m_share_pages = s.share_pages;
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        doc->SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");
        EXPECT_DOUBLE_EQ(s.kept_threshold, doc->GetJBIG2Queue().m_threshold);
        EXPECT_EQ(s.kept_share_pages, doc->GetJBIG2Queue().m_share_pages);
    }
}

}  // namespace
}  // namespace SDF
}  // namespace qel
