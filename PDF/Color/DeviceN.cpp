/*
 * Reads a colour space array of named colorants and converts their tints to gray, RGB or CMYK. The
 * constructor does the parsing and ends with ReadColorants, which fills m_colorants when the
 * colorants' colours are known. That list picks the path of the single-colour conversions: if it
 * is empty, the tint function is evaluated and the alternate space converts the result; otherwise
 * MixColorants combines what ColourOfColorant gives for each entry. The buffer conversions go
 * through ConvertBuffer, which calls the same single-colour methods.
 */
#include "PDF/Color/DeviceN.h"

#include <algorithm>
#include <cstring>

#include "Common/Exception.h"
#include "PDF/Color/DeviceCMYK.h"
#include "PDF/Color/Separation.h"
#include "PDF/Color/TintTransform.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace Color {
namespace {

// The order is that of the CMYK components; the index k into this table also indexes m_positions
// and Colorant::cmyk and is the value kept in m_channel_process.
constexpr const char* kProcessColorants[4] = {"Cyan", "Magenta", "Yellow", "Black"};

// Gathers the first n components into one contiguous array, the form in which the tints are passed
// to EvalTint.
std::vector<double> TintsOf(const ColorComponents& in, std::int32_t n) {
    std::vector<double> tints(static_cast<std::size_t>(n));
    for (std::int32_t j = 0; j < n; ++j) {
        tints[static_cast<std::size_t>(j)] = in.GetAt(static_cast<std::uint32_t>(j));
    }
    return tints;
}

}  // namespace

DeviceN::DeviceN(SDF::Obj* obj, std::int32_t depth) : ColorSpaceImpl(obj) {
    m_tint = Function(obj->GetAt(3));
    // One level deeper, since the alternate is a colour space nested in this one.
    m_alternate = ColorSpace(obj->GetAt(2), depth + 1);
    const SDF::Obj* const names = obj->GetAt(1);
    if (names->Size() > static_cast<std::uint32_t>(kMaxColorants)) {
        throw Common::FormatException("m_component_num <= 32", 37, "PDF/Color/DeviceN", "DeviceN",
                                      "Corrupt DeviceN ColorSpace - too many channels");
    }
    m_component_num = static_cast<std::int32_t>(names->Size());
    // An empty list of names is not the None space.
    m_is_none = names->Size() > 0;
    // An element that is not a name (a damaged file) names no colorant: it is kept as an empty
    // name and passed over by the None test.
    for (std::uint32_t i = 0; i < names->Size(); ++i) {
        const SDF::Obj* const name = names->GetAt(i);
        m_names.emplace_back(name->IsName() ? name->GetName() : "");
        // [None None] leaves the flag true; [None Cyan] makes it false for good.
        m_is_none = m_is_none && (!name->IsName() || m_names.back() == "None");
    }
    // Classified here, so that concurrent first callers need no lock.
    m_channel_process.assign(m_names.size(), -1);
    // [Black Gold Cyan] gives m_positions {3, 0, 0, 1}, m_channel_process {3, -1, 0} and a count
    // of 2. The search stops at the first match, so a second channel of the same name stays -1.
    for (std::int32_t k = 0; k < 4; ++k) {
        for (std::size_t i = 0; i < m_names.size(); ++i) {
            if (m_names[i] == kProcessColorants[k]) {
                m_positions[k] = static_cast<std::int32_t>(i) + 1;
                m_channel_process[i] = k;
                ++m_process_count;
                break;
            }
        }
    }
    // Has to follow the reading of the names and the alternate space, both of which it uses; the
    // check below counts its result.
    ReadColorants(depth);
    // While a conformance check runs: more colorants than the check's group allows.
    SDF::SDFDoc* const doc = GetSDFDoc();
    // Without a document the level is 0, to which neither test below applies.
    const std::int32_t level = doc != nullptr ? doc->GetConformanceLevel() : 0;
    if ((level == 1 || level == 2) && m_colorants.size() > 8) {
        doc->RecordConformanceIssue(11213);
    } else if (level >= 3 && level <= 8 && m_colorants.size() > 32) {
        doc->RecordConformanceIssue(11214);
    }
}

