// Image elements: their settings written and read back, the property list, QR code sizes, copies
// and the image-source policy that loading by name goes through.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <qrcodegen.hpp>

#include "Common/Network/URIDataProvider.h"
#include "Filters/ExtBufInputFilter.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleImage.h"
#include "Tests/LayoutFlowDocument/DocumentFixtures.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::PropertiesOf;

// The image is added at the end of the current section and belongs to the document, so the
// reference is good only while the document lives.
SimpleImage& NewImage(SimpleFlowDocument& doc) {
    return *doc.GetCurrentSection().AddImage(ChildPosition::AtEnd());
}

TEST(SimpleImage, WritesItsSizeAlwaysAndItsOtherSettingsWhenSet) {
    SimpleFlowDocument doc;
    SimpleImage& image = NewImage(doc);
    image.SetWidth(10.5);
    // Sizes are written as whole units, 40 to the point: 10.5 points become 420. The height is
    // written although it was never set.
    EXPECT_EQ(PropertiesOf(image, 0), (std::vector<std::string>{"I 36 420", "I 37 0"}));
    // The crop index is the key minus 11, so side 2 is key 13. Setting one side makes all four be
    // written, with zeros for the rest.
    image.SetCrop(2, 1.5);
    image.SetFlipVertical(true);
    image.SetName("a.png");
    // The provider is written by its name, URI, which reading turns back into the shared instance.
    image.SetSourceProvider(&URIDataProvider::GetInstance());
    EXPECT_EQ(PropertiesOf(image, 0),
              (std::vector<std::string>{"I 36 420", "I 37 0", "S 8 a.png", "B 113 1", "{ 114",
                                        "D 11 0.000000", "D 12 0.000000", "D 13 1.500000",
                                        "D 14 0.000000", "}", "S 115 URI"}));

    SimpleImage& empty = NewImage(doc);
    // With flags 1 the settings still at their defaults appear as well. The loop only looks for
    // each line somewhere in the output, so it says nothing about their order.
    const std::vector<std::string> all = PropertiesOf(empty, 1);
    for (const char* key : {"S 8", "D 39 0.000000", "B 112 0", "B 113 0", "D 170 0.000000", "{ 114",
                            "U 117 0", "I 7 0"}) {
        EXPECT_NE(std::find(all.begin(), all.end(), key), all.end()) << key;
    }
}

TEST(SimpleImage, ReadsItsSettingsBack) {
    SimpleFlowDocument doc;
    SimpleImage& image = NewImage(doc);
    // The number is cut to whole units before it becomes points: 421.9 gives 421, and 421 / 40 =
    // 10.525. Rounding would give 422 and 10.55. In the same way 4000.9 gives 4000 units, or 100
    // points.
    EXPECT_TRUE(image.SetProperty(36, PropertyValue::Number(421.9)));
    EXPECT_DOUBLE_EQ(image.GetWidth(), 10.525);
    EXPECT_TRUE(image.SetProperty(36, PropertyValue::Number(4000.9)));
    EXPECT_DOUBLE_EQ(image.GetWidth(), 100);
    EXPECT_TRUE(image.SetProperty(115, PropertyValue::String("URI")));
    EXPECT_EQ(image.GetSourceProvider(), &URIDataProvider::GetInstance());
    // An unknown provider name is still accepted as a property, but it clears the provider set
    // before instead of keeping it.
    EXPECT_TRUE(image.SetProperty(115, PropertyValue::String("other")));
    EXPECT_EQ(image.GetSourceProvider(), nullptr);
    // A size without data is not taken.
    EXPECT_TRUE(image.SetProperty(117, PropertyValue::Number(5)));
    EXPECT_EQ(image.GetData().second, 0u);
    // New bytes start without a length: the old one would describe bytes they do not have.
    static const std::uint8_t bytes[8] = {};
    static const std::uint8_t fewer[2] = {};
    PropertyValue pointer;
    pointer.m_tag = PropertyValue::kPointer;
    pointer.m_pointer = bytes;
    EXPECT_TRUE(image.SetProperty(116, pointer));
    EXPECT_TRUE(image.SetProperty(117, PropertyValue::Number(8)));
    EXPECT_EQ(image.GetData().second, 8u);
    pointer.m_pointer = fewer;
    EXPECT_TRUE(image.SetProperty(116, pointer));
    EXPECT_EQ(image.GetData().first, fewer);
    EXPECT_EQ(image.GetData().second, 0u);
    EXPECT_TRUE(image.SetProperty(112, PropertyValue::Bool(true)));
    EXPECT_TRUE(image.GetFlipHorizontal());
    // The crop is reached as a nested object under key 114, and key 12 inside it is side 1. A key
    // that is not a nested object, such as 81, gives null.
    image.GetSubProperties(114, -1)->SetProperty(12, PropertyValue::Number(2.5));
    EXPECT_DOUBLE_EQ(image.GetCrop(1), 2.5);
    EXPECT_EQ(image.GetSubProperties(81, -1), nullptr);
}

