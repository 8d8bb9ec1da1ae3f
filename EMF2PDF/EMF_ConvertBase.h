// The record converter of EMF pictures: walks the records of one picture, keeps the device
// context, the mapping to form units, the object table and the clip states, and draws the lines,
// curves, shapes, path brackets, regions and text into the form's content.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <vector>

#include "Common/ColorComponents.h"
#include "Common/FlexVector.h"
#include "Common/Matrix2D.h"
#include "Common/UString.h"
#include "EMF2PDF/EMF_ClipState.h"
#include "EMF2PDF/EMF_ConvertOptions.h"
#include "EMF2PDF/EMF_DeviceContext.h"
#include "EMF2PDF/EMF_Font.h"
#include "EMF2PDF/EMF_GdiObject.h"
#include "EMF2PDF/PathServices.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/PatternColor.h"
#include "PDF/Image/Image.h"
#include "PDF/Rect.h"

namespace qel {

namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class Element;
class ElementWriter;

namespace EMF {

class EmfRecord;

// A RECTL of a record: left, top, right, bottom.
struct EmfRectL {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
};

// The option bits of text records that change the output.
constexpr std::uint32_t kEtoOpaque = 0x2;
constexpr std::uint32_t kEtoGlyphIndex = 0x10;
constexpr std::uint32_t kEtoNoRect = 0x100;
constexpr std::uint32_t kEtoSmallChars = 0x200;
constexpr std::uint32_t kEtoPdy = 0x2000;

// A DIB of a bitmap record: its header (BITMAPINFO) and bits inside the record, and the header
// fields the converter reads itself.
struct EmfDib {
    const std::uint8_t* header = nullptr;
    std::uint64_t header_size = 0;
    const std::uint8_t* bits = nullptr;
    std::uint64_t bits_size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int16_t bit_count = 0;
    std::uint32_t compression = 0;
    std::uint32_t size_image = 0;
};

// The fields of a block-transfer record, read by its layout (ReadBlt).
struct EmfBlt {
    std::int32_t x_dest = 0;
    std::int32_t y_dest = 0;
    std::int32_t cx_dest = 0;
    std::int32_t cy_dest = 0;
    std::int32_t x_src = 0;
    std::int32_t y_src = 0;
    std::int32_t cx_src = 0;
    std::int32_t cy_src = 0;
    std::uint32_t rop = 0;
    std::uint32_t usage = 0;
    std::uint32_t background = 0;
    std::uint64_t bmi_offset = 0;
    std::uint64_t bmi_size = 0;
    std::uint64_t bits_offset = 0;
    std::uint64_t bits_size = 0;
};

// How an image element is drawn (WriteImage): its fill opacity and blend mode (below 0: kept),
// or the blend mode of a raster operation, and whether the selected brush paints it (stencils).
struct EmfImageStyle {
    double opacity = -1;
    std::int32_t blend_mode = -1;
    bool blend_by_rop = false;
    std::uint32_t rop = 0;
    bool with_brush = false;
};

// Where a text's box lies against its reference point (ComputeTextAlignment), in logical units
// along the text: the offset that aligns it, the box corners (x1, y2), (x2, y2), (x2, y1),
// (x1, y1), and the ends of the strike-out and the underline.
struct EmfTextAlignment {
    Matrix2D::Point offset;
    Matrix2D::Point corners[4];
    Matrix2D::Point strike_out[2];
    Matrix2D::Point underline[2];
};

// What a colour is asked for (GetDrawColor).
enum DrawColorPurpose : std::int32_t {
    e_NoPurpose = 0,
    e_PenColor = 1,
    e_BrushColor = 2,
    e_TextColor = 3,
    e_BackgroundColor = 4,
    e_NoColor = 5,
};

// The geometry of an arc record in logical units (ComputeArcGeometry).
struct EmfArcGeometry {
    Matrix2D::Point centre;
    Matrix2D::Point radii;
    // The top-left corner of the ellipse's box: centre minus radii.
    Matrix2D::Point corner;
    // In radians.
    double start_angle;
    double sweep;
    // The radial points moved onto the ellipse.
    Matrix2D::Point start;
    Matrix2D::Point end;
};

class EMF_ConvertBase {
public:
    // A converter writing through `writer` (begun by the caller) into objects of `doc`, with
    // `options`, whose record counters it counts; all three must outlive it.
    EMF_ConvertBase(SDF::SDFDoc& doc, ElementWriter& writer, EMF_ConvertOptions& options);
    EMF_ConvertBase(const EMF_ConvertBase&) = delete;
    EMF_ConvertBase& operator=(const EMF_ConvertBase&) = delete;
    virtual ~EMF_ConvertBase();

