// Raster mask idioms: the sequences of raster operations with which producers draw masked and
// transparent pictures (exclusive-or, AND with a mask, exclusive-or again), recognised by looking
// ahead from their first record and drawn as one image with a soft or stencil mask, an image
// clipped by a path, a stencil painted with the brush, or fills with the pattern's coverage as
// opacity.
#include <cmath>
#include <optional>
#include <string>

#include "Common/Warning.h"
#include "EMF2PDF/EMF_ConvertBase.h"
#include "EMF2PDF/Private/EmfRecord.h"
#include "PDF/Content/ElementWriter.h"

namespace qel {
namespace PDF {
namespace EMF {

namespace {

// Walks the picture's records by distance, 1 being the next one; the same number later says how
// many to replay and how many to skip. Each of the three Convert methods takes the first record of
// a sequence, compares the later transfers with it and draws the whole as one result. Records
// between the recognised ones may still change state or collect a path, so they are run through
// ReplayBetween. A true return means that the sequence is drawn and m_skipRecords reaches its last
// record.
constexpr const char* kFile = "EMF2PDF/EMF_ConvertBase";

constexpr std::uint32_t kSrcCopy = 0x00CC0020;
constexpr std::uint32_t kSrcAnd = 0x008800C6;
constexpr std::uint32_t kSrcInvert = 0x00660046;
constexpr std::uint32_t kPatInvert = 0x005A0049;
// In these names P is the pattern, S the source and D the destination, followed by the operations
// in postfix order, a for AND and x for exclusive-or: DPa is D and P, PSDPxax is P xor (S and (D
// xor P)).
constexpr std::uint32_t kDPa = 0x00A000C9;
constexpr std::uint32_t kPSDPxax = 0x00B8074A;
constexpr std::int32_t kR2CopyPen = 13;

constexpr std::uint32_t kEmrBitBlt = 76;
constexpr std::uint32_t kEmrFillPath = 62;
constexpr std::uint32_t kEmrCreateDibPatternBrushPt = 94;

// Whether the record type ends a look-ahead.
bool IsStopType(std::uint32_t type) {
    // A viewport change alters the mapping, so equal logical rectangles on its two sides need not
    // be the same place; the search does not cross one.
    return type == 11 || type == 12 || type == kEmrEof || type < 1 || type > kEmrLastType;
}

bool SameSource(const EmfBlt& a, const EmfBlt& b) {
    return a.x_src == b.x_src && a.y_src == b.y_src && a.cx_src == b.cx_src && a.cy_src == b.cy_src;
}

bool SameDestination(const EmfBlt& a, const EmfBlt& b) {
    return a.x_dest == b.x_dest && a.y_dest == b.y_dest && a.cx_dest == b.cx_dest &&
           a.cy_dest == b.cy_dest;
}

// The record `distance` records after `record` inside the converter's picture, or none.
std::optional<EmfRecord> RecordAfter(const EMF_ConvertBase& converter, const EmfRecord& record,
                                     std::uint32_t distance) {
    const std::uint8_t* const start = converter.m_data_start;
    const std::uint64_t total = converter.m_metafileSize;
    const std::uint8_t* const data = record.Data();
    if (start == nullptr || data < start || static_cast<std::uint64_t>(data - start) >= total) {
        return std::nullopt;
    }
    std::uint64_t at = static_cast<std::uint64_t>(data - start);
    std::uint32_t size = record.Size();
    for (std::uint32_t i = 0; i < distance; ++i) {
        at += size;
        if (at > total || total - at < 8) {
            return std::nullopt;
        }
        const EmfRecord head(start + at, 8);
        size = head.U32(4);
        // A size of 0 would leave the walk on the same record, and one past the end would give a
        // record that reaches outside the picture.
        if (size < 8 || size % 4 != 0 || size > total - at) {
            return std::nullopt;
        }
    }
    return EmfRecord(start + at, size);
}

// The first record of the type after `record` and its distance, searched below `limit`; none
// when a viewport record, the end record or a type outside 1 to 122 comes first.
std::optional<EmfRecord> FindNextRecordOfType(const EMF_ConvertBase& converter,
                                              const EmfRecord& record, std::uint32_t type,
                                              std::uint32_t& distance,
                                              std::uint32_t limit = 0xFFFFFFFFu) {
    // Each step walks again from the starting record. The record at the limit itself is not
    // examined: a limit of 5 tries the distances 1 to 4.
    for (distance = 1; distance < limit; ++distance) {
        const std::optional<EmfRecord> next = RecordAfter(converter, record, distance);
        if (!next) {
            return std::nullopt;
        }
        if (next->Type() == type) {
            return next;
        }
        if (IsStopType(next->Type())) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

// Runs the records strictly between the given one and the one at the distance: for distance 4, the
// three that follow the record. Both ends are left to the caller.
void EMF_ConvertBase::ReplayBetween(const EmfRecord& record, std::uint32_t distance) {
    // Distance 1 has nothing between, and 0 would wrap in the unsigned subtraction below.
    if (distance <= 1) {
        return;
    }
    // Cleared again also when a replayed record raises.
    struct Replaying {
        explicit Replaying(bool& flag) : m_flag(flag) { m_flag = true; }
        ~Replaying() { m_flag = false; }
        bool& m_flag;
    } replaying(m_replayingIdiom);
    ProcessFollowingRecords(record, distance - 1, 0);
}

Rect EMF_ConvertBase::GetStretchDIBitsPlacement(const EmfBlt& blt) {
    // With a negative height y_dest is the opposite edge, so the start moves to the smaller y:
    // y_dest 150 with cy_dest -100 starts at 50, as y_dest 50 with cy_dest 100 does.
    const double y0 = blt.cy_dest <= 0 ? static_cast<double>(blt.y_dest) + blt.cy_dest : blt.y_dest;
    Matrix2D::Point p = TransformPoint(blt.x_dest, y0);
    const Matrix2D::Point extent =
        TransformExtent(std::fabs(static_cast<double>(blt.cx_dest)), blt.cy_dest);
    // With heights of the same sign the rectangle starts one extent away from the transformed
    // point, otherwise at the point itself. A height of 0 counts with the negative ones.
    if ((blt.cy_src > 0) == (blt.cy_dest > 0)) {
        p.y -= extent.y;
    }
    // Two opposite corners widen the bounding box, so calling this method has an effect beyond its
    // result.
    ExtendBBox(p.x, p.y);
    ExtendBBox(p.x + extent.x, p.y + extent.y);
    return Rect(p.x, p.y, p.x + extent.x, p.y + extent.y);
}

// Stands in for running the pattern brush record: the slot receives a solid brush whose opacity is
// derived from the pattern. Earlier records must have been replayed by now, because the colour
// comes from the brush selected at this moment.
void EMF_ConvertBase::MakeAlphaBrush(const EmfRecord& brush_record) {
    CreateAlphaBrushFromDibPatternBrushPt(brush_record);
    if (m_dc->m_rop2 != kR2CopyPen) {
        Common::ReportWarning("mp_currentDc->m_penRasterOperator == e_R2_COPYPEN", 4810, kFile,
                              "MakeAlphaBrush", "Unexpected pen operator.");
    }
    m_dc->m_rop2 = kR2CopyPen;
}

bool EMF_ConvertBase::ConvertImageAndBitmapMask(const EmfRecord& r0) {
    std::uint32_t d = 0;
    const std::optional<EmfRecord> r1 = FindNextRecordOfType(*this, r0, kEmrStretchDIBits, d);
    if (!r1 || !r1->Has(8, 72)) {
        return false;
    }
    const EmfBlt mask_blt = ReadBlt(r0);
    const EmfBlt image_blt = ReadBlt(*r1);
    // Only AND and the platform's OR (SRCPAINT) bring out the image on a prepared destination: S
    // and 1 gives S, and so does S or 0.
    if ((image_blt.rop != kSrcAnd && image_blt.rop != 0x00EE0086) ||
        !SameSource(mask_blt, image_blt) || !SameDestination(mask_blt, image_blt)) {
        return false;
    }
    EmfDib mask;
    EmfDib dib;
    if (!ReadDib(r0, mask_blt.bmi_offset, mask_blt.bmi_size, mask_blt.bits_offset,
                 mask_blt.bits_size, mask) ||
        !ReadDib(*r1, image_blt.bmi_offset, image_blt.bmi_size, image_blt.bits_offset,
                 image_blt.bits_size, dib) ||
        mask.width != dib.width || mask.height != dib.height || mask.height == 1) {
        return false;
    }
    const Image image = CreateDIBImage(dib, image_blt.usage, true);
    if (image.GetSDFObj() == nullptr) {
        return false;
    }
    const Rect place = GetStretchDIBitsPlacement(mask_blt);
    // The two operations read the mask in opposite senses: AND shows the image where the
    // destination is white, OR where it is black. Without a usable mask the image is drawn
    // unmasked.
    const Image soft_mask = CreateOneBitMask(mask, false, image_blt.rop != kSrcAnd);
    if (soft_mask.GetSDFObj() != nullptr) {
        image.SetSoftMask(soft_mask);
    }
    // A PDF image fills the unit square, which the matrix scales and moves onto the rectangle. The
    // vertical scale is the signed difference of the edges; a negative one turns the image over.
    WriteImage(image,
               Matrix2D(place.Width(), 0, 0, place.m_y2 - place.m_y1, place.m_x1, place.m_y1),
               EmfImageStyle());
    // The records between must still act, as they may create or select objects that are used
    // later. With d = 3 two are run here, and three, the image record included, are skipped.
    ReplayBetween(r0, d);
    m_skipRecords = static_cast<std::int32_t>(d);
    return true;
}

bool EMF_ConvertBase::ConvertImageAndVectorMask(const EmfRecord& r0) {
    const EmfBlt blt0 = ReadBlt(r0);
    // R2 and its distance n, or the distance of the record that ended the search.
    std::uint32_t n = 0;
    const std::optional<EmfRecord> r2 = FindNextRecordOfType(*this, r0, kEmrStretchDIBits, n);
    EmfDib dib;
    if (!ReadDib(r0, blt0.bmi_offset, blt0.bmi_size, blt0.bits_offset, blt0.bits_size, dib)) {
        return false;
    }
    // Form A: a DPa block transfer over the same rectangle before R2.
    std::uint32_t a = 0;
    const std::optional<EmfRecord> dpa = FindNextRecordOfType(*this, r0, kEmrBitBlt, a, n);
    if (dpa && a < n && dpa->Has(8, 92)) {
        const EmfBlt nblt = ReadBlt(*dpa);
        // Between two exclusive-ors with the image, a pattern bit of 1 gives D xor S xor S = D and
        // a bit of 0 leaves S, so the share of zero bits acts as the image's opacity.
        if (nblt.rop == kDPa && nblt.x_src == blt0.x_src && nblt.y_src == blt0.y_src &&
            SameDestination(nblt, blt0)) {
            std::uint32_t b = 0;
            const std::optional<EmfRecord> brush =
                FindNextRecordOfType(*this, r0, kEmrCreateDibPatternBrushPt, b);
            // Without a pattern brush the form is declined.
            if (!brush) {
                return false;
            }
            if (b < n) {
                ReplayBetween(r0, b);
                MakeAlphaBrush(*brush);
            }
            std::uint32_t e = 0;
            const std::optional<EmfRecord> next_blt =
                FindNextRecordOfType(*this, *brush, kEmrBitBlt, e);
            if (!next_blt) {
                return false;
            }
            // This replay runs the selection of the new brush, without which the lookup below
            // would not find its opacity.
            ReplayBetween(*brush, e);
            const EMF_GdiObject* const selected = SelectedEntry(m_dc->m_brush);
            EmfBlt draw = blt0;
            draw.rop = kSrcCopy;
            if (!StretchBlt_Helper("ConvertImageAndVectorMask", r0, draw,
                                   selected != nullptr ? selected->m_brushAlpha : 1.0)) {
                Common::ReportWarning("success", 4870, kFile, "ConvertImageAndVectorMask",
                                      "Unrecognized StretchDIBits pattern");
                return false;
            }
            std::uint32_t f = 0;
            if (FindNextRecordOfType(*this, *next_blt, kEmrStretchDIBits, f)) {
                ReplayBetween(*next_blt, f);
            }
            m_skipRecords = static_cast<std::int32_t>(n);
            return true;
        }
    }
    if (!r2 || !r2->Has(8, 72)) {
        return false;
    }
    const EmfBlt blt2 = ReadBlt(*r2);
    // Where a shape between has painted black the second exclusive-or leaves S; elsewhere D xor S
    // xor S gives D back. The image shows in the shapes alone, which a clip reproduces.
    if (blt2.rop == kSrcInvert && SameSource(blt0, blt2) && SameDestination(blt0, blt2)) {
        // Form B1: the image clipped by the path of the shapes between.
        const Image image = CreateDIBImage(dib, blt0.usage, false);
        if (image.GetSDFObj() == nullptr) {
            return false;
        }
        const Rect place = GetStretchDIBitsPlacement(blt0);
        // The level saved here confines the clip to this image, so each return further down this
        // block restores it first.
        Process_EMR_SAVEDC(r0);
        ResetBuilder(m_builder);
        std::uint32_t f = 0;
        const std::optional<EmfRecord> fill = FindNextRecordOfType(*this, r0, kEmrFillPath, f, n);
        if (fill && f < n) {
            // The fill record is left out of both replays, since its outline is wanted for the
            // clip and not its paint. With f = 4 and n = 6, records 1 to 3 run, then record 5.
            ReplayBetween(r0, f);
            ReplayBetween(*fill, n - f);
        } else {
            ReplayBetween(r0, n);
            // Without a fill the clip is the path still open; a path that a bracket ended and
            // saved on the way is no outline of this image.
            if (!m_element_pending) {
                Common::ReportWarning("e", 4898, kFile, "ConvertImageAndVectorMask",
                                      "Unable to extract clipping path for image.");
                RestoreOneLevel();
                return false;
            }
        }
        // The shapes' outline, whether a bracket or the open path collected it.
        if (m_element_pending) {
            FinishPathElement(m_builder);
        }
        if (m_saved_path.m_coordinates.empty() || m_saved_path.m_codes.empty()) {
            Common::ReportWarning(
                "m_currentPath.points.size() != 0 && m_currentPath.types.size() != 0", 4905, kFile,
                "ConvertImageAndVectorMask", "");
            RestoreOneLevel();
            return false;
        }
        SetClipRegion(PathToPolygon(m_saved_path), 1, 1);
        EmfImageStyle style;
        style.opacity = 1.0;
        style.blend_mode = 1;
        WriteImage(image,
                   Matrix2D(place.Width(), 0, 0, place.m_y2 - place.m_y1, place.m_x1, place.m_y1),
                   style);
        RestoreOneLevel();
        m_skipRecords = static_cast<std::int32_t>(n);
        return true;
    }
    const std::optional<EmfRecord> r3 = RecordAfter(*this, *r2, 1);
    // This form needs three adjacent records, hence n == 1. The middle one is compared by
    // destination alone, so its mask may lie elsewhere in its own bitmap.
    if (blt2.rop == kSrcAnd && n == 1 && SameDestination(blt0, blt2) && r3 &&
        r3->Type() == kEmrStretchDIBits && r3->Has(8, 72)) {
        const EmfBlt blt3 = ReadBlt(*r3);
        if (blt3.rop == kSrcInvert && SameSource(blt0, blt3) && SameDestination(blt0, blt3)) {
            // Form B2: the image with a stencil mask from its own bits.
            const Image image = CreateDIBImage(dib, blt0.usage, false);
            if (image.GetSDFObj() == nullptr) {
                return false;
            }
            if (blt0.bits_size > 0) {
                const Image stencil = CreateOneBitMask(dib, true, false);
                if (stencil.GetSDFObj() != nullptr) {
                    image.SetMask(stencil);
                }
            }
            const Rect place = GetStretchDIBitsPlacement(blt0);
            EmfImageStyle style;
            style.opacity = 1.0;
            style.blend_mode = 1;
            WriteImage(
                image,
                Matrix2D(place.Width(), 0, 0, place.m_y2 - place.m_y1, place.m_x1, place.m_y1),
                style);
            m_skipRecords = 2;
            return true;
        }
    }
    return false;
}

// Recognises what stands between two equal transfers. X is the closing one: R1 itself, or the next
// BitBlt after it when R1 is a DPa transfer. The distance d runs from R0 to R1, e from R1 to X.
bool EMF_ConvertBase::ConvertPatInvertMask(const EmfRecord& r0) {
    std::uint32_t d = 0;
    const std::optional<EmfRecord> r1 = FindNextRecordOfType(*this, r0, kEmrBitBlt, d);
    if (!r1) {
        Common::ReportWarning("rec2", 4960, kFile, "ConvertPatInvertMask",
                              "Unable to find next PatInvert record");
        return false;
    }
    if (!r1->Has(8, 92)) {
        return false;
    }
    const EmfBlt blt0 = ReadBlt(r0);
    const EmfBlt blt1 = ReadBlt(*r1);
    std::optional<EmfRecord> x = r1;
    std::uint32_t e = 0;
    if (blt1.rop == kDPa) {
        x = FindNextRecordOfType(*this, *r1, kEmrBitBlt, e);
        if (!x || !x->Has(8, 92)) {
            return false;
        }
    }
    const EmfBlt bltx = ReadBlt(*x);
    bool same_bounds = true;
    for (std::uint64_t at = 8; at < 24; at += 4) {
        same_bounds = same_bounds && r0.U32(at) == x->U32(at);
    }
    if (bltx.x_src != blt0.x_src || bltx.y_src != blt0.y_src || !SameDestination(bltx, blt0) ||
        bltx.rop != blt0.rop || !same_bounds) {
        return false;
    }
    if (blt1.rop == kPatInvert) {
        if (d == 1) {
            Common::ReportWarning("false", 4990, kFile, "ConvertPatInvertMask",
                                  "Unrecognized Patinvert pattern");
            return false;
        }
        if (d == 2) {
            const std::optional<EmfRecord> m = RecordAfter(*this, r0, 1);
            if (!m || m->Type() != kEmrStretchDIBits || !m->Has(8, 72)) {
                return false;
            }
            const EmfBlt mblt = ReadBlt(*m);
            EmfDib dib;
            if (mblt.rop != kSrcAnd ||
                !ReadDib(*m, mblt.bmi_offset, mblt.bmi_size, mblt.bits_offset, mblt.bits_size,
                         dib) ||
                dib.bit_count != 1) {
                Common::ReportWarning(
                    "stretchBitsEmr->dwRop == SRCANDx && gdiBitmapInfo->bmiHeader.biBitCount == 1",
                    5005, kFile, "ConvertPatInvertMask", "Unrecognized Patinvert pattern");
                return false;
            }
            EmfBlt draw = mblt;
            // One operation equals the three: P xor (S and (D xor P)) is D where the mask is 1 and
            // P where it is 0, so the brush is painted through the zero bits.
            draw.rop = kPSDPxax;
            if (!StretchBlt_Helper("ConvertPatInvertMask", *m, draw, 1.0)) {
                Common::ReportWarning("success", 5015, kFile, "ConvertPatInvertMask",
                                      "Unrecognized StretchDIBits pattern");
                return false;
            }
            m_skipRecords = 2;
            return true;
        }
        std::uint32_t b = 0;
        const std::optional<EmfRecord> brush =
            FindNextRecordOfType(*this, r0, kEmrCreateDibPatternBrushPt, b, d);
        if (!brush || b >= d) {
            return false;
        }
        // The brush record is replaced, not replayed. With d = 7 and b = 2, record 1 runs, the
        // alpha brush is made, and records 3 to 6 then run with it available for selection.
        ReplayBetween(r0, b);
        MakeAlphaBrush(*brush);
        ReplayBetween(*brush, d - b);
        m_skipRecords = static_cast<std::int32_t>(d);
        return true;
    }
    if (blt1.rop == kDPa) {
        if (d < 3) {
            return false;
        }
        std::uint32_t b = 0;
        const std::optional<EmfRecord> brush =
            FindNextRecordOfType(*this, r0, kEmrCreateDibPatternBrushPt, b, d);
        if (brush && b < d) {
            ReplayBetween(r0, b);
            MakeAlphaBrush(*brush);
            ReplayBetween(*brush, d - b);
        } else {
            ReplayBetween(r0, d);
        }
        // Unlike the two enclosing transfers the DPa one is drawn, in the state that the replay
        // has left.
        if (!Process_EMR_BITBLT(*r1)) {
            return false;
        }
        ReplayBetween(*r1, e);
        // Counted from R0: with d = 4 and e = 3, X is the seventh record after it.
        m_skipRecords = static_cast<std::int32_t>(d + e);
        return true;
    }
    return false;
}

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
