// Drawn objects of the flow output: the bytes inline or by name, converted once per stream into
// an image XObject or a form, placed with rotation, mirror and crop, repeated as a tiling
// pattern, tagged, and made a link.
#include "PDF/Layout/FlowObjects.h"

#include <xxhash.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "Common/Exception.h"
#include "Common/Matrix3D.h"
#include "EMF2PDF/EMF2PDF_Base.h"
#include "EMF2PDF/WindowsMetafile.h"
#include "Filters/DataProvider.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Content/GState.h"
#include "PDF/Content/PatternColor.h"
#include "PDF/Content/Styles.h"
#include "PDF/Image/Image.h"
#include "PDF/Layout/FlowPathFlush.h"
#include "PDF/Layout/FlowSVG.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/PDFDoc.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

// Draws one object at the pen for each OnImage call, from raw bytes or a name to finished page
// content. OnImage closes open text and paths, opens the structure tag and finds the cache entry;
// DrawObject then fetches bytes if needed, works out the placement, writes the crop clip, notes a
// link area and writes the element once or as a tiled fill. The cache entry carries the converted
// object from one call to the next. DrawObject reports an opened crop group through its last
// argument, so that OnImage can close it even after an exception.
constexpr const char* kFile = "FlowObjects";
// Negates y in ObjectTransform, as the next flag negates x; both together equal a half turn.
constexpr std::uint32_t kMirrorVertically = 0x4;
constexpr std::uint32_t kMirrorHorizontally = 0x8;
constexpr std::size_t kReadStep = 2048;

bool HasData(const Layout::ObjectDescription& object) {
    return object.m_data != nullptr && object.m_data_length > 0;
}

// The bytes a provider gives for the name, refused once they would reach 4 GiB.
std::string ReadNamedBytes(Filters::Filter& input) {
    Filters::FilterReader reader(&input);
    std::string bytes;
    char buffer[kReadStep];
    for (std::size_t n = reader.Read(buffer, sizeof buffer); n > 0;
         n = reader.Read(buffer, sizeof buffer)) {
        // Tested before the append and summed in 64 bits, so the sum cannot wrap where size_t has
        // 32 bits.
        if (static_cast<std::uint64_t>(bytes.size()) + n >
            std::numeric_limits<std::uint32_t>::max()) {
            throw Common::Exception("my_buf.size() <= UInt32_Max", 71, kFile, "OnImage",
                                    "Packages greater than 4 GiB in size not supported.");
        }
        bytes.append(buffer, n);
    }
    return bytes;
}

// An EMF file starts with its header record, whose type is 1; memcpy reads it without asking for
// aligned data.
bool IsEMF(const std::uint8_t* data, std::size_t length) {
    if (length < 8) {
        return false;
    }
    std::uint32_t first = 0;
    std::memcpy(&first, data, sizeof first);
    return first == 1;
}

// The first byte must be '<', so text with leading blanks or a byte order mark is not taken for
// SVG. That test also spares copying a whole binary image into a string.
bool IsSVG(const std::uint8_t* data, std::size_t length) {
    if (length == 0 || data[0] != '<') {
        return false;
    }
    const std::string text(reinterpret_cast<const char*>(data), length);
    return text.find("<svg") != std::string::npos &&
           text.find("http://www.w3.org/2000/svg") != std::string::npos;
}

Matrix2D Translation(double x, double y) {
    return Matrix2D(1, 0, 0, 1, x, y);
}

// Counts the time of its life under the job's object phase; nothing without a job.
class ObjectPhaseTimer {
public:
    explicit ObjectPhaseTimer(FlowJobContext* job)
        : mp_job(job), m_start(std::chrono::steady_clock::now()) {}
    // Counting in the destructor covers the early returns of OnImage too.
    ~ObjectPhaseTimer() {
        if (mp_job != nullptr) {
            const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - m_start;
            mp_job->m_phases[FlowJobContext::kObjectPhase].Add(spent.count());
        }
    }
    ObjectPhaseTimer(const ObjectPhaseTimer&) = delete;
    ObjectPhaseTimer& operator=(const ObjectPhaseTimer&) = delete;

private:
    FlowJobContext* mp_job;
    std::chrono::steady_clock::time_point m_start;
};

}  // namespace

