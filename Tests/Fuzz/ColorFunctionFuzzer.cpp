// Opens the input as a document and takes each of its first objects as a colour space (its
// family, and colours and rows converted to gray, RGB and CMYK), as a function (evaluated at a
// few inputs), as a shading (every accessor) and as an image (every property); then converts
// the input's own bytes as rows of gray, RGB and CMYK pixels through the device spaces, with
// the program's colour management and with the fixed formulas.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "CMS/ColorManagement.h"
#include "Common/Exception.h"
#include "PDF/Color/ColorSpaceImpl.h"
#include "PDF/Color/DeviceCMYK.h"
#include "PDF/Color/DeviceGray.h"
#include "PDF/Color/DeviceRGB.h"
#include "PDF/Function/Function.h"
#include "PDF/Image/Image.h"
#include "PDF/Shading/Shading.h"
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

void ConvertColours(SDF::Obj* obj) {
    const PDF::ColorSpace space(PDF::Color::ColorSpaceImpl::Create(obj).release());
    const std::int32_t n = space.GetComponentNum();
    ColorComponents colour(0, 0, 0, 0);
    colour.SetCount(static_cast<std::uint32_t>(n > 4 ? n : 4));
    for (std::int32_t i = 0; i < n; ++i) {
        colour.SetAt(static_cast<std::uint32_t>(i), 0.5);
    }
    ColorComponents out(0, 0, 0, 0);
    space.Convert2Gray(colour, out);
    space.Convert2RGB(colour, out);
    space.Convert2CMYK(colour, out);
    const std::size_t pixels = 4;
    const std::size_t length = pixels * static_cast<std::size_t>(n > 0 ? n : 0);
    std::vector<std::uint8_t> in(length);
    for (std::size_t i = 0; i < length; ++i) {
        in[i] = static_cast<std::uint8_t>(i * 37);
    }
    std::vector<std::uint8_t> rows(4 * pixels + length);
    space.Convert2RGB(in.data(), length, rows.data());
    space.Convert2CMYK(in.data(), length, rows.data());
    space.GetImpl()->Convert2Gray(in.data(), length, rows.data());
}

// Each accessor on its own: one that the type lacks raises, the others still run.
template <class tAction>
void Try(tAction action) {
    try {
        action();
    } catch (const Common::Exception&) {
    }
}

void ReadShading(SDF::Obj* obj) {
    const PDF::Shading shading(obj);
    if (shading.GetImpl() == nullptr) {
        return;
    }
    const PDF::Shd::ShadingImpl& impl = *shading.GetImpl();
    double a, b, c, d, e, f;
    ColorComponents colour(0, 0, 0, 0);
    impl.GetType();
    Try([&] { impl.GetBBox(a, b, c, d); });
    Try([&] { impl.GetBackground(colour); });
    Try([&] { impl.GetAntiAlias(); });
    Try([&] { impl.GetParamStart(); });
    Try([&] { impl.GetParamEnd(); });
    Try([&] { impl.IsExtendStart(); });
    Try([&] { impl.IsExtendEnd(); });
    Try([&] { impl.GetColor(0.5, colour); });
    Try([&] { impl.GetCoords(a, b, c, d); });
    Try([&] { impl.GetCoords(a, b, c, d, e, f); });
    Try([&] { impl.GetDomain(a, b, c, d); });
    Try([&] { impl.GetMatrix(); });
    Try([&] { impl.GetColor(0.5, 0.5, colour); });
}

void ReadImage(SDF::Obj* obj) {
    const PDF::Image image(obj);
    Try([&] { image.GetDataSize(); });
    Try([&] { image.GetImageColorSpace(); });
    Try([&] { image.GetDecodeArray(); });
    Try([&] { image.GetBitsPerComponent(); });
    Try([&] { image.IsImageMask(); });
    Try([&] { image.IsInterpolated(); });
    Try([&] { image.FindMask(); });
    Try([&] { image.FindSoftMask(); });
    Try([&] { image.GetRenderingIntent(); });
    Try([&] { image.GetCompressionType(); });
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
        Try([&] { ConvertColours(entry); });
        Try([&] { EvaluateFunction(entry); });
        Try([&] { ReadShading(entry); });
        Try([&] { ReadImage(entry); });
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
