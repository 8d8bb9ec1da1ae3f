/*
 * Puts a picture, given as a data URI in the annotation entry "imagedata", through
 * IMPL_QEL_FDFDocPutAP and checks the normal appearance under AP/N that results. The helpers build
 * the URI from a PNG made in memory, so the tests need no image file. The first test covers
 * quarter turns, the second a turn of 30 degrees and opacity, the third data that yield no
 * picture. A document is shared by the cases of a test, so each step relies on the call having
 * removed the entry set before it.
 */
#include <gtest/gtest.h>

#include <boost/archive/iterators/base64_from_binary.hpp>
#include <boost/archive/iterators/transform_width.hpp>
#include <string>
#include <vector>

#include "PDF/Annots/ImageDataAppearance.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDF/AnnotTestSupport.h"
#include "Tests/PDF/FieldAppearanceTestSupport.h"
#include "Tests/PDF/FormTestSupport.h"
#include "Tests/PDF/FreeTextTestSupport.h"
#include "Tests/PDF/PngTestSupport.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

using testing::EntryOf;
using testing::MakeAnnotDoc;
using testing::ObjNum;

// The bytes as Base64 text with "=" padding.
std::string Base64(const std::string& bytes) {
    using Encoder = boost::archive::iterators::base64_from_binary<
        boost::archive::iterators::transform_width<std::string::const_iterator, 6, 8>>;
    // The iterators regroup 8-bit bytes into 6-bit units and map each unit to a character, but add
    // no padding: 4 bytes are 32 bits and give 6 characters.
    std::string text(Encoder(bytes.cbegin()), Encoder(bytes.cend()));
    // Fills the last group up to four characters. 4 bytes leave a remainder of 1, so two "="
    // follow the 6 characters; the outer remainder turns 3 into 0 when the length divides evenly.
    text.append((3 - bytes.size() % 3) % 3, '=');
    return text;
}

// A data URI of a grey PNG of 200 × 100 samples, with line breaks in the Base64 text.
std::string PngDataUri() {
    // A row of 600 bytes is 200 samples of three components, and equal components make the grey.
    const std::vector<std::string> rows(100, std::string(600, '\x80'));
    std::string text = Base64(testing::WritePNG(200, rows, false));
    // The step is 77 because each inserted line break shifts the rest by one: breaks go in at 76
    // and then at 153, which leaves lines of 76 characters. The size is read anew on each pass
    // since the text grows.
    for (std::size_t at = 76; at < text.size(); at += 77) {
        text.insert(at, "\n");
    }
    return "data:image/png;base64," + text;
}

std::string Numbers(SDF::Obj* dict, const char* path) {
    return testing::WrittenValue(dict->FindObjWithPath(path));
}

