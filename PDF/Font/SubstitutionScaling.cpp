// Width and height ratios of a pair of fonts and the averages they are made of.
#include "PDF/Font/SubstitutionScaling.h"

#include <cmath>
#include <cstdint>

#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace {

// The characters whose widths are compared; repeated letters count again.
constexpr const char kSampleCharacters[] = "AEOURSMWXAGSaouierstlnLabczy";

// Sums and counts non-zero values.
struct NonZeroAverage {
    double sum = 0;
    std::uint32_t count = 0;

    void Add(double value) {
        // A zero stands for a width that is not there and would pull the average down: 500, 0 and
        // 700 give 600, not 400.
        if (value != 0) {
            sum += value;
            ++count;
        }
    }
    double Get() const { return count > 0 ? sum / count : 0; }
};

// A code beyond the end of the record reads as 0, so a record shorter than 256 entries needs no
// special care.
double RecordEntry(const SDF::Obj& record, std::uint32_t code) {
    if (code >= record.Size()) {
        return 0;
    }
    const SDF::Obj* const entry = record.GetAt(code);
    return SDF::ObjIsNumber(entry) ? entry->GetNumber() : 0;
}

// The sample characters are passed as character codes; a letter listed twice weighs twice,
// provided its width is not 0.
double AverageSampleWidth(const Font& font) {
    NonZeroAverage average;
    for (const char* c = kSampleCharacters; *c != '\0'; ++c) {
        average.Add(font.GetWidth(static_cast<unsigned char>(*c)));
    }
    return average.Get();
}

// The glyph-width record of the font's dictionary, or none.
const SDF::Obj* GlyphWidthRecord(const Font& font) {
    SDF::Obj* const dict = font.GetSDFObj();
    const SDF::Obj* const record =
        SDF::ObjIsDict(dict) ? dict->FindObj(SDF::Name("__qelGlyphWidths")) : nullptr;
    return record != nullptr && record->IsArray() ? record : nullptr;
}

// The descriptor must be a dictionary, which ComputeSubstitutionScaling checks before it calls.
const SDF::Obj* CapHeight(SDF::Obj* descriptor) {
    const SDF::Obj* const cap_height = descriptor->FindObj(SDF::Name("CapHeight"));
    return SDF::ObjIsNumber(cap_height) ? cap_height : nullptr;
}

// numerator / denominator; 1 when either is 0 (nothing to compare) or the quotient is not
// finite.
double Ratio(double numerator, double denominator) {
    // Tested before dividing, so a missing measure leaves the text unscaled: 600 to 500 gives 1.2,
    // but 0 to 500 gives 1 and not 0.
    if (numerator == 0 || denominator == 0) {
        return 1;
    }
    const double ratio = numerator / denominator;
    return std::isfinite(ratio) ? ratio : 1;
}

}  // namespace

double AverageRecordedWidth(const SDF::Obj& record) {
    NonZeroAverage samples;
    for (const char* c = kSampleCharacters; *c != '\0'; ++c) {
        samples.Add(RecordEntry(record, static_cast<unsigned char>(*c)));
    }
    // One sample character with a width is enough; the whole record is averaged only when none has
    // one, as in a font of symbols at other codes.
    if (samples.count > 0) {
        return samples.Get();
    }
    NonZeroAverage all;
    for (std::uint32_t code = 0; code < record.Size(); ++code) {
        all.Add(RecordEntry(record, code));
    }
    return all.Get();
}

void ComputeSubstitutionScaling(const Font& first, const Font& second) {
    SDF::Obj* const first_descriptor = first.GetDescriptor();
    SDF::Obj* const second_descriptor = second.GetDescriptor();
    const char* const name = first.GetName();
    // Tested before anything is written, so a pair that cannot be recorded leaves the second
    // descriptor unchanged.
    if (!SDF::ObjIsDict(first_descriptor) || !SDF::ObjIsDict(second_descriptor) ||
        name == nullptr) {
        return;
    }
    double h1 = first.GetAscent();
    double w1 = AverageSampleWidth(first);
    double h2 = second.GetAscent();
    double w2 = AverageSampleWidth(second);
    const SDF::Obj* const first_record = GlyphWidthRecord(first);
    const SDF::Obj* const second_record = GlyphWidthRecord(second);
    // Both records or neither: WriteSimpleFont records the widths of the glyph shapes there, not
    // their advances, and a ratio of one kind to the other would mean nothing.
    if (first_record != nullptr && second_record != nullptr) {
        w1 = AverageRecordedWidth(*first_record);
        w2 = AverageRecordedWidth(*second_record);
    }
    const SDF::Obj* const first_cap = CapHeight(first_descriptor);
    const SDF::Obj* const second_cap = CapHeight(second_descriptor);
    // The same holds for heights: a cap height is never set against an ascent.
    if (first_cap != nullptr && second_cap != nullptr) {
        h1 = first_cap->GetNumber();
        h2 = second_cap->GetNumber();
    }
    // Only the divisor gets a default: heights 700 and 0 give 700 / 500 = 1.4, while a first
    // height of 0 still ends as 1 in Ratio.
    if (h2 == 0) {
        h2 = 500;
    }
    SDF::Obj* table = second_descriptor->FindObj(SDF::Name("__qelScaling"));
    if (!SDF::ObjIsDict(table)) {
        table = second_descriptor->PutDict("__qelScaling");
    }
    // The entry is put anew, so computing the same pair again leaves two numbers rather than four.
    SDF::Obj* const ratios = table->PutArray(name);
    // The width ratio goes first and the height ratio second; the position is all that tells them
    // apart.
    ratios->PushBackNumber(Ratio(w1, w2));
    ratios->PushBackNumber(Ratio(h1, h2));
}

}  // namespace PDF
}  // namespace qel
