// The typed annotation handles: one class per annotation subtype, the factory that gives the
// handle of an annotation's subtype, and the appearance characteristics (/MK) they share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/ColorComponents.h"
#include "Common/StringRef.h"
#include "PDF/Annots/Annot.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Forms/Field.h"
#include "PDF/Navigation/Action.h"
#include "PDF/Quad.h"

namespace qel {
namespace PDF {

class ElementBuilderImpl;
class PathShapeWriter;

namespace Annots {

class Link : public Annot {
public:
    explicit Link(SDF::Obj* annot = nullptr) : Annot(annot) {}

    // The border of every quadrilateral (its first side only for an underline border).
    void RefreshAppearanceImpl(RefreshOptions& options) const override;

    // The quadrilaterals of /QuadPoints (one, made from the rectangle inset by half the border
    // width, without them), as stored.
    std::int32_t GetQuadPointCount() const;
    Quad GetQuadPoint(std::uint32_t index) const;
    // Writes quadrilateral `index`, padding /QuadPoints with zeros; raises "index out of
    // bounds." when it would pass 2^20 numbers.
    void SetQuadPoint(std::uint32_t index, const Quad& quad) const;

    // The destination of /Dest, else the action of /A, else an action without an object.
    Action GetAction() const;
    // Writes a dictionary as /A (erasing /Dest) and any other object as /Dest (erasing /A); the
    // value of the erased entry moves, and any other direct object passes to the annotation as
    // with the object model's Put.
    void SetAction(const Action& action) const;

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
    // How far a cloudy border drawn along the rectangle reaches beyond its upper right corner
    // (the larger of the two); 0 without a cloudy border effect.
    double CloudyBorderOutset(const Rect& rect) const;

    // Grows the rectangle to hold the box an appearance drew (keeping the inner rectangle of
    // free text, squares, circles and carets); for a target of another document the target's
    // "AnnotBBox" grows instead. Nothing is written when the box is already held.
    void IncludeRectangle(const Rect& box, SDF::Obj* target) const;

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

    // The caret, and a paragraph sign beside it for the symbol "P".
    void RefreshAppearanceImpl(RefreshOptions& options) const override;

    // The name of /Sy, "None" without one.
    const char* GetSymbol() const;
};

class Circle : public Markup {
public:
    explicit Circle(SDF::Obj* annot = nullptr) : Markup(annot) {}

    // The ellipse of the inner rectangle.
    void RefreshAppearanceImpl(RefreshOptions& options) const override;
};

class FileAttachment : public Markup {
public:
    enum class Icon : std::int32_t {
        e_graph = 0,
        e_push_pin = 1,
        e_paperclip = 2,
        e_tag = 3,
        e_unknown = 4,
    };

    explicit FileAttachment(SDF::Obj* annot = nullptr) : Markup(annot) {}

    // The icon in its own small box; raises "invalid enum value" for an icon not listed.
    void RefreshAppearanceImpl(RefreshOptions& options) const override;

    // The icon of /Name (a name or a string); PushPin without one.
    Icon GetIcon() const;
};

class FreeText : public Markup {
public:
    // The intents of /IT; e_unknown is written as the name "Unknown".
    enum class IntentName : std::int32_t {
        e_free_text = 0,
        e_callout = 1,
        e_type_writer = 2,
        e_unknown = 3,
    };

    explicit FreeText(SDF::Obj* annot = nullptr) : Markup(annot) {}

    // The two or three points of /CL (the third is the second for four numbers); the outputs
    // stay as they are without four numbers.
    void GetCalloutLinePoints(Point& p1, Point& p2, Point& p3) const;
    // Writes /CL with the three points, the intent FreeTextCallout, and grows the rectangle to
    // hold the points.
    void SetCalloutLinePoints(const Point& p1, const Point& p2, const Point& p3) const;
    // The intent of /IT, FreeText without one.
    IntentName GetIntentName() const;
    void SetIntentName(IntentName intent) const;
    // /DA, else " 1 0 0 RG 0 0 1 rg /Helv 12 Tf ".
    UString GetDefaultAppearance() const;
    // The UTF-8 text of a JSON array of line strings, the lines joined by line feeds (an empty
    // line before any text gives nothing). Raises "Expected JSON array" for any other text and
    // "Expected JSON string" for an element that is no string.
    static std::string CreateContentsFromQelWrappedTextLines(StringRef json);

