// Images laid out: the fit of their placements, the signals before their content, the
// draw-object record of a picture, and QR codes drawn as modules (decoded back with zbarimg
// where it is installed).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "Common/ExceptionKinds.h"
#include "Filters/DataProvider.h"
#include "Layout/FlowDocument/Blocks/Private/MutableImage.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/Private/QRCodeEncoding.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"
#include "Tests/Support/TempFolder.h"

namespace qel {
namespace Layout {
namespace {

using Calls = TestSupport::RecordingContentHandler::Calls;

// Keeps the last draw-object record beside the log.
class ImageRecorder final : public TestSupport::RecordingContentHandler {
public:
    // The base call comes first so the text log stays complete. The record is overwritten by each
    // picture, so a test that draws twice through one recorder sees the second record only.
    void OnImage(const ObjectDescription& record) override {
        RecordingContentHandler::OnImage(record);
        m_record = record;
    }
    ObjectDescription m_record;
};

// Nodes are appended to the current section of m_doc and laid out through the context in m_setup.
// The declaration order matters: m_setup is built from m_doc and m_stream is bound to m_output, so
// each must follow what it refers to.
class ImageLayoutTest : public ::testing::Test {
protected:
    ImageLayoutTest() : m_setup(&TestFixtures::WithoutBuiltInFonts(m_doc)) {}
    SimpleImage& Node(double width, double height) {
        SimpleImage& image = *m_doc.GetCurrentSection().AddImage(ChildPosition::AtEnd());
        image.SetWidth(width);
        image.SetHeight(height);
        return image;
    }
    // The cast is unchecked, so this may be called only for a node that really lays out as an
    // image.
    MutableImage& Layout(SimpleImage& node) {
        return *static_cast<MutableImage*>(node.AsMutable(nullptr, &m_setup.m_context));
    }
    // The dark modules that the rectangles after the first move lay out, as (column, row).
    static std::set<std::pair<int, int>> Modules(const Calls& calls, int module) {
        // Coordinates are divided by the module size to get grid places: with modules of 69, a
        // rectangle at x = 138 is column 2.
        std::set<std::pair<int, int>> dark;
        bool moved = false;
        for (const std::string& call : calls) {
            std::istringstream in(call);
            std::string name;
            in >> name;
            // The flag toggles: the first move goes to the corner of the grid and the second goes
            // back. The background rectangle is drawn before the first move and is therefore left
            // out of the set.
            if (name == "MoveRelative") {
                moved = !moved;
            } else if (name == "RectRelative" && moved) {
                int x, y, w, h;
                in >> x >> y >> w >> h;
                EXPECT_EQ(w, module);
                EXPECT_EQ(h, module);
                dark.insert({x / module, y / module});
            }
        }
        return dark;
    }

    SimpleFlowDocument m_doc;
    TestFixtures::PlacementSetUp m_setup;
    TestSupport::RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
};

TEST_F(ImageLayoutTest, TheFirstTwoPlacementsFitAnyRoomAndTheThirdIsTested) {
    SimpleImage& node = Node(50, 20);
    MutableImage& image = Layout(node);
    EXPECT_EQ(image.Next(), nullptr);
    EXPECT_EQ(image.GetTypeMask() & TypeBit::kMutableImage, TypeBit::kMutableImage);
    // Drawing uses 40 units to a point, which makes this image 2000 by 800, far larger than these
    // bounds. The first two placements are accepted all the same, and the third reports that it
    // cannot be placed.
    m_setup.m_context.m_bounds = PaddingX4{0, 0, 100, 100};
    for (int placement = 0; placement < 3; ++placement) {
        ResultBox box(m_stream);
        image.PlaceContentImpl(m_setup.m_context, box);
        EXPECT_EQ(box.m_flags, placement < 2 ? 0u : ResultBox::kCannotPlace) << placement;
        EXPECT_EQ(box.m_last_element, &image);
    }
    EXPECT_EQ(image.GetPlacementCount(), 3u);
    // A copy shares the node but starts its own count at zero, so it does not inherit the three
    // placements made above.
    auto* copy = static_cast<MutableImage*>(image.Clone(m_setup.m_context, nullptr));
    EXPECT_EQ(copy->GetPlacementCount(), 0u);
    EXPECT_EQ(&copy->GetNode(), &node);
}

TEST_F(ImageLayoutTest, APictureIsSignalledAndRecordedWithItsSettings) {
    SimpleImage& node = Node(10.03, 5);
    node.SetName("logo");
    node.SetFlipHorizontal(true);
    node.SetRotation(90);
    node.SetCrop(0, 0.25);
    // A crop of 1.5 is beyond the full extent and reaches the record as 1.0, while 0.25 passes
    // unchanged.
    node.SetCrop(2, 1.5);
    ImageRecorder out;
    Layout(node).DrawContent(out);
    const Calls calls = out.Take();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "HandleSignal \"{{ImageID}}" + std::to_string(node.GetImageId()) + "\"");
    EXPECT_EQ(calls[1].rfind("OnImage", 0), 0u);
    const ObjectDescription& r = out.m_record;
    // 10.03 pt is 10.05 pt to a twentieth of a point.
    EXPECT_EQ(r.m_width, 402);
    // At 40 units to a point, 5 points are 200. The width of 10.03 points rounds to 201 twentieths
    // of two units each, hence 402.
    EXPECT_EQ(r.m_height, 200);
    EXPECT_EQ(r.m_flags, ObjectDescription::kCrop | ObjectDescription::kRotation |
                             ObjectDescription::kName | 0x8u);
    EXPECT_FLOAT_EQ(r.m_crop[0], 0.25f);
    EXPECT_FLOAT_EQ(r.m_crop[2], 1.0f);
    EXPECT_EQ(r.m_name.AsStringRef(), StringRef("logo"));

