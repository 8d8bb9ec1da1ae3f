// Lays one paragraph out page by page: the first byte picks the width of the pages, the second
// their height in lines (low bits) and the angle of rotated lines (high bits), the third the font
// size, the fourth the paragraph style (alignment, line-height rule, emulation mode, lines kept
// together, widow and orphan limits), and the rest is the paragraph's UTF-8 text (at most
// kMaxTextBytes bytes, damaged sequences included, control characters and both directions),
// split into runs of alternating sizes at every 0x1F byte and into paragraphs nested in it at
// every 0x1E byte; a 0x1D byte puts in a signal of a kind from 2 to 20 picked by the byte after
// it; a 0x1C byte puts in a floating box, empty or over a small box as the byte after it says,
// and gives every page a float of known rectangle that the first lines take the free intervals
// beside; a 0x1A byte and the two after it set the direction and the indents of the paragraph
// it stands in, and where the page's float stands, how wide it is and whether the document
// emulates a newer word processor. The paragraph has a left, a right, a centre and a decimal
// tab stop, two with leaders.
// A page that commits no line is placed again with placement forced, which must end the
// paragraph's content there. At most kMaxPages pages are placed. A failed internal layout check
// is a finding, and so is a paragraph that commits more lines than its text could fill, or that
// does not end its content on a forced page: every line consumes an element or ends the page
// (or, beside a float, finds nothing that fits there), whatever the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Common/UString.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/Lines/MutableParagraph.h"
#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/Model/SimpleFloatingBox.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleSignal.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Styles/Tab.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Support/TestingFaceProvider.h"

namespace {

using namespace qel;
using namespace qel::Layout;

// Bounds of the work one input may cause.
constexpr std::size_t kMaxTextBytes = 1024;
constexpr std::int32_t kMaxPages = 64;
// Deeper than placement goes, not as deep as the document allows.
constexpr std::size_t kMaxNesting = 300;
// The axis word of a page whose lines are placed whatever their height.
constexpr std::uint32_t kForcedPage = 0x4000101;

// The page's float: where it starts and how wide it is, in parts of the page's width.
struct PageFloat {
    std::int32_t m_start_part = 1;
    std::int32_t m_start_of = 3;
    std::int32_t m_width_of = 3;
};

// Sets the paragraph's direction and indents from `bits` (right to left; start, end and
// first-line indents of a few sizes), and the page's float and the emulated level from
// `float_bits`.
void SetLineGeometry(SimpleFlowDocument& document, SimpleParagraph& paragraph, std::uint8_t bits,
                     std::uint8_t float_bits, PageFloat& page_float) {
    static const double kIndents[] = {0, 6, 30, 90};
    static const double kFirstLine[] = {0, 20, -10, 60};
    iParagraphStyle& style = paragraph.GetStyle();
    style.SetDisplayRtl((bits & 1) != 0);
    style.SetStartIndent(kIndents[(bits >> 1) & 3]);
    style.SetEndIndent(kIndents[(bits >> 3) & 3]);
    style.SetTextIndent(kFirstLine[(bits >> 5) & 3]);
    // Starts at a third, 13/20, a tenth or half the page's width; a third, a fifth, an eighth or
    // half of it wide.
    static const std::int32_t kStarts[][2] = {{1, 3}, {13, 20}, {1, 10}, {1, 2}};
    static const std::int32_t kWidths[] = {3, 5, 8, 2};
    page_float.m_start_part = kStarts[float_bits & 3][0];
    page_float.m_start_of = kStarts[float_bits & 3][1];
    page_float.m_width_of = kWidths[(float_bits >> 2) & 3];
    document.SetEmulationVersion((float_bits & 0x10) != 0 ? 15 : 14);
}

// The paragraph's text in runs split at 0x1F, 0x1E, 0x1D, 0x1C and 0x1A, sizes alternating
// between the paragraph's and twice it; after each 0x1E the runs go into a new paragraph nested
// in the last one (at most kMaxNesting deep), a 0x1D and the byte after it give a signal, a 0x1C
// and the byte after it a floating box, a 0x1A and the two bytes after it the line geometry of
// the paragraph it stands in. Gives the number of runs, signals, floats and nested paragraphs.
std::size_t AddRuns(SimpleFlowDocument& document, SimpleParagraph& paragraph,
                    const std::string& text, double size, PageFloat& page_float) {
    SimpleParagraph* target = &paragraph;
    std::size_t elements = 0;
    std::size_t nesting = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\x1a\x1c\x1d\x1e\x1f", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            SimpleTextRun* run = target->AddTextRun(
                StringRef(text.data() + start, static_cast<std::uint32_t>(end - start)));
            iTextStyle* own = run != nullptr ? run->GetStyleHandle().ResolveText() : nullptr;
            if (own != nullptr && elements % 2 == 1) {
                own->SetFontSize(2 * size);
            }
            ++elements;
        }
        if (end < text.size() && text[end] == '\x1e' && nesting < kMaxNesting) {
            target = target->AddParagraph();
            ++nesting;
            ++elements;
        }
        if (end + 1 < text.size() && text[end] == '\x1d') {
            // Kinds 0 and 1 fail a check by design.
            const std::int32_t kind = 2 + static_cast<std::uint8_t>(text[end + 1]) % 19;
            if (target->InsertSignal(kind, ChildPosition::AtEnd()) != nullptr) {
                ++elements;
            }
            ++end;
        } else if (end + 1 < text.size() && text[end] == '\x1c') {
            // Obstruction modes 1 to 4, relative to the page or the paragraph; empty or over a
            // box of a few points.
            const std::uint8_t bits = static_cast<std::uint8_t>(text[end + 1]);
            SimpleFloatingBox* floating =
                SimpleFloatingBox::Create(*target, ChildPosition::AtEnd());
            if (floating != nullptr) {
                floating->SetSpaceFillingMode(1 + bits % 4);
                floating->SetVerticalRange((bits & 0x4) != 0 ? 7 : 1);
                if ((bits & 0x8) != 0) {
                    SimpleBox* content = floating->AddBox(ChildPosition::AtEnd());
                    content->SetWidth(1 + (bits >> 4) * 6);
                    content->SetHeight(1 + (bits >> 4) * 3);
                }
                ++elements;
            }
            ++end;
        } else if (end + 2 < text.size() && text[end] == '\x1a') {
            SetLineGeometry(document, *target, static_cast<std::uint8_t>(text[end + 1]),
                            static_cast<std::uint8_t>(text[end + 2]), page_float);
            end += 2;
        }
        start = end + 1;
    }
    return elements;
}