std::string MakeObjectCacheKey(const Layout::ObjectDescription& object) {
    if (object.m_name.Length() != 0) {
        // The name wins even when the object brings bytes as well, so objects of one name share
        // one entry.
        return std::string(object.m_name.Data(), object.m_name.Length());
    }
    if (!HasData(object)) {
        return "empty_hash";
    }
    const std::size_t length = object.m_data_length;
    // Rounded up so that four parts cover everything: 10 bytes give parts of 3, 3, 3 and 1. With 2
    // bytes the last two parts are empty, and the clamping to length keeps their start inside the
    // data.
    const std::size_t part = (length + 3) / 4;
    std::string key;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t begin = std::min(length, i * part);
        const std::size_t end = i == 3 ? length : std::min(length, begin + part);
        // Eight hexadecimal digits and the terminating zero; the four parts make a key of 32
        // digits.
        char digits[9];
        std::snprintf(digits, sizeof digits, "%08x",
                      static_cast<unsigned>(XXH32(object.m_data + begin, end - begin, 0)));
        key += digits;
    }
    return key;
}

Matrix2D ObjectTransform(const Layout::ObjectDescription& object) {
    Matrix2D transform;
    if ((object.m_flags & Layout::ObjectDescription::kAxisAngles) != 0) {
        transform = Matrix2D::FromMatrix3D(
            Matrix3D(object.m_axis_angles[0], object.m_axis_angles[1], object.m_axis_angles[2]));
    }
    if (object.m_rotation != 0) {
        // Brings the angle to a half turn either way before it becomes radians: 270 degrees gives
        // 1.25, of which 0.25 remains, and (0.25 - 0.5) * 2 pi is a quarter turn backwards.
        const double f = std::fmod(object.m_rotation / 360 + 0.5, 1.0);
        transform.Concat(Matrix2D::RotationMatrix((f - 0.5) * 2 * M_PI));
    }
    const double mx = (object.m_flags & kMirrorHorizontally) != 0 ? -1 : 1;
    const double my = (object.m_flags & kMirrorVertically) != 0 ? -1 : 1;
    transform.Concat(Matrix2D(mx, 0, 0, my, 0, 0));
    return transform;
}

Matrix2D::Point ObjectFullSize(const Layout::ObjectDescription& object) {
    // Lengths come in fortieths of a point: a width of 4000 is 100 points.
    Matrix2D::Point size{object.m_width * 0.025, object.m_height * 0.025};
    if ((object.m_flags & Layout::ObjectDescription::kCrop) != 0) {
        const double across = 1.0 - object.m_crop[0] - object.m_crop[2];
        const double down = 1.0 - object.m_crop[1] - object.m_crop[3];
        // The visible part is divided by the share it shows: 100 points with 0.25 cut off at the
        // left and the right belong to an image 200 points wide. If either share is not positive,
        // neither side is scaled, which avoids dividing by zero or turning the size negative.
        if (across > 0 && down > 0) {
            size.x /= across;
            size.y /= down;
        }
    }
    return size;
}

Matrix2D::Point ObjectCroppedOrigin(const Layout::ObjectDescription& object,
                                    const Matrix2D::Point& pos, const Matrix2D::Point& size) {
    Matrix2D::Point origin = pos;
    if ((object.m_flags & Layout::ObjectDescription::kCrop) != 0) {
        // Moves left and down by the parts cut off there. With 0.25 cut from the left of a 200
        // point image, the image begins 50 points before the visible part. The vertical step uses
        // index 3, the bottom edge, because y grows upwards.
        origin.x -= object.m_crop[0] * size.x;
        origin.y -= object.m_crop[3] * size.y;
    }
    return origin;
}

void FlowProfilePhase::Add(double seconds) {
    // The first sample sets both bounds, so the count must be raised only after these tests.
    m_min = m_count == 0 ? seconds : std::min(m_min, seconds);
    m_max = m_count == 0 ? seconds : std::max(m_max, seconds);
    m_total += seconds;
    ++m_count;
}