    // Walks the records of the picture and gives true when the walk ended normally. Raises
    // "EMF file is invalid!" for no data, for data that begins with no record and for a first
    // record that is not a header; the
    // header's errors pass. The walk ends at the end record, after a handler that gives false,
    // and at a comment holding a one-page PDF, which is drawn instead of the rest. A record
    // whose handler raises is skipped. Damaged data ends the walk too, keeping what was drawn,
    // with a warning that names the record's offset and type: a record whose type is not 1 to
    // 122 or whose size is below 8, not a multiple of 4 or past the data, a second header, and
    // data that ends without the end record.
    virtual bool EnumEMF(const std::uint8_t* data, std::size_t size);
    // The tiling pattern of a pattern brush from a DIB (`monochrome` for one-bit brushes that
    // paint in the brush colour).
    virtual PatternColor CreatePatternBrush(const EmfRecord& record, std::uint64_t bmi_offset,
                                            std::uint64_t bits_offset, std::uint32_t usage,
                                            bool monochrome);

    // Closes every save-state group that the content still has open.
    void CloseOpenGroups();

    // Dispatches one record; gives the handler's result (true: go on).
    bool ProcessRecord(const EmfRecord& record);
    // Dispatches up to `count` records after `record` while their types lie in 1 to 122 and
    // differ from `stop_type`; gives the number dispatched.
    std::uint32_t ProcessFollowingRecords(const EmfRecord& record, std::uint32_t count,
                                          std::uint32_t stop_type);
    // Opens a save-state group: "q", counted in the group depth.
    ElementBuilder& BeginGroup();
    // Closes one: "Q".
    void EndGroup();
    // The font entry the device context selects, or the default font's.
    EMF_GdiObject& CurrentFontEntry();

    // The mapping.
    Matrix2D::Point TransformPoint(double x, double y);
    // Lengths along the mapped axes, signs kept.
    Matrix2D::Point TransformExtent(double x, double y);
    void RecomputeTransform();
    void FixIsotropicExtents();
    // The arc of the box's ellipse between the radial points, its sweep in the device
    // context's arc direction; radials on one ray give the whole ellipse.
    EmfArcGeometry ComputeArcGeometry(std::int64_t left, std::int64_t top, std::int64_t right,
                                      std::int64_t bottom, const Matrix2D::Point& start,
                                      const Matrix2D::Point& end) const;
    // Difference, Multiply or Screen for the raster operations that have them, else Normal.
    void SetBlendModeForRop(std::uint32_t rop, Element& element) const;
    // The scale for a target box larger than the unit square.
    void ComputeFitScale();

    // The objects.
    bool GetDrawColor(std::int32_t purpose, ColorComponents& colour, PatternColor*& pattern,
                      EMF_GdiObject*& entry);
    void BuildDashArray(EMF_GdiObject& entry, std::uint32_t type_bits, std::uint32_t style,
                        const std::vector<std::uint32_t>& user_entries) const;
    // 1 minus the share of set bits among the pixels of a one-bit DIB.
    double ComputePatternAlpha(const EmfRecord& record, std::uint64_t bmi_offset,
                               std::uint64_t bits_offset, std::uint64_t bits_size) const;
    // Makes the brush slot of a DIB-pattern-brush record a translucent solid brush of the
    // selected brush's colour.
    void CreateAlphaBrushFromDibPatternBrushPt(const EmfRecord& record);

