// Paginates one table of fixed-size cells. The first bytes pick the column count, the row count,
// the page height and the table's options (right to left, first column a header, padding, space
// before); then each row takes a flag byte (repeated header, can't split, attached to the next
// row, header), a height byte (up to 63 points; 0 leaves the height to the cells) and per column
// a cell byte: empty, a fixed-size box of a size from the next bytes, or a cell merged over the
// next columns; then a width value per column (auto, percentage or absolute); then a byte of
// page settings (the older layout, the emulated level, a float on every page at a place and of
// a size from the next bytes, no retries beside floats, an indent from the next byte). The table
// is placed page after page, its first element forced as the paginator does. At most kMaxPages
// pages are placed. A failed internal layout check is a finding, and so are a row cursor that
// goes back, pages in a row that place no further row, and a table that does not end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Common/UString.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/ContentStream/NullContentStream.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/Tables/MutableTable.h"
#include "Layout/FlowDocument/Tables/MutableTableRow.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"
#include "Tests/Fuzz/FuzzInput.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

using namespace qel;
using namespace qel::Layout;

constexpr std::uint32_t kMaxColumns = 8;
constexpr std::uint32_t kMaxRows = 48;
constexpr std::int32_t kMaxPages = 128;
// Pages in a row that place no further row (a row split over them) before the run counts as
// stuck.
constexpr std::int32_t kMaxStalls = 4;
constexpr std::int32_t kPageWidth = 24000;
// The context bit that keeps a table from being tried again below the floats it meets.
constexpr std::uint32_t kNoFloatRetry = 0x20;

// Where the page's float stands; none when its id is -1.
struct PageSettings {
    FloatRegistration m_float;
    bool m_no_float_retry = false;
};

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

WidthValue Width(qel::Fuzz::InputBytes& input) {
    const std::uint8_t b = input.Byte();
    // Kind 0 auto, 1 percentage, 2 absolute (points).
    return WidthValue{b % 3, double(b / 3)};
}

void AddCells(SimpleTableRow& row, std::uint32_t columns, qel::Fuzz::InputBytes& input) {
    for (std::uint32_t c = 0; c < columns;) {
        const std::uint8_t b = input.Byte();
        switch (b % 4) {
            case 0:
            case 1: {
                SimpleTableCell* cell = row.AddCell(Width(input));
                if (cell != nullptr && b % 4 == 1) {
                    SimpleBox* box = cell->AddBox(ChildPosition::AtEnd());
                    if (box != nullptr) {
                        box->SetWidth(1 + input.Byte());
                        box->SetHeight(1 + 2 * input.Byte());
                    }
                }
                ++c;
                break;
            }
            case 2: {
                const std::uint32_t span = 1 + (b >> 2) % 3;
                row.AddHMergedCell(span, Width(input));
                c += span;
                break;
            }
            default:
                row.AddCell(Width(input));
                ++c;
                break;
        }
    }
}

// The page settings byte and its operands: the older layout, the emulated level, a float in the
// page's upper half and never taller than half of it (so that there is room below it), float
// retries off, and the table's indent.
PageSettings ReadPageSettings(qel::Fuzz::InputBytes& input, SimpleFlowDocument& document,
                              SimpleTable& table, std::int32_t page_height) {
    PageSettings settings;
    const std::uint8_t bits = input.Byte();
    if ((bits & 1) != 0) {
        document.EnterLayoutMode1();
    }
    if (bits != 0) {
        document.SetEmulationVersion((bits & 2) != 0 ? 15 : 14);
    }
    if ((bits & 4) != 0) {
        FloatRegistration& registration = settings.m_float;
        registration.m_id = 1;
        registration.m_x = 100 * input.Byte();
        registration.m_y = page_height / 512 * input.Byte();
        registration.m_width = 1 + 100 * input.Byte();
        registration.m_height = 1 + page_height / 512 * input.Byte();
    }
    settings.m_no_float_retry = (bits & 8) != 0;
    if ((bits & 16) != 0) {
        table.TableStyle().SetIndent(input.Byte() / 4.0);
    }
    return settings;
}

