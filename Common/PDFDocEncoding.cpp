#include "Common/PDFDocEncoding.h"

#include <algorithm>
#include <iterator>

namespace qel {

const PDFDocEncodingUnit kPDFDocEncodingMovedUnits[kPDFDocEncodingMovedUnitCount] = {
    {0x0131, 0x9A},  // dotless i
    {0x0141, 0x95},  // L with stroke
    {0x0142, 0x9B},  // l with stroke
    {0x0152, 0x96},  // OE
    {0x0153, 0x9C},  // oe
    {0x0160, 0x97},  // S with caron
    {0x0161, 0x9D},  // s with caron
    {0x0178, 0x98},  // Y with diaeresis
    {0x017D, 0x99},  // Z with caron
    {0x017E, 0x9E},  // z with caron
    {0x0192, 0x86},  // florin
    {0x02C6, 0x1A},  // circumflex
    {0x02C7, 0x19},  // caron
    {0x02D8, 0x18},  // breve
    {0x02D9, 0x1B},  // dot above
    {0x02DA, 0x1E},  // ring
    {0x02DB, 0x1D},  // ogonek
    {0x02DC, 0x1F},  // small tilde
    {0x02DD, 0x1C},  // double acute
    {0x2013, 0x85},  // en dash
    {0x2014, 0x84},  // em dash
    {0x2018, 0x8F},  // left single quote
    {0x2019, 0x90},  // right single quote
    {0x201A, 0x91},  // single low quote
    {0x201C, 0x8D},  // left double quote
    {0x201D, 0x8E},  // right double quote
    {0x201E, 0x8C},  // double low quote
    {0x2020, 0x81},  // dagger
    {0x2021, 0x82},  // double dagger
    {0x2022, 0x80},  // bullet
    {0x2026, 0x83},  // ellipsis
    {0x2030, 0x8B},  // per mille
    {0x2039, 0x88},  // single left guillemet
    {0x203A, 0x89},  // single right guillemet
    {0x2044, 0x87},  // fraction slash
    {0x20AC, 0xA0},  // euro sign
    {0x2122, 0x92},  // trade mark
    {0x2212, 0x8A},  // minus sign
    {0xFB01, 0x93},  // fi ligature
    {0xFB02, 0x94},  // fl ligature
};

std::int32_t UnicodeToPDFDocEncoding(std::uint16_t unit) {
    // Units that keep their value: tab, line feed, carriage return, printable ASCII and
    // Latin-1 from U+00A1 (U+00A0 and the soft hyphen U+00AD have no byte).
    if (unit == 0x09 || unit == 0x0A || unit == 0x0D || (unit >= 0x20 && unit <= 0x7E) ||
        (unit >= 0xA1 && unit <= 0xFF && unit != 0xAD)) {
        return unit;
    }
    const PDFDocEncodingUnit* found = std::lower_bound(
        std::begin(kPDFDocEncodingMovedUnits), std::end(kPDFDocEncodingMovedUnits), unit,
        [](const PDFDocEncodingUnit& entry, std::uint16_t key) { return entry.unit < key; });
    if (found != std::end(kPDFDocEncodingMovedUnits) && found->unit == unit) {
        return found->byte;
    }
    return -1;
}

}  // namespace qel
