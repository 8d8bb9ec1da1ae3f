#include "PDF/Annots/Annot.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "PDF/Annots/Annots.h"
#include "PDF/Annots/Date.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/SaveFlags.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/PDF/AnnotTestSupport.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

using testing::EntryOf;
using testing::MakeAnnotDoc;
using testing::ObjNum;

// 2024-03-05 14:07:09 UTC.
std::int64_t FixedClock() {
    return 1709647629;
}

class ScopedClock {
public:
    explicit ScopedClock(Date::Clock clock) : m_previous(Date::SetClock(clock)) {}
    ~ScopedClock() { Date::SetClock(m_previous); }

private:
    Date::Clock m_previous;
};

TEST(AnnotHandle, CreateWritesTypeRectFlagsAndDates) {
    const ScopedClock clock(&FixedClock);
    auto doc = MakeAnnotDoc({});
    const Annot square = Annot::Create(*doc, Annot::e_square, Rect(10, 20, 5, 8));
    SDF::Obj* dict = square.GetSDFObj();
    EXPECT_EQ("/Annot", EntryOf(dict, "Type"));
    EXPECT_EQ("/Square", EntryOf(dict, "Subtype"));
    EXPECT_EQ("[5 8 10 20]", EntryOf(dict, "Rect"));
    EXPECT_EQ("4", EntryOf(dict, "F"));
    EXPECT_EQ("(D:20240305140709Z)", EntryOf(dict, "M"));
    EXPECT_EQ("(D:20240305140709Z)", EntryOf(dict, "CreationDate"));

    const Annot link = Annot::Create(*doc, Annot::e_link, Rect(0, 0, 1, 1));
    EXPECT_EQ("none", EntryOf(link.GetSDFObj(), "CreationDate"));
    const Annot unknown = Annot::Create(*doc, 40, Rect(0, 0, 1, 1));
    EXPECT_EQ("/Unknown", EntryOf(unknown.GetSDFObj(), "Subtype"));
    EXPECT_EQ("none", EntryOf(unknown.GetSDFObj(), "CreationDate"));
}

TEST(AnnotHandle, CreatedAndEditedAnnotationsSaveToAValidFile) {
    auto doc = MakeAnnotDoc({});
    SDF::Obj* annots = ObjNum(*doc, 3)->PutArray("Annots");
    for (const std::int32_t type :
         {Annot::e_square, Annot::e_line, Annot::e_highlight, Annot::e_ink, Annot::e_free_text}) {
        const Annot annot = Annot::Create(*doc, type, Rect(10, 10, 60, 40));
        auto typed = Annots::MakeTypedAnnot(annot);
        typed->SetContents(UString(StringRef("(Note)")));
        typed->SetColor(ColorComponents(1, 0, 0, 0));
        Annot::BorderStyle border;
        border.m_dash = {3, 1};
        typed->SetBorderStyle(border);
        if (const auto* ink = dynamic_cast<const Annots::Ink*>(typed.get())) {
            ink->SetPoint(1, 2, Annot::Point{20, 20});
        }
        if (const auto* free_text = dynamic_cast<const Annots::FreeText*>(typed.get())) {
            free_text->SetCalloutLinePoints(Annot::Point{0, 0}, Annot::Point{20, 30},
                                            Annot::Point{25, 30});
        }
        typed->ChangeRectImpl(Rect(0, 0, 100, 80));
        annots->PushBack(annot.GetSDFObj());
    }
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    doc->SaveToMemory(bytes, size, SDF::SaveFlags::e_prune_unused, nullptr, "%PDF-1.7");
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("annotations-" + std::to_string(getpid()) + ".pdf");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path.string(), output)) << output;
    std::filesystem::remove(path);
}