    // Painting.
    // Applies the raster operation to the colour and the device context's blend mode; false
    // when nothing is to be drawn.
    bool ApplyRop2(ColorComponents& colour);
    void StrokeWithPen(ElementBuilder& builder);
    void FillWithBrush(ElementBuilder& builder);
    void StrokeWithColor(ElementBuilder& builder, bool enabled, const ColorComponents& colour,
                         const EMF_GdiObject* pen);
    void FillWithColor(ElementBuilder& builder, bool enabled, const ColorComponents& colour,
                       const PatternColor* pattern, const EMF_GdiObject* brush);
    // Ends the own open path, strokes it, fills it when `fill`, writes it; none when no path
    // was open.
    ElementBuilder* FinishPath(bool fill);
    void PaintWithPenAndBrush(ElementBuilder& builder, bool fill);
    void PaintOrAppendShape(bool in_bracket, ElementBuilder& builder, std::int32_t pen_purpose,
                            std::int32_t brush_purpose);
    // The arc of the ellipse in the logical box (x, y, w, h), angles in degrees, appended to
    // the own path: a line-to its first point, then its curves.
    void AppendArc(double x, double y, double w, double h, double start, double sweep);

    // Regions and clipping (EMF_ConvertBaseRegions.cpp).
    // The union of the rectangles (logical units) mapped into form units; none gives an empty
    // polygon.
    RegionPolygon RegionToPolygon(const std::vector<EmfRectL>& rectangles);
    // Combines the polygon into the current level's clip by the region mode (1 and, 2 or, 3
    // exclusive-or, 4 difference, 5 copy; others keep the clip), reopens the level's clip group
    // and writes the meta region and the clip into it. Without a clip, and, copy and any other
    // mode take the polygon as the clip, while or, exclusive-or and difference combine it with
    // the meta region. The clipper's errors pass, the clip then unchanged.
    void SetClipRegion(RegionPolygon polygon, std::int32_t mode, std::int32_t source);
    // Writes the polygon as a clipping path ("W n" or, under ALTERNATE, "W* n"); nothing for
    // an empty polygon or while the clip encloses nothing.
    void WriteClipPolygon(const RegionPolygon& polygon);
    // The figures of the path data as one polygon: curves flattened, closed and open figures
    // alike; under ALTERNATE each figure is joined by exclusive-or.
    RegionPolygon PathToPolygon(const PathData& path);
    // Pops one saved level for the mask idioms: its open clip group closed, its clip state
    // dropped; one group less in every case.
    void RestoreOneLevel();

    // Text (EMF_ConvertBaseText.cpp).
    // Draws one text of a text record: reference point in logical units, graphics mode,
    // options, background rectangle in form units (none: the text box), advances in logical
    // units, scale factors of the record. Gives true.
    bool OutputText(const Matrix2D::Point& reference, std::int32_t graphics_mode,
                    std::uint32_t options, const Rect* rectangle,
                    const std::vector<std::int64_t>& advances, UString text, double scale_x,
                    double scale_y);
    // The glyph codes of the text in the entry's font (made again first when the options ask
    // for the other glyph-index mode; symbol fonts' text moved onto their private-use block,
    // or, where the face drawing the font lacks those glyphs, given as the characters that the
    // symbols stand for, with the text holding those characters: a character beyond 16 bits
    // keeps the symbol's code, one code a symbol), the advance vectors in form units and the
    // text box in logical units; gives the number of codes.
    std::uint32_t PrepareTextGlyphs(std::uint32_t options, EMF_GdiObject& entry,
                                    const std::vector<std::int64_t>& advances, Rect& box,
                                    UString& text, std::vector<std::uint16_t>& codes,
                                    std::vector<Matrix2D::Point>& vectors);
    EmfTextAlignment ComputeTextAlignment(const Rect& box, const EMF_GdiObject& entry) const;
    // The vector measured along the axes of the matrix's image (none: of the mapping).
    Matrix2D::Point MapVector(const Matrix2D::Point& vector, const Matrix2D* matrix);
    // The rectangle from the mapped corners (left, bottom) and (right, top); false for the
    // empty rectangle (0, 0, -1, -1).
    bool TransformRect(const EmfRectL& rectangle, Rect& out);
    // Whether a text of GM_COMPATIBLE must be drawn glyph by glyph: its advances, one per code,
    // give a space more than the font's height, or it is a Symbol font's private-use text.
    bool NeedsGlyphByGlyph(std::int32_t graphics_mode, const std::vector<std::int64_t>& advances,
                           const std::vector<std::uint16_t>& codes,
                           const std::vector<Matrix2D::Point>& vectors, double size,
                           const char* family) const;
    // The run of the codes at the text matrix, filled in the text colour (and stroked with a
    // width of size / 35 for simulated bold), written or added to the open path; the builder
    // then holds a text end.
    void EmitTextRun(ElementBuilder& builder, const std::uint16_t* codes, std::int32_t count,
                     const Matrix2D& text_matrix, double size, bool simulated_bold);
    // Fills the builder's element in the colour of the purpose and writes it, or adds it to
    // the open path.
    void FillAndWriteElement(ElementBuilder& builder, std::int32_t purpose);
    void ExtendBBox(double x, double y);
    // The text and advances of an EXTTEXTOUTW of a translated WMF: bytes in the selected
    // font's character set, 16-bit advances. False when they lie past the record.
    bool DecodeCharsetText(const EmfRecord& record, std::vector<std::int64_t>& advances,
                           UString& text);