TEST(ImageDataAppearance, ThePictureBecomesTheNormalAppearanceTurnedByRotate) {
    auto doc = testing::MakeAppearanceDoc(
        {{4, "<< /Type /Annot /Subtype /Stamp /Rect [0 0 200 100] >>"},
         {5, "<< /Type /Annot /Subtype /Stamp /Rect [0 0 100 200] /Rotate 90 >>"},
         {6, "<< /Type /Annot /Subtype /Stamp /Rect [0 0 100 200] /Rotate 270 >>"},
         // The whole part of /Rotate decides: -90.5 turns as -90, that is 270.
         {7, "<< /Type /Annot /Subtype /Square /Rect [0 0 100 200] /Rotate 90.5 >>"},
         {8, "<< /Type /Annot /Subtype /Square /Rect [0 0 100 200] /Rotate -90.5 >>"}},
        {}, "[4 0 R 5 0 R 6 0 R 7 0 R 8 0 R]");
    const std::string uri = PngDataUri();
    struct Case {
        std::uint32_t annot;
        const char* box;
        const char* placement;
    };
    // A cm matrix maps the unit square of the image. With "0 200 -100 0 100 0" the corner (0,0)
    // goes to (100,0), (1,0) to (100,200) and (0,1) to (0,0): the lower edge of the picture runs
    // up the right side, a quarter turn counterclockwise that fills the 100 x 200 box.
    const Case cases[] = {{4, "[0 0 200 100]", "200 0 0 100 0 0 cm"},
                          {5, "[0 0 100 200]", "0 200 -100 0 100 0 cm"},
                          {6, "[0 0 100 200]", "0 -200 100 0 0 200 cm"},
                          {7, "[0 0 100 200]", "0 200 -100 0 100 0 cm"},
                          {8, "[0 0 100 200]", "0 -200 100 0 0 200 cm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.annot);
        SDF::Obj* annot = ObjNum(*doc, c.annot);
        annot->PutName("imagedata", uri.c_str());
        IMPL_QEL_FDFDocPutAP(*doc, annot);
        EXPECT_FALSE(annot->HasKey("imagedata"));
        EXPECT_EQ("true", EntryOf(annot, "__qelFromImage"));
        SDF::Obj* normal = annot->FindObjWithPath("AP/N");
        ASSERT_TRUE(SDF::ObjIsStream(normal));
        EXPECT_EQ(c.box, EntryOf(normal, "BBox"));
        EXPECT_EQ("/Form", EntryOf(normal, "Subtype"));
        const std::string drawn = StreamBytes(normal);
        EXPECT_NE(std::string::npos, drawn.find(c.placement)) << drawn;
        // The image keeps its 200 samples across in the turned cases too, so the turn lies in the
        // matrix and not in rearranged samples.
        EXPECT_EQ("200", Numbers(normal, "Resources/XObject/Im0/Width")) << drawn;
    }
    testing::ExpectCheckedAndDrawn(*doc, "image-data-appearance");
}

TEST(ImageDataAppearance, OtherRotationsTurnTheFinishedAppearanceAndKeepTheRectangle) {
    auto doc = MakeAnnotDoc({{4, "<< /Subtype /Stamp /Rect [0 0 200 150] /Rotate 30 >>"},
                             {5, "<< /Subtype /Square /Rect [0 0 200 150] /Rotate 30 >>"},
                             {6, "<< /Subtype /Stamp /Rect [0 0 200 100] /CA 0.5 >>"}});
    const std::string uri = PngDataUri();
    SDF::Obj* stamp = ObjNum(*doc, 4);
    stamp->PutName("imagedata", uri.c_str());
    IMPL_QEL_FDFDocPutAP(*doc, stamp);
    EXPECT_EQ("[0 0 200 150]", EntryOf(stamp, "Rect"));
    SDF::Obj* normal = stamp->FindObjWithPath("AP/N");
    ASSERT_TRUE(SDF::ObjIsStream(normal));
    EXPECT_TRUE(normal->HasKey("Matrix"));
    // "[0 0 200 100]" is the box of the unturned picture, which the square below does get from the
    // same rectangle and picture.
    EXPECT_NE("[0 0 200 100]", EntryOf(normal, "BBox"));
    // A stamp's opacity is drawn into its appearance, and /CA keeps it.
    SDF::Obj* faint = ObjNum(*doc, 6);
    faint->PutName("imagedata", uri.c_str());
    IMPL_QEL_FDFDocPutAP(*doc, faint);
    EXPECT_EQ("0.5", EntryOf(faint, "CA"));
    const std::string drawn = StreamBytes(faint->FindObjWithPath("AP/N"));
    // The gs operator selects a graphics state dictionary, the place where PDF content sets a
    // constant opacity.
    EXPECT_NE(std::string::npos, drawn.find(" gs")) << drawn;
    // Without the custom data any other annotation is drawn unturned.
    SDF::Obj* square = ObjNum(*doc, 5);
    square->PutName("imagedata", uri.c_str());
    IMPL_QEL_FDFDocPutAP(*doc, square);
    // The box has the 200 x 100 proportions of the picture, although the rectangle is 200 x 150.
    EXPECT_EQ("[0 0 200 100]", EntryOf(square->FindObjWithPath("AP/N"), "BBox"));
    EXPECT_FALSE(square->FindObjWithPath("AP/N")->HasKey("Matrix"));
}

// The data are taken out before they are read: a failure leaves no appearance and no data, so
// that a saved file carries neither. A data URI without a comma is no failure: nothing else
// happens, not even a warning.
TEST(ImageDataAppearance, AFailureDropsTheDataAndWarns) {
    auto doc = MakeAnnotDoc({{4, "<< /Subtype /Stamp /Rect [0 0 20 10] >>"},
                             {5, "<< /Subtype /Stamp /Rect [0 0 20 10] /AP << /N 6 0 R >> >>"},
                             {6, "<< /Kept true >>"}});
    SDF::Obj* annot = ObjNum(*doc, 4);
    struct Case {
        const char* data;
        const char* warning;
    };
    // A null warning stands for a silent return; otherwise the text has to occur in the one
    // message recorded.
    const Case cases[] = {
        {"data:image/png;base64", nullptr},
        {"data:image/png;base64,@@@@", ""},
        {"data:image/png;base64,aGVsbG8gd29ybGQh", ""},
        {"data:image/png;base64,abc", "no Base64 text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        // A recorder for each case keeps the count of one case out of the next. The annotation
        // itself is reused, which works because no case leaves an appearance behind.
        TestSupport::WarningRecorder warnings;
        annot->PutName("imagedata", c.data);
        IMPL_QEL_FDFDocPutAP(*doc, annot);
        EXPECT_FALSE(annot->HasKey("imagedata"));
        EXPECT_FALSE(annot->HasKey("AP"));
        if (c.warning == nullptr) {
            EXPECT_TRUE(warnings.Get().empty());
            continue;
        }
        // The checks below index the first warning, so the test must stop here if there is none.
        ASSERT_EQ(1u, warnings.Get().size());
        EXPECT_EQ("IMPL_QEL_FDFDocPutAP", warnings.Get()[0].function);
        EXPECT_NE(std::string::npos, warnings.Get()[0].message.find(c.warning))
            << warnings.Get()[0].message;
    }
    // The entry is removed when it holds a string as well, not just a name.
    annot->PutString("imagedata", "data:,AAAA");
    IMPL_QEL_FDFDocPutAP(*doc, annot);
    EXPECT_FALSE(annot->HasKey("imagedata"));
    // Sets the entry once more, so that the save directly follows a call that had data to remove.
    annot->PutName("imagedata", "data:image/png;base64");
    IMPL_QEL_FDFDocPutAP(*doc, annot);
    const std::uint8_t* saved = nullptr;
    std::size_t size = 0;
    doc->SaveToMemory(saved, size, 0, nullptr, "%PDF-1.7");
    const auto reopened =
        TestSupport::OpenDoc(std::string(reinterpret_cast<const char*>(saved), size));
    EXPECT_FALSE(ObjNum(*reopened, 4)->HasKey("imagedata"));

    // An annotation with an appearance keeps it and loses the data.
    SDF::Obj* drawn = ObjNum(*doc, 5);
    // The existing appearance is object 6, recognised afterwards by its /Kept entry.
    drawn->PutName("imagedata", "data:,AAAA");
    IMPL_QEL_FDFDocPutAP(*doc, drawn);
    EXPECT_FALSE(drawn->HasKey("imagedata"));
    EXPECT_EQ("true", EntryOf(drawn->FindObjWithPath("AP/N"), "Kept"));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
