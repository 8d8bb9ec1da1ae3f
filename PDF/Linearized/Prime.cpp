/*
 * Builds a small JSON text that gives the page sizes and the places of thumbnail data in the
 * linearized file, and stores it as the data of the `prime` stream. CreatePDFPrimeJson drives it:
 * WritePrimePages groups neighbouring pages of like geometry into runs, the thumbnails are added
 * with absolute file positions, and then the stream's own data are located the same way. Positions
 * come from the objects' recorded offsets, so these must be set before the call, and the call has
 * to be repeated once they change.
 */
#include "PDF/Private/LinearizationPrime.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Common/Exception.h"
#include "Common/JsonSerializer.h"
#include "Common/Matrix2D.h"
#include "Common/NumberText.h"
#include "Filters/MemoryFilter.h"
#include "PDF/Page.h"
#include "PDF/Private/LinearizationInfo.h"
#include "PDF/Private/LinearizationLengths.h"
#include "PDF/Rect.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"

namespace qel {
namespace PDF {

namespace {

constexpr std::uint32_t kSerialisedStart = 0x4000;

// A number as the prime has always written it: 15 significant digits without trailing zeros
// (FormatDouble), a whole number without a fraction, -0 as 0. A whole number goes in as an
// integer, any other as the double its text reads as, whose shortest text the JSON writer gives.
void PutNumber(KeyValueSerializerBase& json, StringRef key, double value) {
    const std::string text = FormatDouble(value == 0 ? 0.0 : value, -1);
    char* end = nullptr;
    const long long whole = std::strtoll(text.c_str(), &end, 10);
    // "612" is read to its end and goes in as an integer; "595.28" stops at the point and goes in
    // as a double. strtoll returns LLONG_MAX or LLONG_MIN when the number does not fit, so those
    // two values take the double path too.
    if (*end == '\0' && whole != LLONG_MAX && whole != LLONG_MIN) {
        json.PutInt64(key, whole);
    } else {
        json.PutDouble(key, std::strtod(text.c_str(), nullptr));
    }
}

// x1, y1, width and height of the rectangle in 1/432 units, rounded half to even.
void AppendUnits(const Rect& rect, std::int64_t out[4]) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    rect.Get(x1, y1, x2, y2);
    const std::int64_t ix1 = static_cast<std::int64_t>(std::nearbyint(x1 * 432));
    const std::int64_t iy1 = static_cast<std::int64_t>(std::nearbyint(y1 * 432));
    out[0] = ix1;
    out[1] = iy1;
    // The width is the difference of two rounded edges, not a rounded width: edges 0.001 and
    // 10.0013 give 0 and 4321, so 4321, while 10.0003 * 432 alone would round to 4320.
    out[2] = static_cast<std::int64_t>(std::nearbyint(x2 * 432)) - ix1;
    out[3] = static_cast<std::int64_t>(std::nearbyint(y2 * 432)) - iy1;
}

// Where the stream data lie inside the object's serialised form: {position, length}; length 0
// when the form has no data.
std::pair<std::uint64_t, std::uint64_t> FindStreamData(SDF::Indirect& obj) {
    Filters::MemoryFilter memory(kSerialisedStart, false);
    GetObjLength(obj, true, memory);
    const std::string text(reinterpret_cast<const char*>(memory.GetBuffer()), memory.Count());
    // The first "stream\n" and the last "\nendstream" are taken, so data that contain either word
    // are still measured whole. With begin at 40 and end at 147 the result is {47, 100}, 7 being
    // the length of "stream\n"; empty data give {0, 0}, just like a missing keyword.
    const std::size_t begin = text.find("stream\n");
    const std::size_t end = text.rfind("\nendstream");
    if (begin == std::string::npos || end == std::string::npos || end <= begin + 7) {
        return {0, 0};
    }
    return {begin + 7, end - (begin + 7)};
}

}  // namespace

std::int32_t GetPageNumberOf(SDF::Indirect& page) {
    return Page(&page).GetIndex();
}

void WritePrimePageRun(KeyValueSerializerBase& json, std::int32_t first, std::int32_t count,
                       const Matrix2D& m, double width, double height) {
    json.BeginObject(StringRef());
    json.PutInt32("i", first);
    json.PutInt32("n", count);
    PutNumber(json, "w", width);
    PutNumber(json, "h", height);
    json.BeginArray("mtx");
    for (const double entry : {m.m_a, m.m_b, m.m_c, m.m_d, m.m_h, m.m_v}) {
        PutNumber(json, StringRef(), entry);
    }
    json.EndArray();
    json.EndObject();
}

void WritePrimePages(const std::vector<SDF::Indirect*>& pages, KeyValueSerializerBase& json) {
    json.BeginArray("pages");
    bool open = false;
    std::int32_t run_first = 0;
    std::int32_t run_last = 0;
    Matrix2D run_matrix;
    double run_width = 0;
    double run_height = 0;
    std::int64_t previous[8] = {};
    for (SDF::Indirect* obj : pages) {
        const Page page(obj);
        const std::int32_t n = GetPageNumberOf(*obj);
        Rect visible = page.GetVisibleBox();
        visible.Normalize();
        const Matrix2D m = page.GetDefaultMatrix(Page::e_crop);
        // The corners (0,0) and (1,1) are sent through the matrix so that rotation and offset
        // count in the comparison. The matrix (-1, 0, 0, -1, 612, 792) gives, once normalised, the
        // square from (611, 791) to (612, 792), which the identity matrix does not.
        double ux1 = 0, uy1 = 0, ux2 = 1, uy2 = 1;
        m.Mult(ux1, uy1);
        m.Mult(ux2, uy2);
        Rect unit(ux1, uy1, ux2, uy2);
        unit.Normalize();
        std::int64_t units[8];
        AppendUnits(visible, units);
        AppendUnits(unit, units + 4);
        // Whole units are compared, so pages whose differences vanish in rounding share a run; the
        // run keeps the unrounded matrix and size of its first page.
        const bool same = open && std::equal(units, units + 8, previous);
        if (!same) {
            if (open) {
                WritePrimePageRun(json, run_first, run_last - run_first + 1, run_matrix, run_width,
                                  run_height);
            }
            open = true;
            run_first = n;
            run_matrix = m;
            run_width = page.GetPageWidth();
            run_height = page.GetPageHeight();
        }
        // The run's length is worked out from page numbers, so `pages` has to be in page order: 4,
        // 5 and 6 give i = 4 and n = 3.
        run_last = n;
        std::copy(units, units + 8, previous);
    }
    if (open) {
        WritePrimePageRun(json, run_first, run_last - run_first + 1, run_matrix, run_width,
                          run_height);
    }
    json.EndArray();
}

std::uint32_t CreatePDFPrimeJson(LinearizationInfo& plan, SDF::Indirect& prime,
                                 const std::vector<SDF::Indirect*>& pages) {
    // The plain writer puts no white space anywhere.
    JsonSerializer json(false, false, true);
    WritePrimePages(pages, json);
    json.BeginObject("thumbs");
    std::size_t record = 0;
    std::int32_t counter = 1;
    for (SDF::Indirect* thumb : plan.thumb_list) {
        SDF::Obj* const page_entry = thumb->FindObj(SDF::Name("__qelPrimePg"));
        if (page_entry == nullptr || !page_entry->IsNumber()) {
            continue;
        }
        const std::int32_t p = static_cast<std::int32_t>(page_entry->GetNumber());
        // Where the data lie inside the thumbnail's written form is found once, while its data
        // can still be read: once written, a stream refers to the output being written.
        auto known = plan.thumb_data.find(thumb);
        if (known == plan.thumb_data.end()) {
            known = plan.thumb_data.emplace(thumb, FindStreamData(*thumb)).first;
        }
        const std::pair<std::uint64_t, std::uint64_t> data = known->second;
        if (data.second == 0) {
            continue;
        }
        // `counter` and `record` move forward in step and never back, so record is p - 1 for
        // thumbnails in ascending page order: p = 3 moves counter from 1 to 3 and record from 0 to
        // 2.
        while (counter < p) {
            ++counter;
            ++record;
        }
        if (record >= plan.page_records.size()) {
            throw Common::FormatException(
                "pages_object_itr != pages_object_end", 0, "SDF/SDFLinarDoc", "CreatePDFPrimeJson",
                "Failed to save viewer optimized PDF. There was a page data mismatch.");
        }
        json.BeginObjectAt(p);
        json.PutUInt64("start", thumb->GetOffset() + data.first);
        json.PutUInt64("size", data.second);
        json.PutUInt32("page_objnum", plan.page_records[record].page->GetObjNum());
        json.EndObject();
    }
    json.EndObject();

    const StringRef text = json.GetText();
    prime.SetStreamData(reinterpret_cast<const std::uint8_t*>(text.Data()), text.Length(), nullptr);
    // The data just set are plain JSON, so a Filter entry left in the dictionary would make
    // readers try to decode them.
    prime.Erase(SDF::Name("Filter"));
    const std::pair<std::uint64_t, std::uint64_t> data = FindStreamData(prime);
    plan.prime_start = prime.GetOffset() + data.first;
    plan.prime_size = static_cast<std::uint32_t>(data.second);
    return ObjLength(prime);
}

}  // namespace PDF
}  // namespace qel
