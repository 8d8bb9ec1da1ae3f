/*
 * Turns a run of text into glyph records held in the caller's ShapingContext. Shape picks one of
 * three ways: byte-wise lookup for a symbol charmap, a copy from the face's run cache, or
 * HarfBuzz, for which the text may first be remapped. After HarfBuzz, BuildClusterMap ties glyphs
 * to byte ranges and the main loop hands out the code points of those bytes, through
 * CodePointMapping, to the records. The HarfBuzz buffer is reused between calls and has to be
 * empty when one starts; the glyph storage and the remapped copy belong to the context, so a later
 * call on it overwrites an earlier result.
 */
#include "FontSupport/TextShaper.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Common/CharClassification.h"
#include "Common/Exception.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/LibFreeType.h"
#include "FontSupport/Private/LibHarfBuzz.h"
#include "FontSupport/ShapedRunCache.h"
#include "FontSupport/SymbolCodePoints.h"
#include "FontSupport/SymbolTextRemap.h"

namespace qel {
namespace FontSupport {

namespace {

constexpr const char* kFile = "FontSupport/TextShaper";
// As a face's remap base this value leaves the text as it is; only the reported code points are
// then mapped.
constexpr std::uint32_t kSymbolArea = 0xF000;
// Glyph index of a record that only carries a code point and has no glyph of its own.
constexpr std::uint32_t kNoGlyph = 0xFFFFFFFF;

// The value rounded to the nearest integer (ties to even), within the 32-bit range.
std::int32_t Round(double value) {
    const double rounded = std::nearbyint(value);
    // The negated comparison also sends NaN to the minimum, which keeps it away from the cast
    // below, where it would be undefined.
    if (!(rounded > std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(rounded);
}

std::int32_t Add(std::int32_t base, std::int32_t value) {
    // The sum is taken in 64 bits and clamped, since signed 32-bit overflow would be undefined.
    const std::int64_t sum = static_cast<std::int64_t>(base) + value;
    return static_cast<std::int32_t>(std::max<std::int64_t>(
        std::numeric_limits<std::int32_t>::min(),
        std::min<std::int64_t>(std::numeric_limits<std::int32_t>::max(), sum)));
}

// Adds (x0, y0) to every record's position.
void MoveToOrigin(FlexVector<ShapedGlyph>& glyphs, std::int32_t x0, std::int32_t y0) {
    for (ShapedGlyph& glyph : glyphs) {
        glyph.x = Add(x0, glyph.x);
        glyph.y = Add(y0, glyph.y);
    }
}

ShapedRun EmptyRun(StringRef text) {
    return ShapedRun{text.Data(), text.Length(), nullptr, 0, 0, 'L', 0};
}

// Where a glyph's cluster lies in the run: byte offset and length; length 0 on every glyph of a
// cluster but its first.
struct ClusterEntry {
    std::uint32_t offset;
    std::uint32_t length;
};

// The cluster entries of the glyphs, taken in text order (backwards for a right-to-left
// buffer). Cluster values count from `base` (the run's offset in the context text) and are
// kept inside the run's `length` bytes.
void BuildClusterMap(const hb_glyph_info_t* infos, std::uint32_t count, bool right_to_left,
                     std::uint32_t base, std::uint32_t length, FlexVector<ClusterEntry, 64>& map) {
    map.Resize(count);
    // HarfBuzz returns a right-to-left buffer in visual order, with clusters falling, so text
    // order starts at the last glyph.
    const auto glyph_at = [&](std::uint32_t k) { return right_to_left ? count - 1 - k : k; };
    const auto cluster_of = [&](std::uint32_t k) {
        const std::uint32_t cluster = infos[glyph_at(k)].cluster;
        return cluster < base ? 0 : std::min(cluster - base, length);
    };
    std::uint32_t k = 0;
    while (k < count) {
        const std::uint32_t start = cluster_of(k);
        std::uint32_t next = k + 1;
        while (next < count && infos[glyph_at(next)].cluster == infos[glyph_at(k)].cluster) {
            ++next;
        }
        // A cluster ends where the next one in text order starts, the last one at the end of the
        // run. Left to right, clusters 0, 0, 3 in 5 bytes give the entries {0, 3}, {3, 0} and {3,
        // 2}.
        const std::uint32_t end = next < count ? cluster_of(next) : length;
        map[glyph_at(k)] = ClusterEntry{start, end > start ? end - start : 0};
        for (std::uint32_t other = k + 1; other < next; ++other) {
            map[glyph_at(other)] = ClusterEntry{end, 0};
        }
        k = next;
    }
}

// How the code points of a run are reported.
struct CodePointMapping {
    // MapCodeToSymbolBase with this base; 0: off.
    std::uint32_t symbol_base;
    bool box_font;
    bool right_to_left;

    std::uint32_t Map(std::uint32_t code) const {
        // A no-break space is reported as a space. This comes before the symbol mapping, so with
        // base 0xF000 it ends as 0xF020 and not as 0xF0A0.
        if (code == 0x00A0) {
            code = 0x0020;
        }
        if (symbol_base != 0) {
            code = MapCodeToSymbolBase(code, symbol_base);
        }
        if (box_font) {
            code = UnmapSymbolCodePoint(code);
        }
        if (right_to_left) {
            // Zero means that the code point has no mirror image, and it is then kept.
            const std::uint32_t mirrored = GetMirroredCodePoint(code);
            if (mirrored != 0) {
                code = mirrored;
            }
        }
        return code;
    }
};

}  // namespace

// Takes over the font and the buffer, which the destructor releases; the face is only referenced
// and must outlive the shaper.
TextShaper::TextShaper(FT::FreeTypeFace& face, hb_buffer_t* buffer, hb_font_t* font)
    : m_font(font), m_buffer(buffer), m_face(face) {}

std::unique_ptr<TextShaper> TextShaper::CreateImpl(FT::FreeTypeFace& face) {
    hb_buffer_t* buffer = LibHarfBuzz().hb_buffer_create();
    hb_font_t* font = LibHarfBuzz().hb_ft_font_create(face.GetFTFace(), nullptr);
    // HarfBuzz can report failure with its shared empty font instead of null, so both are tested.
    // No TextShaper owns the buffer yet, so it is released by hand before the throw.
    if (font == nullptr || font == LibHarfBuzz().hb_font_get_empty()) {
        LibHarfBuzz().hb_buffer_destroy(buffer);
        throw Common::FormatException("m_font", 600, kFile, "CreateImpl",
                                      "Failed to Create hb_font object");
    }
    return std::unique_ptr<TextShaper>(new TextShaper(face, buffer, font));
}

TextShaper::~TextShaper() {
    LibHarfBuzz().hb_font_destroy(m_font);
    LibHarfBuzz().hb_buffer_destroy(m_buffer);
}

// Gives one record per byte, without HarfBuzz: features, context text, direction and vertical
// spacing play no part. Records are appended, so Shape must have emptied the storage before.
ShapedRun TextShaper::ShapeSymbolRun(ShapingContext& context, StringRef text, double x_scale,
                                     std::int32_t x0, std::int32_t y0, double spacing_x) {
    FlexVector<ShapedGlyph>& glyphs = context.GetGlyphStorage();
    double pen = 0;
    for (std::uint32_t i = 0; i < text.Length(); ++i) {
        const std::uint32_t byte = static_cast<unsigned char>(text.Data()[i]);
        const std::uint32_t glyph =
            LibFreeType().FT_Get_Char_Index(m_face.GetFTFace(), m_face.MapSymbolCode(byte));
        // The advance is read from the face's glyph slot, which LoadGlyph has just filled; a glyph
        // that fails to load counts as zero wide.
        const double advance = m_face.LoadGlyph(glyph) == 0
                                   ? static_cast<double>(m_face.GetFTFace()->glyph->advance.x)
                                   : 0;
        glyphs.PushBack(ShapedGlyph{Add(x0, Round(pen * x_scale)), y0, glyph,
                                    Round(advance * x_scale + spacing_x), byte, 1});
        pen += spacing_x + advance;
    }
    return ShapedRun{text.Data(), text.Length(), glyphs.GetData(), glyphs.GetCount(), 0, 'L', 0};
}

ShapedRun TextShaper::Shape(ShapingContext& context, StringRef text, double x_scale, double y_scale,
                            std::int32_t x0, std::int32_t y0, double spacing_x, double spacing_y,
                            const FeatureArray& features, bool right_to_left) {
    FlexVector<ShapedGlyph>& glyphs = context.GetGlyphStorage();
    // The storage is reused from run to run; emptying it here ends the validity of the views
    // returned before.
    glyphs.Resize(0);
    glyphs.Reserve(text.Length());

    // The first byte alone decides for the whole run: one outside 1 to 127 sends the text on to
    // the paths below, even on a symbol charmap.
    if (m_face.HasMsSymbolCharmap() && !text.IsEmpty() && text.Front() >= 1 &&
        text.Front() <= 127) {
        return ShapeSymbolRun(context, text, x_scale, x0, y0, spacing_x);
    }
    if (text.IsEmpty()) {
        return EmptyRun(text);
    }
    const std::uint32_t base = m_face.GetSymbolRemapBase();
    CodePointMapping mapping{base == kSymbolArea ? kSymbolArea : 0, false, right_to_left};
    bool remapped = false;
    if (base != 0 && base != kSymbolArea) {
        // The copy lives in the context and not on the stack because the returned run points to
        // it.
        SmallString<16>& copy = context.GetRemapText();
        copy.Assign(text);
        if (m_face.HasRemappedRanges()) {
            RemapTextWithRanges(copy, m_face);
        } else {
            RemapTextToSymbolRange(copy, kSymbolArea);
            // HarfBuzz sees codes in the 0xF000 area, while the caller gets them at the face's own
            // base. With base 0xF100, 'A' (0x41) is shaped as U+F041 and reported as 0xF141.
            mapping.symbol_base = base;
        }
        mapping.box_font = m_face.IsBoxFont();
        text = copy.AsStringRef();
        remapped = true;
    }

    // A short run of a face without remapping, shaped on its own, has the glyphs it had the
    // last time: they are kept from the origin and moved to (x0, y0).
    ShapedRunCache* cache = nullptr;
    const std::int32_t origin_x = x0;
    const std::int32_t origin_y = y0;
    // A face of fixed bitmap sizes may keep another size than the one asked for, which the key
    // would not show: such faces are shaped every time.
    const FT_Face ft_face = m_face.GetFTFace();
    // The key holds neither a remapping nor neighbouring text, so runs that depend on either go
    // past the cache.
    if (base == 0 && context.GetContextText().IsEmpty() &&
        text.Length() <= ShapedRunCache::kMaxTextBytes && ft_face != nullptr &&
        FT_IS_SCALABLE(ft_face)) {
        cache = &m_face.GetShapedRunCache();
        const std::pair<std::int32_t, std::int32_t> size = m_face.GetCharSize();
        // The key lists what changes the records, cluster counting included. The origin is left
        // out, so one entry serves a run wherever it is placed. Store at the end is given no key
        // and relies on this one.
        cache->SetKey(
            text,
            ShapedRunParameters{size.first, size.second, m_face.GetResolution(), x_scale, y_scale,
                                spacing_x, spacing_y, right_to_left, context.GetClusterCounts()},
            features);
        if (const ShapedRunCache::Run* known = cache->Find()) {
            // The records are copied first and moved in the copy; the cached ones must stay at the
            // origin for the next hit.
            for (const ShapedGlyph& glyph : known->glyphs) {
                glyphs.PushBack(glyph);
            }
            MoveToOrigin(glyphs, x0, y0);
            return ShapedRun{text.Data(),
                             text.Length(),
                             glyphs.GetData(),
                             glyphs.GetCount(),
                             known->script,
                             known->mark,
                             0};
        }
        // A run that will be stored is shaped at the origin; the real position waits in origin_x
        // and origin_y.
        x0 = 0;
        y0 = 0;
    }

    // A remapped copy is not inside the context text: it is shaped on its own.
    const StringRef context_text = remapped ? StringRef() : context.GetContextText();
    std::uint32_t run_offset = 0;
    if (context_text.IsEmpty()) {
        LibHarfBuzz().hb_buffer_add_utf8(m_buffer, text.Data(), static_cast<int>(text.Length()), 0,
                                         static_cast<int>(text.Length()));
    } else {
        // Compared as integers, because ordering pointers into unrelated arrays has no defined
        // meaning. The early return comes before anything is added to the buffer, so nothing has
        // to be cleared.
        const auto start = reinterpret_cast<std::uintptr_t>(text.Data());
        const auto context_start = reinterpret_cast<std::uintptr_t>(context_text.Data());
        if (start < context_start || start - context_start > context_text.Length()) {
            return EmptyRun(text);
        }
        run_offset = static_cast<std::uint32_t>(start - context_start);
        // A run of 5 bytes at offset 8 of a 10-byte context is cut to 2 bytes.
        if (text.Length() > context_text.Length() - run_offset) {
            text = StringRef(text.Data(), context_text.Length() - run_offset);
        }
        // HarfBuzz numbers clusters by byte offset in the string it is given, here the whole
        // context; run_offset is taken off again in BuildClusterMap.
        LibHarfBuzz().hb_buffer_add_utf8(m_buffer, context_text.Data(),
                                         static_cast<int>(context_text.Length()), run_offset,
                                         static_cast<int>(text.Length()));
    }
    // Empties the shared buffer on each way out from here, early returns and exceptions included;
    // otherwise the next run would be appended to this one.
    struct BufferClearer {
        hb_buffer_t* buffer;
        ~BufferClearer() { LibHarfBuzz().hb_buffer_clear_contents(buffer); }
    } clearer{m_buffer};

    // Guessing fills in only what is unset: clearing the script makes HarfBuzz derive it from the
    // text, while the direction set here is kept.
    LibHarfBuzz().hb_buffer_set_script(m_buffer, HB_SCRIPT_INVALID);
    LibHarfBuzz().hb_buffer_set_direction(m_buffer,
                                          right_to_left ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    LibHarfBuzz().hb_buffer_guess_segment_properties(m_buffer);
    hb_segment_properties_t properties;
    LibHarfBuzz().hb_buffer_get_segment_properties(m_buffer, &properties);
    const bool rtl_buffer = properties.direction == HB_DIRECTION_RTL;
    const std::uint32_t script = static_cast<std::uint32_t>(properties.script);

    LibHarfBuzz().hb_shape(m_font, m_buffer, features.GetData(), features.GetCount());
    unsigned int count = 0;
    const hb_glyph_position_t* positions =
        LibHarfBuzz().hb_buffer_get_glyph_positions(m_buffer, &count);
    const hb_glyph_info_t* infos = LibHarfBuzz().hb_buffer_get_glyph_infos(m_buffer, nullptr);
    if (count == 0 || positions == nullptr || infos == nullptr) {
        return EmptyRun(text);
    }

    FlexVector<ClusterEntry, 64> map;
    BuildClusterMap(infos, count, rtl_buffer, run_offset, text.Length(), map);

    double pen_x = 0;
    double pen_y = 0;
    // `owed` counts the bytes of the current cluster whose code points no record carries yet, and
    // `read` is the offset of the next of them.
    std::uint32_t owed = 0;
    std::uint32_t read = 0;
    std::uint32_t cluster_first = 0;
    bool in_cluster = false;
    // Reads no further than the owed bytes, so a sequence cut by the cluster's end cannot draw on
    // its neighbour. At least one byte is used while some are owed, which ends the loop below.
    const auto next_code_point = [&]() {
        std::uint32_t code = 0;
        const std::uint32_t used = ReadCodePointLenient(text.Data() + read, owed, code);
        read += used;
        owed -= used;
        return mapping.Map(code);
    };
    for (std::uint32_t g = 0; g < count; ++g) {
        const hb_glyph_info_t& info = infos[g];
        const hb_glyph_position_t& position = positions[g];
        const ClusterEntry entry = map[g];
        // A missing glyph without width is dropped when it neither brings bytes nor is needed to
        // carry an owed code point.
        if (info.codepoint == 0 && position.x_advance == 0 && entry.length == 0 && owed == 0) {
            continue;
        }
        double advance = position.x_advance * x_scale + spacing_x;
        const std::uint32_t record = glyphs.GetCount();
        glyphs.PushBack(ShapedGlyph{Add(x0, Round(position.x_offset * x_scale + pen_x)),
                                    Add(y0, Round(-position.y_offset * y_scale + pen_y)),
                                    info.codepoint, Round(advance), 0,
                                    static_cast<std::int32_t>(entry.length)});
        if (entry.length != 0) {
            owed = entry.length;
            read = entry.offset;
            cluster_first = record;
            in_cluster = true;
        }
        bool completed = false;
        if (owed != 0) {
            glyphs[record].code_point = next_code_point();
            // A missing glyph that brings no bytes still carries a code point here, but it takes
            // no width and does not move pen_x.
            if (info.codepoint == 0 && entry.length == 0) {
                glyphs[record].advance = 0;
                advance = 0;
            }
            const bool cluster_ends = g + 1 == count || map[g + 1].length != 0;
            // At the last glyph of a cluster the code points left over get records of their own.
            // "ffi" drawn as one ligature gives the glyph with 'f', then two kNoGlyph records with
            // 'f' and 'i', at the same position and without advance.
            while (cluster_ends && owed != 0) {
                const ShapedGlyph& before = glyphs[glyphs.GetCount() - 1];
                // Built as a value first, because PushBack may move the storage that `before`
                // refers to.
                const ShapedGlyph extra{before.x, before.y, kNoGlyph, 0, 0, 0};
                glyphs.PushBack(extra);
                glyphs[glyphs.GetCount() - 1].code_point = next_code_point();
            }
            completed = owed == 0;
        }
        // Runs again for later glyphs of a cluster whose bytes are used up, so the count keeps
        // growing: left to right, one byte drawn as two glyphs ends with count 2.
        if (owed == 0 && in_cluster) {
            const std::uint32_t records = glyphs.GetCount() - cluster_first;
            // Only the code points change places, glyphs and positions stay. `completed` is set
            // just once per cluster, so a further glyph does not swap them back.
            if (completed && rtl_buffer && records > 1) {
                for (std::uint32_t i = cluster_first, j = glyphs.GetCount() - 1; i < j; ++i, --j) {
                    std::swap(glyphs[i].code_point, glyphs[j].code_point);
                }
            }
            // Without cluster counts the field keeps the cluster's length in bytes: a two-byte
            // letter drawn as one glyph shows 2, with counts 1.
            if (context.GetClusterCounts()) {
                glyphs[cluster_first].count = static_cast<std::int32_t>(records);
            }
        }
        pen_x += advance;
        pen_y += position.y_advance * y_scale + spacing_y;
    }
    const char mark = script == 0 ? 'N' : (rtl_buffer ? 'L' : 'R');
    if (cache != nullptr && !glyphs.IsEmpty()) {
        // Must come before the move, since the cache keeps records relative to the origin.
        cache->Store(glyphs.GetData(), glyphs.GetCount(), script, mark);
        MoveToOrigin(glyphs, origin_x, origin_y);
    }
    return ShapedRun{text.Data(),
                     text.Length(),
                     glyphs.IsEmpty() ? nullptr : glyphs.GetData(),
                     glyphs.GetCount(),
                     script,
                     mark,
                     0};
}

}  // namespace FontSupport
}  // namespace qel