    // No crop and a template box.
    SimpleImage& plain = Node(10, 5);
    plain.SetTemplateBoxText("cell");
    Layout(plain).DrawContent(out);
    // The log was emptied by the earlier Take, so these four calls belong to the second picture
    // alone.
    const Calls boxed = out.Take();
    ASSERT_EQ(boxed.size(), 4u);
    EXPECT_EQ(boxed[1], "HandleSignal \"{{template_box}} cell\"");
    EXPECT_EQ(boxed[2], "OnBoundingBox 0 0 400 200 4");
    EXPECT_EQ(out.m_record.m_flags, 0u);
}

// Reads nothing: the record only carries it to the output.
class SilentProvider final : public Filters::iDataProvider {
public:
    std::unique_ptr<Filters::Filter> GetDataForPath(const char*) override { return nullptr; }
};

TEST_F(ImageLayoutTest, TheSourceProviderGoesIntoTheRecord) {
    SilentProvider provider;
    SimpleImage& node = Node(10, 5);
    node.SetName("pictures/a.png");
    node.SetSourceProvider(&provider);
    ImageRecorder out;
    Layout(node).DrawContent(out);
    EXPECT_EQ(out.m_record.m_flags, ObjectDescription::kName | ObjectDescription::kDataProvider);
    // The same address must come out, so the provider has to outlive the drawing.
    EXPECT_EQ(out.m_record.m_data_provider, &provider);
}

TEST_F(ImageLayoutTest, AQRCodeIsAWhiteSquareAQuietZoneAndDarkModules) {
    SimpleImage& node = Node(50, 50);
    node.StoreProperty(kPropQRCodeData, PropertyValue::String("abc"));
    TestSupport::RecordingContentHandler out;
    Layout(node).DrawContent(out);
    const Calls calls = out.Take();
    // The checks below index from both ends of the log, so a shorter one has to stop the test
    // here.
    ASSERT_GE(calls.size(), 8u);
    EXPECT_EQ(calls[1], "SetFillColor FFFFFFFF");
    EXPECT_EQ(calls[2], "SetLineWidth 0");
    EXPECT_EQ(calls[3], "SetStrokeColor 00000000");
    EXPECT_EQ(calls[4], "RectRelative 0 0 2000 2000");
    // The code has 21 modules and a quiet zone of 4 on each side, 29 in all. 2000 / 29 rounds to
    // 69 units a module, and 4 * 69 = 276 is the offset of the first module.
    EXPECT_EQ(calls[5], "MoveRelative 276 276");
    EXPECT_EQ(calls[6], "SetFillColor FF000000");
    EXPECT_EQ(calls[calls.size() - 2], "SetFillColor 00000000");
    // The opening move is undone, so whatever is drawn next starts from the same origin as before
    // the code.
    EXPECT_EQ(calls.back(), "MoveRelative -276 -276");

    // The node was given no level, and the drawing has to match an encoding at level 2.
    const QRCodeModules code = EncodeQRCode("abc", 2);
    ASSERT_EQ(code.Size(), 21);
    const std::set<std::pair<int, int>> dark = Modules(calls, 69);
    std::set<std::pair<int, int>> expected;
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 21; ++x) {
            if (code.IsDark(x, y)) {
                expected.insert({x, y});
            }
        }
    }
    EXPECT_EQ(dark, expected);

    // Half a turn, and a level given as text, which counts as low.
    node.StoreProperty(kPropRotation, PropertyValue::Number(2));
    node.StoreProperty(kPropECCLevel, PropertyValue::String("high"));
    Layout(node).DrawContent(out);
    const QRCodeModules low = EncodeQRCode("abc", 0);
    std::set<std::pair<int, int>> turned;
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 21; ++x) {
            // Half a turn maps column x to 20 - x and row y to 20 - y, so the top left module
            // shows what was at (20, 20).
            if (low.IsDark(20 - x, 20 - y)) {
                turned.insert({x, y});
            }
        }
    }
    EXPECT_EQ(Modules(out.Take(), 69), turned);

    // The skip comes after the drawing checks, so a machine without the tool loses only the
    // decoding.
    if (std::system("command -v zbarimg >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    }
    // Four pixels a module, the quiet zone included.
    const int side = (21 + 8) * 4;
    const TestSupport::TempFolder scratch_folder;
    const std::string path = scratch_folder.At("qr-abc.pbm");
    {
        // The inner scope closes the file, and so flushes it, before zbarimg opens it.
        std::ofstream pbm(path);
        pbm << "P1\n" << side << " " << side << "\n";
        for (int py = 0; py < side; ++py) {
            for (int px = 0; px < side; ++px) {
                // Pixels 0 to 15 give modules -4 to -1, which are never in the set and so form the
                // white quiet zone; pixel 16 starts module 0. In a plain PBM, 1 is black.
                pbm << (dark.count({px / 4 - 4, py / 4 - 4}) != 0 ? "1 " : "0 ");
            }
            pbm << "\n";
        }
    }
    const std::string command = "zbarimg --raw -q '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    // The result is kept rather than asserted at once, so that the pipe is closed and the file
    // removed even when nothing was read.
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    std::remove(path.c_str());
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(line), "abc\n");
}

TEST_F(ImageLayoutTest, DataTooLongForTheLargestCodeRaisesOurError) {
    try {
        // The largest QR code holds 7089 digits at its lowest correction level, so 8000 fit at no
        // level.
        EncodeQRCode(std::string(8000, '7'), 3);
        ADD_FAILURE() << "no failure";
    } catch (const LayoutException& e) {
        EXPECT_EQ(std::string(e.GetMessage()), "Data too long");
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