// Fills m_colorants all or nothing. For the names [Cyan None Gold] with Gold among the Colorants
// it makes entries for components 0 and 2. Without Gold there, the entry already made for Cyan is
// dropped again and the list ends empty, which sends the conversions to the tint function.
void DeviceN::ReadColorants(std::int32_t depth) {
    SDF::Obj* const colorants = GetColorants();
    // Also true for an empty list of names; the loop below then adds nothing.
    const bool all_process =
        std::all_of(m_names.begin(), m_names.end(),
                    [](const std::string& name) { return IsProcessColorantName(name); });
    const bool process_nchannel =
        IsNChannel() && m_alternate.GetType() == ColorSpace::e_device_cmyk && all_process;
    // With no Colorants dictionary the tint function serves, unless the space is an NChannel one
    // of process colorants over DeviceCMYK, whose colours need no lookup.
    if (colorants == nullptr && !process_nchannel) {
        return;
    }
    const SDF::Obj* const hints = GetMixingHints();
    const SDF::Obj* solidities =
        hints != nullptr ? hints->FindObj(SDF::Name("Solidities")) : nullptr;
    if (solidities != nullptr && !solidities->IsDict()) {
        // A value of the wrong type counts as absent, which leaves each entry's mixing at 0 and so
        // its weight at 1.
        solidities = nullptr;
    }
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        const std::string& name = m_names[i];
        Colorant entry;
        entry.component = static_cast<std::uint32_t>(i);
        // An empty name stands for an element that was not a name, so it is not looked up.
        SDF::Obj* const own = colorants != nullptr && !name.empty()
                                  ? colorants->FindObj(SDF::Name(name.c_str()))
                                  : nullptr;
        if (own != nullptr) {
            // The colorant's own space is a Separation array; any other value fails the space.
            entry.space = std::make_unique<Separation>(own, depth + 1);
        } else if (IsProcessColorantName(name)) {
            // Magenta gets {0, 1, 0, 0}. A space of the colorant's own, tested first, takes
            // precedence over this.
            for (std::int32_t k = 0; k < 4; ++k) {
                entry.cmyk[k] = name == kProcessColorants[k] ? 1 : 0;
            }
        } else if (name == "None") {
            // None adds no colour and gets no entry. The later entries still find their tints,
            // because `component` holds the place among all names, not the place in m_colorants.
            continue;
        } else {
            // A spot colorant whose colour is unknown: the tint transform serves for all.
            m_colorants.clear();
            return;
        }
        const SDF::Obj* const solidity =
            solidities != nullptr ? solidities->FindObj(SDF::Name(name.c_str())) : nullptr;
        if (solidity != nullptr && solidity->IsNumber()) {
            entry.mixing = solidity->GetNumber();
        }
        m_colorants.push_back(std::move(entry));
    }
}

// The attributes are an optional fifth element. A missing one and one that is not a dictionary
// both give null, so callers need a single test.
SDF::Obj* DeviceN::Attributes() const {
    SDF::Obj* const obj = GetSDFObj();
    if (obj->Size() <= 4) {
        return nullptr;
    }
    SDF::Obj* const attributes = obj->GetAt(4);
    return attributes->IsDict() ? attributes : nullptr;
}

bool DeviceN::IsNChannel() const {
    const SDF::Obj* const attributes = Attributes();
    const SDF::Obj* const subtype =
        attributes != nullptr ? attributes->FindObj(SDF::Name("Subtype")) : nullptr;
    return subtype != nullptr && subtype->IsName() &&
           std::strcmp(subtype->GetName(), "NChannel") == 0;
}

SDF::Obj* DeviceN::GetColorants() const {
    const SDF::Obj* const attributes = Attributes();
    SDF::Obj* const colorants =
        attributes != nullptr ? attributes->FindObj(SDF::Name("Colorants")) : nullptr;
    return colorants != nullptr && colorants->IsDict() ? colorants : nullptr;
}

SDF::Obj* DeviceN::GetMixingHints() const {
    const SDF::Obj* const attributes = Attributes();
    SDF::Obj* const hints =
        attributes != nullptr ? attributes->FindObj(SDF::Name("MixingHints")) : nullptr;
    return hints != nullptr && hints->IsDict() ? hints : nullptr;
}