void FlowToPDFStream::OnImage(const Layout::ObjectDescription& object) {
    const ObjectPhaseTimer timer(mp_job);
    // Text and path are ended before anything else, even for an object that turns out to be empty;
    // neither a marked content section nor a saved graphics state may begin inside an open text
    // object or path.
    EndTextObject(*m_text_state);
    FlushPath(*m_path_state);
    if (!HasData(object) && object.m_name.Length() == 0) {
        return;
    }
    StructTag* const tag = m_struct_tags.Current();
    if (tag != nullptr) {
        mp_writer->WriteElement(*BeginTagContent(*m_aux_builder, *tag, m_struct_tags, "Div"));
    }
    // A new key gets an empty entry here; its null mp_object tells DrawObject that nothing is
    // converted yet. The reference lets DrawObject store the result directly.
    ObjectCacheEntry& entry = m_object_cache[MakeObjectCacheKey(object)];
    bool cropped = false;
    try {
        DrawObject(object, entry, cropped);
    } catch (const std::exception&) {
        // The object is left out; what it opened is closed below.
    }
    // The crop group was opened inside the marked content, so it has to be closed first.
    if (cropped) {
        mp_writer->WriteElement(*m_builder->CreateGroupEnd());
    }
    if (tag != nullptr) {
        mp_writer->WriteElement(*m_aux_builder->CreateMarkedContentEnd());
    }
}

// Identity outside any group. DrawObject needs it for tiling patterns, whose matrix does not
// follow the current transformation.
Matrix2D FlowToPDFStream::CurrentTransform() const {
    return m_group_stack.empty() ? Matrix2D() : m_group_stack.back().m_cumulative;
}

