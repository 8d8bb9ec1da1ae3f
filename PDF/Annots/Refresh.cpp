// The appearance refresh, which hands an annotation to the generator of its class, and the
// rotation of an existing appearance by any angle.
#include <cmath>
#include <memory>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "PDF/Annots/Annot.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Annots/PathShapeWriter.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/Content/ElementBuilderImpl.h"
#include "PDF/Content/ObjMatrix.h"
#include "SDF/Array.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The bounding box of the rectangle's corners carried by the matrix.
Rect TransformedBox(const Rect& box, const Matrix2D& m) {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    m.TransformRectBBox(box.m_x1, box.m_y1, box.m_x2, box.m_y2, x1, y1, x2, y2);
    return Rect(x1, y1, x2, y2);
}

}  // namespace

void Annot::RefreshAppearance(RefreshOptions& options, SDF::Obj* target) const {
    if (target == nullptr && !IsButtonFieldWidget()) {
        target = GetNormalAppearance();
    }
    options.mp_target_stream = target;
    if (!options.GetRefreshExisting() && GetNormalAppearance() != nullptr) {
        return;
    }
    bool rotate = false;
    bool restored = false;
    double angle = 0;
    if (options.GetUseNonStandardRotation() && !HandlesOwnRotation()) {
        angle = GetRotationInternal();
        if (GetRotation() != std::nearbyint(angle)) {
            rotate = true;
            const std::string text =
                GetCustomData(UString(StringRef("qel-unrotated-rect"))).ConvertToUtf8();
            if (!text.empty()) {
                SetRect(Rect::ParseFromString(StringRef(text.c_str())));
                restored = true;
            }
        }
    }
    const std::unique_ptr<Annot> typed = Annots::MakeTypedAnnot(*this);
    if (typed != nullptr) {
        if (restored && options.mp_target_stream != nullptr) {
            options.mp_target_stream->Erase(SDF::Name("Matrix"));
        }
        typed->RefreshAppearanceImpl(options);
    }
    if (rotate) {
        RotateAppearance(nullptr, angle);
    }
}

void Annot::RefreshAppearanceWithDefaults(SDF::Obj* target) const {
    RefreshOptions options;
    options.MarkKeySet("ActiveOnly", 10);
    options.GetOptions().PutBool(StringRef("ActiveOnly"), false);
    RefreshAppearance(options, target);
}

void Annot::RefreshAppearanceActiveOnly() const {
    RefreshOptions options;
    options.MarkKeySet("ActiveOnly", 10);
    options.GetOptions().PutBool(StringRef("ActiveOnly"), true);
    RefreshAppearance(options, nullptr);
}

Matrix2D Annot::GetNormalAppearanceMatrix() const {
    SDF::Obj* appearance = GetNormalAppearance();
    SDF::Obj* array =
        SDF::ObjIsStream(appearance) ? appearance->FindObj(SDF::Name("Matrix")) : nullptr;
    ObjMatrix matrix;
    if (array != nullptr) {
        matrix.Init(array);
    }
    return matrix;
}

Rect Annot::GetNormalAppearanceBBox(SDF::Obj* stream) const {
    SDF::Obj* appearance = GetNormalAppearance();
    SDF::Obj* array =
        SDF::ObjIsStream(appearance) ? appearance->FindObj(SDF::Name("BBox")) : nullptr;
    if (array == nullptr) {
        return GetAppearanceBBox(stream);
    }
    Rect box;
    box.Attach(array);
    box.Normalize();
    return Rect(box.m_x1, box.m_y1, box.m_x2, box.m_y2);
}

