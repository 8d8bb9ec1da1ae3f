// The annotation handle: a pointer to an annotation dictionary with the operations that read and
// edit its entries (type, rectangle, contents, flags, colour, opacity, appearances, border style,
// dates, custom data, rotation), and the virtual operations that the typed handles of
// PDF/Annots/Annots.h override.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Common/ColorComponents.h"
#include "Common/UString.h"
#include "Common/WorkerVar.h"
#include "PDF/Page.h"
#include "PDF/Rect.h"

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class Date;
class GState;
class RefreshOptions;

class Annot {
public:
    using Point = Rect::Point;

    // The types of the standard "Subtype" names; every other "Subtype" is e_unknown.
    enum Type : std::int32_t {
        e_text = 0,
        e_link = 1,
        e_free_text = 2,
        e_line = 3,
        e_square = 4,
        e_circle = 5,
        e_polygon = 6,
        e_polyline = 7,
        e_highlight = 8,
        e_underline = 9,
        e_squiggly = 10,
        e_strikeout = 11,
        e_stamp = 12,
        e_caret = 13,
        e_ink = 14,
        e_popup = 15,
        e_file_attachment = 16,
        e_sound = 17,
        e_movie = 18,
        e_widget = 19,
        e_screen = 20,
        e_printer_mark = 21,
        e_trap_net = 22,
        e_watermark = 23,
        e_3d = 24,
        e_redact = 25,
        e_projection = 26,
        e_rich_media = 27,
        e_unknown = 28,
    };

    // The flags of /F: each value is its bit number.
    enum Flag : std::int32_t {
        e_invisible = 0,
        e_hidden = 1,
        e_print = 2,
        e_no_zoom = 3,
        e_no_rotate = 4,
        e_no_view = 5,
        e_read_only = 6,
        e_locked = 7,
        e_toggle_no_view = 8,
        e_locked_contents = 9,
    };

    // The appearance kinds: the /N, /R and /D entries of /AP (every other value selects /D).
    enum AppearanceKind : std::int32_t {
        e_normal = 0,
        e_rollover = 1,
        e_down = 2,
    };

    // The border as /BS and /Border describe it.
    struct BorderStyle {
        enum Style : std::int32_t {
            e_solid = 0,
            e_dashed = 1,
            e_beveled = 2,
            e_inset = 3,
            e_underline = 4,
        };

        std::int32_t m_style = e_solid;
        // Whether width, style and dash came from /BS.
        bool m_from_bs = false;
        double m_horizontal_radius = 0;
        double m_vertical_radius = 0;
        double m_width = 1;
        // Empty for a solid line.
        std::vector<double> m_dash;
    };

    Annot() = default;
    explicit Annot(SDF::Obj* annot) : mp_obj(annot) {}
    Annot(const Annot& other) = default;
    Annot& operator=(const Annot& other) = default;
    virtual ~Annot() = default;

    SDF::Obj* GetSDFObj() const { return mp_obj; }
    // Whether the handle holds a dictionary that is not a free entry; never raises.
    bool IsValid() const;
    // The type of /Subtype (e_unknown without one or for a name not listed).
    Type GetType() const;
    // The /Subtype name of a type ("Unknown" for a value not listed).
    static const char* GetSubtypeName(std::int32_t type);
    // The type of a /Subtype name (e_unknown for a name not listed).
    static Type GetTypeOfName(const char* name);

    // A new indirect annotation dictionary of the type with the normalised rectangle, /F 4 and
    // /M the current time (and /CreationDate for markup types). Neither /P nor a page's
    // annotation array is set.
    static Annot Create(SDF::SDFDoc& doc, std::int32_t type, const Rect& rect);

    // /Rect normalised; (-1, -1, -1, -1) unless it is an array of four items.
    Rect GetRect() const;
    // /Rect as stored, attached to its array; (-1, -1, -1, -1) unless it has four items.
    Rect GetUnnormalizedRect() const;
    // Writes /Rect as a new array of the normalised rectangle.
    void SetRect(const Rect& rect) const;

    // /Contents, else the plain text of /RC; a popup gives its parent's contents.
    UString GetContents() const;
    // Writes /Contents (a popup with a parent writes its parent's).
    void SetContents(const UString& text) const;

    // Whether the flag's bit is set in /F; raises "Enum value out of range" past e_locked_contents.
    bool GetFlag(std::int32_t flag) const;
    // Sets or clears the flag's bit and writes /F.
    void SetFlag(std::int32_t flag, bool value) const;

    // The number of items of the colour array (/C; /OC first for Redact), 0 when it is none.
    std::int32_t GetColorCompNum() const;
    // The colour array's first four numbers; (0, 0, 0, 1) without items.
    ColorComponents GetColor() const;
    // Writes the three components into the colour array, which gets exactly three items.
    void SetColor(const ColorComponents& color) const;
    // The colour converted to RGB from the device space of its count; four zeros without one.
    ColorComponents GetColorAsRGB() const;

    // The page of /P, or a null page handle without one.
    Page GetPage() const;
    // The /OC entry, or none.
    SDF::Obj* GetOptionalContent() const;

