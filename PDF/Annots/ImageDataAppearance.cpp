// The normal appearance of an annotation that XFDF delivered with its picture as Base64 image
// data in a data URI ("imagedata"): the image drawn into a form XObject sized and turned after
// the annotation's /Rotate.
#include "PDF/Annots/ImageDataAppearance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include <boost/archive/iterators/binary_from_base64.hpp>
#include <boost/archive/iterators/transform_width.hpp>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "PDF/Annots/Annot.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Image/Image.h"
#include "PDF/UnrotatedRect.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/Annot";
constexpr const char* kFunction = "IMPL_QEL_FDFDocPutAP";
constexpr double kPi = 3.14159265358979323846;
// The largest picture taken from image data, in decoded bytes.
constexpr std::size_t kMaxDecodedBytes = std::size_t(1) << 28;

// The bytes of the Base64 text after the data URI's comma: every "=" read as "A" (and as many
// bytes dropped from the end), white space removed. Raises for a text that is too long.
std::vector<std::uint8_t> DecodeBase64(std::string text) {
    const std::size_t padding = static_cast<std::size_t>(std::count(text.begin(), text.end(), '='));
    std::replace(text.begin(), text.end(), '=', 'A');
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) {
                                  return c == ' ' || c == '\t' || c == '\r' || c == '\n' ||
                                         c == '\f' || c == '\v';
                              }),
               text.end());
    if (text.size() % 4 != 0) {
        throw Common::FormatException("text.size() % 4 == 0", 0, kFile, kFunction,
                                      "The image data of XFDF is no Base64 text");
    }
    // Four characters give three bytes.
    const std::size_t decoded = text.size() / 4 * 3;
    if (decoded > kMaxDecodedBytes) {
        throw Common::FormatException("decoded <= kMaxDecodedBytes", 0, kFile, kFunction,
                                      "The image data of XFDF is too large");
    }
    using Decoder = boost::archive::iterators::transform_width<
        boost::archive::iterators::binary_from_base64<std::string::const_iterator>, 8, 6>;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(decoded);
    for (Decoder it(text.cbegin()), end(text.cend()); it != end; ++it) {
        bytes.push_back(static_cast<std::uint8_t>(*it));
    }
    bytes.resize(bytes.size() > padding ? bytes.size() - padding : 0);
    return bytes;
}

// Draws the picture into a new form XObject of the annotation; nothing when the data URI has
// no comma. Errors pass.
void PutImageAppearance(SDF::SDFDoc& doc, SDF::Obj* dict, const std::string& uri) {
    const std::size_t comma = uri.find(',');
    if (comma == std::string::npos) {
        return;
    }
    const std::vector<std::uint8_t> bytes = DecodeBase64(uri.substr(comma + 1));
    const Image image = Image::CreateFromMemory(doc, bytes.data(), bytes.size(), nullptr);
    const double w = image.GetWidth();
    const double h = image.GetHeight();

    const Annot annot(dict);
    double a = w;
    double b = h;
    double phi = 0;
    double k = 0;
    Rect rect;
    if (SDF::Obj* rotate = dict->FindObj(SDF::Name("Rotate"))) {
        const double r = rotate->GetNumber();
        // The whole part decides: 90.5 is drawn as the quarter turn of 90.
        const double whole = std::trunc(r);
        if (std::fmod(whole, 90) == 0) {
            const std::int32_t quarter =
                static_cast<std::int32_t>(std::fmod(std::fmod(whole, 360) + 360, 360)) / 90;
            if (quarter == 1 || quarter == 3) {
                a = h;
                b = w;
            }
            phi = quarter == 1 ? -kPi / 2 : quarter == 2 ? -kPi : quarter == 3 ? kPi / 2 : 0;
        } else {
            const std::string custom =
                annot.GetCustomData(UString(StringRef("qel-unrotated-rect"))).ConvertToUtf8();
            if (!custom.empty() || annot.GetType() == Annot::e_stamp) {
                rect = annot.GetRect();
                const Rect unrotated = !custom.empty()
                                           ? Rect::ParseFromString(StringRef(custom.c_str()))
                                           : UnrotatedRect(rect, r * kPi / 180, h / w);
                a = unrotated.Width();
                b = unrotated.Height();
                k = r;
            }
        }
    }

    // The unit square centred on the origin, turned, scaled to the box and moved into it.
    Matrix2D placement(1, 0, 0, 1, -0.5, -0.5);
    // Quarter turns are written without the rounding noise of their cosines.
    Matrix2D turn = Matrix2D::RotationMatrix(phi);
    for (double* part : {&turn.m_a, &turn.m_b, &turn.m_c, &turn.m_d}) {
        *part = std::nearbyint(*part * 1e12) / 1e12;
    }
    placement = Matrix2D::Product(turn, placement);
    placement = Matrix2D::Product(Matrix2D(a, 0, 0, b, a / 2, b / 2), placement);
    ElementBuilder builder;
    ElementWriter writer;
    writer.BeginNewStream(doc, true);
    writer.WriteElement(*builder.CreateImage(image.GetSDFObj(), placement));
    SDF::Obj* normal = writer.End();
    normal->PutRect("BBox", 0, 0, a, b);
    normal->PutName("Subtype", "Form");
    normal->PutName("Type", "XObject");
    dict->PutDict("AP")->Put(SDF::Name("N"), normal);
    // A stamp's opacity is drawn into the appearance, although /CA already holds it.
    if (annot.GetType() == Annot::e_stamp) {
        const double opacity = annot.GetStrokeOpacity();
        if (opacity < 0.999) {
            const Annots::RubberStamp stamp(dict);
            stamp.FixNewAppstream(0.5 * opacity);
            stamp.FixNewAppstream(opacity);
        }
    }
    dict->PutBool("__qelFromImage", true);
    if (k != 0) {
        annot.RotateAppearance(nullptr, k);
        annot.SetRect(rect);
    }
}

}  // namespace

void IMPL_QEL_FDFDocPutAP(SDF::SDFDoc& doc, SDF::Obj* annot) {
    if (!SDF::ObjIsDict(annot)) {
        return;
    }
    SDF::Obj* data = annot->FindObj(SDF::Name("imagedata"));
    if (data == nullptr) {
        return;
    }
    // The entry is private data of the XFDF reader, often megabytes: it is taken out first, so
    // that no saved file carries it, whether or not the picture converts.
    const bool is_name = data->IsName();
    const std::string uri = is_name ? data->GetName() : std::string();
    annot->Erase(SDF::Name("imagedata"));
    if (annot->FindObj(SDF::Name("AP")) != nullptr) {
        return;
    }
    try {
        if (!is_name) {
            Common::ReportWarning("false", 0, kFile, kFunction,
                                  "The image data of XFDF is not a name");
            return;
        }
        PutImageAppearance(doc, annot, uri);
    } catch (const Common::Exception& e) {
        Common::ReportWarning("false", 0, kFile, kFunction, e.GetMessage());
    } catch (const std::exception& e) {
        Common::ReportWarning("false", 0, kFile, kFunction, e.what());
    } catch (...) {
        Common::ReportWarning("false", 0, kFile, kFunction,
                              "Unknown error parsing base64 image data from XFDF");
    }
}

}  // namespace PDF
}  // namespace qel