    // Bitmaps (EMF_ConvertBaseBitmaps.cpp).
    // The image XObject of the DIB (Flate-compressed when `flate`), or an empty handle when it
    // cannot be converted.
    Image CreateDIBImage(const EmfDib& dib, std::uint32_t usage, bool flate);
    // The bitmap operations below are virtual, as CreatePatternBrush is, so that a converter of
    // its own kind draws the bitmaps, masks and the mask and parallelogram transfers its way.
    // Draws a scaled bitmap, or hands a STRETCHBLT without one to the block transfer; gives
    // true to go on.
    virtual bool StretchBlt_Helper(const char* label, const EmfRecord& record, const EmfBlt& blt,
                                   double opacity);
    // Draws an unscaled bitmap in the destination rectangle.
    virtual void BitBlt_Helper(const EmfDib& dib, std::uint32_t usage, double x_dest, double y_dest,
                               double cy_dest, double cx_dest, std::uint32_t rop);

    // The raster mask idioms that begin at a STRETCHDIBITS (a one-bit mask and its image; an
    // image drawn by exclusive-or around a mask) or at a PATINVERT block transfer; true when the
    // sequence was drawn, the records it covers then skipped.
    virtual bool ConvertImageAndBitmapMask(const EmfRecord& record);
    virtual bool ConvertImageAndVectorMask(const EmfRecord& record);
    bool ConvertPatInvertMask(const EmfRecord& record);

    // The path services on the own builder and on other builders.
    void AppendElementOutline(ElementBuilder& target, Element& element);
    std::int32_t ResetBuilder(ElementBuilder& target);
    void MoveToCurrentPosition();
    void ClosePathIfPending(ElementBuilder& target);
    Element& AddQuadrilateral(ElementBuilder& target, const Matrix2D::Point& p1,
                              const Matrix2D::Point& p2, const Matrix2D::Point& p3,
                              const Matrix2D::Point& p4);
    void FinishPathElement(ElementBuilder& target);