TEST(AnnotHandle, InvalidHandlesRaiseAndChangeNothing) {
    auto doc = MakeAnnotDoc({{4, "[1 2]"}, {5, "<< /Subtype /Text >>"}});
    SDF::Obj* array = ObjNum(*doc, 4);
    ObjNum(*doc, 5)->GetIndirectObj()->SetState(SDF::Indirect::e_free);
    for (SDF::Obj* obj : {static_cast<SDF::Obj*>(nullptr), array, ObjNum(*doc, 5)}) {
        const Annot annot(obj);
        EXPECT_FALSE(annot.IsValid());
        EXPECT_EQ("Operation on invalid object",
                  TestSupport::CaughtMessage([&] { annot.SetFlag(Annot::e_hidden, true); }));
        EXPECT_EQ("Operation on invalid object",
                  TestSupport::CaughtMessage([&] { annot.SetRect(Rect(0, 0, 1, 1)); }));
        EXPECT_EQ("Operation on invalid object",
                  TestSupport::CaughtMessage([&] { annot.GetType(); }));
    }
    EXPECT_EQ("[1 2]", testing::WrittenValue(array));
}

TEST(AnnotHandle, TypesOfSubtypeNames) {
    auto doc = MakeAnnotDoc({{4, "<< /Subtype /Foo >>"},
                             {5, "<< >>"},
                             {6, "<< /Subtype /Redact >>"},
                             {7, "<< /Subtype /PolyLine >>"}});
    EXPECT_EQ(Annot::e_unknown, Annot(ObjNum(*doc, 4)).GetType());
    EXPECT_EQ(Annot::e_unknown, Annot(ObjNum(*doc, 5)).GetType());
    EXPECT_EQ(Annot::e_redact, Annot(ObjNum(*doc, 6)).GetType());
    EXPECT_EQ(Annot::e_polyline, Annot(ObjNum(*doc, 7)).GetType());
}

TEST(AnnotHandle, RectanglesOfFourItemsOnly) {
    auto doc = MakeAnnotDoc({{4, "<< /Rect [1 2 3] >>"},
                             {5, "<< /Rect [1 2 3 4 5] >>"},
                             {6, "<< /Rect [100 50 0 0] >>"}});
    const Annot three(ObjNum(*doc, 4));
    const Annot five(ObjNum(*doc, 5));
    const Annot reversed(ObjNum(*doc, 6));
    EXPECT_FALSE(three.HasRect());
    EXPECT_EQ(-1, three.GetRect().m_x1);
    EXPECT_TRUE(five.HasRect());
    EXPECT_EQ(-1, five.GetRect().m_y2);
    const Rect stored = reversed.GetUnnormalizedRect();
    EXPECT_EQ(100, stored.m_x1);
    EXPECT_EQ(0, stored.m_y2);
    const Rect normal = reversed.GetRect();
    EXPECT_EQ(0, normal.m_x1);
    EXPECT_EQ(100, normal.m_x2);
    reversed.SetRect(stored);
    EXPECT_EQ("[0 0 100 50]", EntryOf(reversed.GetSDFObj(), "Rect"));
}

TEST(AnnotHandle, IncludePointAndUnionRect) {
    auto doc = MakeAnnotDoc({{4, "<< /Rect [0 0 20 20] >>"}});
    const Annot annot(ObjNum(*doc, 4));
    SDF::Obj* before = annot.GetSDFObj()->FindObj(SDF::Name("Rect"));
    annot.UnionRect(Rect(1, 1, 2, 2));
    EXPECT_EQ(before, annot.GetSDFObj()->FindObj(SDF::Name("Rect")));
    annot.IncludePoint(Annot::Point{-5, 10});
    EXPECT_EQ("[-5 0 20 20]", EntryOf(annot.GetSDFObj(), "Rect"));
}

TEST(AnnotHandle, AppearanceBoxOfAForeignTarget) {
    auto doc = MakeAnnotDoc({{4, "<< /Rect [0 0 20 20] >>"}});
    auto scratch = MakeAnnotDoc({{4, "<< /BBox [0 0 1 1] >>"}});
    const Annot annot(ObjNum(*doc, 4));
    SDF::Obj* target = ObjNum(*scratch, 4);
    annot.SetAppearanceBBox(Rect(0, 0, 20, 20), target);
    EXPECT_EQ("none", EntryOf(target, "AnnotBBox"));
    annot.SetAppearanceBBox(Rect(0, 0, 30, 10), target);
    EXPECT_EQ("[0 0 30 10]", EntryOf(target, "AnnotBBox"));
    EXPECT_EQ(30, annot.GetAppearanceBBox(target).m_x2);
    EXPECT_EQ("[0 0 20 20]", EntryOf(annot.GetSDFObj(), "Rect"));
}

