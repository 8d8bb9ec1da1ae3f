/*
 * Reads an ICCBased colour space from its PDF object and converts its colours to RGB, gray or
 * CMYK. The constructor settles the component count first, because the alternate space and the
 * component ranges depend on it. Each conversion asks GetTransform, which takes the mutex, loads
 * the profile through LoadProfile and caches the outcome per target, success or failure. When no
 * transform results, the input goes unchanged to the alternate space. Under a conformance check
 * the constructor loads the profile at once, so that its issues get recorded.
 */
#include "PDF/Color/ICC.h"

#include <cmath>
#include <cstring>
#include <string>

#include "CMS/ColorManagement.h"
#include "Common/Exception.h"
#include "Common/Warning.h"
#include "PDF/Color/DeviceCMYK.h"
#include "PDF/Color/DeviceGray.h"
#include "PDF/Color/DeviceRGB.h"
#include "PDF/Color/StreamBytes.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace Color {
namespace {

constexpr const char* kFile = "PDF/Color/ICC";

[[noreturn]] void ThrowMalformed(const char* condition, std::int32_t line, const char* function) {
    throw Common::FormatException(condition, line, kFile, function,
                                  "ICCBased color profile is malformed");
}

// Pairs a data colour space signature with its channel count. The text is four characters,
// blank-padded where needed, plus the terminator, because it is compared as a C string with
// exactly four header bytes.
struct Signature {
    char text[5];
    std::int32_t components;
};

constexpr Signature kSpaces[] = {
    {"GRAY", 1}, {"CMYK", 4}, {"CMY ", 3}, {"RGB ", 3}, {"Lab ", 3}, {"Luv ", 3}, {"XYZ ", 3},
    {"YCbr", 3}, {"Yxy ", 3}, {"HSV ", 3}, {"HLS ", 3}, {"3CLR", 3}, {"4CLR", 4},
};

}  // namespace

ICC::ICC(SDF::Obj* obj, std::int32_t depth) : ColorSpaceImpl(obj) {
    SDF::Obj* const stream = ProfileStream();
    if (!stream->IsDict() && !stream->IsStream()) {
        ThrowMalformed("dict->IsStream()", 64, "ICC");
    }
    const SDF::Obj* const n = stream->FindObj(SDF::Name("N"));
    if (n != nullptr) {
        // 3.7 gives 3, while NaN fails the comparison and gives 0, so the cast is reached just for
        // values it can represent.
        const double count = n->GetNumber();
        // Truncated; a count no int32 holds is left at 0 and refused below.
        m_comp_num = std::fabs(count) < 2147483647.0 ? static_cast<std::int32_t>(count) : 0;
    } else {
        NumCompsFromProfileHeader();
    }
    // The limit to 1, 3 or 4 components applies only when this entry is absent, since a device
    // space must then be picked by count.
    SDF::Obj* const alternate = stream->FindObj(SDF::Name("Alternate"));
    if (alternate != nullptr) {
        m_alternate = ColorSpace(alternate, depth + 1);
    } else if (m_comp_num == 1) {
        m_alternate = ColorSpace::CreateDeviceGray();
    } else if (m_comp_num == 3) {
        m_alternate = ColorSpace::CreateDeviceRGB();
    } else if (m_comp_num == 4) {
        m_alternate = ColorSpace::CreateDeviceCMYK();
    } else {
        throw Common::FormatException("false", 86, kFile, "SetAltCSFromCompNum",
                                      "N in ICC must be 1, 3, or 4");
    }
    const SDF::Obj* const range = stream->FindObj(SDF::Name("Range"));
    const std::int32_t pairs = m_comp_num < 4 ? m_comp_num : 4;
    for (std::int32_t i = 0; i < pairs; ++i) {
        const std::uint32_t k = static_cast<std::uint32_t>(2 * i);
        if (range != nullptr) {
            m_range.emplace_back(range->GetAt(k)->GetNumber(), range->GetAt(k + 1)->GetNumber());
        } else {
            m_range.emplace_back(0.0, 1.0);
        }
    }
    // While a conformance check reads the document, the profile's issues are recorded now.
    if (IsChecked()) {
        // Has to come after m_comp_num is settled, since LoadProfile compares the profile's
        // channel count with it.
        GetProfile();
    }
}

// A space without a document counts as level 0 and is unchecked, so a true result also means that
// GetSDFDoc() is not null; LoadProfile dereferences it on that ground.
bool ICC::IsChecked() const {
    const std::int32_t level = GetSDFDoc() != nullptr ? GetSDFDoc()->GetConformanceLevel() : 0;
    return level >= 1 && level <= 11;
}

