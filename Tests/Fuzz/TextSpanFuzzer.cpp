// Takes the input as a text style and a span of text: its first bytes choose the text class,
// the bold, italic, kerning and ligature settings, the direction, right to left, fallback,
// visible spaces, the typography mode, the start and two reaches of the line; the rest (at most
// kMaxTextBytes bytes) is the text. The text is converted to its mathematical form, shaped for
// layout on the DejaVu Sans face of the machine's fonts-dejavu-core (a copy of it, claiming any
// code point asked for, serves as the fallback face), checked for a hyphenation point and broken
// at reaches of no room, the two chosen ones and all the room, in the break modes 0, 1, 2 and 7;
// the words also get their break marks under English and German patterns. A conversion that
// changes the number of code points, a glyph count or byte count beyond the shaped run, or marks
// that are neither empty nor one per unit or byte abort.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/Lines/LineBreaking.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Styles/SimpleParagraphStyle.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Layout/FlowDocument/Text/Hyphenation.h"
#include "Layout/FlowDocument/Text/MathematicalText.h"
#include "Layout/FlowDocument/Text/SpanShaping.h"
#include "Layout/FlowDocument/Text/TextSpans.h"
#include "Tests/Fuzz/FuzzInput.h"
#include "Tests/Support/FileBytes.h"

namespace {

using namespace qel;
using namespace qel::Layout;

constexpr std::size_t kMaxTextBytes = 1024;
constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::uint32_t CountCodePoints(StringRef text) {
    std::uint32_t count = 0;
    for (std::uint32_t offset = 0; offset < text.Length(); ++count) {
        const DecodedCodePoint decoded = DecodeCodePointAt(text, offset);
        if (decoded.m_code_point == 0) {
            break;
        }
        offset += decoded.m_length;
    }
    return count;
}

// A pagination of a document whose only face is DejaVu Sans, kept for every input.
struct Setup {
    Setup() : m_bytes(TestSupport::ReadFile(kDejaVuSans)) {
        m_document.GetFonts().SetPackedFontData(StringRef());
        m_document.GetFonts().SetBoxFontData(StringRef());
        m_document.GetFonts().AddEmbeddedFont("DejaVu Sans", false, false, m_bytes);
        PaginationFontSources sources;
        sources.m_font_library = &m_library;
        m_context = std::make_unique<PaginationContext>(
            m_document, m_document.GetPaginationDescription(), nullptr, nullptr, sources);
        m_context->m_shaping.m_font_finder = [this](const FontSupport::FontRequest& request,
                                                    std::int32_t size, std::int32_t) {
            auto face = std::make_shared<FT::FreeTypeFace>(&m_library, StringRef(m_bytes), size,
                                                           PaginationContext::kResolution);
            const FT::LockFreeType lock;
            face->SetCoverage(request.GetCoverage());
            return face;
        };
    }

    FT::FreeTypeLibrary m_library{UString(""), nullptr};
    std::string m_bytes;
    SimpleFlowDocument m_document;
    std::unique_ptr<PaginationContext> m_context;
};

// Aborts unless the marks are none or at most one per byte of the word.
void CheckMarks(const std::vector<std::int32_t>& marks, StringRef word) {
    if (marks.size() > word.Length()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    PaginationContext& context = *setup.m_context;
    Fuzz::InputBytes input(data, size);
    const std::uint8_t text_class = input.Byte() % 10;
    const std::uint8_t flags = input.Byte();
    const std::uint8_t direction = input.Byte() % 4;
    const std::int32_t start = input.Int16();
    const std::int32_t reaches[] = {0, input.Int16(), input.Int16(), 0x7FFFFFFF};
    std::string text = input.Rest();
    if (text.size() > kMaxTextBytes) {
        text.resize(kMaxTextBytes);
    }

    auto style = std::make_unique<SimpleTextStyle>();
    style->SetFontFace("DejaVu Sans");
    style->SetFontSize(11);
    style->SetTextClass(text_class);
    style->SetBold((flags & 0x1) != 0);
    style->SetItalic((flags & 0x2) != 0);
    style->SetKerning((flags & 0x4) != 0);
    style->SetStandardLigatures((flags & 0x8) != 0);
    style->SetLocale((flags & 0x10) != 0 ? "de-DE" : "en-GB");
    const bool right_to_left = (flags & 0x20) != 0;
    const bool allow_fallback = (flags & 0x40) != 0;
    SimplePaginationOptions& options = setup.m_document.GetPaginationOptions();
    options.SetShowFormattingMarks((flags & 0x80) != 0);
    options.SetTypographyMode((flags & 0x10) != 0 ? 1 : 0);
    options.SetAutoHyphenation(true);
    context.m_shaping.m_direction = direction;

    const std::string math = ConvertToMathematicalText(text, *style);
    if (CountCodePoints(text) != CountCodePoints(math)) {
        std::abort();
    }
    HyphenatorCache& hyphenators = context.m_hyphenators;
    for (const char* locale : {"en", "de"}) {
        const StringRef word(text.data(),
                             static_cast<std::uint32_t>(text.size() < 64 ? text.size() : 64));
        CheckMarks(FindHyphenationPoints(hyphenators, word, locale, true), word);
    }

    try {
        context.GetFontState().LoadFontForStyle(*style, true);
        FT::FreeTypeFace& face = *context.GetFontState().CurrentFontFace();
        const ShapedGlyphRun shaped = ShapeText(context, text, face.GetShaper(), *style, start,
                                                allow_fallback, right_to_left);
        // The break operations change the glyph buffer's owner only through shaping, which they
        // do not do; a copy keeps the glyphs whatever they point into.
        const std::vector<FontSupport::ShapedGlyph> glyphs(shaped.m_glyphs,
                                                           shaped.m_glyphs + shaped.m_count);
        SimpleParagraphStyle paragraph;
        BreakPositionRecord record;
        record.m_active = (flags & 0x4) != 0;
        RunBreakState run;
        run.m_text = shaped.m_text;
        run.m_text_style = style.get();
        run.m_paragraph_style = &paragraph;
        run.m_origin = start;
        run.m_break_record = &record;
        LineBreakContext line;
        line.m_word_breaking[0] = line.m_word_breaking[1] = true;
        line.m_emergency_break[0] = line.m_emergency_break[1] = (flags & 0x8) != 0;
        line.m_overflow = (flags & 0x1) != 0;
        const auto count = static_cast<std::uint32_t>(glyphs.size());
        for (const std::int32_t reach : reaches) {
            line.m_reach = [reach](std::int32_t) { return reach; };
            const HyphenationCheck check =
                CheckHyphenationBreak(context, run, line, glyphs.data(), count, 0, false);
            for (const std::int32_t mode : {0, 1, 2, 7}) {
                const LineBreak placed =
                    FindLineBreak(context, run, line, 0, run.m_text.Length(), mode, glyphs.data(),
                                  count, mode == 1 ? run.m_text.Length() - 1 : 0xFFFFFFFF,
                                  (flags & 0x2) != 0, check.m_cannot_break);
                if (placed.m_glyphs > count || placed.m_bytes > run.m_text.Length()) {
                    std::abort();
                }
            }
        }
    } catch (const Common::Exception&) {
        // No face for the text.
    }
    return 0;
}
