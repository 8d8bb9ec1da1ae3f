// The embedded font program: reading it once into memory, opening it as a FreeType face (through
// its bare CFF table when an OpenType font has no character map), loading glyphs, and the
// operations that answer from the face.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "Common/Exception.h"
#include "Common/RefCountedBuffer.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "FontSupport/FreeTypeError.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/GlyphOutline.h"
#include "FontSupport/LibFreeType.h"
#include "PDF/Font/Base14Substitutes.h"
#include "PDF/Font/FontImpl.h"
#include "PDF/Font/FreeTypeSubstitutes.h"
#include "PDF/Font/PlatformFontSubst.h"
#include "PDF/Font/Private/GlyphOutline.h"
#include "SDF/Obj.h"

#include FT_TRUETYPE_TAGS_H

namespace qel {
namespace PDF {
namespace {

// Errors raised here report this path, along with line numbers and function names passed as
// literals. Those numbers are fixed values, not positions in this file, so moving code does not
// change them.
constexpr const char* kFile = "PDF/Font/FontImpl";

// One em of a sized face in 26.6 units: 1280 pixels per em.
constexpr double kScaledEm = 81920.0;

// The first reservation for a program is tied to the stream's raw length, so that a declared
// size from the file cannot make one huge allocation; the buffer grows from there.
constexpr std::size_t kReserveSlack = 2000;
constexpr std::size_t kRawLengthFactor = 4;
constexpr std::uint32_t kReadChunk = 65536;

// With FT_LOAD_NO_SCALE the coordinates and metrics come back in font units whatever size the face
// was given, so results of these loads need no GetScaleFactor.
constexpr FT_Int32 kUnscaledLoad = FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
constexpr FT_Int32 kAdvanceLoad = kUnscaledLoad | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH;

// Whether a glyph load error comes from the hinter: too many hints or a bytecode error.
bool IsHinterError(FT_Error error) {
    // These codes are worth a second try, because a load without hinting never runs the glyph's
    // instructions; LoadGlyph uses this to tell them from errors that would simply come back.
    return error == 0x16 || (error >= 0x80 && error <= 0x8D);
}

// Loads the unscaled metrics of a glyph into the face's slot; the caller holds the font's and
// FreeType's locks. Raises "Font does not contain the given glyph index." for a glyph that does
// not load.
void LoadGlyphMetrics(FT_Face face, std::uint32_t glyph_index, std::int32_t line,
                      const char* function) {
    if (FontSupport::LibFreeType().FT_Load_Glyph(face, glyph_index, kAdvanceLoad) != 0) {
        throw Common::FormatException("!error", line, kFile, function,
                                      "Font does not contain the given glyph index.");
    }
}

// The typographic ascender and descender of a face, from its OS/2 table, else from its hhea
// table; false when it has neither.
bool GetTypoExtent(FT_Face face, double& ascender, double& descender) {
    // FreeType gives null for a face without the table, which is also the case for a face that is
    // not in the sfnt format. The table belongs to the face and must not be freed here.
    if (const auto* const os2 = static_cast<const TT_OS2*>(
            FontSupport::LibFreeType().FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        ascender = os2->sTypoAscender;
        descender = os2->sTypoDescender;
        return true;
    }
    if (const auto* const hhea = static_cast<const TT_HoriHeader*>(
            FontSupport::LibFreeType().FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
        ascender = hhea->Ascender;
        descender = hhea->Descender;
        return true;
    }
    // The outputs stay untouched here, so the callers set them to 0 beforehand and an absent
    // extent counts as 0.
    return false;
}

// The coordinates a segment code of glyph path data takes.
std::size_t CoordinatesOf(std::uint8_t code) {
    // A cubic curve (3) takes two control points and an end point, a conic curve (4) one control
    // point and an end point, a close (6) nothing, and a move (1) or a line (2) a single point.
    return code == 3 ? 6 : code == 4 ? 4 : code == 6 ? 0 : 2;
}

// Ends every contour of the decomposed outline with a close, the last one included; a last
// line back to the contour's start is the close's own segment and is dropped.
void CloseContours(std::vector<std::uint8_t>& operators, std::vector<double>& points) {
    std::vector<std::uint8_t> closed_operators;
    std::vector<double> closed_points;
    closed_operators.reserve(operators.size() + 1);
    closed_points.reserve(points.size());
    double start_x = 0;
    double start_y = 0;
    const auto close = [&] {
        const std::size_t n = closed_points.size();
        // The exact comparison works because both points are unrounded copies from the same
        // outline. For example, codes 1 2 2 2 with points (0,0) (10,0) (10,10) (0,0) become 1 2 2
        // 6 with the first three points. A curve that ends at the start is kept, since the close
        // cannot draw it.
        if (!closed_operators.empty() && closed_operators.back() == 2 && n >= 2 &&
            closed_points[n - 2] == start_x && closed_points[n - 1] == start_y) {
            closed_operators.pop_back();
            closed_points.resize(n - 2);
        }
        closed_operators.push_back(6);
    };
    std::size_t at = 0;
    for (const std::uint8_t code : operators) {
        if (code == 6) {
            close();
            continue;
        }
        const std::size_t count = CoordinatesOf(code);
        // Path data that ends in the middle of a segment is cut off before that segment, and the
        // contour is still closed below. Since at never passes points.size(), the unsigned
        // subtraction cannot wrap.
        if (points.size() - at < count) {
            break;
        }
        if (code == 1) {
            start_x = points[at];
            start_y = points[at + 1];
        }
        closed_operators.push_back(code);
        closed_points.insert(closed_points.end(), points.begin() + static_cast<std::ptrdiff_t>(at),
                             points.begin() + static_cast<std::ptrdiff_t>(at + count));
        at += count;
    }
    // This runs even when there were no segments at all, so an outline without contours gives the
    // single code 6 and no points. HasGlyphOutline relies on such short results when it counts
    // codes.
    close();
    operators.swap(closed_operators);
    points.swap(closed_points);
}

}  // namespace

bool DecomposeOutline(FT_Outline& outline, std::vector<std::uint8_t>& operators,
                      std::vector<double>& points, bool conics_to_cubics) {
    // The outline is decomposed on its own and then appended, so that the contours closed are
    // only its own.
    std::vector<std::uint8_t> outline_operators;
    std::vector<double> outline_points;
    FT::GlyphPathSink sink{&outline_operators, &outline_points, conics_to_cubics, 0, 0};
    if (FontSupport::LibFreeType().FT_Outline_Decompose(&outline, &FT::GlyphOutlineCallbacks(),
                                                        &sink) != 0) {
        // A failed decomposition also discards what the caller had in the two vectors before, not
        // just this outline's part.
        operators.clear();
        points.clear();
        return false;
    }
    CloseContours(outline_operators, outline_points);
    operators.insert(operators.end(), outline_operators.begin(), outline_operators.end());
    points.insert(points.end(), outline_points.begin(), outline_points.end());
    return true;
}

void TransformPoints(std::vector<double>& points, const Matrix2D& matrix) {
    // The points are x, y pairs changed in place; the bound i + 1 leaves a single leftover value
    // at the end alone and makes an empty vector a no-op.
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        matrix.Mult(points[i], points[i + 1]);
    }
}

CharMapIterator& CharMapIterator::operator++() {
    // An iterator that has reached the end has no face, so advancing it again changes nothing.
    if (m_face == nullptr) {
        return *this;
    }
    FT_UInt glyph = 0;
    FT_ULong next = 0;
    {
        const FT::LockFreeType lock;
        next = FontSupport::LibFreeType().FT_Get_Next_Char(m_face, static_cast<FT_ULong>(m_code),
                                                           &glyph);
    }
    // FreeType reports the end of the character map through glyph index 0, not through the code,
    // because 0 is itself a possible character code. For the same reason the end is stored as -1
    // in a signed 64-bit value.
    if (glyph == 0) {
        m_face = nullptr;
        m_code = -1;
    } else {
        m_code = static_cast<std::int64_t>(next);
    }
    return *this;
}

// FreeType does not copy the bytes at buffer, so they must stay in place and unchanged until the
// face is closed. On an error or a false result the caller's face variable is left as it was.
bool FontImpl::OpenFace(const std::uint8_t* buffer, std::size_t length, std::int32_t face_index,
                        FT_FaceRec_*& face, bool request_size) {
    if (buffer == nullptr) {
        return false;
    }
    const FT::FreeTypeLibrary* const library = FT::GetFreeTypeLibrary();
    if (library == nullptr) {
        throw Common::FormatException("FT::GetFreeTypeLibrary()", 225, kFile, "OpenFace",
                                      "Korvane is not initialized");
    }
    const FT::LockFreeType lock;
    FT_Open_Args args{};
    args.flags = FT_OPEN_MEMORY;
    args.memory_base = buffer;
    // FT_Long has 32 bits on some platforms, such as Windows, where a larger length would turn
    // negative; it is cut to the largest value the type holds.
    args.memory_size = static_cast<FT_Long>(std::min<std::size_t>(
        length, static_cast<std::size_t>(std::numeric_limits<FT_Long>::max())));
    FT_Face opened = nullptr;
    FT_Error error =
        FontSupport::LibFreeType().FT_Open_Face(library->get(), &args, face_index, &opened);
    if (error != 0) {
        throw FT::FreeTypeError("FT_Open_Face( FT::gl_ft_lib->get(), &args, face_index, aface)",
                                kFile, 241, error);
    }
    if (request_size) {
        FT_Size_RequestRec request{};
        request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
        // Width and height are in 1/64 point, so 72 at 81920 dots per inch is 72 * 81920 / 72 =
        // 81920 units of 1/64 pixel, or 1280 pixels per em. This must agree with kScaledEm, which
        // GetScaleFactor divides by.
        request.width = 72;
        request.height = 72;
        request.horiResolution = 81920;
        request.vertResolution = 81920;
        error = FontSupport::LibFreeType().FT_Request_Size(opened, &request);
        if (error != 0) {
            // The face has not been handed to the caller yet, so nobody else could close it once
            // the exception leaves.
            FontSupport::LibFreeType().FT_Done_Face(opened);
            throw FT::FreeTypeError("FT_Request_Size(*aface, &req)", kFile, 253, error);
        }
    }
    face = opened;
    return true;
}

bool FontImpl::LoadFont() {
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    if (m_font_face != nullptr) {
        return true;
    }
    // The flag is cleared after a failed attempt, so later calls stop here and do not decode the
    // stream again.
    if (!m_embedded) {
        return false;
    }
    // A program that cannot be read or that FreeType refuses leaves the font not embedded for
    // good, so that it goes the way of a font without a program.
    try {
        // A false result falls through to the same clean-up as the caught exceptions. Exceptions
        // of other types pass through to the caller, and the font is then not marked as refused.
        if (ReadAndOpenProgram()) {
            return true;
        }
    } catch (const Common::Exception&) {
    } catch (const std::bad_alloc&) {
        // The program does not fit in memory: the font goes without it.
        std::vector<std::uint8_t>().swap(m_font_program);
    } catch (const std::length_error&) {
        std::vector<std::uint8_t>().swap(m_font_program);
    }
    // A face can still be open here, for instance when making room for the CFF table in
    // ReadAndOpenProgram throws after the first face was opened.
    if (m_font_face != nullptr) {
        const FT::LockFreeType ft_lock;
        FontSupport::LibFreeType().FT_Done_Face(m_font_face);
    }
    m_font_face = nullptr;
    m_embedded = false;
    m_program_refused = true;
    return false;
}

// Called by LoadFont with the font mutex held. True means that m_font_face is open over the bytes
// in m_font_program; a false result or an exception leaves the marking of the font to LoadFont.
bool FontImpl::ReadAndOpenProgram() {
    SDF::Obj* const stream = GetEmbeddedFont();
    const std::size_t raw_length = stream->GetRawStreamLength();
    const std::size_t most = std::numeric_limits<std::size_t>::max();
    // Saturating: on 32-bit x86 these products of file values could wrap.
    const auto times = [most](std::size_t factor, std::size_t value) {
        // Stopping at kReserveSlack below the largest size leaves room for the slack that is added
        // afterwards, so that sum cannot wrap either.
        return value > (most - kReserveSlack) / factor ? most - kReserveSlack : factor * value;
    };
    // A negative size counts as unknown, like 0, and the guess is then twice the raw stream
    // length.
    std::size_t expected = static_cast<std::size_t>(std::max(GetEmbeddedFontBufSize(), 0));
    if (expected == 0) {
        expected = times(2, raw_length);
    }
    // With a raw length of 100 the bound is 4 * 100 + 2000 = 2400. Without a declared size 2 * 100
    // + 2000 = 2200 bytes are reserved; a declared size of 1000000 is held to 2400. This limits
    // the reservation only, not how large the program may grow while it is read.
    const std::size_t bound = times(kRawLengthFactor, raw_length) + kReserveSlack;
    m_font_program.clear();
    m_font_program.reserve(
        std::min(std::min(expected, most - kReserveSlack) + kReserveSlack, bound));
    {
        const std::unique_ptr<Filters::Filter> decoded = stream->GetDecodedStream();
        Filters::FilterReader reader(decoded.get());
        std::vector<std::uint8_t> chunk(kReadChunk);
        for (;;) {
            const std::uint32_t read = reader.Read(chunk.data(), kReadChunk);
            if (read == 0) {
                break;
            }
            m_font_program.insert(m_font_program.end(), chunk.begin(), chunk.begin() + read);
        }
    }
    // Set before the face is opened, because it is also the size request passed to OpenFace and
    // later tells GetScaleFactor and LoadGlyph that the face is sized.
    m_scaled_face = true;
    if (m_font_program.empty()) {
        m_embedded = false;
        return false;
    }
    FT_Face face = nullptr;
    if (!OpenFace(m_font_program.data(), m_font_program.size(), 0, face, m_scaled_face)) {
        m_font_face = nullptr;
        return false;
    }
    m_font_face = face;
    // Only a font in the sfnt format has a table directory to look through; a bare Type 1 or CFF
    // program is used as it was opened.
    if ((m_font_face->face_flags & FT_FACE_FLAG_SFNT) == 0) {
        return true;
    }
    // An OpenType font with CFF outlines and no character map is used through its CFF table.
    std::vector<std::uint8_t> cff;
    {
        const FT::LockFreeType ft_lock;
        FT_ULong table_count = 0;
        // Called without a place for the tag, FT_Sfnt_Table_Info returns the number of tables in
        // the length argument.
        if (FontSupport::LibFreeType().FT_Sfnt_Table_Info(m_font_face, 0, nullptr, &table_count) !=
                0 ||
            table_count == 0) {
            return true;
        }
        bool has_cmap = false;
        FT_ULong cff_length = 0;
        for (FT_UInt i = 0; i < table_count; ++i) {
            FT_ULong tag = 0;
            FT_ULong length = 0;
            // An entry that FreeType cannot describe is skipped, so it counts neither as a
            // character map nor as a CFF table.
            if (FontSupport::LibFreeType().FT_Sfnt_Table_Info(m_font_face, i, &tag, &length) != 0) {
                continue;
            }
            if (tag == TTAG_cmap) {
                has_cmap = true;
            } else if (tag == TTAG_CFF) {
                cff_length = length;
            }
        }
        if (cff_length == 0 || has_cmap) {
            return true;
        }
        cff.resize(cff_length);
        FT_ULong loaded = cff_length;
        if (FontSupport::LibFreeType().FT_Load_Sfnt_Table(m_font_face, TTAG_CFF, 0, cff.data(),
                                                          &loaded) != 0) {
            // The first face is still open over the whole program at this point, so the font
            // simply stays with it.
            return true;
        }
        // The face reads from m_font_program, so it has to be closed before the buffer is
        // exchanged below. The block then ends, because OpenFace takes the FreeType lock itself.
        FontSupport::LibFreeType().FT_Done_Face(m_font_face);
        m_font_face = nullptr;
    }
    // From here on m_font_program holds the CFF table alone, and GetFontProgram returns that and
    // not the whole font file. The old bytes go away with the local vector on return.
    m_font_program.swap(cff);
    face = nullptr;
    if (OpenFace(m_font_program.data(), m_font_program.size(), 0, face, m_scaled_face)) {
        m_font_face = face;
    }
    return m_font_face != nullptr;
}

double FontImpl::GetScaleFactor() const {
    if (!m_scaled_face || m_font_face == nullptr) {
        return 1;
    }
    // With 2048 units per em the factor is 2048 / 81920 = 0.025, so a coordinate of 40960, half an
    // em, becomes 1024 font units.
    if (m_font_face->units_per_EM != 0) {
        return m_font_face->units_per_EM / kScaledEm;
    }
    // A face that gives no em size is measured by its ascender to descender height, and if that is
    // 0 as well, 1000 units per em are assumed.
    if (m_font_face->ascender != m_font_face->descender) {
        return (m_font_face->ascender - m_font_face->descender) / kScaledEm;
    }
    return 1000 / kScaledEm;
}

bool FontImpl::IsOutlineInsideBBox() const {
    // A glyph without points, such as a space, has nothing that could lie outside and counts as
    // inside.
    if (m_font_face == nullptr || m_font_face->glyph == nullptr ||
        m_font_face->glyph->outline.n_points <= 0) {
        return true;
    }
    const double scale = GetScaleFactor();
    const FT_Outline& outline = m_font_face->glyph->outline;
    const FT_BBox& box = m_font_face->bbox;
    std::int32_t outside = 0;
    for (std::int32_t i = 0; i < outline.n_points; ++i) {
        const double x = static_cast<double>(outline.points[i].x) * scale;
        const double y = static_cast<double>(outline.points[i].y) * scale;
        // Truncated towards zero; a value beyond the 32-bit range is outside any box.
        const double tx = std::trunc(x);
        const double ty = std::trunc(y);
        if (tx < box.xMin || tx > box.xMax || ty < box.yMin || ty > box.yMax) {
            ++outside;
        }
    }
    // The division drops the remainder: 25 points allow 2 outside, while a glyph of 9 points or
    // fewer allows none.
    return outside <= outline.n_points / 10;
}

bool FontImpl::LoadGlyph(std::uint32_t code, bool code_is_glyph_index, std::uint32_t* glyph_index) {
    if (glyph_index != nullptr) {
        *glyph_index = 0;
    }
    std::uint32_t index = code;
    // The lookup is virtual, and the base version always answers false, so a font kind that does
    // not override it can load glyphs by index only.
    if (!code_is_glyph_index && !GetGlyphIndex(code, index)) {
        return false;
    }
    // The index can come straight from the caller or from the font's own data, so it is checked
    // against the glyph count before FreeType sees it.
    if (m_font_face == nullptr || index >= static_cast<std::uint32_t>(m_font_face->num_glyphs)) {
        return false;
    }
    if (glyph_index != nullptr) {
        *glyph_index = index;
    }
    const FT::LockFreeType lock;
    if (!m_scaled_face) {
        return FontSupport::LibFreeType().FT_Load_Glyph(m_font_face, index, kUnscaledLoad) == 0;
    }
    const FT_Error error =
        FontSupport::LibFreeType().FT_Load_Glyph(m_font_face, index, FT_LOAD_NO_BITMAP);
    if (IsOutlineInsideBBox()) {
        if (error == 0) {
            return true;
        }
        if (!IsHinterError(error)) {
            return false;
        }
    }
    // An implausible hinted outline, or a hinter failure: the glyph as drawn, unscaled.
    m_scaled_face = false;
    const FT_Error unscaled =
        FontSupport::LibFreeType().FT_Load_Glyph(m_font_face, index, kUnscaledLoad);
    m_scaled_face = true;
    return unscaled == 0;
}

CharMapIterator FontImpl::CharCodeBegin() {
    // LoadFont is what makes m_font_face usable; without a program the result is the same default
    // iterator that CharCodeEnd returns.
    if (!LoadFont()) {
        return CharMapIterator();
    }
    FT_UInt glyph = 0;
    FT_ULong code = 0;
    {
        const FT::LockFreeType lock;
        code = FontSupport::LibFreeType().FT_Get_First_Char(m_font_face, &glyph);
    }
    return CharMapIterator(m_font_face, glyph == 0 ? -1 : static_cast<std::int64_t>(code));
}

bool FontImpl::ValidateGlyphOutlines(std::uint32_t char_code) {
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    // The outline flags read below are those of the glyph that this call leaves in the face's
    // single slot, so the mutex has to be held until they have been read.
    if (!LoadFont() || !LoadGlyph(char_code, false, nullptr)) {
        return false;
    }
    return (m_font_face->glyph->outline.flags & (0x10 | 0x40)) == 0;
}

bool FontImpl::GetGlyphPath(std::uint32_t char_code, std::vector<std::uint8_t>& operators,
                            std::vector<double>& points, bool conics_to_cubics,
                            const Matrix2D* transform, bool code_is_glyph_index,
                            std::uint32_t* glyph_index) {
    // The mutex is held for the whole call, because the face has one glyph slot and another
    // thread's load would overwrite it between LoadGlyph and the decomposition. GetSubstGlyphPath
    // requires it as well. Where this code needs both locks, the font mutex comes first and the
    // FreeType lock second; the opposite order could deadlock.
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    if (glyph_index != nullptr) {
        *glyph_index = 0;
    }
    operators.clear();
    points.clear();
    if (!LoadFont()) {
        // Repeated calls cost little, as the substitute is chosen only once. The substitute paths
        // below take the char code and leave the reported glyph index at 0.
        SelectSubstitute();
        if (m_subst_kind == e_subst_face || m_subst_kind == e_subst_chain) {
            return GetSubstGlyphPath(char_code, operators, points, conics_to_cubics, transform);
        }
        if (m_subst_kind == e_subst_base14) {
            const char* const* const encoding = GetEncoding();
            // The encoding has 256 entries, so a larger code gets no glyph name and must not be
            // used as an index.
            const char* const glyph_name =
                encoding != nullptr && char_code < 256 ? encoding[char_code] : nullptr;
            return Fnt::GetBase14GlyphPath(GetStandardType1FontType(), glyph_name,
                                           GetWidth(char_code, 0), operators, points,
                                           conics_to_cubics, transform);
        }
        return false;
    }
    if (!LoadGlyph(char_code, code_is_glyph_index, glyph_index)) {
        return false;
    }
    {
        const FT::LockFreeType ft_lock;
        FT_GlyphSlot slot = m_font_face->glyph;
        // FT_LOAD_NO_BITMAP skips embedded bitmaps, but a glyph can still arrive in a form without
        // an outline, and its outline fields would then mean nothing.
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) {
            throw Common::FormatException("glyf->format == FT_GLYPH_FORMAT_OUTLINE", 402, kFile,
                                          "GetGlyphPath", "We don't have an outline at all");
        }
        if (!DecomposeOutline(slot->outline, operators, points, conics_to_cubics)) {
            return false;
        }
    }
    if (m_scaled_face) {
        const double s = GetScaleFactor();
        const Matrix2D scale(s, 0, 0, s, 0, 0);
        // The two matrices are multiplied first, so the points are walked only once.
        TransformPoints(points,
                        transform != nullptr ? Matrix2D::Product(*transform, scale) : scale);
    } else if (transform != nullptr) {
        TransformPoints(points, *transform);
    }
    return true;
}

// This works on the embedded program only and never turns to a substitute. The glyph is loaded
// unscaled, so the points are already in font units even though the face is sized.
bool FontImpl::GetGlyphPathByName(const char* glyph_name, std::vector<std::uint8_t>& operators,
                                  std::vector<double>& points, bool conics_to_cubics,
                                  const Matrix2D* transform) {
    operators.clear();
    points.clear();
    if (glyph_name == nullptr || !LoadFont()) {
        return false;
    }
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    FT_UInt index = 0;
    {
        const FT::LockFreeType ft_lock;
        index = FontSupport::LibFreeType().FT_Get_Name_Index(m_font_face, glyph_name);
        // FT_Get_Name_Index answers 0 for an unknown name, so this stops only a face without any
        // glyphs.
        if (index >= static_cast<FT_UInt>(m_font_face->num_glyphs)) {
            return false;
        }
        if (FontSupport::LibFreeType().FT_Load_Glyph(m_font_face, index, kUnscaledLoad) != 0) {
            throw Common::FormatException("false", 432, kFile, "GetGlyphPath",
                                          "Failed to load the glyph");
        }
        if (!DecomposeOutline(m_font_face->glyph->outline, operators, points, conics_to_cubics)) {
            return false;
        }
    }
    if (transform != nullptr) {
        TransformPoints(points, *transform);
    }
    // For an unknown name the vectors hold the outline of glyph 0 while the result is false, so a
    // caller has to look at the result and not at whether the vectors are empty.
    return index != 0;
}

// The width is in font units, not in 1/1000 em, and -1 stands for no answer, which keeps it apart
// from a true width of 0.
double FontImpl::GetBuiltInWidth(std::uint32_t char_code) {
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    std::uint32_t index = 0;
    if (!m_embedded || !LoadFont() || !GetGlyphIndex(char_code, index)) {
        return -1;
    }
    const FT::LockFreeType ft_lock;
    if (index >= static_cast<std::uint32_t>(m_font_face->num_glyphs) ||
        FontSupport::LibFreeType().FT_Load_Glyph(m_font_face, index, kAdvanceLoad) != 0) {
        return -1;
    }
    return static_cast<double>(m_font_face->glyph->metrics.horiAdvance);
}

// Unlike GetBuiltInWidth this gives 0 when there is no answer, and an unknown name gives the width
// of glyph 0. The value is in font units.
double FontImpl::GetGlyphWidthByName(const char* glyph_name) {
    if (glyph_name == nullptr || !LoadFont()) {
        return 0;
    }
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    const FT::LockFreeType ft_lock;
    const FT_UInt index = FontSupport::LibFreeType().FT_Get_Name_Index(m_font_face, glyph_name);
    if (index >= static_cast<FT_UInt>(m_font_face->num_glyphs) ||
        FontSupport::LibFreeType().FT_Load_Glyph(m_font_face, index, kAdvanceLoad) != 0) {
        return 0;
    }
    return static_cast<double>(m_font_face->glyph->metrics.horiAdvance);
}

bool FontImpl::HasGlyphOutline(std::uint32_t char_code) {
    // The glyphs of a Type 3 font are content streams and not outlines in a font program, so there
    // is no path to count.
    if (GetType() == Font::e_Type3) {
        return true;
    }
    std::vector<std::uint8_t> operators;
    std::vector<double> points;
    // The result is ignored because GetGlyphPath empties the vectors first, so a glyph that is not
    // found leaves no codes. More than two codes are required, since a lone close or a move with
    // its close draws nothing.
    GetGlyphPath(char_code, operators, points, false, nullptr, false, nullptr);
    return operators.size() > 2;
}

void FontImpl::GetCharMapInfo(std::int32_t& count, std::uint32_t& flags) {
    count = 0;
    flags = 0;
    if (!m_embedded || !LoadFont()) {
        return;
    }
    const FT::LockFreeType lock;
    count = m_font_face->num_charmaps;
    // The count takes in every map, the flags only three kinds: maps (3,1), (1,0) and (0,3) give a
    // count of 3 and flags 1 + 4 = 5.
    for (FT_Int i = 0; i < m_font_face->num_charmaps; ++i) {
        const FT_CharMap map = m_font_face->charmaps[i];
        if (map->platform_id == 3 && map->encoding_id == 1) {
            flags |= 1;
        } else if (map->platform_id == 3 && map->encoding_id == 0) {
            flags |= 2;
        } else if (map->platform_id == 1 && map->encoding_id == 0) {
            flags |= 4;
        }
    }
}

bool FontImpl::HasNonSymbolCharMap() {
    if (!m_embedded || !LoadFont()) {
        return false;
    }
    const FT::LockFreeType lock;
    for (FT_Int i = 0; i < m_font_face->num_charmaps; ++i) {
        const FT_CharMap map = m_font_face->charmaps[i];
        // One map other than (3,0) is enough; a face with (3,0) maps alone, or with none at all,
        // gives false.
        if (!(map->platform_id == 3 && map->encoding_id == 0)) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<Filters::Filter> FontImpl::GetSubstFontData() {
    std::vector<std::uint8_t> operators;
    std::vector<double> points;
    // The path itself is thrown away. The call is made because GetGlyphPath chooses the substitute
    // when the font has no usable program; if the program loads, the kind normally stays
    // e_no_subst and the result is null.
    GetGlyphPath(0, operators, points, false, nullptr, false, nullptr);
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    if (m_subst_kind == e_subst_face) {
        return m_subst_face != nullptr ? MakeFaceDataFilter(m_subst_face) : nullptr;
    }
    if (m_subst_kind == e_subst_chain) {
        return m_subst_fnt != nullptr ? m_subst_fnt->GetFontData() : nullptr;
    }
    if (m_subst_kind == e_subst_base14) {
        // A copy of the decoded program, so that reading does not touch the resources document.
        FontImpl* const base = Fnt::GetBase14Face(m_std_subst_type);
        // The standard font is a font object of its own, and its program bytes exist only after
        // its LoadFont has succeeded.
        if (base == nullptr || !base->LoadFont()) {
            return nullptr;
        }
        const std::vector<std::uint8_t>& program = base->GetFontProgram();
        RefCountedPtr<RefCountedBuffer> copy =
            RefCountedBuffer::Create(static_cast<std::uint32_t>(program.size()));
        if (!copy) {
            throw std::bad_alloc();
        }
        std::copy(program.begin(), program.end(), copy->Data());
        return std::make_unique<Filters::ExtSharedBufInputFilter>(std::move(copy));
    }
    return nullptr;
}

double FontImpl::GetGIDHorzAdvance(std::uint32_t glyph_index) {
    if (!LoadFont()) {
        return -1;
    }
    // The em size is asked for before the locks are taken, since GetUnitsPerEm is virtual and an
    // override may do locking of its own.
    const double em = GetUnitsPerEm();
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    const FT::LockFreeType ft_lock;
    LoadGlyphMetrics(m_font_face, glyph_index, 521, "GetGIDHorzAdvance");
    // An advance of 1024 in a font with 2048 units per em gives 1024 * 1000 / 2048 = 500.
    return static_cast<double>(m_font_face->glyph->metrics.horiAdvance) * 1000 / em;
}

double FontImpl::GetGIDVertAdvance(std::uint32_t glyph_index) {
    if (!LoadFont()) {
        return -1;
    }
    const double em = GetUnitsPerEm();
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    const FT::LockFreeType ft_lock;
    LoadGlyphMetrics(m_font_face, glyph_index, 535, "GetGIDVertAdvance");
    double advance = 0;
    double ascender = 0;
    double descender = 0;
    // FreeType fills in a made-up vertical advance when a font has no vertical metrics, so the
    // slot's value is used only if the face really has them. Otherwise the height from ascender to
    // descender serves: 1536 and -512 at 2048 units per em give 1000. With neither table the
    // advance is 0.
    if (FT_HAS_VERTICAL(m_font_face)) {
        advance = static_cast<double>(m_font_face->glyph->metrics.vertAdvance);
    } else if (GetTypoExtent(m_font_face, ascender, descender)) {
        advance = std::abs(ascender - descender);
    }
    return advance * 1000 / em;
}

double FontImpl::GetGIDDescender(std::uint32_t glyph_index) {
    if (!LoadFont()) {
        return -1;
    }
    const double em = GetUnitsPerEm();
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    const FT::LockFreeType ft_lock;
    // The descender belongs to the face and is the same for each glyph; the load is there to raise
    // the error for an index that the font does not have.
    LoadGlyphMetrics(m_font_face, glyph_index, 556, "GetGIDDescender");
    double ascender = 0;
    double descender = 0;
    GetTypoExtent(m_font_face, ascender, descender);
    // Descenders are normally negative, and the result is their distance below the baseline: -512
    // at 2048 units per em gives 250. A face with neither table gives 0, which differs from the -1
    // for a font without a program.
    return std::abs(descender) * 1000 / em;
}

}  // namespace PDF
}  // namespace qel