    // Record handlers: each gives true to go on.
    bool Process_EMR_HEADER(const EmfRecord& record);
    bool Process_EMR_EOF(const EmfRecord& record);
    bool Process_EMR_COMMENT(const EmfRecord& record);
    bool Process_EMR_SETMAPMODE(const EmfRecord& record);
    bool Process_EMR_SETWINDOWEXTEX(const EmfRecord& record);
    bool Process_EMR_SETWINDOWORGEX(const EmfRecord& record);
    bool Process_EMR_SETVIEWPORTEXTEX(const EmfRecord& record);
    bool Process_EMR_SETVIEWPORTORGEX(const EmfRecord& record);
    bool Process_EMR_SCALEVIEWPORTEXTEX(const EmfRecord& record);
    bool Process_EMR_SCALEWINDOWEXTEX(const EmfRecord& record);
    bool Process_EMR_SETWORLDTRANSFORM(const EmfRecord& record);
    bool Process_EMR_MODIFYWORLDTRANSFORM(const EmfRecord& record);
    bool Process_EMR_SAVEDC(const EmfRecord& record);
    bool Process_EMR_RESTOREDC(const EmfRecord& record);
    bool Process_EMR_SETTEXTALIGN(const EmfRecord& record);
    bool Process_EMR_SETTEXTCOLOR(const EmfRecord& record);
    bool Process_EMR_SETBKCOLOR(const EmfRecord& record);
    bool Process_EMR_SETBRUSHORGEX(const EmfRecord& record);
    bool Process_EMR_CREATEPEN(const EmfRecord& record);
    bool Process_EMR_EXTCREATEPEN(const EmfRecord& record);
    bool Process_EMR_CREATEBRUSHINDIRECT(const EmfRecord& record);
    bool Process_EMR_CREATEMONOBRUSH(const EmfRecord& record);
    bool Process_EMR_CREATEDIBPATTERNBRUSHPT(const EmfRecord& record);
    bool Process_EMR_SELECTOBJECT(const EmfRecord& record);
    bool Process_EMR_DELETEOBJECT(const EmfRecord& record);
    bool Process_EMR_MOVETOEX(const EmfRecord& record);
    bool Process_EMR_LINETO(const EmfRecord& record);
    bool Process_EMR_POLYBEZIER(const EmfRecord& record);
    bool Process_EMR_POLYBEZIER16(const EmfRecord& record);
    bool Process_EMR_POLYLINE(const EmfRecord& record);
    bool Process_EMR_POLYLINE16(const EmfRecord& record);
    bool Process_EMR_POLYPOLYLINE(const EmfRecord& record);
    bool Process_EMR_POLYPOLYLINE16(const EmfRecord& record);
    bool Process_EMR_POLYDRAW(const EmfRecord& record);
    bool Process_EMR_ANGLEARC(const EmfRecord& record);
    bool Process_EMR_ARC(const EmfRecord& record);
    bool Process_EMR_ARCTO(const EmfRecord& record);
    bool Process_EMR_CHORD(const EmfRecord& record);
    bool Process_EMR_PIE(const EmfRecord& record);
    bool Process_EMR_ELLIPSE(const EmfRecord& record);
    bool Process_EMR_RECTANGLE(const EmfRecord& record);
    bool Process_EMR_ROUNDRECT(const EmfRecord& record);
    bool Process_EMR_SETPIXELV(const EmfRecord& record);
    bool Process_EMR_BEGINPATH(const EmfRecord& record);
    bool Process_EMR_ENDPATH(const EmfRecord& record);
    bool Process_EMR_ABORTPATH(const EmfRecord& record);
    bool Process_EMR_CLOSEFIGURE(const EmfRecord& record);
    bool Process_EMR_FILLPATH(const EmfRecord& record);
    bool Process_EMR_STROKEPATH(const EmfRecord& record);
    bool Process_EMR_STROKEANDFILLPATH(const EmfRecord& record);
    bool Process_EMR_OFFSETCLIPRGN(const EmfRecord& record);
    bool Process_EMR_SETMETARGN(const EmfRecord& record);
    bool Process_EMR_CLIPRECT(const EmfRecord& record);
    bool Process_EMR_SELECTCLIPPATH(const EmfRecord& record);
    bool Process_EMR_EXTSELECTCLIPRGN(const EmfRecord& record);
    bool Process_EMR_FILLRGN_PAINTRGN(const EmfRecord& record);
    bool Process_EMR_FRAMERGN(const EmfRecord& record);
    bool Process_EMR_EXTCREATEFONTINDIRECTW(const EmfRecord& record);
    bool Process_EMR_EXTTEXTOUT(const EmfRecord& record);
    bool Process_EMR_POLYTEXTOUT(const EmfRecord& record);
    bool Process_EMR_SMALLTEXTOUT(const EmfRecord& record);
    bool Process_EMR_BITBLT(const EmfRecord& record);
    bool Process_EMR_STRETCHBLT(const EmfRecord& record);
    virtual bool Process_EMR_MASKBLT(const EmfRecord& record);
    virtual bool Process_EMR_PLGBLT(const EmfRecord& record);
    bool Process_EMR_SETDIBITSTODEVICE(const EmfRecord& record);
    bool Process_EMR_STRETCHDIBITS(const EmfRecord& record);
    bool Process_EMR_ALPHABLEND(const EmfRecord& record);
    bool Process_EMR_TRANSPARENTBLT(const EmfRecord& record);