TEST(AnnotHandle, FlagsOfTheFlagWord) {
    auto doc =
        MakeAnnotDoc({{4, "<< /F 4 >>"}, {5, "<< >>"}, {6, "<< /F 4.9 >>"}, {7, "<< /F 6 >>"}});
    const Annot four(ObjNum(*doc, 4));
    EXPECT_TRUE(four.GetFlag(Annot::e_print));
    EXPECT_FALSE(Annot(ObjNum(*doc, 5)).GetFlag(Annot::e_invisible));
    EXPECT_TRUE(Annot(ObjNum(*doc, 6)).GetFlag(Annot::e_print));
    EXPECT_FALSE(Annot(ObjNum(*doc, 6)).GetFlag(Annot::e_invisible));
    EXPECT_EQ("Enum value out of range", TestSupport::CaughtMessage([&] { four.GetFlag(10); }));
    four.SetFlag(Annot::e_hidden, true);
    EXPECT_EQ("6", EntryOf(four.GetSDFObj(), "F"));
    const Annot six(ObjNum(*doc, 7));
    six.SetFlag(Annot::e_print, false);
    EXPECT_EQ("2", EntryOf(six.GetSDFObj(), "F"));
}

TEST(AnnotHandle, ColoursAndOpacities) {
    auto doc = MakeAnnotDoc({{4, "<< /C [1 0 0] /CA 0.4 >>"},
                             {5, "<< /C [] /ca 0.2 /CA 0.4 >>"},
                             {6, "<< /Subtype /Redact /OC [0 1 0] /C [1 0 0] >>"},
                             {7, "<< /C [0.1 0.2 0.3 0.4] >>"},
                             {8, "<< >>"}});
    const Annot red(ObjNum(*doc, 4));
    EXPECT_EQ(3, red.GetColorCompNum());
    EXPECT_EQ(1, red.GetColor().GetAt(0));
    EXPECT_EQ(1, red.GetColorAsRGB().GetAt(0));
    EXPECT_EQ(0, red.GetColorAsRGB().GetAt(1));
    EXPECT_DOUBLE_EQ(0.4, red.GetFillOpacity());
    const Annot empty(ObjNum(*doc, 5));
    EXPECT_EQ(0, empty.GetColorCompNum());
    EXPECT_EQ(1, empty.GetColor().GetAt(3));
    EXPECT_DOUBLE_EQ(0.2, empty.GetFillOpacity());
    const Annot redact(ObjNum(*doc, 6));
    EXPECT_EQ(1, redact.GetColor().GetAt(1));
    redact.SetColor(ColorComponents(0, 0, 1, 0));
    EXPECT_EQ("[0 0 1]", EntryOf(redact.GetSDFObj(), "OC"));
    EXPECT_EQ("[1 0 0]", EntryOf(redact.GetSDFObj(), "C"));
    const Annot four(ObjNum(*doc, 7));
    four.SetColor(ColorComponents(1, 1, 1, 0));
    EXPECT_EQ("[1 1 1]", EntryOf(four.GetSDFObj(), "C"));
    const Annot none(ObjNum(*doc, 8));
    EXPECT_EQ(0, none.GetColorAsRGB().GetAt(3));
    EXPECT_DOUBLE_EQ(1.0, none.GetStrokeOpacity());
    EXPECT_DOUBLE_EQ(1.0, none.GetFillOpacity());
}