    // The text style (PDF/Annots/FreeTextStyle.cpp). The text colour and its count: the
    // "TextColor" array when it has items, else the /DS "color", else the fill colour of /DA.
    std::pair<ColorComponents, std::int32_t> GetTextColor() const;
    // The border and callout colour: the "LineColor" array, else the fill colour of /DA.
    std::pair<ColorComponents, std::int32_t> GetLineColor() const;
    // /DS; without one, "font: NAME SIZEpt; color: rgb(r,g,b)" from /DA and the text colour,
    // written as /DS.
    std::string GetOrGenerateDefaultStyle() const;
    // The base font of the DA font in /DR, else the /DS "font-family", else the DA font name.
    std::string GetFontName() const;
    // The font size of /DA and /DS (an appearance drawn at the DA size decides between them);
    // 12 without either.
    double GetFontSize() const;
    // The style a free text's normal appearance draws ("font: NAME SIZEpt;color: #RRGGBB" and
    // the /Q alignment) and its most used text colour; both stay as they are for any other
    // annotation or without an appearance stream. Unless `unscaled`, sizes are scaled by the
    // rectangle's size over the box's. Errors of reading the appearance pass.
    static void GetStyleFromAppearance(SDF::Obj* annot, bool unscaled, std::string& style,
                                       std::string& colour);
    // The style of the appearance (scaled), else the /DS text, else empty text.
    static std::string GetAppearanceOrDefaultStyle(SDF::Obj* annot);

    // Moves /RD and the callout with the rectangle.
    void ChangeRectImpl(const Rect& rect) const override;
    // Grows the rectangle to hold the point, keeping the text box: /RD grows instead.
    void IncludePoint(const Point& p) const override;
    // The box, border or cloud, the callout and the text at the top of the box
    // (PDF/Annots/FreeTextAppearance); nothing when the inner rectangle is narrower than the
    // border. A cloud or callout that reaches beyond /Rect grows it, keeping the inner
    // rectangle.
    void RefreshAppearanceImpl(RefreshOptions& options) const override;
};

class Ink : public Markup {
public:
    explicit Ink(SDF::Obj* annot = nullptr) : Markup(annot) {}

    // The blend mode of /MK /BM (1, Normal, without one; -1 for a name not listed).
    std::int32_t GetBlendMode() const override;

    // The paths of /InkList, the points of path `path` (none for a path that is no array) and
    // point `point` of it ((0, 0) when there is none).
    std::int32_t GetPathCount() const;
    std::int32_t GetPointCount(std::uint32_t path) const;
    Point GetPoint(std::uint32_t path, std::uint32_t point) const;
    // Writes the point, padding /InkList with empty paths and the path with zeros, and grows
    // the rectangle to hold it. Raises "index out of bounds." when /InkList would pass 2^20
    // paths or the path 2^20 numbers.
    void SetPoint(std::uint32_t path, std::uint32_t point, const Point& p) const;
    // Whether the appearance smooths the paths: /MK "__smooth_with_bezier_curve" when it is a
    // boolean, else true.
    bool GetSmoothing() const;
    // Whether /IT is InkHighlight.
    bool GetHighlightIntent() const;

    // Moves every point of every path with the rectangle, inset by half the border width;
    // nothing for an invalid handle.
    void ChangeRectImpl(const Rect& rect) const override;

    // The points of the stroke smoothed into cubic segments (PDF/Annots/InkSmoothing.h).
    static std::vector<Point> BuildSmoothedPath(const std::vector<Point>& points);

    // Every path of /InkList as a round-capped stroke of /C; nothing without a path.
    void RefreshAppearanceImpl(RefreshOptions& options) const override;
};

class Line : public Markup {
public:
    // The styles of /LE; a name not listed is e_unknown.
    enum class EndingStyle : std::int32_t {
        e_square = 0,
        e_circle = 1,
        e_diamond = 2,
        e_open_arrow = 3,
        e_closed_arrow = 4,
        e_butt = 5,
        e_r_open_arrow = 6,
        e_r_closed_arrow = 7,
        e_slash = 8,
        e_none = 9,
        e_unknown = 10,
    };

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