// Searches the array itself and not m_names, so an element that is not a name can never match, not
// even an empty `name`. Positions count from 1 to leave 0 for absent: in [Gold Black], Black is 2.
std::int32_t DeviceN::FindColorant(const char* name) const {
    const SDF::Obj* const names = GetSDFObj()->GetAt(1);
    for (std::uint32_t i = 0; i < names->Size(); ++i) {
        const SDF::Obj* const colorant = names->GetAt(i);
        if (colorant->IsName() && std::strcmp(colorant->GetName(), name) == 0) {
            return static_cast<std::int32_t>(i) + 1;
        }
    }
    return 0;
}

ColorSpace::Type DeviceN::GetType() const {
    return ColorSpace::e_device_n;
}

std::int32_t DeviceN::GetComponentNum() const {
    return m_component_num;
}

void DeviceN::InitColor(ColorComponents& colour) const {
    colour.SetAt(0, 0);
}

void DeviceN::ColourOfColorant(const Colorant& entry, const ColorComponents& in,
                               std::uint32_t out_n, ColorComponents& out) const {
    const double t = in.GetAt(entry.component);
    if (entry.space != nullptr) {
        // A Separation has one tint, the first component; the zeros only fill up the constructor.
        const ColorComponents tint(t, 0, 0, 0);
        if (out_n == 1) {
            entry.space->Convert2Gray(tint, out);
        } else if (out_n == 3) {
            entry.space->Convert2RGB(tint, out);
        } else {
            entry.space->Convert2CMYK(tint, out);
        }
        return;
    }
    // A Magenta tint of 0.4 gives (0, 0.4, 0, 0).
    const ColorComponents cmyk(t * entry.cmyk[0], t * entry.cmyk[1], t * entry.cmyk[2],
                               t * entry.cmyk[3]);
    // Made over no object: the DeviceCMYK conversions used here work from the component values
    // alone.
    const DeviceCMYK device(nullptr);
    if (out_n == 1) {
        device.Convert2Gray(cmyk, out);
    } else if (out_n == 3) {
        device.Convert2RGB(cmyk, out);
    } else {
        out = cmyk;
    }
}

// Works in the output space: each colorant is first converted to gray, RGB or CMYK by itself, and
// only then are the results combined channel by channel.
void DeviceN::MixColorants(const ColorComponents& in, std::uint32_t out_n,
                           ColorComponents& out) const {
    // CMYK inks add up from none; gray and RGB multiply down from white.
    const bool additive = out_n == 4;
    double mix[4] = {1, 1, 1, 1};
    if (additive) {
        std::fill(mix, mix + 4, 0.0);
    }
    for (const Colorant& entry : m_colorants) {
        ColorComponents colour(0, 0, 0, 0);
        ColourOfColorant(entry, in, out_n, colour);
        const double w = 1 - entry.mixing;
        for (std::uint32_t k = 0; k < out_n; ++k) {
            const double value = colour.GetAt(k) * w;
            // At weight 1, two inks of 0.7 and 0.6 in one CMYK channel add up to 1.3 and are kept
            // at 1, while grays of 0.7 and 0.5 multiply to 0.35.
            mix[k] = std::min(1.0, additive ? value + mix[k] : value * mix[k]);
        }
    }
    // Written only after all colorants have read their tints, so `out` may be the same object as
    // `in`.
    for (std::uint32_t k = 0; k < out_n; ++k) {
        out.SetAt(k, mix[k]);
    }
}

void DeviceN::Convert2CMYK(const ColorComponents& in, ColorComponents& out) const {
    if (m_colorants.empty()) {
        // The tint function yields a colour of the alternate space, which that space then
        // converts. Convert2Gray and Convert2RGB follow the same two steps.
        const std::vector<double> tints = TintsOf(in, m_component_num);
        m_alternate.Convert2CMYK(EvalTint(m_tint, m_alternate, tints.data(), m_component_num), out);
        return;
    }
    MixColorants(in, 4, out);
}