TEST(SimpleImage, KeepsOneEntryPerFurtherPropertyInTheOrderFirstStored) {
    SimpleFlowDocument doc;
    SimpleImage& image = NewImage(doc);
    EXPECT_EQ(image.FindProperty(118).m_tag, PropertyValue::kEmpty);
    // Key 119 is stored first and changed later. The change keeps its place, so it is still
    // written before 118, and its value is the later 3.
    image.SetProperty(119, PropertyValue::Number(1));
    image.SetProperty(118, PropertyValue::String("text"));
    image.SetProperty(119, PropertyValue::Number(3));
    // A text replaced by a number takes the number's kind.
    image.SetProperty(120, PropertyValue::String("long text that is replaced"));
    image.SetProperty(120, PropertyValue::Number(7));
    EXPECT_DOUBLE_EQ(image.FindProperty(119).m_number, 3);
    EXPECT_EQ(image.FindProperty(118).StringOrEmpty().ToString(), "text");
    EXPECT_EQ(image.FindProperty(120).m_tag, PropertyValue::kNumber);
    const std::vector<std::string> lines = PropertiesOf(image, 0);
    // Only the last three lines are compared, because the image's ordinary settings are written
    // ahead of the list.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"D 119 3.000000", "S 118 text", "D 120 7.000000"}));
}

TEST(SimpleImage, QRCodesAreSizedWithTheirQuietZone) {
    // The expected sizes come from the same library at run time. The nine bytes fit the smallest
    // code, 21 modules wide, at the levels LOW and QUARTILE, while HIGH needs the next size, 25.
    const int level2 =
        qrcodegen::QrCode::encodeText("sheafmill", qrcodegen::QrCode::Ecc::QUARTILE).getSize();
    const int level3 =
        qrcodegen::QrCode::encodeText("sheafmill", qrcodegen::QrCode::Ecc::HIGH).getSize();
    const int level0 =
        qrcodegen::QrCode::encodeText("sheafmill", qrcodegen::QrCode::Ecc::LOW).getSize();
    // An empty level stands for QUARTILE, a number above the range for HIGH, and a text for LOW.
    // An empty border means 4 modules on each side, so 21 + 8 = 29; a border of 2 gives 21 + 4 =
    // 25. A text or a negative number counts as no border.
    const struct {
        PropertyValue m_level;
        PropertyValue m_borders;
        int m_size;
    } cases[] = {
        {PropertyValue::Empty(), PropertyValue::Empty(), level2 + 8},
        {PropertyValue::Empty(), PropertyValue::Number(2), level2 + 4},
        {PropertyValue::Empty(), PropertyValue::String("2"), level2},
        {PropertyValue::Empty(), PropertyValue::Number(-3), level2},
        {PropertyValue::Number(7), PropertyValue::Number(0), level3},
        {PropertyValue::String("x"), PropertyValue::Number(1), level0 + 2},
    };
    for (const auto& c : cases) {
        SimpleFlowDocument doc;
        SimpleImage& image = NewImage(doc);
        image.SetProperty(118, PropertyValue::String("sheafmill"));
        // An empty value means that the property is not stored at all, which is how the defaults
        // are reached.
        if (c.m_level.m_tag != PropertyValue::kEmpty) {
            image.SetProperty(119, c.m_level);
        }
        if (c.m_borders.m_tag != PropertyValue::kEmpty) {
            image.StoreProperty(81, c.m_borders);
        }
        EXPECT_EQ(image.GetQRCodeModuleCount(), c.m_size);
    }
}

