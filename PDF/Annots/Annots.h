// The typed annotation handles: one class per annotation subtype, the factory that gives the
// handle of an annotation's subtype, and the appearance characteristics (/MK) they share.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/ColorComponents.h"
#include "PDF/Annots/Annot.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Field.h"
#include "PDF/Quad.h"

namespace qel {
namespace PDF {

class ElementBuilderImpl;
class PathShapeWriter;

namespace Annots {

class Link : public Annot {
public:
    explicit Link(SDF::Obj* annot = nullptr) : Annot(annot) {}

    // The quadrilaterals of /QuadPoints (one, made from the rectangle inset by half the border
    // width, without them), as stored.
    std::int32_t GetQuadPointCount() const;
    Quad GetQuadPoint(std::uint32_t index) const;
    // Writes quadrilateral `index`, padding /QuadPoints with zeros; raises "index out of
    // bounds." when it would pass 2^20 numbers.
    void SetQuadPoint(std::uint32_t index, const Quad& quad) const;

    // Moves the quadrilaterals with the rectangle, inset by half the border width.
    void ChangeRectImpl(const Rect& rect) const override;
};

class Markup : public Annot {
public:
    explicit Markup(SDF::Obj* annot = nullptr) : Annot(annot) {}

    // Writes the date as /CreationDate.
    void SetCreationDates(Date& date) const;

    // 1 for the cloudy border effect (/BE /S /C), else 0.
    std::int32_t GetBorderEffect() const;
    // /BE /I, 0 without one; whether /BE holds /I.
    double GetBorderEffectIntensity() const;
    bool HasBorderEffectIntensity() const;
    // The interior colour (/IC; /AFC first for Redact), four zeros without one, and its count.
    ColorComponents GetInteriorColor() const;
    std::int32_t GetInteriorColorCompNum() const;
    // The device colour space of the interior colour's count.
    static ColorSpace CreateInteriorColorSpace(const Markup& markup);
    // /Rect moved inwards by the four numbers of /RD.
    Rect GetInnerRect() const;
    // Writes /RD so that the inner rectangle is the one given, growing /Rect first (at most
    // once) when it does not hold it.
    void SetInnerRect(const Rect& inner) const;

    // Moves /RD with the rectangle for free text, squares, circles and carets.
    void ChangeRectImpl(const Rect& rect) const override;

    // The stroke opacity.
    virtual double GetOpacity() const { return GetStrokeOpacity(); }
    // Sets the stroke opacity, then the fill opacity.
    virtual void SetOpacity(double opacity) const {
        SetStrokeOpacity(opacity);
        SetFillOpacity(opacity);
    }
};

class Movie : public Annot {
public:
    explicit Movie(SDF::Obj* annot = nullptr) : Annot(annot) {}
};

class Popup : public Annot {
public:
    explicit Popup(SDF::Obj* annot = nullptr) : Annot(annot) {}

    // A handle over /Parent (not checked), or an invalid handle without one.
    Annot GetParent() const;
};

class Screen : public Annot {
public:
    explicit Screen(SDF::Obj* annot = nullptr) : Annot(annot) {}
};

class Watermark : public Annot {
public:
    explicit Watermark(SDF::Obj* annot = nullptr) : Annot(annot) {}
};

class Widget : public Annot {
public:
    explicit Widget(SDF::Obj* annot = nullptr) : Annot(annot) {}

    // The field whose node is the widget's own dictionary.
    Field GetField() const;
    // The /DA of the field chain, else of the interactive form, else "/Helv 0 Tf 0 g ".
    UString GetDefaultAppearance() const;
    // The widget appearances of PDF/Annots/WidgetAppearance.h, by the field's type.
    void RefreshAppearanceImpl(RefreshOptions& options) const override;
};

class Caret : public Markup {
public:
    explicit Caret(SDF::Obj* annot = nullptr) : Markup(annot) {}
};

class Circle : public Markup {
public:
    explicit Circle(SDF::Obj* annot = nullptr) : Markup(annot) {}
};

class FileAttachment : public Markup {
public:
    explicit FileAttachment(SDF::Obj* annot = nullptr) : Markup(annot) {}
};

class FreeText : public Markup {
public:
    explicit FreeText(SDF::Obj* annot = nullptr) : Markup(annot) {}
};

class Ink : public Markup {
public:
    explicit Ink(SDF::Obj* annot = nullptr) : Markup(annot) {}

    // The blend mode of /MK /BM (1, Normal, without one; -1 for a name not listed).
    std::int32_t GetBlendMode() const override;

    // The points of the stroke smoothed into cubic segments (PDF/Annots/InkSmoothing.h).
    static std::vector<Point> BuildSmoothedPath(const std::vector<Point>& points);
};

class Line : public Markup {
public:
    // Writes /L [0 0 0 0] into a Line annotation without /L.
    explicit Line(SDF::Obj* annot = nullptr);