    // The styles of /LE at the start and the end, None without them.
    EndingStyle GetStartStyle() const;
    EndingStyle GetEndStyle() const;
    // /LL, /LLE and /LLO, 0 without them.
    double GetLeaderLineLength() const;
    double GetLeaderLineExtensionLength() const;
    double GetLeaderLineOffset() const;
    // /Cap, false without one.
    bool GetShowCaption() const;
    // 1 for /CP /Top, else 0 (inline).
    std::int32_t GetCaptionPosition() const;
    // The caption offsets of /CO, 0 without them.
    double GetTextHOffset() const;
    double GetTextVOffset() const;

    // Moves the end points with the rectangle.
    void ChangeRectImpl(const Rect& rect) const override;

    // The line moved by the leader lines, its endings, the leader lines and the caption;
    // nothing without /C or for coinciding points.
    void RefreshAppearanceImpl(RefreshOptions& options) const override;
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
    // Vertex `index`; raises "PolyLine::GetVertex(): vertex index out of bounds." past the end.
    Point GetVertex(std::uint32_t index) const;

    // Moves the vertices with the rectangle, inset by half the border width.
    void ChangeRectImpl(const Rect& rect) const override;

    // The open path through the vertices with the endings at its first and last vertex;
    // nothing for fewer than two vertices.
    void RefreshAppearanceImpl(RefreshOptions& options) const override;
};

class Polygon : public PolyLine {
public:
    explicit Polygon(SDF::Obj* annot = nullptr) : PolyLine(annot) {}

    // The vertices of /Vertices in order; empty when it is missing or no array.
    std::vector<Point> GetVertexPoints() const;
    // GetVertexPoints with the first point repeated at the end when there are at least two and
    // the last is not (almost) the first.
    std::vector<Point> GetClosedVertexPoints() const;

    // The closed path through the vertices, plain or cloudy; nothing for fewer than two.
    void RefreshAppearanceImpl(RefreshOptions& options) const override;
};

class Redaction : public Markup {
public:
    explicit Redaction(SDF::Obj* annot = nullptr) : Markup(annot) {}

    // The quadrilaterals of /QuadPoints as stored (the rectangle's without them).
    std::int32_t GetQuadPointCount() const;
    Quad GetQuadPoint(std::uint32_t index) const;
    // /OverlayText, empty when it is no string.
    UString GetOverlayText() const;

    // The mark (the outline of the areas, in the annotation colour; into the options' target
    // stream when there is one) or the overlay (the areas filled with the interior colour under
    // the overlay text, a new stream), not yet a form XObject (PDF/Annots/RedactionAppearance).
    SDF::Obj* GenerateAppearance(RefreshOptions& options, bool mark) const;
    // The mark as the normal appearance, the overlay as /RO (an existing /RO is kept) and as
    // the rollover and down appearances.
    void RefreshAppearanceImpl(RefreshOptions& options) const override;
};

class RubberStamp : public Markup {
public:
    enum class Icon : std::int32_t {
        e_approved = 0,
        e_experimental = 1,
        e_not_approved = 2,
        e_as_is = 3,
        e_expired = 4,
        e_not_for_public_release = 5,
        e_confidential = 6,
        e_final = 7,
        e_sold = 8,
        e_departmental = 9,
        e_for_comment = 10,
        e_top_secret = 11,
        e_for_public_release = 12,
        e_draft = 13,
        e_unknown = 14,
    };

    explicit RubberStamp(SDF::Obj* annot = nullptr) : Markup(annot) {}

    // The icon of the name /Name, Draft without one.
    Icon GetIcon() const;
    // The name of /Name as stored (any name), "Draft" without one.
    const char* GetIconName() const;

    bool HandlesOwnRotation() const override { return true; }

