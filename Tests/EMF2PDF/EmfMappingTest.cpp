// The header's output mapping and the device context: frame, scales and offsets, pictures
// without a usable mapping, mapping modes, window and viewport records, world transforms,
// save levels and text alignment.
#include <gtest/gtest.h>

#include <cmath>

#include "Tests/EMF2PDF/ConverterRig.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace EMF {
namespace {

using testing::ConverterRig;
using testing::EmfBuilder;
using testing::EmfHeaderFields;

TEST(EmfMapping, HeaderFitsTheFrameIntoTheTarget) {
    EmfHeaderFields square;
    EmfHeaderFields wide;
    wide.frame[2] = 5080;
    wide.frame[3] = 2540;
    wide.device[0] = wide.device[1] = 100;
    wide.millimeters[0] = wide.millimeters[1] = 25;
    EmfHeaderFields bounds;
    bounds.millimeters[0] = 0;
    bounds.bounds[0] = bounds.bounds[1] = 10;
    bounds.bounds[2] = bounds.bounds[3] = 109;
    const struct {
        const char* name;
        EmfHeaderFields header;
        Rect target;
        std::uint32_t resolution;
        bool keep_aspect;
        Rect frame;
        double scale_x, scale_y, offset_x, offset_y;
    } cases[] = {
        {"unit square", square, Rect(0, 0, 1, 1), 0, true, Rect(0, 0, 100, 100), 0.01, 0.01, 0, 0},
        {"letter page", wide, Rect(0, 0, 612, 792), 0, true, Rect(0, 0, 203.2, 101.6), 612 / 203.2,
         612 / 203.2, 0, (792 - 101.6 * 612 / 203.2) / 2},
        {"resolution", wide, Rect(0, 0, 612, 792), 144, true, Rect(0, 0, 203.2, 101.6), 0.5, 0.5,
         (612 - 101.6) / 2, (792 - 50.8) / 2},
        {"stretched", wide, Rect(0, 0, 612, 792), 144, false, Rect(0, 0, 203.2, 101.6), 612 / 203.2,
         792 / 101.6, 0, 0},
        {"frame from the bounds", bounds, Rect(0, 0, 1, 1), 0, true, Rect(10, 10, 109, 109),
         1 / 99.0, 1 / 99.0, 0, 0},
    };
    for (const auto& c : cases) {
        EMF_ConvertOptions options;
        ConverterRig rig(EmfHeaderFields(), Rect(0, 0, 1, 1));
        rig.m_options.m_target_box = c.target;
        rig.m_options.m_resolution = c.resolution;
        rig.m_options.m_keep_aspect_ratio = c.keep_aspect;
        rig.Process(EmfBuilder(c.header));
        EXPECT_NEAR(c.frame.m_x1, rig->m_frameRect.m_x1, 1e-9) << c.name;
        EXPECT_NEAR(c.frame.m_y2, rig->m_frameRect.m_y2, 1e-9) << c.name;
        EXPECT_NEAR(c.frame.m_x2, rig->m_frameRect.m_x2, 1e-9) << c.name;
        EXPECT_NEAR(c.scale_x, rig->m_scaleX, 1e-9) << c.name;
        EXPECT_NEAR(c.scale_y, rig->m_scaleY, 1e-9) << c.name;
        EXPECT_NEAR(c.offset_x, rig->m_offsetX, 1e-9) << c.name;
        EXPECT_NEAR(c.offset_y, rig->m_offsetY, 1e-9) << c.name;
    }
    // The issue's own numbers: a frame of 200 by 100 pixels on a letter page.
    EmfHeaderFields pixels;
    pixels.frame[2] = 20000;
    pixels.frame[3] = 10000;
    pixels.device[0] = pixels.device[1] = 100;
    pixels.millimeters[0] = pixels.millimeters[1] = 100;
    ConverterRig letter(pixels, Rect(0, 0, 612, 792));
    EXPECT_NEAR(3.06, letter->m_scaleX, 1e-12);
    EXPECT_NEAR(0, letter->m_offsetX, 1e-12);
    EXPECT_NEAR(243, letter->m_offsetY, 1e-12);
    // Logical (0, 0) is the frame's top-left corner, at the top of the fitted frame.
    const Matrix2D::Point origin = letter->TransformPoint(0, 0);
    EXPECT_NEAR(0, origin.x, 1e-9);
    EXPECT_NEAR(792 - 243, origin.y, 1e-9);
}

TEST(EmfMapping, NoUsableMappingGivesAnEmptyForm) {
    EmfHeaderFields no_frame;
    no_frame.frame[2] = 0;
    EmfHeaderFields no_device;
    no_device.device[1] = 0;
    for (const EmfHeaderFields& header : {no_frame, no_device}) {
        ConverterRig rig(EmfHeaderFields(), Rect(0, 0, 1, 1));
        EmfBuilder emf(header);
        emf.Record(54, {10, 10}).Eof();
        EMF_ConvertBase converter(rig.m_doc.GetSDFDoc(), rig.m_writer, rig.m_options);
        rig.m_writer.End();
        rig.m_writer.BeginNewStream(rig.m_doc.GetSDFDoc(), false);
        EXPECT_FALSE(converter.EnumEMF(emf.Data(), emf.Size()));
        EXPECT_TRUE(testing::StreamText(*rig.m_writer.End()).empty());
    }
}

TEST(EmfMapping, IsotropicExtentsKeepUnitsSquare) {
    // A viewport without width has no millimetres per unit across: the height shrinks to the
    // smallest extent of its sign.
    const struct {
        double viewport_x, viewport_y, expected_x, expected_y;
    } cases[] = {{300, -150, 150, -150}, {150, -300, 150, -150}, {0, -150, 0, -1}};
    for (const auto& c : cases) {
        ConverterRig rig;
        rig.Record(17, {7});
        rig.Record(9, {100, 100});
        rig.Record(
            11, {static_cast<std::int64_t>(c.viewport_x), static_cast<std::int64_t>(c.viewport_y)});
        EXPECT_EQ(c.expected_x, rig->m_dc->m_viewportExt.x) << c.viewport_x;
        EXPECT_EQ(c.expected_y, rig->m_dc->m_viewportExt.y) << c.viewport_x;
    }
}

TEST(EmfMapping, WindowAndViewportRecordsFollowTheMappingMode) {
    ConverterRig rig;
    // MM_ANISOTROPIC: logical (1000, 1000) lands 500 pixels right of and 500 above the
    // viewport origin.
    rig.Record(17, {8});
    rig.Record(9, {1000, 1000});
    rig.Record(11, {500, -500});
    rig.Record(12, {50, 50});
    Matrix2D::Point p{1000, 1000};
    rig->m_dc->m_logicalToDevice.Mult(p.x, p.y);
    EXPECT_DOUBLE_EQ(550, p.x);
    EXPECT_DOUBLE_EQ(-450, p.y);

    // MM_TEXT resets the world transform; viewport extents are ignored there, scaling is not.
    rig.Record(35, {EmfBuilder::FloatBits(2), 0, 0, EmfBuilder::FloatBits(2), 0, 0});
    EXPECT_TRUE(rig->m_worldTransformSet);
    rig.Record(17, {1});
    EXPECT_TRUE(rig->m_dc->m_worldTransform.IsIdentity());
    rig.Record(11, {300, 300});
    EXPECT_EQ(1, rig->m_dc->m_viewportExt.x);
    rig.Record(31, {1, 2, 1, 2});
    EXPECT_EQ(0.5, rig->m_dc->m_viewportExt.x);
    EXPECT_EQ(0.5, rig->m_dc->m_viewportExt.y);
    rig.Record(32, {1, 2, 1, 2});
    EXPECT_EQ(1, rig->m_dc->m_windowExt.x);

    // A zero window extent would map to infinities: the mapping stays as it was.
    rig.Record(17, {8});
    const Matrix2D before = rig->m_dc->m_logicalToForm;
    rig.Record(9, {0, 0});
    EXPECT_FALSE(rig->m_dc->m_logicalToForm.NotEqual(before));
}

TEST(EmfMapping, WorldTransformModes) {
    const std::uint32_t two = EmfBuilder::FloatBits(2);
    const std::uint32_t three = EmfBuilder::FloatBits(3);
    const std::uint32_t one = EmfBuilder::FloatBits(1);
    ConverterRig rig;
    rig.Record(35, {two, 0, 0, two, 0, 0});
    // Left multiply: the record's transform first, then the old one.
    rig.Record(36, {one, 0, 0, one, three, 0, 2});
    EXPECT_DOUBLE_EQ(6, rig->m_dc->m_worldTransform.m_h);
    // Right multiply: the old one first.
    rig.Record(36, {one, 0, 0, one, three, 0, 3});
    EXPECT_DOUBLE_EQ(9, rig->m_dc->m_worldTransform.m_h);
    rig.Record(36, {two, 0, 0, two, 0, 0, 4});
    EXPECT_FALSE(rig->m_worldTransformSet);
    rig.Record(36, {0, 0, 0, 0, 0, 0, 1});
    EXPECT_TRUE(rig->m_dc->m_worldTransform.IsIdentity());
    EXPECT_EQ("Unknown ModifyWorldTransform enumeration value", TestSupport::CaughtMessage([&] {
                  rig.Record(36, {1, 0, 0, 1, 0, 0, 7});
              }));
}

TEST(EmfMapping, SaveLevelsRestoreRelatively) {
    ConverterRig rig;
    rig.Record(33, {});
    rig.Record(33, {});
    rig.Record(24, {0x0000FF});
    rig.Record(33, {});
    EXPECT_EQ(4, rig->m_dc->m_saveLevel);
    rig.Record(34, {1});
    EXPECT_EQ(4, rig->m_dc->m_saveLevel);
    rig.Record(34, {-2});
    EXPECT_EQ(2, rig->m_dc->m_saveLevel);
    EXPECT_EQ(0, rig->m_dc->m_textColor.GetAt(0));
    rig.Record(34, {-5});
    EXPECT_EQ(1, rig->m_dc->m_saveLevel);
    EXPECT_EQ(1u, rig->m_clipStates.size());
    // A saved level's clip state copies the one below it.
    EXPECT_EQ(1u, rig->m_dc->m_clipState->m_metaPolygon.m_contours.size());
}

TEST(EmfMapping, TextAlignmentFlags) {
    ConverterRig rig;
    rig.Record(22, {2 | 0x18});
    EXPECT_EQ(0x22, rig->m_dc->m_textAlign);
    EXPECT_FALSE(rig->m_dc->m_updateCP);
    rig.Record(22, {6 | 8 | 1});
    EXPECT_EQ(0x14, rig->m_dc->m_textAlign);
    EXPECT_TRUE(rig->m_dc->m_updateCP);
}

}  // namespace
}  // namespace EMF
}  // namespace PDF
}  // namespace qel