TEST(AnnotHandle, ContentsFromContentsRichTextOrThePopupParent) {
    auto doc = MakeAnnotDoc({{4, "<< /Subtype /Text /Contents (Note) >>"},
                             {5, "<< /Subtype /Text /RC (<p>A &amp; B</p>) >>"},
                             {6, "<< /Subtype /Text /RC 9 0 R >>"},
                             {7, "<< /Subtype /Popup /Parent 4 0 R >>"},
                             {8, "<< /Subtype /Popup /Parent 10 0 R /Contents (own) >>"},
                             {9, "<< /Length 0 >>\nstream\n\nendstream"},
                             {10, "<< /Subtype /Popup /Parent 8 0 R >>"}});
    EXPECT_EQ("Note", Annot(ObjNum(*doc, 4)).GetContents().ConvertToUtf8());
    EXPECT_EQ("A & B", Annot(ObjNum(*doc, 5)).GetContents().ConvertToUtf8());
    EXPECT_EQ("", Annot(ObjNum(*doc, 6)).GetContents().ConvertToUtf8());
    EXPECT_EQ("Note", Annot(ObjNum(*doc, 7)).GetContents().ConvertToUtf8());
    // Popups whose parents lead back to each other end the walk.
    EXPECT_EQ("own", Annot(ObjNum(*doc, 8)).GetContents().ConvertToUtf8());

    Annot(ObjNum(*doc, 7)).SetContents(UString(StringRef("New")));
    EXPECT_EQ("(New)", EntryOf(ObjNum(*doc, 4), "Contents"));
    EXPECT_EQ("none", EntryOf(ObjNum(*doc, 7), "Contents"));
}

TEST(AnnotHandle, MapPointAndExpandQuad) {
    const Annot::Point mapped =
        Annot::MapPointBetweenRects({5, 5}, Rect(0, 0, 10, 10), Rect(0, 0, 20, 40));
    EXPECT_EQ(10, mapped.x);
    EXPECT_EQ(20, mapped.y);
    // A zero-width source only moves x by the offset; nothing becomes non-finite.
    const Annot::Point flat =
        Annot::MapPointBetweenRects({3, 5}, Rect(3, 0, 3, 10), Rect(7, 0, 7, 20));
    EXPECT_EQ(7, flat.x);
    EXPECT_EQ(10, flat.y);

    const double corners[8] = {0, 0, 10, 0, 10, 5, 0, 5};
    struct Case {
        double amount;
        double expected[8];
    };
    const Case cases[] = {{1, {-1, 0, 11, 0, 11, 5, -1, 5}}, {-8, {5, 0, 5, 0, 5, 5, 5, 5}}};
    for (const Case& c : cases) {
        Quad quad = QuadFromPoints(corners);
        Annots::ExpandQuad(quad, c.amount);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(c.expected[2 * i], quad.p[i].x) << c.amount << " point " << i;
            EXPECT_EQ(c.expected[2 * i + 1], quad.p[i].y) << c.amount << " point " << i;
        }
    }
}

TEST(AnnotHandle, RotationRoundsToMultiplesOf90) {
    auto doc = MakeAnnotDoc({{4, "<< /Subtype /Text /Rotate 89.6 >>"},
                             {5, "<< /Subtype /Text /Rotate 45 >>"},
                             {6, "<< /Subtype /Text /Rotate -90 >>"},
                             {7, "<< /Subtype /Widget /Rotate 90 /MK << /R 180 >> >>"},
                             {8, "<< /Subtype /Widget >>"}});
    EXPECT_EQ(90, Annot(ObjNum(*doc, 4)).GetRotation());
    {
        TestSupport::WarningRecorder warnings;
        EXPECT_EQ(0, Annot(ObjNum(*doc, 5)).GetRotation());
        EXPECT_EQ(std::vector<std::string>{"Rotation is not a multiple of 90"},
                  warnings.Messages());
    }
    EXPECT_EQ(-90, Annot(ObjNum(*doc, 6)).GetRotation());
    EXPECT_EQ(180, Annot(ObjNum(*doc, 7)).GetRotation());
    const Annot widget(ObjNum(*doc, 8));
    widget.SetRotation(0);
    EXPECT_EQ("<<>>", EntryOf(widget.GetSDFObj(), "MK"));
    Annot(ObjNum(*doc, 6)).SetRotation(0);
    EXPECT_EQ("none", EntryOf(ObjNum(*doc, 6), "Rotate"));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