TEST(SimpleImage, ACopyTakesEveryFieldButNotThePropertyList) {
    SimpleFlowDocument doc;
    SimpleImage& image = NewImage(doc);
    // The image keeps the pointer it is given and the copy shares it, as the address check below
    // shows. The bytes therefore have to outlive both images, which the static array ensures.
    static const char kBytes[] = "abc";
    image.SetData(kBytes, 3);
    image.SetHeight(4);
    image.SetFlipVertical(true);
    image.SetCrop(0, 1);
    image.SetProperty(118, PropertyValue::String("data"));
    SimpleImage* copy =
        image.CloneInto(doc.GetCurrentSection(), 0, ChildPosition::AtEnd())->As<SimpleImage>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetData().first, kBytes);
    EXPECT_DOUBLE_EQ(copy->GetHeight(), 4);
    EXPECT_TRUE(copy->GetFlipVertical());
    EXPECT_DOUBLE_EQ(copy->GetCrop(0), 1);
    // The list of further properties stays behind, so a cloned QR code image has no text until key
    // 118 is set again.
    EXPECT_EQ(copy->FindProperty(118).m_tag, PropertyValue::kEmpty);

    // CopyFrom leaves the flips and the crop.
    SimpleImage& other = NewImage(doc);
    other.CopyFrom(image);
    EXPECT_FALSE(other.GetFlipVertical());
    EXPECT_EQ(other.GetData().second, 3u);
}