SDF::Obj* ICC::ProfileStream() const {
    SDF::Obj* const obj = GetSDFObj();
    return obj->IsArray() ? obj->GetAt(1) : obj;
}

void ICC::NumCompsFromProfileHeader() {
    const SDF::Obj* const stream = ProfileStream();
    if (!stream->IsStream()) {
        ThrowMalformed("dict->IsStream()", 120, "NumCompsFromProfileHeader");
    }
    const std::string header = DecodedStreamBytes(*stream, 40);
    // The length test comes first: on a header shorter than 36 bytes, compare would throw
    // std::out_of_range instead of the malformed-profile exception.
    if (header.size() < 40 || header.compare(36, 4, "acsp") != 0) {
        ThrowMalformed(
            "file_signature[0] == 0x61 && file_signature[1] == 0x63 && file_signature[2] == "
            "0x73 && file_signature[3] == 0x70",
            131, "NumCompsFromProfileHeader");
    }
    // Stays 0 when no signature matches, which the test after the loop turns into the exception.
    m_comp_num = 0;
    for (const Signature& space : kSpaces) {
        if (header.compare(16, 4, space.text) == 0) {
            m_comp_num = space.components;
        }
    }
    if (m_comp_num <= 0) {
        ThrowMalformed("m_comp_num > 0", 160, "NumCompsFromProfileHeader");
    }
}

ColorSpace::Type ICC::GetType() const {
    return ColorSpace::e_icc;
}

std::int32_t ICC::GetComponentNum() const {
    return m_comp_num;
}

void ICC::InitColor(ColorComponents& colour) const {
    if (m_comp_num == 1 || m_comp_num == 3 || m_comp_num == 4) {
        for (std::int32_t i = 0; i < m_comp_num; ++i) {
            colour.SetAt(static_cast<std::uint32_t>(i), 0);
        }
    }
}

// Gives low ends and widths, not low and high ends: a pair of -128 and 127 becomes low -128 and
// width 255. m_range holds at most four pairs, so the loop stops at the shorter length.
void ICC::InitComponentRanges(std::vector<double>& low, std::vector<double>& range) const {
    const std::size_t n = m_comp_num > 0 ? static_cast<std::size_t>(m_comp_num) : 0;
    low.resize(n);
    range.resize(n);
    for (std::size_t i = 0; i < m_range.size() && i < n; ++i) {
        low[i] = m_range[i].first;
        range[i] = m_range[i].second - m_range[i].first;
    }
}

ColorSpace ICC::GetAlternateColorSpace() const {
    return m_alternate;
}

// Takes the lock that LoadProfile expects its caller to hold. GetTransform already holds it and
// calls LoadProfile directly, since locking a std::mutex twice from one thread is undefined.
const CMS::ColorProfile* ICC::GetProfile() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return LoadProfile();
}

const CMS::ColorProfile* ICC::LoadProfile() const {
    if (m_profile != nullptr || m_profile_tried) {
        return m_profile.get();
    }
    CMS::CMSBase* const engine = CMS::GetInstanceLocked();
    // A missing engine is not remembered here as a failed attempt, so a later call tries again;
    // past this point the outcome is final.
    if (engine == nullptr) {
        return nullptr;
    }
    m_profile_tried = true;
    const SDF::Obj* const stream = ProfileStream();
    if (!stream->IsStream()) {
        return nullptr;
    }
    const std::string bytes = DecodedStreamBytes(*stream);
    m_profile =
        engine->CreateProfile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    // The two upper bounds rely on the order of the ColorProfile enumerators: a new one placed
    // before e_lab or e_color_space would be accepted here.
    const bool usable = m_profile != nullptr && m_profile->IsValid() &&
                        m_profile->GetColorSpace() <= CMS::ColorProfile::e_lab &&
                        m_profile->GetDeviceClass() <= CMS::ColorProfile::e_color_space;
    // Runs before an unusable profile is dropped, and at most once per object, because
    // m_profile_tried is already set.
    if (IsChecked()) {
        SDF::SDFDoc& doc = *GetSDFDoc();
        if (!usable) {
            doc.RecordConformanceIssue(232, GetSDFObj());
        } else {
            // A differing channel count is recorded but leaves the profile usable; GetTransform
            // later refuses it and the alternate space takes over.
            if (m_profile->GetNumComps() != m_comp_num) {
                doc.RecordConformanceIssue(233, GetSDFObj());
            }
            std::uint8_t major = 0;
            std::uint8_t minor = 0;
            m_profile->GetVersion(major, minor);
            const std::int32_t level = doc.GetConformanceLevel();
            if ((level == 1 || level == 2) && major > 2) {
                doc.RecordConformanceIssue(232, GetSDFObj());
            }
        }
    }
    if (!usable) {
        m_profile.reset();
        return nullptr;
    }
    // Scaled reads this flag without the lock. Its callers first get a non-null transform from
    // GetTransform, which implies that this line has already run under the mutex.
    m_lab = m_profile->GetColorSpace() == CMS::ColorProfile::e_lab;
    return m_profile.get();
}