void Annot::RotateAppearance(SDF::Obj* stream, double angle) const {
    if (stream == nullptr) {
        stream = GetNormalAppearance();
        if (stream == nullptr) {
            RefreshAppearanceWithDefaults(nullptr);
            stream = GetNormalAppearance();
        }
        if (stream == nullptr) {
            throw Common::FormatException(
                "dest_app_stm", 0, "PDF/Annot", "RotateAppearance",
                "No existing appearance, and unable to generate a rotated appearance");
        }
    }
    const Rect placed = GetAppearanceBBox(stream);
    const Rect box = GetNormalAppearanceBBox(stream);
    const Matrix2D matrix = GetNormalAppearanceMatrix();
    const Rect turned = TransformedBox(box, matrix);
    // A box without area has no scale to the rectangle: the appearance stays as it is.
    if (!(turned.Width() > 0) || !(turned.Height() > 0) || !std::isfinite(turned.Width()) ||
        !std::isfinite(turned.Height())) {
        Common::ReportWarning("false", 0, "PDF/Annot", "RotateAppearance",
                              "The appearance has no area to rotate");
        return;
    }
    const double sx = placed.Width() / turned.Width();
    const double sy = placed.Height() / turned.Height();
    const Rect::Point placed_centre{placed.m_x1 + placed.Width() / 2,
                                    placed.m_y1 + placed.Height() / 2};
    const Rect::Point turned_centre{turned.m_x1 + turned.Width() / 2,
                                    turned.m_y1 + turned.Height() / 2};
    const double theta = -(std::fmod(angle / 360 + 0.5, 1) - 0.5) * 2 * kPi;
    const Matrix2D rotation(std::cos(theta), -std::sin(theta), std::sin(theta), std::cos(theta), 0,
                            0);
    const Matrix2D to_origin(1, 0, 0, 1, -turned_centre.x, -turned_centre.y);
    const Matrix2D x = Matrix2D::Product(rotation, Matrix2D::Product(to_origin, matrix));
    const Matrix2D c =
        Matrix2D::Product(Matrix2D(sx, 0, 0, sy, placed_centre.x, placed_centre.y), x);
    const Rect n = TransformedBox(box, c);
    const Matrix2D f =
        Matrix2D::Product(Matrix2D(1, 0, 0, 1, turned_centre.x + (n.Width() - turned.Width()) / 2,
                                   turned_centre.y + (n.Height() - turned.Height()) / 2),
                          x);
    SetAppearanceBBox(n, stream);
    stream->PutMatrix("Matrix", f);
    stream->PutRect("BBox", box.m_x1, box.m_y1, box.m_x2, box.m_y2);
}

namespace Annots {

std::int32_t GetMKRotation(SDF::Obj* widget) {
    SDF::Obj* mk = SDF::ObjIsDict(widget) ? widget->FindObj(SDF::Name("MK")) : nullptr;
    SDF::Obj* rotation = SDF::ObjIsDict(mk) ? mk->FindObj(SDF::Name("R")) : nullptr;
    if (!SDF::ObjIsNumber(rotation)) {
        return 0;
    }
    const double value = rotation->GetNumber();
    return value == 90 ? 90 : value == 180 ? 180 : value == 270 ? 270 : 0;
}

ElementBuilderImpl& WriteBorderRect(const Rect& rect, const Annot::BorderStyle& border,
                                    PathShapeWriter& writer, const RefreshOptions& options) {
    ElementBuilderImpl& builder = writer.GetBuilder();
    if (options.GetUseRoundedCorners() && border.m_horizontal_radius >= 0.1 &&
        border.m_vertical_radius >= 0.1) {
        writer.RoundedRect(rect, border.m_horizontal_radius, border.m_vertical_radius);
        return builder;
    }
    builder.PrepareNewElement();
    builder.PathRect(rect.m_x1, rect.m_y1, rect.Width(), rect.Height());
    builder.MarkElementReady();
    return builder;
}

ElementBuilderImpl& WriteBorderRect(double x, double y, double width, double height,
                                    const Annot::BorderStyle& border, PathShapeWriter& writer,
                                    const RefreshOptions& options) {
    return WriteBorderRect(Rect(x, y, x + width, y + height), border, writer, options);
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
