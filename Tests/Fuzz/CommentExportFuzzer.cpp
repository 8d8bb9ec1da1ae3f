// Exports comment records and areas made from the input as a page's XFDF annotations and reads
// the XFDF back with the XFDF binding. The first byte gives the page number (0 to 7) and the
// number of areas (its high bits); each area is an id byte (ids 0 to 7) and four 32-bit numbers;
// the rest is a JSON array of records, each filed under its "parent", else its "id", as the PDF
// output files them. The library's exception on damaged records (rich text that is not XML, a
// date that is not a number) is an answer; XFDF the export wrote that does not read back aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "Common/Exception.h"
#include "Common/WorkerVarJson.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/MemoryFilter.h"
#include "Layout/FlowDocument/Model/CommentExport.h"
#include "Tests/Fuzz/FuzzInput.h"
#include "XMLParserGen/XFDFBinding.h"

namespace {

using namespace qel;

// Inputs beyond this are not read: the work per byte is bounded, the time per run need not be.
constexpr std::size_t kMaxInputBytes = 64 << 10;
// At most this many records are exported.
constexpr std::uint32_t kMaxRecords = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInputBytes) {
        return 0;
    }
    Fuzz::InputBytes input(data, size);
    const std::uint8_t head = input.Byte();
    const std::int32_t page = head & 7;
    Layout::CommentAreaMap areas;
    for (std::uint32_t i = 0; i < (head >> 3u); ++i) {
        const std::int32_t id = input.Byte() & 7;
        Layout::CommentArea area;
        area.m_x = input.Int32();
        area.m_y = input.Int32();
        area.m_w = input.Int32();
        area.m_h = input.Int32();
        areas[id].push_back(area);
    }
    Layout::CommentRecordMap records;
    const std::string json = input.Rest();
    const WorkerVar parsed = ParseJsonToWorkerVar(StringRef(json));
    for (std::uint32_t i = 0; i < parsed.ArraySize() && i < kMaxRecords; ++i) {
        const WorkerVar& record = parsed.ArrayAt(i);
        const std::int32_t id = record.DictHasName("parent")
                                    ? record.DictGetByName("parent").GetInt()
                                    : record.DictGetByName("id").GetInt();
        records[id].push_back(record);
    }
    Filters::MemoryFilter out(4096, false);
    try {
        Layout::ExportCommentAnnotations(areas, records, page, out);
    } catch (const Common::Exception&) {
        return 0;
    }
    const std::string xfdf(reinterpret_cast<const char*>(out.GetBuffer()), out.Count());
    XFDF::ParserRoot root(nullptr, nullptr, 4096);
    bool complete = false;
    try {
        complete = root.Parse(std::make_unique<Filters::ExtBufInputFilter>(
            reinterpret_cast<const std::uint8_t*>(xfdf.data()),
            static_cast<std::uint32_t>(xfdf.size())));
    } catch (const Common::Exception& e) {
        std::fprintf(stderr, "exported XFDF does not read back: %s\n%s\n", e.what(), xfdf.c_str());
        std::abort();
    }
    if (!complete) {
        std::fprintf(stderr, "exported XFDF is cut off:\n%s\n", xfdf.c_str());
        std::abort();
    }
    return 0;
}