const CMS::ColorTransform* ICC::GetTransform(Target target) const {
    static constexpr const char* kFunctions[3] = {"GetRGBTransform", "GetCMYKTransform",
                                                  "GetGrayTransform"};
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_transforms[target] != nullptr || m_tried[target]) {
        return m_transforms[target].get();
    }
    // Set before any step that can fail, so each target gets one attempt and the warning below
    // appears at most once per target. A missing engine also uses up that attempt.
    m_tried[target] = true;
    CMS::CMSBase* const engine = CMS::GetInstanceLocked();
    if (engine == nullptr) {
        return nullptr;
    }
    const CMS::ColorProfile* const source = LoadProfile();
    const CMS::ColorProfile* const destination =
        target == e_rgb
            ? engine->GetDefaultRGBProfile()
            : (target == e_cmyk ? engine->GetDefaultCMYKProfile() : engine->GetGrayProfile());
    if (source == nullptr || destination == nullptr) {
        return nullptr;
    }
    if (source->GetNumComps() != m_comp_num) {
        Common::ReportWarning("src->GetNumComps() == m_comp_num", 214, kFile, kFunctions[target],
                              "ICC component number and ColorSpace component number do not "
                              "match. Not loading ICC transform");
        return nullptr;
    }
    m_transforms[target] = engine->CreateTransform(*source, *destination);
    return m_transforms[target].get();
}

// The caller's array needs room for m_comp_num values. Four suffice, since a transform exists only
// when the count equals that of a gray, RGB, CMYK or Lab profile. The neutral Lab colour (50, 0,
// 0) becomes about (0.5, 0.502, 0.502).
void ICC::Scaled(const ColorComponents& in, double* scaled) const {
    if (m_lab) {
        scaled[0] = in.GetAt(0) / 100;
        scaled[1] = (in.GetAt(1) + 128) / 255;
        scaled[2] = (in.GetAt(2) + 128) / 255;
        return;
    }
    for (std::int32_t i = 0; i < m_comp_num; ++i) {
        scaled[i] = in.GetAt(static_cast<std::uint32_t>(i));
    }
}

// With a transform, the results pass through a local array before `out` is written, so `in` and
// `out` may then be the same object.
void ICC::Convert2RGB(const ColorComponents& in, ColorComponents& out) const {
    const CMS::ColorTransform* const transform = GetTransform(e_rgb);
    if (transform == nullptr) {
        m_alternate.Convert2RGB(in, out);
        return;
    }
    double scaled[4];
    double rgb[3];
    Scaled(in, scaled);
    transform->TransformColor(scaled, rgb);
    out.SetAt(0, rgb[0]);
    out.SetAt(1, rgb[1]);
    out.SetAt(2, rgb[2]);
}

void ICC::Convert2Gray(const ColorComponents& in, ColorComponents& out) const {
    const CMS::ColorTransform* const transform = GetTransform(e_gray);
    if (transform == nullptr) {
        m_alternate.Convert2Gray(in, out);
        return;
    }
    double scaled[4];
    double gray = 0;
    Scaled(in, scaled);
    transform->TransformColor(scaled, &gray);
    out.SetAt(0, gray);
}

void ICC::Convert2CMYK(const ColorComponents& in, ColorComponents& out) const {
    const CMS::ColorTransform* const transform = GetTransform(e_cmyk);
    if (transform == nullptr) {
        m_alternate.Convert2CMYK(in, out);
        return;
    }
    double scaled[4];
    double cmyk[4];
    Scaled(in, scaled);
    transform->TransformColor(scaled, cmyk);
    out.Set4(cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
}

// Bytes go to the transform or to the alternate as they are, without the Scaled step of the
// single-colour path.
void ICC::Convert2RGB(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const {
    if (const CMS::ColorTransform* const transform = GetTransform(e_rgb)) {
        transform->TransformBuffer(in, length, out);
    } else {
        m_alternate.Convert2RGB(in, length, out);
    }
}

void ICC::Convert2CMYK(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const {
    if (const CMS::ColorTransform* const transform = GetTransform(e_cmyk)) {
        transform->TransformBuffer(in, length, out);
    } else {
        m_alternate.Convert2CMYK(in, length, out);
    }
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