    SDF::SDFDoc& m_doc;
    EMF_ConvertOptions& m_options;
    ElementBuilder m_builder;
    ElementWriter& m_writer;
    // The uncoloured Pattern colour space over DeviceRGB of pattern brushes.
    SDF::Obj* m_patternColorSpace = nullptr;
    // Records still to pass undispatched.
    std::int32_t m_skipRecords = 0;
    // Records between the parts of a mask idiom are being dispatched.
    bool m_replayingIdiom = false;

    // The header and the output mapping.
    Rect m_frameRect;
    std::uint32_t m_signature = 0;
    std::uint32_t m_version = 0;
    std::uint32_t m_bytes = 0;
    std::int32_t m_records = 0;
    std::int32_t m_handles = 0;
    std::uint32_t m_palEntries = 0;
    std::uint32_t m_pixelFormatSize = 0;
    std::uint32_t m_openGL = 0;
    EmfPair m_deviceSize{0, 0};
    EmfPair m_deviceMillimeters{0, 0};
    double m_scaleX = 1;
    double m_scaleY = 1;
    Rect m_target;
    double m_offsetX = 0;
    double m_offsetY = 0;

    std::vector<EMF_GdiObject> m_objects;
    // The PDF fonts of the logical fonts.
    std::shared_ptr<EMF_FontManager> m_fontManager = std::make_shared<EMF_FontManager>();
    // The stock entries' indexes in the object table.
    std::uint32_t m_blackPen = 0;
    std::uint32_t m_whitePen = 0;
    std::uint32_t m_whiteBrush = 0;
    std::uint32_t m_lightGrayBrush = 0;
    std::uint32_t m_grayBrush = 0;
    std::uint32_t m_darkGrayBrush = 0;
    std::uint32_t m_blackBrush = 0;
    std::uint32_t m_defaultFont = 0;
    // Stock fonts selected.
    std::int32_t m_stockFontsSelected = 0;
    // The picture's data and its size.
    const std::uint8_t* m_data_start = nullptr;
    std::uint64_t m_metafileSize = 0;

    // The saved device contexts; the last is m_dc. Deques keep the records in place as they
    // grow, so that pointers to them stay valid.
    std::deque<EMF_DeviceContext> m_dcStack;
    EMF_DeviceContext* m_dc = nullptr;
    std::deque<EMF_ClipState> m_clipStates;
    // The rectangles excluded in the picture (left, top, right, bottom as recorded), whatever
    // the saved level: each is excluded once.
    std::set<std::array<std::int32_t, 4>> m_excludedRects;

    // The own path element is under way (a bracket, or a shape being built).
    bool m_element_pending = false;
    std::int32_t m_pending_count = 0;
    PathData m_saved_path;
    // The text state of glyph outlines appended to paths.
    bool m_in_text = false;
    double m_text_advance = 0;