void FlowToPDFStream::DrawObject(const Layout::ObjectDescription& object, ObjectCacheEntry& entry,
                                 bool& cropped) {
    SDF::SDFDoc& doc = mp_doc->GetSDFDoc();
    std::string named;
    const std::uint8_t* data = object.m_data;
    std::size_t length = object.m_data_length;
    std::unique_ptr<SDF::Obj> options(new SDF::Dict());
    bool by_name = false;
    // Bytes are fetched only when there is neither a converted object nor data in the description,
    // so a repeated name does not go back to its provider.
    if (entry.mp_object == nullptr && !HasData(object)) {
        // A name without a provider would be a path on this machine: the image-source policy
        // refuses files and URLs, so nothing is opened.
        if (object.m_data_provider == nullptr) {
            return;
        }
        const std::string name(object.m_name.Data(), object.m_name.Length());
        std::unique_ptr<Filters::Filter> input =
            object.m_data_provider->GetDataForPath(name.c_str());
        if (input == nullptr) {
            return;
        }
        named = ReadNamedBytes(*input);
        options->PutNumber("PageNumber",
                           object.m_data_provider->GetPageNumberForPath(name.c_str()));
        // The pointer refers into the local string, which therefore has to live until the
        // conversion below is done.
        data = reinterpret_cast<const std::uint8_t*>(named.data());
        length = named.size();
        by_name = true;
        if (length == 0) {
            return;
        }
    }

    // Geometry, in points.
    const double cols = std::abs(static_cast<double>(object.m_repeat_x));
    const double rows = std::abs(static_cast<double>(object.m_repeat_y));
    const Matrix2D::Point total{object.m_width * 0.025 * cols, object.m_height * 0.025 * rows};
    // The pen is at the top left and PDF boxes start at the bottom left: a pen at y 700 and a
    // total height of 100 put the box at 600.
    Matrix2D::Point pos{m_pen.x, m_pen.y - total.y};
    const bool rotated = static_cast<std::int64_t>(object.m_rotation) % 180 != 0;
    const bool second_rotated =
        static_cast<std::uint16_t>(static_cast<std::int64_t>(object.m_second_rotation)) % 180 != 0;
    // A narrow case for JPEG data fetched by name, told by its first bytes FF D8, with neither
    // rotation a multiple of 180. With the pen at (100, 100) and a total of 100 by 300, pos.y is
    // -200, all tests hold and pos.y becomes -100. It has to come before the centre and the
    // origin, which are derived from pos.
    if (rotated && by_name && length >= 2 && data[0] == 0xFF && data[1] == 0xD8 && second_rotated &&
        pos.y < 0 && std::fabs(m_pen.y - total.x) < 1e-6 && std::fabs(pos.x + pos.y / 2) < 1e-6) {
        pos.y /= 2;
    }
    // The centre of all copies together, so a rotated tiling turns as one block.
    const Matrix2D::Point centre{pos.x + total.x / 2, pos.y + total.y / 2};
    const Matrix2D::Point size = ObjectFullSize(object);
    const Matrix2D::Point origin = ObjectCroppedOrigin(object, pos, size);
    const Matrix2D rotation = ObjectTransform(object);
    // Takes the unit square, in which PDF images are drawn, to the place of one whole uncropped
    // copy.
    const Matrix2D placement = ObjectPlacementMatrix(origin, size.x, size.y, centre, rotation);
    const bool crop = (object.m_flags & Layout::ObjectDescription::kCrop) != 0;

    if (crop) {
        mp_writer->WriteElement(*m_builder->CreateGroupBegin());
        // Set only once the group has been written, so OnImage never closes one that was not
        // opened.
        cropped = true;
        // The clip carries the placement as its transform, so its corners must be given in unit
        // space. With 0.25 cropped at the left and the right of a single copy they lie at x 0.25
        // and 0.75, whatever the rotation.
        const Matrix2D inverse = placement.Inverse();
        const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        double coordinates[8];
        for (std::size_t i = 0; i < 4; ++i) {
            double x = centre.x + (pos.x + corners[i][0] * total.x - centre.x);
            double y = centre.y + (pos.y + corners[i][1] * total.y - centre.y);
            // The visible rectangle turned about the centre, then in the image's own space.
            double dx = x - centre.x;
            double dy = y - centre.y;
            rotation.Mult(dx, dy);
            x = centre.x + dx;
            y = centre.y + dy;
            inverse.Mult(x, y);
            coordinates[2 * i] = x;
            coordinates[2 * i + 1] = y;
        }
        // One move, three lines and a close; the four points use the eight coordinates and the
        // close uses none.
        const std::uint8_t codes[5] = {1, 2, 2, 2, 6};
        Element& clip = *m_builder->CreatePath(coordinates, 8, codes, 5);
        clip.SetClipFlag(true);
        clip.SetFillFlag(false);
        clip.SetStrokeFlag(false);
        clip.GetGState()->SetTransform(placement);
        mp_writer->WriteElement(clip);
    }

    if (!m_image_uri.IsEmpty()) {
        // A link needs a page: in appearance and stream mode the target goes unused. The area
        // joins the page's other links, written when the page ends.
        if (DocumentMode() && m_current_page != 0) {
            LinkRect link;
            link.m_target.assign(m_image_uri.Data(), m_image_uri.Length());
            link.m_left = origin.x;
            link.m_bottom = origin.y;
            link.m_width = size.x;
            link.m_height = size.y;
            link.m_page = m_current_page;
            link.m_uri_as_contents = false;
            m_link_rects.push_back(std::move(link));
        }
        // Cleared whether or not a link was noted, so the target counts for one object only.
        m_image_uri = StringRef();
    }

    Element* element = nullptr;
    // A cached image or SVG form is reused as it is, the form with the scale that fits its page
    // into the unit square. Metafiles go to the next branch even when cached.
    if (entry.mp_object != nullptr && entry.m_kind != ObjectCacheEntry::e_metafile) {
        const Matrix2D scale = entry.m_kind == ObjectCacheEntry::e_svg
                                   ? Matrix2D(entry.m_scale_x, 0, 0, entry.m_scale_y, 0, 0)
                                   : Matrix2D();
        element = m_builder->CreateImage(entry.mp_object, scale);
    } else if (entry.mp_object != nullptr || IsEMF(data, length) ||
               EMF::IsWindowsMetafile(data, length)) {
        entry.m_kind = ObjectCacheEntry::e_metafile;
        ElementBuilder& built = EMF::EMF2PDF_Base::CreateFor(*m_builder, doc, mp_page, data, length,
                                                             entry.mp_object, object.m_opacity);
        element = &built.GetImpl();
    } else if (IsSVG(data, length)) {
        entry.m_kind = ObjectCacheEntry::e_svg;
        element = ConvertSVGToPDFPage(*m_builder, *mp_doc, data, length, entry, *mp_svg_kit);
    } else {
        // Whatever no test above recognises is given to the image decoder; if that throws, OnImage
        // leaves the object out.
        entry.m_kind = ObjectCacheEntry::e_image;
        entry.mp_object = Image::CreateFromMemory(doc, data, length, options.get()).GetSDFObj();
        element = m_builder->CreateImage(entry.mp_object, Matrix2D());
    }
    if (element == nullptr) {
        return;
    }

    GState& gs = *element->GetGState();
    const bool tiling = cols > 1 || rows > 1;
    // With a crop, the clip has already brought the placement into the group, and setting it again
    // would apply it twice. A tiling gets it through the pattern matrix and the filled rectangle.
    if (!crop && !tiling) {
        // The element's own transform acts first, so an SVG page is scaled to the unit square and
        // then placed.
        gs.SetTransform(Matrix2D::Product(placement, gs.GetTransform()));
    }
    if (gs.GetFillOpacity() != object.m_opacity || gs.GetStrokeOpacity() != object.m_opacity) {
        gs.SetFillOpacity(object.m_opacity);
        gs.SetStrokeOpacity(object.m_opacity);
    }
    SetBlendModeFromLayoutCode(gs, m_path_state->m_blend_code);
    if (!tiling) {
        mp_writer->WriteIsolatedElement(*element);
        return;
    }

    ElementWriter cells;
    cells.BeginNewStream(doc, true);
    // A negative count makes the cell two units wide, holding the image and its mirror: a repeat
    // of -4 fills four units with a cell that steps by 2.
    const std::int32_t cw = object.m_repeat_x < 0 ? 2 : 1;
    const std::int32_t rh = object.m_repeat_y < 0 ? 2 : 1;
    const Matrix2D base = gs.GetTransform();
    // The cell is counted from the bottom, but the top row has to stay upright. With four rows the
    // bottom one is therefore flipped, giving flipped, upright, flipped, upright; with three rows
    // the bottom one stays upright.
    const bool rows_even = static_cast<std::int64_t>(rows) % 2 == 0;
    for (std::int32_t x = 0; x < cw; ++x) {
        for (std::int32_t y = 0; y < rh; ++y) {
            const bool flip_y = rh == 2 && rows_even ? y % 2 == 0 : y % 2 == 1;
            // The image is moved to be centred on the origin, mirrored and moved into its own unit
            // of the cell. In the mirrored column x 0.2 becomes -0.3, then 0.3, then 1.8.
            Matrix2D cell = Translation(x + 0.5, y + 0.5);
            cell.Concat(Matrix2D(x == 1 ? -1 : 1, 0, 0, flip_y ? -1 : 1, 0, 0));
            cell.Concat(Translation(-0.5, -0.5));
            // Each copy starts again from the saved transform; reading it back from the element
            // would pile up the earlier cells.
            element->GetGState()->SetTransform(Matrix2D::Product(cell, base));
            cells.WriteIsolatedElement(*element);
        }
    }
    SDF::Obj* const pattern = cells.End();
    pattern->PutName("Type", "Pattern");
    pattern->PutNumber("PatternType", 1);
    pattern->PutNumber("PaintType", 1);
    pattern->PutNumber("TilingType", 1);
    pattern->PutRect("BBox", 0, 0, cw, rh);
    // A pattern matrix maps to the initial space of the content stream, ignoring later
    // transformations, so the open groups' transform is multiplied in here. The rectangle below is
    // subject to those groups anyway and needs the placement alone.
    const Matrix2D matrix = Matrix2D::Product(CurrentTransform(), placement);
    pattern->PutMatrix("Matrix", matrix);
    pattern->PutNumber("XStep", cw);
    pattern->PutNumber("YStep", rh);
    // One copy is one unit, so the placement stretches this rectangle over all the copies.
    Element& tiles = *m_builder->CreateRect(0, 0, cols, rows);
    tiles.SetFillFlag(true);
    tiles.SetStrokeFlag(false);
    GState& tiles_gs = *tiles.GetGState();
    tiles_gs.SetFillColorSpace(ColorSpace::SharedPatternHandle());
    tiles_gs.SetFillPattern(PatternColor(pattern));
    if (!crop) {
        tiles_gs.SetTransform(placement);
    }
    mp_writer->WriteIsolatedElement(tiles);
}

}  // namespace PDF
}  // namespace qel