void DeviceN::Convert2Gray(const ColorComponents& in, ColorComponents& out) const {
    if (m_colorants.empty()) {
        const std::vector<double> tints = TintsOf(in, m_component_num);
        m_alternate.Convert2Gray(EvalTint(m_tint, m_alternate, tints.data(), m_component_num), out);
        return;
    }
    MixColorants(in, 1, out);
}

void DeviceN::Convert2RGB(const ColorComponents& in, ColorComponents& out) const {
    if (m_colorants.empty()) {
        const std::vector<double> tints = TintsOf(in, m_component_num);
        m_alternate.Convert2RGB(EvalTint(m_tint, m_alternate, tints.data(), m_component_num), out);
        return;
    }
    MixColorants(in, 3, out);
}

// Shared by both buffer conversions; `out_n` is 3 for RGB and 4 for CMYK.
void DeviceN::ConvertBuffer(const std::uint8_t* in, std::size_t length, std::uint8_t* out,
                            std::uint32_t out_n) const {
    const std::size_t n = static_cast<std::size_t>(m_component_num);
    // A space with an empty list of names has no components; the division below would be by zero.
    if (n == 0) {
        return;
    }
    // An incomplete last pixel is dropped: 7 bytes of a 3-colorant space give 2 pixels.
    const std::size_t pixels = length / n;
    ColorComponents colour(0, 0, 0, 0);
    // The constructor takes four values but a pixel may have up to 32, so the count is set before
    // the components are written.
    colour.SetCount(static_cast<std::uint32_t>(n));
    std::vector<std::uint8_t> last_in(n);
    std::uint8_t last_out[4] = {0, 0, 0, 0};
    // An output wider than the input could overwrite pixels not yet read when it begins where
    // the input does: the input is read from a copy then.
    std::vector<std::uint8_t> copy;
    if (out_n > n) {
        // With 2 colorants and RGB output in place, pixel 0 would write bytes 0 to 2 and destroy
        // byte 2, the start of pixel 1. When the output is no wider than the input, pixel p ends
        // its writing at or before the end of its own input, so no copy is made.
        copy.assign(in, in + pixels * n);
        in = copy.data();
    }
    for (std::size_t p = 0; p < pixels; ++p) {
        const std::uint8_t* const pixel = in + n * p;
        // The test for p == 0 matters: a first pixel of zeros equals the zero-filled last_in and
        // would otherwise get last_out's initial zeros without being converted.
        if (p == 0 || std::memcmp(pixel, last_in.data(), n) != 0) {
            std::memcpy(last_in.data(), pixel, n);
            for (std::size_t j = 0; j < n; ++j) {
                colour.SetAt(static_cast<std::uint32_t>(j), pixel[j] * 0.00392156862745098);
            }
            ColorComponents result(0, 0, 0, 0);
            if (out_n == 3) {
                Convert2RGB(colour, result);
            } else {
                Convert2CMYK(colour, result);
            }
            for (std::uint32_t i = 0; i < out_n; ++i) {
                last_out[i] = ComponentToByte(result.GetAt(i));
            }
        }
        std::memcpy(out + out_n * p, last_out, out_n);
    }
}

void DeviceN::Convert2RGB(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const {
    ConvertBuffer(in, length, out, 3);
}

void DeviceN::Convert2CMYK(const std::uint8_t* in, std::size_t length, std::uint8_t* out) const {
    ConvertBuffer(in, length, out, 4);
}

ColorSpace DeviceN::GetAlternateColorSpace() const {
    return m_alternate;
}

void DeviceN::SetAlternateColorSpace(const ColorSpace& space) {
    // Affects only the path through the tint function. m_colorants was decided in the constructor
    // with the former alternate space and is not read again.
    m_alternate = space;
}

bool DeviceN::IsNone() const {
    return m_is_none;
}

const std::int32_t* DeviceN::GetProcessColorantIndices() const {
    // Points into this object, so it is valid only as long as the object lives.
    return m_process_count > 0 ? m_positions : nullptr;
}

const std::int32_t* DeviceN::GetChannelProcessColorants() const {
    // One value for each component, in the order of the names; the pointer belongs to this object.
    return m_process_count > 0 ? m_channel_process.data() : nullptr;
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
