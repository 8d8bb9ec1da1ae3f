#include "Tests/Support/DamagedPdfs.h"

#include <cstdint>

#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace TestSupport {

namespace {

constexpr const char* kContent = "BT /F1 24 Tf 72 700 Td (Hello) Tj ET";
constexpr const char* kCatalog = "<< /Type /Catalog /Pages 2 0 R >>";
constexpr const char* kFont = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

std::string PageDict(std::uint32_t parent) {
    return "<< /Type /Page /Parent " + std::to_string(parent) +
           " 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> "
           ">>";
}

// The classic table row of an in-use entry.
std::string Row(std::uint64_t offset) {
    std::string digits = std::to_string(offset);
    return std::string(10 - digits.size(), '0') + digits + " 00000 n";
}

// The cross-reference stream row (W [1 4 2]) of an entry.
std::string StreamRow(int type, std::uint32_t field2, std::uint16_t field3) {
    std::string row(1, static_cast<char>(type));
    for (int shift = 24; shift >= 0; shift -= 8) {
        row.push_back(static_cast<char>((field2 >> shift) & 0xFF));
    }
    row.push_back(static_cast<char>(field3 >> 8));
    row.push_back(static_cast<char>(field3 & 0xFF));
    return row;
}

std::string MisplacedContentEntry(Damage damage) {
    TestPdfBuilder pdf;
    pdf.AddObject(1, kCatalog);
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3, PageDict(2));
    const std::uint64_t content = pdf.AddStream(4, "", kContent);
    pdf.AddObject(5, kFont);
    pdf.WriteXRefTable("/Root 1 0 R");
    std::uint64_t wrong = 9999999;
    if (damage == Damage::e_entry_at_other_object) {
        wrong = pdf.OffsetOf(5);
    } else if (damage == Damage::e_entry_inside_a_stream) {
        wrong = pdf.Bytes().find("BT /F1", content);
    }
    pdf.Replace(Row(content), Row(wrong));
    return pdf.Bytes();
}

std::string CompressedObjects(Damage damage) {
    TestPdfBuilder pdf;
    pdf.AddStream(4, "", kContent);
    pdf.AddObjectStream(7, {{1, kCatalog},
                            {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
                            {3, PageDict(2)},
                            {5, kFont}});
    const std::uint64_t xref = pdf.WriteXRefStream(8, "/Root 1 0 R");
    if (damage == Damage::e_entry_in_a_compressed_container) {
        // Entry 9 is not in the stream's rows: the index lists the entries written.
        pdf.Replace(StreamRow(2, 7, 3), StreamRow(2, 9, 0));
    } else {
        pdf.Replace(StreamRow(1, static_cast<std::uint32_t>(xref), 0), StreamRow(2, 7, 4));
    }
    return pdf.Bytes();
}

}  // namespace

std::vector<DamagedPdf> DamagedPdfKinds() {
    return {{Damage::e_entry_at_other_object, "entry-at-other-object"},
            {Damage::e_entry_past_the_end, "entry-past-the-end"},
            {Damage::e_entry_inside_a_stream, "entry-inside-a-stream"},
            {Damage::e_entry_in_a_compressed_container, "entry-in-a-compressed-container"},
            {Damage::e_xref_stream_said_compressed, "xref-stream-said-compressed"},
            {Damage::e_page_direct_in_kids, "page-direct-in-kids"},
            {Damage::e_loop_above_the_only_page, "loop-above-the-only-page"}};
}

std::string MakeDamagedPdf(Damage damage) {
    switch (damage) {
        case Damage::e_entry_at_other_object:
        case Damage::e_entry_past_the_end:
        case Damage::e_entry_inside_a_stream:
            return MisplacedContentEntry(damage);
        case Damage::e_entry_in_a_compressed_container:
        case Damage::e_xref_stream_said_compressed:
            return CompressedObjects(damage);
        case Damage::e_page_direct_in_kids:
            return MakePdf(
                {{1, kCatalog},
                 {2, "<< /Type /Pages /Kids [" + PageDict(2) + "] /Count 1 >>"},
                 {4, "<< /Length 36 >>\nstream\n" + std::string(kContent) + "\nendstream"},
                 {5, kFont}},
                "/Root 1 0 R");
        case Damage::e_loop_above_the_only_page:
            return MakePdf(
                {{1, kCatalog},
                 {2, "<< /Type /Pages /Kids [6 0 R] /Count 1 >>"},
                 {3, PageDict(6)},
                 {4, "<< /Length 36 >>\nstream\n" + std::string(kContent) + "\nendstream"},
                 {5, kFont},
                 {6, "<< /Type /Pages /Parent 2 0 R /Kids [2 0 R 3 0 R] /Count 1 >>"}},
                "/Root 1 0 R");
    }
    return std::string();
}

}  // namespace TestSupport
}  // namespace qel
