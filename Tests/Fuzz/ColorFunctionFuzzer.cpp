// Opens the input as a document and takes each of its first objects as a colour space (its
// family) and as a function (evaluated at a few inputs); then converts the input's own bytes as
// rows of gray, RGB and CMYK pixels through the device spaces, with the program's colour
// management and with the fixed formulas.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CMS/ColorManagement.h"
#include "Common/Exception.h"
#include "PDF/Color/DeviceCMYK.h"
#include "PDF/Color/DeviceGray.h"
#include "PDF/Color/DeviceRGB.h"
#include "PDF/Function/Function.h"
#include "SDF/Indirect.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

using namespace qel;

// Bounds of the work one input may cause.
constexpr std::uint32_t kMaxObjects = 2000;
constexpr std::size_t kMaxRowBytes = 1 << 16;

void EvaluateFunction(SDF::Obj* obj) {
    const PDF::Function function(obj);
    std::vector<double> in(static_cast<std::size_t>(function.GetInputCardinality()));
    std::vector<double> out(static_cast<std::size_t>(function.GetOutputCardinality()));
    for (const double x : {-1.0, 0.0, 0.25, 0.5, 1.0, 2.0}) {
        for (double& value : in) {
            value = x;
        }
        function.Eval(in.data(), out.data());
    }
}

void VisitObjects(SDF::SDFDoc& doc) {
    for (std::uint32_t number = 1; number < kMaxObjects; ++number) {
        SDF::Indirect* const entry = doc.GetEntryOrNull(number);
        if (entry == nullptr) {
            return;
        }
        try {
            PDF::ColorSpace::GetFamilyFromName(entry->GetDirectObj(true));
        } catch (const Common::Exception&) {
        }
        try {
            EvaluateFunction(entry);
        } catch (const Common::Exception&) {
        }
    }
}

void ConvertRows(const std::uint8_t* data, std::size_t size) {
    const std::size_t length = size < kMaxRowBytes ? size : kMaxRowBytes;
    const PDF::Color::DeviceGray gray(nullptr);
    const PDF::Color::DeviceRGB rgb(nullptr);
    const PDF::Color::DeviceCMYK cmyk(nullptr);
    std::vector<std::uint8_t> out(4 * length + 4);
    const PDF::Color::ColorSpaceImpl* const spaces[] = {&gray, &rgb, &cmyk};
    for (const PDF::Color::ColorSpaceImpl* space : spaces) {
        space->Convert2Gray(data, length, out.data());
        space->Convert2RGB(data, length, out.data());
        space->Convert2CMYK(data, length, out.data());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qel::RefCountedPtr<qel::SDF::SDFDoc> doc = qel::Fuzz::OpenDocument(data, size, false);
    if (doc) {
        VisitObjects(*doc);
    }
    ConvertRows(data, size);
    qel::CMS::InitColorManagement(2);
    ConvertRows(data, size);
    qel::CMS::InitColorManagement(0);
    return 0;
}