    bool m_worldTransformSet = false;
    std::int32_t m_recordIndex = 0;
    Rect m_bbox;
    bool m_trackBBox = true;
    // The groups opened as the records count them (save levels included), and the "q" written
    // and not yet closed, which the content's balance follows.
    std::int32_t m_DebugGroupDepth = 0;
    std::int32_t m_openGroups = 0;

private:
    bool IsOwn(const ElementBuilder& target) const { return &target == &m_builder; }
    // Copies the own element's path data into the saved path.
    void SavePath();
    // Whether the header has set up the state every other record needs.
    bool HasHeader() const { return m_dc != nullptr; }
    // The entry of a table index the metafile may name (1 to nHandles - 1), or none.
    EMF_GdiObject* MetafileEntry(std::uint32_t index);
    // The entry of an index the device context holds (0: none), or none.
    EMF_GdiObject* SelectedEntry(std::uint32_t index);
    // Draws the comment's one-page PDF in the unit square; false when it holds none.
    bool PlaceEmbeddedPDF(const EmfRecord& record);
    // "q" and "Q" with their count; "Q" only while a "q" is open.
    void WriteSave();
    void WriteRestore();
    // Starts the own path for a shape drawn at once; false when a bracket is open.
    bool OpenOwnPath();
    bool DrawPolyline(const EmfRecord& record, bool wide);
    bool DrawPolyPolyline(const EmfRecord& record, bool wide);
    bool DrawPolyBezier(const EmfRecord& record, bool wide);
    bool Process_EMR_PolyDraw(const EmfRecord& record, bool wide);
    // The arc records: move-to, line-to or centre start, arc, and their ends.
    bool DrawArcRecord(const EmfRecord& record, std::uint32_t type);
    // The ellipse of the logical box as a closed figure in `builder`.
    void AppendEllipse(ElementBuilderImpl& builder, const Matrix2D::Point& centre,
                       const Matrix2D::Point& radii);
    // The saved path painted by the path-painting records.
    void PaintSavedPath(bool stroke, bool fill);
    // Stores a new pen or brush entry into the slot the record names (ignored outside the
    // table).
    void StoreEntry(std::uint32_t index, const EMF_GdiObject& entry);
    // Throws for DIB offsets or sizes outside a pattern-brush record.
    void CheckDibBounds(const EmfRecord& record, const char* condition, const char* function) const;
    // The pen width of a logical width.
    double PenWidth(std::int32_t width);
    // Appends a second set of objects, the first device context and clip state.
    void SetUpInitialState();
    // Closes the clip group the state has open ("Q").
    void CloseClipGroup(EMF_ClipState& clip);
    // Writes a clipping path that encloses nothing.
    void WriteEmptyClip();
    // The rectangles of the region data whose size is at `size_offset`, the data following at
    // `data_offset`; false when the size or the count reach past the data or the record.
    bool ReadRegion(const EmfRecord& record, std::uint64_t size_offset, std::uint64_t data_offset,
                    std::vector<EmfRectL>& rectangles) const;
    // Fills the region's path with the entry (none: nothing is painted, "n").
    void PaintRegion(const RegionPolygon& polygon, std::uint32_t brush);
    // The object-table index a region record's brush index names: stock brushes to their
    // entries, NULL_BRUSH to 0; `keep` for DC_BRUSH and unknown stock indexes.
    std::uint32_t ResolveBrushIndex(std::uint32_t index, std::uint32_t keep, const char* function);
    // The DIB of the header and bits at the offsets with their sizes; false when they do not
    // lie inside the record or the header is shorter than BITMAPINFOHEADER.
    bool ReadDib(const EmfRecord& record, std::uint64_t bmi_offset, std::uint64_t bmi_size,
                 std::uint64_t bits_offset, std::uint64_t bits_size, EmfDib& dib) const;
    // The DIB whose header runs up to its bits (or the record's end) and whose bits run to the
    // record's end.
    bool ReadDibUpToRecordEnd(const EmfRecord& record, std::uint64_t bmi_offset,
                              std::uint64_t bits_offset, EmfDib& dib) const;
    // The BMP file of the DIB, its palette indexes resolved; empty when it cannot be converted.
    // With `keep_alpha` a 32-bit DIB keeps its fourth bytes as opacity and its pixels of alpha 0
    // take the COLORREF `background`; every other image is opaque.
    FlexVector<std::uint8_t> ConvertDib(const EmfDib& dib, std::uint32_t usage,
                                        std::uint32_t background, bool keep_alpha) const;
    // The image of BMP bytes; an empty handle for none or when they do not decode.
    Image ImageOfBmp(const FlexVector<std::uint8_t>& bmp, bool flate);
    // The one-bit DIB as a stencil mask or a one-bit gray image (set bits white, or black when
    // `invert`); an empty handle when its rows do not fit in its bits.
    Image CreateOneBitMask(const EmfDib& dib, bool stencil, bool invert);
    // The image element placed by the matrix between "q" and "Q".
    void WriteImage(const Image& image, const Matrix2D& placement, const EmfImageStyle& style);
    EmfBlt ReadBlt(const EmfRecord& record) const;
    // Raster mask idioms (EMF_ConvertBaseMasks.cpp).
    // Dispatches the records between `record` and the one `distance` after it; no idiom is
    // tried meanwhile.
    void ReplayBetween(const EmfRecord& record, std::uint32_t distance);
    // The box a STRETCHDIBITS places its image in, in form units.
    Rect GetStretchDIBitsPlacement(const EmfBlt& blt);
    // The pattern brush of the record as an alpha brush, drawn in copy mode.
    void MakeAlphaBrush(const EmfRecord& brush_record);
};

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
