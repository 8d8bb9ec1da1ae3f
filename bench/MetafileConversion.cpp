// The metafile converter's speed and peak memory, for bench/run-bench.sh: a generated set of EMF
// and WMF pictures (brushes, pens, rectangles, ellipses and polylines, each object deleted after
// use) converted onto pages of one document, and WMF pictures of many object records, whose
// object-index bookkeeping must stay linear. A plain program that prints its figures.
//
//   MetafileConversion set FILES            FILES pictures, half EMF, half WMF
//   MetafileConversion objects RECORDS      WMF of RECORDS create/delete records, two orders
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "EMF2PDF/EMF2PDF_Base.h"
#include "Filters/MemoryFilter.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Pages/Create.h"
#include "Setup/Start.h"

namespace {

using namespace qel;

void Append16(std::string& bytes, std::uint32_t value) {
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void Append32(std::string& bytes, std::uint32_t value) {
    Append16(bytes, value & 0xFFFF);
    Append16(bytes, value >> 16);
}

// An EMF record of 32-bit fields after its type and size.
void EmfRecord(std::string& emf, std::uint32_t type, std::initializer_list<std::int64_t> fields) {
    Append32(emf, type);
    Append32(emf, static_cast<std::uint32_t>(8 + 4 * fields.size()));
    for (const std::int64_t value : fields) {
        Append32(emf, static_cast<std::uint32_t>(value));
    }
}

// A WMF record of 16-bit parameters.
void WmfRecord(std::string& wmf, std::uint16_t function,
               std::initializer_list<std::int32_t> params) {
    Append32(wmf, static_cast<std::uint32_t>(3 + params.size()));
    Append16(wmf, function);
    for (const std::int32_t value : params) {
        Append16(wmf, static_cast<std::uint32_t>(value));
    }
}

// An EMF picture of `shapes` shapes in a 1000-unit square, varied by `seed`.
std::string MakeEmf(int seed, int shapes) {
    std::string emf;
    // The header of 108 bytes: bounds, frame (0.01 mm), signature, version, size and records
    // (left 0), handles, reserved, description, palette, the reference device in pixels and in
    // millimetres, and no pixel format.
    EmfRecord(emf, 1, {0, 0, 999, 999,  0,    0,   2540, 2540, 0x464D4520, 0x10000, 0, 0, 4,
                       0, 0, 0,   1000, 1000, 254, 254,  0,    0,          0,       0, 0});
    for (int i = 0; i < shapes; ++i) {
        const int x = (seed * 37 + i * 53) % 900;
        const int y = (seed * 11 + i * 29) % 900;
        const std::uint32_t color =
            static_cast<std::uint32_t>((seed * 0x10101 + i * 0x3F1F) & 0xFFFFFF);
        EmfRecord(emf, 39, {1, 0, color, 0});                        // brush 1
        EmfRecord(emf, 38, {2, 0, 1 + i % 4, 0, color ^ 0xFFFFFF});  // pen 2
        EmfRecord(emf, 37, {1});
        EmfRecord(emf, 37, {2});
        switch (i % 3) {
            case 0:
                EmfRecord(emf, 43, {x, y, x + 90, y + 60});
                break;
            case 1:
                EmfRecord(emf, 42, {x, y, x + 70, y + 70});
                break;
            default:
                // A polyline of 16-bit points: bounds, count, points.
                Append32(emf, 87);
                Append32(emf, 8 + 16 + 4 + 4 * 4);
                for (const int v : {x, y, x + 80, y + 80}) {
                    Append32(emf, static_cast<std::uint32_t>(v));
                }
                Append32(emf, 4);
                for (const int v : {x, y, x + 80, y + 10, x + 40, y + 80, x, y + 40}) {
                    Append16(emf, static_cast<std::uint32_t>(v));
                }
        }
        // Back to the stock objects before the deletes: white brush, black pen.
        EmfRecord(emf, 37, {0x80000000});
        EmfRecord(emf, 37, {0x80000007});
        EmfRecord(emf, 40, {1});
        EmfRecord(emf, 40, {2});
    }
    EmfRecord(emf, 14, {0, 16, 20});
    return emf;
}

// The placeable and standard headers of a WMF of a 1440-unit inch.
std::string WmfHeaders() {
    std::string wmf;
    Append32(wmf, 0x9AC6CDD7u);
    for (const std::uint32_t v : {0u, 0u, 0u, 1000u, 1000u, 1440u}) {
        Append16(wmf, v);
    }
    Append32(wmf, 0);
    Append16(wmf, 0);
    for (const std::uint32_t v : {1u, 9u, 0x300u, 0u, 0u, 0u, 0u, 0u, 0u}) {
        Append16(wmf, v);
    }
    WmfRecord(wmf, 0x020C, {1000, 1000});  // window extent
    return wmf;
}

// A WMF picture of `shapes` shapes, varied by `seed`.
std::string MakeWmf(int seed, int shapes) {
    std::string wmf = WmfHeaders();
    for (int i = 0; i < shapes; ++i) {
        const int x = (seed * 37 + i * 53) % 900;
        const int y = (seed * 11 + i * 29) % 900;
        const std::int32_t color = (seed * 0x0101 + i * 0x3F1F) & 0xFFFF;
        WmfRecord(wmf, 0x02FC, {0, color, i % 200, 0});              // brush: index 0
        WmfRecord(wmf, 0x02FA, {0, 1 + i % 4, 0, color ^ 0xFF, 0});  // pen: index 1
        WmfRecord(wmf, 0x012D, {0});
        WmfRecord(wmf, 0x012D, {1});
        switch (i % 3) {
            case 0:
                WmfRecord(wmf, 0x041B, {y + 60, x + 90, y, x});
                break;
            case 1:
                WmfRecord(wmf, 0x0418, {y + 70, x + 70, y, x});
                break;
            default:
                WmfRecord(wmf, 0x0325, {3, x, y, x + 80, y + 10, x + 40, y + 80});
        }
        WmfRecord(wmf, 0x01F0, {0});
        WmfRecord(wmf, 0x01F0, {1});
    }
    WmfRecord(wmf, 0, {});
    return wmf;
}

// A WMF of `records` object records: each brush deleted right after it is made (`nested` false),
// or half of them made and then deleted, the newest first.
std::string MakeObjectsWmf(int records, bool nested) {
    std::string wmf = WmfHeaders();
    const int half = records / 2;
    for (int i = 0; i < half; ++i) {
        WmfRecord(wmf, 0x02FC, {0, i & 0xFFFF, 0, 0});
        if (!nested) {
            WmfRecord(wmf, 0x01F0, {0});
        }
    }
    for (int i = nested ? half - 1 : -1; i >= 0; --i) {
        WmfRecord(wmf, 0x01F0, {i});
    }
    WmfRecord(wmf, 0x041B, {100, 100, 0, 0});
    WmfRecord(wmf, 0, {});
    return wmf;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Converts the picture (an EMF, or a WMF translated first) onto a new page of the document.
void ConvertOntoNewPage(PDF::PDFDoc& doc, const std::string& picture) {
    SDF::Obj* const page = PageCreate(doc.GetSDFDoc(), PDF::Rect(0, 0, 612, 792));
    doc.PagePushBack(PDF::Page(page));
    PDF::EMF::EMF_ConvertOptions options;
    options.m_target_box = PDF::Rect(72, 72, 540, 720);
    Filters::MemoryFilter input(static_cast<std::uint32_t>(picture.size()), true);
    std::memcpy(input.Begin(), picture.data(), picture.size());
    PDF::EMF::EMF2PDF_Base(doc.GetSDFDoc()).ConvertOntoPage(page, input, options);
}

}  // namespace

int main(int argc, char** argv) {
    const long count = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (count <= 0 || (std::strcmp(argv[1], "set") != 0 && std::strcmp(argv[1], "objects") != 0)) {
        std::fprintf(stderr, "usage: %s set FILES | objects RECORDS\n", argv[0]);
        return 2;
    }
    Setup::StartLibrary();
    if (std::strcmp(argv[1], "set") == 0) {
        const auto start = std::chrono::steady_clock::now();
        {
            PDF::PDFDoc doc;
            for (long i = 0; i < count; ++i) {
                const int seed = static_cast<int>(i);
                ConvertOntoNewPage(doc, i % 2 == 0 ? MakeEmf(seed, 300) : MakeWmf(seed, 300));
            }
        }
        const double seconds = Seconds(start);
        std::printf("%ld pictures: %.2f s, %.0f files/s, %.1f MiB peak\n", count, seconds,
                    static_cast<double>(count) / seconds, PeakMiB());
    } else {
        for (const bool nested : {false, true}) {
            const std::string wmf = MakeObjectsWmf(static_cast<int>(count), nested);
            const auto start = std::chrono::steady_clock::now();
            // More than 32,767 objects made in all overflow the translation's 16-bit handle
            // count, and the converter then rejects its header: the time is that of the
            // translation and the refusal.
            const char* outcome = "converted";
            try {
                PDF::PDFDoc doc;
                ConvertOntoNewPage(doc, wmf);
            } catch (const std::exception&) {
                outcome = "refused";
            }
            std::printf("%ld object records, %s: %s, %.3f s\n", count,
                        nested ? "all made, then deleted newest first" : "each deleted at once",
                        outcome, Seconds(start));
        }
    }
    Setup::StopLibrary();
    return 0;
}