// Places the paragraph once in an area of the base context's room; gives whether it goes on
// on the next page and counts the lines it committed.
bool PlacePage(MutableParagraph& paragraph, const PlacementContext& base, PromiseStream& stream,
               std::uint32_t block_word, std::int32_t& lines) {
    PlacementContext area(base);
    area.m_axis_state[1] = block_word;
    ResultBox box(stream);
    box.SetPreMove(0, 0);
    paragraph.PlaceContentImpl(area, box);
    lines = paragraph.GetLineState().m_lines_this_call;
    const bool goes_on = box.m_overstack_next == &paragraph;
    if (box.IsValid()) {
        box.FinalizeContent();
    }
    return goes_on;
}

void Run(const std::uint8_t* data, std::size_t size) {
    const std::int32_t width = 400 + 100 * data[0];
    const double size_points = 4 + data[2] % 60;
    const std::int32_t height = static_cast<std::int32_t>((1 + data[1] % 8) * 48 * size_points);
    const std::uint8_t style_bits = data[3];
    const std::size_t length = size - 4 < kMaxTextBytes ? size - 4 : kMaxTextBytes;
    const std::string text(reinterpret_cast<const char*>(data + 4), length);

    SimpleFlowDocument document;
    document.GetFonts().SetPackedFontData(StringRef());
    document.GetFonts().SetBoxFontData(StringRef());
    switch ((style_bits >> 4) & 3) {
        case 1:
            document.EnterLayoutMode1();
            break;
        case 2:
            document.EnterLayoutMode2();
            break;
        case 3:
            document.EnterLayoutMode3();
            break;
        default:
            break;
    }
    SimpleParagraph* node = document.AddParagraph();
    iParagraphStyle& style = node->GetStyle();
    style.SetFontFace("DejaVu Sans");
    style.SetFontSize(size_points);
    style.SetJustification(static_cast<std::uint8_t>(1 + (style_bits & 3)));
    static const std::int32_t kModes[] = {0, 2, 3, 4};
    if (kModes[(style_bits >> 2) & 3] == 3) {
        style.SetLineHeightExactly(size_points * 1.2);
    } else if (kModes[(style_bits >> 2) & 3] == 2) {
        style.SetLineHeightAtLeast(size_points * 1.5);
    } else if (kModes[(style_bits >> 2) & 3] == 4) {
        style.SetLineHeightExactly(size_points);
        style.SetLineHeightMode(4);
    }
    // 0 without high bits; the byte's signed form otherwise.
    style.SetExcelLineAngle(
        static_cast<std::int8_t>(static_cast<std::uint8_t>((data[1] >> 3) * 11)));
    style.SetKeepLinesTogether((style_bits & 0x40) != 0);
    style.SetOrphanLineLimit((style_bits & 0x80) != 0 ? 2 : 1);
    style.SetWidowLineLimit((style_bits & 0x80) != 0 ? 2 : 1);
    std::vector<Tab> stops;
    const char* leaders[] = {".", "", "-", ""};
    for (std::int32_t i = 0; i < 4; ++i) {
        Tab stop((i + 1) * width / 5);
        stop.SetAlignment(i + 1);
        stop.SetFillString(leaders[i]);
        stops.push_back(stop);
    }
    style.SetTabStops(stops);
    PageFloat page_float;
    const std::size_t elements = AddRuns(document, *node, text, size_points, page_float);

    static const std::shared_ptr<TestSupport::TestingFaceProvider> faces =
        std::make_shared<TestSupport::TestingFaceProvider>();
    NullContentStream output;
    PromiseStream stream(output, nullptr);
    FT::FreeTypeLibrary library{UString(""), nullptr};
    PaginationContext pagination(document, document.GetPaginationDescription(), nullptr, nullptr,
                                 PaginationFontSources{nullptr, nullptr, &library});
    pagination.AddFontProvider(faces);
    PlacementContext base(pagination);
    base.m_bounds = PaddingX4(0, 0, width, height);
    iMutableElement* made = node->AsMutable(nullptr, &base);
    MutableParagraph* paragraph = made != nullptr ? made->As<MutableParagraph>() : nullptr;
    if (paragraph == nullptr) {
        std::abort();
    }

    // Every line takes at least one code point, one run, one nested paragraph or one break; the
    // paragraph-end run and a last empty line may add one each.
    // Beside the float of each page up to four lines may hold nothing that fits there.
    const bool with_floats = text.find('\x1c') != std::string::npos;
    const std::int64_t line_bound =
        2 * std::int64_t(text.size() + elements) + 4 + (with_floats ? 4 * kMaxPages : 0);
    std::int64_t total = 0;
    FloatManager& floats = pagination.GetPageLayoutContext();
    floats.m_float_handling = true;
    for (std::int32_t page = 1; page <= kMaxPages; ++page) {
        pagination.m_page_number = page;
        floats.BeginPage(width, height);
        if (with_floats) {
            // A float over the page's first two lines, over its middle third unless the text
            // asks for another place.
            FloatRegistration registration;
            registration.m_id = 1;
            registration.m_x = width / page_float.m_start_of * page_float.m_start_part;
            registration.m_width = width / page_float.m_width_of;
            registration.m_height = static_cast<std::int32_t>(2 * 48 * size_points);
            floats.m_floats_present = true;
            floats.RegisterFloatPosition(registration);
        }
        pagination.GetCounters() = RunningCounters{};
        std::int32_t lines = 0;
        bool goes_on = PlacePage(*paragraph, base, stream, 0x20000, lines);
        total += lines;
        if (goes_on && lines == 0) {
            goes_on = PlacePage(*paragraph, base, stream, kForcedPage, lines);
            total += lines;
            if (goes_on) {
                std::abort();
            }
        }
        if (total > line_bound) {
            std::abort();
        }
        if (!goes_on) {
            break;
        }
        // The paragraph begins the next page.
        KeepListAlive(paragraph);
        pagination.CollectGarbageAtPageEnd();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    qel::Fuzz::StartLibraryOnce();
    try {
        Run(data, size);
    } catch (const qel::Layout::LayoutAssertException&) {
        std::abort();
    } catch (const qel::Common::Exception&) {
        // A text no face can show is refused.
    }
    return 0;
}