    // The point mapped from one rectangle onto the other. A source of zero width (height) only
    // moves that coordinate by the offset between the rectangles.
    static Point MapPointBetweenRects(const Point& p, const Rect& from, const Rect& to);

    // Appearances: the stream of the kind and state (none: the current state), or none.
    SDF::Obj* GetAppearance(AppearanceKind kind = e_normal, const char* state = nullptr) const;
    SDF::Obj* GetNormalAppearance(const char* state = nullptr) const {
        return GetAppearance(e_normal, state);
    }
    // Stores the stream as the appearance of the kind, under the state when the kind's entry
    // is a state dictionary.
    void SetAppearance(SDF::Obj* stream, AppearanceKind kind = e_normal,
                       const char* state = nullptr) const;
    // The name in /AS, or none.
    const char* GetActiveAppearanceState() const;
    // Appends the names of the kind's state dictionary that hold streams (and "Off" always).
    void GetAppearanceStateList(std::vector<std::string>& states, AppearanceKind kind) const;
    // Makes the stream a form XObject with the box (as passed) as /BBox; gives the stream.
    static SDF::Obj* AddDefaultApp(SDF::Obj* stream, const Rect& box);

    // The border of /BS and /Border.
    BorderStyle GetBorderStyle() const;
    // Replaces /Border and /BS by the record's.
    void SetBorderStyle(const BorderStyle& style) const;

    // Writes the date as /M; the same text written again counts up "__qelVersion".
    void SetDate(Date& date) const;
    // The custom data "QelCustomData" parsed; an empty value when there is none.
    WorkerVar ReadCustomData() const;
    // The string value of the key in the custom data, or empty text.
    UString GetCustomData(const UString& key) const;
    // Removes the key from the custom data, and the entry when nothing is left.
    void DeleteCustomData(const UString& key) const;

    // The rotation of /Rotate (/MK /R for widgets and screens).
    void SetRotation(double degrees) const;
    double GetRotationInternal() const;
    // The rotation rounded, when a multiple of 90; else 0 with a warning.
    std::int32_t GetRotation() const;
    // The quarter turns of the page of /P (0 without one).
    std::int32_t GetPageRotationSteps() const;

    // Regenerates the appearance through the generator of the annotation's class into the
    // target (none: the normal appearance, except for button widgets), keeping an existing one
    // when the options say so and turning it afterwards for a rotation not a multiple of 90.
    void RefreshAppearance(RefreshOptions& options, SDF::Obj* target = nullptr) const;
    // RefreshAppearance with "ActiveOnly" false.
    void RefreshAppearanceWithDefaults(SDF::Obj* target = nullptr) const;
    // RefreshAppearance with "ActiveOnly" true: the appearance of the state shown now (a form
    // made from a page draws only that one).
    void RefreshAppearanceActiveOnly() const;
    // Turns the appearance (none: the normal one, generated when missing) by the angle in
    // degrees: its /Matrix and the rectangle change. Raises "No existing appearance, and unable
    // to generate a rotated appearance" without one; a box without area warns and changes
    // nothing.
    void RotateAppearance(SDF::Obj* stream, double angle) const;
    // The /Matrix of the normal appearance, the identity without one.
    Matrix2D GetNormalAppearanceMatrix() const;
    // The /BBox of the normal appearance normalised, else GetAppearanceBBox(stream).
    Rect GetNormalAppearanceBBox(SDF::Obj* stream) const;

    // Virtual operations; the typed handles override some.
    virtual std::int32_t GetBlendMode() const { return 1; }
    virtual double GetStrokeOpacity() const;
    virtual void SetStrokeOpacity(double opacity) const;
    virtual double GetFillOpacity() const;
    virtual void SetFillOpacity(double opacity) const;
    // Whether /Rect is an array of more than three items.
    virtual bool HasRect() const;
    // Whether this is a widget of a push button, check box or radio button.
    virtual bool IsButtonFieldWidget() const;
    // Generates the appearance into the options' target; nothing in the base.
    virtual void RefreshAppearanceImpl(RefreshOptions& /*options*/) const {}
    // Gives the annotation the rectangle; typed handles move their geometry with it.
    virtual void ChangeRectImpl(const Rect& rect) const { SetRect(rect); }
    virtual void UnionRect(const Rect& rect) const;
    virtual void IncludePoint(const Point& p) const;
    // Stores the box an appearance needs: /Rect, or "AnnotBBox" of a target of another document.
    virtual void SetAppearanceBBox(const Rect& box, SDF::Obj* target) const;
    virtual Rect GetAppearanceBBox(SDF::Obj* target) const;
    virtual Rect GetUnnormalizedAppearanceBBox(SDF::Obj* target) const;
    virtual void ApplyOpacityToGState(GState& gstate) const;
    // Whether the class's own appearance applies the rotation.
    virtual bool HandlesOwnRotation() const { return false; }

protected:
    // Raises "Operation on invalid object" for the function when the handle is not valid.
    void CheckValid(const char* function) const;

    SDF::Obj* mp_obj = nullptr;
};

}  // namespace PDF
}  // namespace qel