class ImageSources : public ::testing::Test {
protected:
    // Runs before each test of the fixture. The process id in the folder name keeps test processes
    // running at the same time from using or deleting each other's files.
    void SetUp() override {
        m_root = std::filesystem::temp_directory_path() /
                 ("sheafmill-images-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_root / "allowed");
        std::filesystem::create_directories(m_root / "outside");
        Write(m_root / "allowed" / "a.png", "inside");
        Write(m_root / "outside" / "b.png", "secret");
        // The link lies in the allowed folder but leads to a file outside it, so a check of the
        // name alone would let it through.
        std::filesystem::create_symlink(m_root / "outside" / "b.png",
                                        m_root / "allowed" / "link.png");
    }
    // Deletes the whole tree after each test. The link itself is removed without following it.
    void TearDown() override { std::filesystem::remove_all(m_root); }

    static void Write(const std::filesystem::path& path, const char* text) {
        // The stream is a temporary, so the file is written out and closed by the end of this
        // statement, before anything loads it.
        std::ofstream(path, std::ios::binary) << text;
    }

    // The bytes the image of the name loads, as text; "-" when none.
    std::string Load(SimpleFlowDocument& doc, const std::string& name, bool uri) {
        SimpleImage& image = NewImage(doc);
        image.SetName(name);
        if (uri) {
            image.SetSourceProvider(&URIDataProvider::GetInstance());
        }
        // The returned data may point into this local buffer, so the bytes are copied into a
        // string before the function returns.
        std::vector<std::uint8_t> buffer;
        const iImage::Data data = image.LoadData(buffer);
        if (data.first == nullptr) {
            return "-";
        }
        return std::string(static_cast<const char*>(data.first), data.second);
    }

    std::filesystem::path m_root;
};

TEST_F(ImageSources, NamesAreReadOnlyAsThePolicyAllows) {
    SimpleFlowDocument doc;
    const std::string inside = (m_root / "allowed" / "a.png").string();
    const std::string outside = (m_root / "outside" / "b.png").string();
    // By default only data URIs.
    EXPECT_EQ(Load(doc, inside, false), "-");
    EXPECT_EQ(Load(doc, "file://" + inside, true), "-");
    EXPECT_EQ(Load(doc, "data:,hello", true), "hello");
    EXPECT_EQ(Load(doc, "http://127.0.0.1:9/x.png", true), "-");

    // The policy belongs to the document and is read at each load, so the change takes effect for
    // the images created after it.
    doc.GetImageSourcePolicy().AllowFolder((m_root / "allowed").string());
    EXPECT_EQ(Load(doc, inside, false), "inside");
    EXPECT_EQ(Load(doc, "file://" + inside, true), "inside");
    // This name begins with the allowed folder, but the .. step leads out of it. The path has to
    // be resolved before it is compared with the folder.
    EXPECT_EQ(Load(doc, (m_root / "allowed" / ".." / "outside" / "b.png").string(), false), "-");
    EXPECT_EQ(Load(doc, (m_root / "allowed" / "link.png").string(), false), "-");
    EXPECT_EQ(Load(doc, outside, false), "-");
    // The allowed folder itself is not a file, so nothing is loaded for it.
    EXPECT_EQ(Load(doc, (m_root / "allowed").string(), false), "-");

    // The limit covers data URIs too: inside has 6 bytes and hello has 5, both over 3. Content
    // over the limit is refused as a whole, not cut to its first 3 bytes.
    doc.GetImageSourcePolicy().SetMaxBytes(3);
    EXPECT_EQ(Load(doc, inside, false), "-");
    EXPECT_EQ(Load(doc, "data:,hello", true), "-");
}

TEST_F(ImageSources, HeldBytesNeedNoPolicy) {
    SimpleFlowDocument doc;
    SimpleImage& image = NewImage(doc);
    static const char kBytes[] = "held";
    // Held bytes take precedence over the name. The name points to a file that the policy refuses,
    // yet the load succeeds.
    image.SetData(kBytes, 4);
    image.SetName((m_root / "outside" / "b.png").string());
    std::vector<std::uint8_t> buffer;
    // The held pointer itself comes back and the buffer stays empty, so held bytes are not copied
    // on loading.
    EXPECT_EQ(image.LoadData(buffer).first, kBytes);
    EXPECT_TRUE(buffer.empty());
}

// A provider that gives "stub bytes" for every name and keeps the names asked.
class StubProvider final : public Filters::iDataProvider {
public:
    // The name none stands for a source that has nothing to give; the null filter has to become
    // null data. Names are copied into m_asked before that check, so refused names are recorded
    // too.
    std::unique_ptr<Filters::Filter> GetDataForPath(const char* path) override {
        m_asked.push_back(path);
        if (std::string(path) == "none") {
            return nullptr;
        }
        return std::make_unique<Filters::ExtBufInputFilter>(StringRef("stub bytes"));
    }
    std::vector<std::string> m_asked;
};

TEST(SimpleImage, ACallersProviderGivesTheBytesOfTheName) {
    SimpleFlowDocument doc;
    SimpleImage& image = NewImage(doc);
    // The image gets only the address of the stub, so the stub has to stay alive for as long as
    // the image may load through it.
    StubProvider stub;
    PropertyValue pointer;
    pointer.m_tag = PropertyValue::kPointer;
    pointer.m_pointer = &stub;
    // A provider can be given as a pointer as well as by name. No folder is allowed in this
    // document, so the bytes can only have come from the stub.
    image.SetProperty(115, pointer);
    image.SetName("pictures/a.png");
    std::vector<std::uint8_t> buffer;
    const iImage::Data data = image.LoadData(buffer);
    ASSERT_NE(data.first, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(data.first), data.second), "stub bytes");
    image.SetName("none");
    EXPECT_EQ(image.LoadData(buffer).first, nullptr);
    // The stub sees each name exactly as it was set, once per load: an earlier result is not
    // reused, and no path is put in front.
    EXPECT_EQ(stub.m_asked, (std::vector<std::string>{"pictures/a.png", "none"}));
    // Without a provider the name is a file, outside every allowed folder.
    image.SetProperty(115, PropertyValue::Empty());
    image.SetName("pictures/a.png");
    EXPECT_EQ(image.LoadData(buffer).first, nullptr);
    // The count is still 2, which shows that the cleared provider was not asked again for a name
    // it had already answered.
    EXPECT_EQ(stub.m_asked.size(), 2u);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
