// The element builder: makes content elements one at a time in its element record and hands
// the record out for the writer, carrying the graphics state the next element is drawn with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Matrix2D.h"
#include "Common/StringRef.h"
#include "Common/UString.h"
#include "PDF/Content/ElementBuilderImpl.h"

namespace qel {

namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class Image;
class Page;

class ElementBuilder {
public:
    // Over a new element record of its own, reset with the default graphics state.
    ElementBuilder();
    // Over `element`, which stays the caller's; raises "Cannot use existing Element" unless it
    // is an element record of a builder (not one a content reader hands out).
    explicit ElementBuilder(Element* element);
    ElementBuilder(const ElementBuilder&) = delete;
    ElementBuilder& operator=(const ElementBuilder&) = delete;
    ~ElementBuilder();

    ElementBuilderImpl& GetImpl() const { return *m_builder; }
    // Parks every state and starts again over a copy of `gstate` (none: the defaults).
    void Reset(const GState* gstate = nullptr) { m_builder->Reset(gstate); }

    // Every creator begins with PrepareNewElement and gives the ready element.

    // A path of ready-made data; its painting flags stay clear.
    Element* CreatePath(const double* coordinates, std::int32_t coordinate_count,
                        const std::uint8_t* codes, std::int32_t code_count);
    Element* CreateRect(double x, double y, double width, double height);
    // The rectangle normalised: (x1, y1, width, height).
    Element* CreateRect(const Rect& rect);
    // A mark at the point: a line from 0.001 below to 0.001 above it.
    Element* CreateDotPath(const Matrix2D::Point& point);
    // q.
    Element* CreateGroupBegin();
    // Q; an empty element (kind 0, not ready) when only the bottom state is left.
    Element* CreateGroupEnd();
    // On the current element: a move-to the first point and line-tos the others.
    void PathPolyline(const std::vector<Matrix2D::Point>& points);
    void PathMoveTo(const Matrix2D::Point& point) { m_builder->PathMoveTo(point.x, point.y); }
    void PathLineTo(const Matrix2D::Point& point) { m_builder->PathLineTo(point.x, point.y); }

    // Text objects and runs (ElementBuilderText.cpp). A run without a font argument uses the
    // font of the graphics state; without one no run is made and the element stays not ready.
    Element* CreateTextBegin();
    Element* CreateTextBeginWithFont(const Font& font, double size);
    Element* CreateTextEnd();
    Element* CreateTextRun(const std::uint8_t* bytes, std::int32_t length, const Font& font,
                           double size);
    Element* CreateTextRun(const char* text, const Font& font, double size);
    Element* CreateTextRun(const std::uint8_t* bytes, std::int32_t length);
    // As above, measured with the widths of the run's first `width_count` codes (glyph space,
    // 1000 units the em) that the caller has from the font already (Font::GetWidth of each
    // code); a vertical run and the codes after them ask the font.
    Element* CreateTextRun(const std::uint8_t* bytes, std::int32_t length, const double* widths,
                           std::size_t width_count);
    Element* CreateTextRun(const char* text);
    Element* CreateTextRun(StringRef bytes);
    // Two bytes a code, high byte first.
    Element* CreateTextRun(const std::uint16_t* codes, std::int32_t count);
    Element* CreateTextRun(const std::uint16_t* codes, std::int32_t count, const Font& font,
                           double size);
    // The text as the codes of `font`: UTF-16 units of a composite font (a surrogate pair the
    // code that the font gives its character instead, where it gives one:
    // PDF/Font/SupplementaryCodes.h), one byte a unit of a simple one (the low byte for
    // ZapfDingbats, else the font's code for it; 0 when none, with a warning naming the
    // character). The run uses the font of the graphics state; raises "Bad font" for an empty
    // handle.
    Element* CreateUnicodeTextRun(const UString& text, const Font& font);
    // The first `count` units (negative: all of them).
    Element* CreateUnicodeTextRun2(const UString& text, const Font& font, std::int32_t count);
    // The first run of a TJ array that stays the caller's.
    Element* CreateTextRunFromArray(SDF::Obj* array);
    // A run of the code point as UTF-16, each unit high byte first; a code point above U+FFFF
    // in a font of the graphics state that gives it a two-byte code of its own
    // (PDF/Font/SupplementaryCodes.h) is that code instead of a surrogate pair.
    Element* CreateTextRunFromCodePoint(std::int32_t code_point);

    // An image or form element of `xobject` drawn in the unit square that `matrix` maps; the
    // element is left empty (kind 0, not ready) when the XObject is not drawn.
    Element* CreateImage(SDF::Obj* xobject, const Matrix2D& matrix);
    // The image at (x, y) with the given width and height.
    Element* CreateImage(const Image& image, double x, double y, double width, double height);
    // BMC or BDC: the properties stay the caller's (none for BMC).
    Element* CreateMarkedContentBegin(const char* tag, SDF::Obj* properties = nullptr);
    // BDC with properties whose ownership passes to the element.
    Element* CreateMarkedContentBeginOwned(const char* tag, std::unique_ptr<SDF::Obj>& properties);
    // MP or DP: the properties stay the caller's.
    Element* CreateMarkedContentPoint(const char* tag, SDF::Obj* properties = nullptr);
    // DP with a new empty property dictionary that the element owns.
    Element* CreateMarkedContentPointWithDict(const char* tag);
    // EMC.
    Element* CreateMarkedContentEnd();

    // A form element drawing a new form XObject of the page's document made from the page:
    // its content, its visible annotations from their normal appearances, its resources,
    // visible box and rotation. Below 1, `opacity` becomes the fill alpha of the form's
    // content. Raises "Corrupt page" for a page of no document and for a Contents entry that
    // is neither an array nor a stream.
    Element* CreateForm(const Page& page, double opacity = 1.0);
    // Imports `page` of another document into `target` and gives the form element of the
    // imported page, which stays out of the target's page tree. Raises "Error during page
    // import" when the import does not give one page.
    Element* CreateForm(const Page& page, SDF::SDFDoc& target);

    // Adds `object` to the `category` dictionary of `resources` (made an indirect dictionary
    // of `doc` when missing) under the first name `prefix` + `counter` that is free, counting
    // `counter` up for every name tried, and gives the name.
    static std::string AddUniqueResource(SDF::SDFDoc& doc, SDF::Obj& resources,
                                         std::int32_t& counter, const char* category,
                                         const char* prefix, SDF::Obj* object);

private:
    ElementBuilderImpl* m_builder;
    bool m_owns;
};

}  // namespace PDF
}  // namespace qel
