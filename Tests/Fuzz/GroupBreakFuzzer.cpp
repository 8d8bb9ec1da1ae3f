// Paginates a section of paragraphs in groups nested in each other, the groups breaking pages by
// their children's rules or not. The first byte picks the page's height in lines (low bits) and
// its width (high bits), the second the layout mode and the emulated level; then each byte is an
// operation (its low two bits): a paragraph of a few words (their count in the high bits)
// with a flag byte after it (kept with the next, lines kept together, orphan and widow limits, a
// page break before, space before), a group opened inside the current one without break rules
// or with them, the current group closed. A paragraph's words are of one letter repeated, and a
// line holds one word at least. At most kMaxNodes operations are played, groups at most
// kMaxDepth deep. A failed internal layout check is a finding, and so is a pagination that has
// not ended after more pages than its paragraphs have words, and one that ends having shown
// more or fewer letters than its paragraphs hold: break rules move lines between pages, they
// neither drop nor repeat them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Common/StringRef.h"
#include "Layout/FlowDocument/ContentStream/NullContentStream.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/PaginationDescription.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Pagination.h"
#include "Layout/FlowDocument/SectionDescription.h"
#include "Layout/FlowDocument/Styles/FrugalStyleManager.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Tests/Fuzz/FuzzInput.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Support/TestingFaceProvider.h"

namespace {

using namespace qel;
using namespace qel::Layout;

// Bounds of the work one input may cause.
constexpr std::size_t kMaxNodes = 64;
constexpr std::size_t kMaxDepth = 8;
constexpr double kFontSize = 10;
constexpr std::size_t kWordLength = 4;
// Pages beyond one a word that a pagination may take: the section's first page and the page
// breaks that may leave a page empty before a kept run of paragraphs.
constexpr std::int32_t kSparePages = 4;

// Counts the letters shown; spaces are not counted.
class LetterCount final : public NullContentStream {
public:
    void AddGlyphs(GlyphSpan glyphs) override {
        for (const PositionedGlyph& glyph : glyphs) {
            if (glyph.m_code_point != ' ') {
                ++m_letters;
            }
        }
    }
    std::int64_t m_letters = 0;
};

struct Built {
    std::int64_t m_letters = 0;
    std::int32_t m_words = 0;
};

// A paragraph of `words` words of one letter; its rules from `flags`.
void AddParagraph(SimpleFlowDocument& document, iContentNode& parent, std::int32_t words,
                  std::uint8_t flags, Built& built) {
    SimpleParagraph* paragraph = parent.InsertParagraph(
        document.GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd());
    if (paragraph == nullptr) {
        std::abort();
    }
    iParagraphStyle& style = paragraph->GetStyle();
    style.SetFontFace("Liberation Sans");
    style.SetFontSize(kFontSize);
    style.SetKeepWithNext((flags & 0x01) != 0);
    style.SetKeepLinesTogether((flags & 0x02) != 0);
    style.SetOrphanLineLimit(1 + ((flags >> 2) & 3));
    style.SetWidowLineLimit(1 + ((flags >> 4) & 3));
    style.SetPageBreakBefore((flags & 0x40) != 0);
    if ((flags & 0x80) != 0) {
        style.SetSpaceBefore(kFontSize);
    }
    const char letter = static_cast<char>('a' + built.m_words % 26);
    std::string text;
    for (std::int32_t word = 0; word < words; ++word) {
        text += (word > 0 ? " " : "") + std::string(kWordLength, letter);
    }
    paragraph->AddTextRun(StringRef(text.data(), static_cast<std::uint32_t>(text.size())));
    built.m_letters += std::int64_t(words) * kWordLength;
    built.m_words += words;
}

// Plays the operations into the document's section.
Built BuildSection(SimpleFlowDocument& document, qel::Fuzz::InputBytes& input) {
    Built built;
    std::vector<iContentNode*> open{&document.GetCurrentSection()};
    for (std::size_t count = 0; count < kMaxNodes && !input.AtEnd(); ++count) {
        const std::uint8_t op = input.Byte();
        switch (op & 3) {
            case 0:
                AddParagraph(document, *open.back(), 1 + (op >> 2) % 12, input.Byte(), built);
                break;
            case 1:
            case 2:
                if (open.size() <= kMaxDepth) {
                    SimpleGroup* group = open.back()->AddGroup(ChildPosition::AtEnd());
                    if (group == nullptr) {
                        std::abort();
                    }
                    group->SetAdvancedParagraphBreakingEnabled((op & 3) == 2);
                    open.push_back(group);
                }
                break;
            default:
                if (open.size() > 1) {
                    open.pop_back();
                }
                break;
        }
    }
    return built;
}

void Run(const std::uint8_t* data, std::size_t size) {
    qel::Fuzz::InputBytes input(data, size);
    const std::uint8_t page = input.Byte();
    const std::uint8_t mode = input.Byte();
    // Lines of about 1.15 the font size; the width holds a word at least.
    const double height = 20 + (2 + page % 16) * 1.2 * kFontSize;
    const double width = 60 + 20 * (page >> 4);

    SimpleFlowDocument document;
    document.GetFonts().SetPackedFontData(StringRef());
    document.GetFonts().SetBoxFontData(StringRef());
    switch (mode & 3) {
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
    document.SetEmulationVersion((mode & 4) != 0 ? 15 : 14);
    PaginationDescription& description = document.GetPaginationDescription();
    iSectionDescription& section = description.DefaultSectionDescription();
    section.SetPageSize(width, height);
    section.SetMargins(10, 10, 10, 10);
    const Built built = BuildSection(document, input);

    static const std::shared_ptr<TestSupport::TestingFaceProvider> faces =
        std::make_shared<TestSupport::TestingFaceProvider>();
    LetterCount output;
    LayoutRunContext run;
    iFlowDocument& flow = document;
    const PaginationHandle pagination = flow.CreatePagination(description, output, run);
    pagination->AddFontProvider(faces);
    std::int32_t pages = 0;
    while (pagination->PaginateNextPage()) {
        ++pages;
        if (pages > built.m_words + kSparePages) {
            std::abort();
        }
    }
    pagination->Finish();
    if (output.m_letters != built.m_letters) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    qel::Fuzz::StartLibraryOnce();
    try {
        Run(data, size);
    } catch (const qel::Layout::LayoutAssertException&) {
        std::abort();
    } catch (const qel::Common::Exception&) {
        // The layout's refusals.
    }
    return 0;
}