    // The start point of /L, (-1, -1) without two numbers.
    Point GetStartPoint() const;
    // Writes the start point into /L and grows /Rect to hold it.
    void SetStartPoint(const Point& p) const;
    // The end point of /L; raises "Line annotation does not have a correct L entry, which is
    // required." without three numbers.
    Point GetEndPoint() const;
    // Writes the end point into /L (keeping the start point) and grows /Rect to hold it.
    void SetEndPoint(const Point& p) const;

    // Moves the end points with the rectangle.
    void ChangeRectImpl(const Rect& rect) const override;
};

class PolyLine : public Line {
public:
    // Writes /Vertices [0 0] into an annotation without /Vertices.
    explicit PolyLine(SDF::Obj* annot = nullptr);

    // Writes vertex `index` into /Vertices, padding it with zeros, and grows /Rect to hold it.
    // Raises "index out of bounds." when /Vertices would pass 2^20 numbers.
    void SetVertex(std::uint32_t index, const Point& p) const;
    // Half the numbers of /Vertices.
    std::uint32_t GetVertexCount() const;
    // Vertex `index`; raises "index out of bounds." past the end.
    Point GetVertex(std::uint32_t index) const;

    // Moves the vertices with the rectangle, inset by half the border width.
    void ChangeRectImpl(const Rect& rect) const override;
};

class Polygon : public PolyLine {
public:
    explicit Polygon(SDF::Obj* annot = nullptr) : PolyLine(annot) {}
};

class Redaction : public Markup {
public:
    explicit Redaction(SDF::Obj* annot = nullptr) : Markup(annot) {}

    // The quadrilaterals of /QuadPoints as stored (the rectangle's without them).
    std::int32_t GetQuadPointCount() const;
    Quad GetQuadPoint(std::uint32_t index) const;
    // /OverlayText, empty when it is no string.
    UString GetOverlayText() const;
};

class RubberStamp : public Markup {
public:
    explicit RubberStamp(SDF::Obj* annot = nullptr) : Markup(annot) {}

    bool HandlesOwnRotation() const override { return true; }
};

class Sound : public Markup {
public:
    explicit Sound(SDF::Obj* annot = nullptr) : Markup(annot) {}
};

class Square : public Markup {
public:
    explicit Square(SDF::Obj* annot = nullptr) : Markup(annot) {}
};

class Text : public Markup {
public:
    explicit Text(SDF::Obj* annot = nullptr) : Markup(annot) {}
};

// The base of the four text-markup classes; never made itself.
class TextMarkup : public Markup {
public:
    // The quadrilaterals of /QuadPoints in counter-clockwise order (the rectangle's without
    // them).
    std::int32_t GetQuadPointCount() const;
    Quad GetQuadPoint(std::uint32_t index) const;

    // Moves the quadrilaterals with the rectangle, keeping their stored order, and grows the
    // rectangle to hold them slightly widened.
    void ChangeRectImpl(const Rect& rect) const override;

protected:
    explicit TextMarkup(SDF::Obj* annot) : Markup(annot) {}
};

class Highlight : public TextMarkup {
public:
    explicit Highlight(SDF::Obj* annot = nullptr) : TextMarkup(annot) {}
};

class Squiggly : public TextMarkup {
public:
    explicit Squiggly(SDF::Obj* annot = nullptr) : TextMarkup(annot) {}
};

class StrikeOut : public TextMarkup {
public:
    explicit StrikeOut(SDF::Obj* annot = nullptr) : TextMarkup(annot) {}
};

class Underline : public TextMarkup {
public:
    explicit Underline(SDF::Obj* annot = nullptr) : TextMarkup(annot) {}
};

// The handle of the annotation's subtype over the same dictionary, or none for an invalid
// handle and a /Subtype that is missing, no name or empty.
std::unique_ptr<Annot> MakeTypedAnnot(const Annot& annot);

// Moves the ends of the side p0-p1 outwards along it by the amount (p3 and p2 with them); a
// negative amount shortens the side by at most its whole length.
void ExpandQuad(Quad& quad, double amount);

// /MK /R when it is 90, 180 or 270, else 0.
std::int32_t GetMKRotation(SDF::Obj* widget);

// A new path element of the border rectangle: rounded when the options ask for rounded corners
// and both radii are at least 0.1. Gives the writer's builder.
ElementBuilderImpl& WriteBorderRect(const Rect& rect, const Annot::BorderStyle& border,
                                    PathShapeWriter& writer, const RefreshOptions& options);
ElementBuilderImpl& WriteBorderRect(double x, double y, double width, double height,
                                    const Annot::BorderStyle& border, PathShapeWriter& writer,
                                    const RefreshOptions& options);

// The /MK dictionary; with `create`, made (replacing a value that is no dictionary) when
// missing. Without `create` a value that is no dictionary is given as found.
SDF::Obj* GetMKDict(SDF::Obj* annot, bool create);
// The numbers of the /MK colour array under the key ("BC", "BG"), four zeros without one.
ColorComponents GetMKColor(SDF::Obj* annot, const char* key);
// The size of that array; 0 without one.
std::int32_t GetMKColorCompNum(SDF::Obj* annot, const char* key);

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