// Places the table on a page of the given height as the paginator places a page's content,
// its first element forced on both axes, beside the page's float; gives whether the table goes
// on.
bool PlacePage(MutableTable& table, const PlacementContext& base, PaginationContext& pagination,
               std::int32_t height, const PageSettings& settings) {
    if (settings.m_float.m_id != -1) {
        FloatManager& floats = pagination.GetPageLayoutContext();
        floats.m_float_handling = true;
        floats.BeginPage(kPageWidth, height);
        floats.PushPlacedBox(settings.m_float, 0);
        floats.m_floats_present = true;
    }
    PlacementContext area(base);
    area.m_bounds = PaddingX4(0, 0, kPageWidth, height);
    area.m_axis_state[0] |= PlacementContext::kForceFirst;
    area.m_axis_state[1] |= PlacementContext::kForceFirst;
    if (settings.m_no_float_retry) {
        area.m_axis_state[0] |= kNoFloatRetry;
    }
    ResultBox box(pagination.GetOutputHead());
    box.SetPreMove(0, 0);
    table.PlaceContentImpl(area, box);
    const bool goes_on = box.m_overstack_next == &table;
    if (box.IsValid()) {
        box.FinalizeContent();
    }
    return goes_on;
}

void Run(const std::uint8_t* data, std::size_t size) {
    qel::Fuzz::InputBytes input(data, size);
    const std::uint32_t columns = 1 + input.Byte() % kMaxColumns;
    const std::uint32_t rows = 1 + input.Byte() % kMaxRows;
    // Taller than any row's own height (63 points at most), so only cell content splits rows.
    const std::int32_t page_height = 2800 + 400 * input.Byte();
    const std::uint8_t options = input.Byte();

    SimpleFlowDocument document;
    document.GetFonts().SetPackedFontData(StringRef());
    document.GetFonts().SetBoxFontData(StringRef());
    SimpleTable* table = document.GetCurrentSection().Create<SimpleTable>(ChildPosition::AtEnd());
    Require(table != nullptr);
    table->SetRightToLeft((options & 1) != 0);
    table->SetFirstColumnIsHeader((options & 2) != 0);
    if ((options & 4) != 0) {
        const std::int32_t pad = input.Byte();
        table->SetPadding(PaddingX4(pad, pad / 2, pad, pad / 2));
    }
    if ((options & 8) != 0) {
        table->SetSpaceBefore(input.Byte() % 32);
    }
    for (std::uint32_t r = 0; r < rows; ++r) {
        SimpleTableRow* row = table->AddRow(ChildPosition::AtEnd());
        Require(row != nullptr);
        const std::uint8_t flags = input.Byte();
        const std::uint32_t kinds[] = {eRowIsRepeatedHeader, eRowCantSplit, eRowAttachedToNext,
                                       eRowIsHeader};
        for (std::uint32_t k = 0; k < 4; ++k) {
            if ((flags & (1u << k)) != 0) {
                row->SetRowFlag(kinds[k]);
            }
        }
        const std::uint8_t height = input.Byte() % 64;
        if (height != 0) {
            row->SetHeight(height);
        }
        AddCells(*row, columns, input);
    }

    // The columns exist once their cells do.
    for (std::uint32_t c = 0; c < table->NumColumns(); ++c) {
        table->SetColumnWidth(c, Width(input));
    }
    const PageSettings settings = ReadPageSettings(input, document, *table, page_height);

    FT::FreeTypeLibrary library{UString(""), nullptr};
    PaginationContext pagination(document, document.GetPaginationDescription(), nullptr, nullptr,
                                 PaginationFontSources{nullptr, nullptr, &library});
    PlacementContext base(pagination);
    iMutableElement* made = table->AsMutable(nullptr, &base);
    MutableTable* element = made != nullptr ? made->As<MutableTable>() : nullptr;
    Require(element != nullptr && element->m_row_cursor != nullptr);

    std::uint32_t last_row = 0;
    std::int32_t stalls = 0;
    for (std::int32_t page = 1;; ++page) {
        Require(page <= kMaxPages);
        pagination.m_page_number = page;
        const bool goes_on = PlacePage(*element, base, pagination, page_height, settings);
        const std::uint32_t now = element->m_row_cursor->m_current_row;
        Require(now >= last_row && now <= rows);
        stalls = now == last_row ? stalls + 1 : 0;
        Require(!goes_on || stalls < kMaxStalls);
        last_row = now;
        if (!goes_on) {
            break;
        }
        KeepListAlive(element);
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
        // Refused input.
    }
    return 0;
}