    // A standard stamp: the name in capitals on a rounded box of its colour family, turned to
    // the rotation; a custom stamp with a target only has its appearance turned.
    void RefreshAppearanceImpl(RefreshOptions& options) const override;
    // Sets the opacity by drawing it into the normal appearance (FixNewAppstream).
    void SetOpacity(double opacity) const override { FixNewAppstream(opacity); }
    // Rewrites the normal appearance so that it is drawn at the opacity, and sets /CA (not
    // /ca). Nothing without a normal appearance or for an opacity within 0.01 of /CA. Raises
    // "Why is it not there???" when the new appearance holds no form XObject.
    void FixNewAppstream(double opacity) const;
    // The one image the appearance draws over its whole box (turned by the angle in degrees
    // only about its origin), of at most 10,000,000 samples and with a mask that fits; none
    // otherwise, also when reading the appearance raises.
    static SDF::Obj* FindStampImage(SDF::Obj* appearance, double angle);
    // Divides the image's 8-bit soft mask by the old opacity (at most 255); nothing for an
    // opacity that is not above 0 and finite, or another soft mask.
    static void UnpremultiplySoftMask(double old_opacity, SDF::Obj* image);
    // A new compressed stream of the appearance's document drawing it as a form at the opacity.
    static SDF::Obj* WrapAppearanceWithOpacity(SDF::Obj* appearance, double opacity);
};

class Sound : public Markup {
public:
    enum class Icon : std::int32_t {
        e_speaker = 0,
        e_mic = 1,
        e_unknown = 2,
    };

    explicit Sound(SDF::Obj* annot = nullptr) : Markup(annot) {}

    // The microphone for Mic, else the speaker.
    void RefreshAppearanceImpl(RefreshOptions& options) const override;

    // The icon of the name /Name; e_unknown without one.
    Icon GetIcon() const;
};

class Square : public Markup {
public:
    explicit Square(SDF::Obj* annot = nullptr) : Markup(annot) {}

    // The rectangle of the inner rectangle (or a cloudy border along it).
    void RefreshAppearanceImpl(RefreshOptions& options) const override;
};

class Text : public Markup {
public:
    enum class Icon : std::int32_t {
        e_comment = 0,
        e_key = 1,
        e_help = 2,
        e_new_paragraph = 3,
        e_paragraph = 4,
        e_insert = 5,
        e_note = 6,
        e_check = 7,
        e_unknown = 8,
    };

    explicit Text(SDF::Obj* annot = nullptr) : Markup(annot) {}

    // The icon in a 20 by 20 box at the rectangle's upper left corner; raises "invalid enum
    // value" for an icon not listed.
    void RefreshAppearanceImpl(RefreshOptions& options) const override;
    // Whether /P is a dictionary.
    bool HasPageDict() const;

    // The icon of /Name (a name or a string); Note without one or for another kind.
    Icon GetIcon() const;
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

    // A rounded, filled mark over every quadrilateral, multiplied with the page.
    void RefreshAppearanceImpl(RefreshOptions& options) const override;
};

class Squiggly : public TextMarkup {
public:
    explicit Squiggly(SDF::Obj* annot = nullptr) : TextMarkup(annot) {}

    // A wave along the base of every quadrilateral.
    void RefreshAppearanceImpl(RefreshOptions& options) const override;
};

class StrikeOut : public TextMarkup {
public:
    explicit StrikeOut(SDF::Obj* annot = nullptr) : TextMarkup(annot) {}

    // A line through every quadrilateral.
    void RefreshAppearanceImpl(RefreshOptions& options) const override;
};

class Underline : public TextMarkup {
public:
    explicit Underline(SDF::Obj* annot = nullptr) : TextMarkup(annot) {}

    // A line along the base of every quadrilateral.
    void RefreshAppearanceImpl(RefreshOptions& options) const override;
};

// The handle of the annotation's subtype over the same dictionary, or none for an invalid
// handle and a /Subtype that is missing, no name or empty.
std::unique_ptr<Annot> MakeTypedAnnot(const Annot& annot);

// Where the annotation's appearance is drawn in the page's default space: its rectangle, but
// for a Text annotation with the Comment icon that neither zooms nor rotates a 20 by 20 box at
// the displayed upper-left corner of the rectangle, upright as the page is displayed.
Rect GetPlacementRect(const Annot& annot, const Page& page);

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
