// The colour, pattern and ExtGState operations of the element record: device colours, colour
// spaces with the default colour spaces of the resources, pattern colours, the names of
// rendering intents and blend modes, and ExtGState dictionaries.
#include <algorithm>
#include <cstring>
#include <vector>

#include "PDF/Content/ElementBuilderImpl.h"
#include "PDF/Content/PatternColor.h"
#include "PDF/Content/SoftMask.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

// Turns colour operands, colour space objects and ExtGState dictionaries into calls on the
// graphics state behind mp_gstate. The device colour setters clamp their operands and pass them on
// through the shared m_color_buffer, selecting one of the three default spaces. The colour space
// setters run their argument through ApplyDefaultColorSpaces first when m_defaults_in_effect is
// set, and the FromObj forms only wrap them. ApplyExtGState walks a dictionary entry by entry,
// uses the name lookups for blend modes and intents, and at certain conformance levels also edits
// the dictionary it is reading.
double Clamp01(double value) {
    return value < 0 ? 0 : std::min(value, 1.0);
}

// Whether `key` is exactly `text`.
bool KeyIs(const char* key, const char* text) {
    // The comparison is case-sensitive, which keeps CA apart from ca and OP apart from op.
    return std::strcmp(key, text) == 0;
}

}  // namespace

// While the colour is locked the colour space stays as it is, but the component is still stored. A
// gray of 1.5 is stored as 1 and a gray of -0.2 as 0.
bool ElementBuilderImpl::SetStrokeColorGray(double gray) {
    if (!mp_gstate->IsColorLocked()) {
        mp_gstate->SetStrokeColorSpace(m_default_gray);
    }
    m_color_buffer.Set4(Clamp01(gray), 0, 0, 0);
    mp_gstate->SetStrokeColor(m_color_buffer);
    return true;
}

// Shares m_color_buffer with the stroke setters, so the buffer holds only the components of the
// latest device colour call.
bool ElementBuilderImpl::SetFillColorGray(double gray) {
    if (!mp_gstate->IsColorLocked()) {
        mp_gstate->SetFillColorSpace(m_default_gray);
    }
    m_color_buffer.Set4(Clamp01(gray), 0, 0, 0);
    mp_gstate->SetFillColor(m_color_buffer);
    return true;
}

bool ElementBuilderImpl::SetStrokeColorRGB(double r, double g, double b) {
    if (!mp_gstate->IsColorLocked()) {
        mp_gstate->SetStrokeColorSpace(m_default_rgb);
    }
    // A three-component space has no use for the fourth slot; writing 0 clears a black value left
    // there by an earlier CMYK call.
    m_color_buffer.Set4(Clamp01(r), Clamp01(g), Clamp01(b), 0);
    mp_gstate->SetStrokeColor(m_color_buffer);
    return true;
}

bool ElementBuilderImpl::SetFillColorRGB(double r, double g, double b) {
    if (!mp_gstate->IsColorLocked()) {
        mp_gstate->SetFillColorSpace(m_default_rgb);
    }
    m_color_buffer.Set4(Clamp01(r), Clamp01(g), Clamp01(b), 0);
    mp_gstate->SetFillColor(m_color_buffer);
    return true;
}

bool ElementBuilderImpl::SetStrokeColorCMYK(double c, double m, double y, double k) {
    if (!mp_gstate->IsColorLocked()) {
        mp_gstate->SetStrokeColorSpace(m_default_cmyk);
    }
    // All four slots carry components here and are clamped one by one: 1.2, 0.5, -1, 0 is stored
    // as 1, 0.5, 0, 0.
    m_color_buffer.Set4(Clamp01(c), Clamp01(m), Clamp01(y), Clamp01(k));
    mp_gstate->SetStrokeColor(m_color_buffer);
    return true;
}

bool ElementBuilderImpl::SetFillColorCMYK(double c, double m, double y, double k) {
    if (!mp_gstate->IsColorLocked()) {
        mp_gstate->SetFillColorSpace(m_default_cmyk);
    }
    m_color_buffer.Set4(Clamp01(c), Clamp01(m), Clamp01(y), Clamp01(k));
    mp_gstate->SetFillColor(m_color_buffer);
    return true;
}

// Replaces device spaces in `space` in place, looking one level deep. An Indexed space over
// DeviceRGB stays Indexed and gets m_default_rgb as its base. An Indexed space over a Separation
// is left alone, because the alternate of that inner Separation is not examined. A space without
// an implementation is left untouched.
void ElementBuilderImpl::ApplyDefaultColorSpaces(ColorSpace& space) const {
    if (space.GetImpl() == nullptr) {
        return;
    }
    const ColorSpace::Type family = space.GetType();
    // A null result means that the type is not a device space and so has no replacement.
    const auto device_of = [this](ColorSpace::Type type) -> const ColorSpace* {
        switch (type) {
            case ColorSpace::e_device_gray:
                return &m_default_gray;
            case ColorSpace::e_device_rgb:
                return &m_default_rgb;
            case ColorSpace::e_device_cmyk:
                return &m_default_cmyk;
            default:
                return nullptr;
        }
    };
    switch (family) {
        case ColorSpace::e_device_gray:
        case ColorSpace::e_device_rgb:
        case ColorSpace::e_device_cmyk:
            // The lookup cannot give null here, because these three case labels are the types the
            // lambda answers.
            space = *device_of(family);
            break;
        case ColorSpace::e_indexed:
        case ColorSpace::e_pattern: {
            const ColorSpace base = space.GetBaseColorSpace();
            // A Pattern space need not have an underlying space; without one there is nothing to
            // replace.
            if (base.GetImpl() != nullptr) {
                const ColorSpace* replacement = device_of(base.GetType());
                // Comparing implementations skips the write when the base already is the default
                // space.
                if (replacement != nullptr && replacement->GetImpl() != base.GetImpl()) {
                    space.SetBaseColorSpace(*replacement);
                }
            }
            break;
        }
        case ColorSpace::e_separation:
        case ColorSpace::e_device_n: {
            // Separation and DeviceN depend on a device through their alternate space, which
            // stands in when the named colorants are not available, so that is the part to
            // replace.
            const ColorSpace alternate = space.GetAlternateColorSpace();
            if (alternate.GetImpl() != nullptr) {
                const ColorSpace* replacement = device_of(alternate.GetType());
                if (replacement != nullptr && replacement->GetImpl() != alternate.GetImpl()) {
                    space.SetAlternateColorSpace(*replacement);
                }
            }
            break;
        }
        default:
            break;
    }
}

// With defaults in effect the caller's own object is changed, not just the graphics state, so a
// caller must not expect to find its device space unchanged afterwards.
bool ElementBuilderImpl::SetStrokeColorSpace(ColorSpace& space) {
    if (m_defaults_in_effect) {
        ApplyDefaultColorSpaces(space);
    }
    mp_gstate->SetStrokeColorSpace(space);
    return true;
}

bool ElementBuilderImpl::SetFillColorSpace(ColorSpace& space) {
    if (m_defaults_in_effect) {
        ApplyDefaultColorSpaces(space);
    }
    mp_gstate->SetFillColorSpace(space);
    return true;
}

bool ElementBuilderImpl::SetStrokeColorSpaceFromObj(const std::shared_ptr<SDF::Obj>& obj) {
    // A named local is needed because the setter takes a non-const reference, to which a temporary
    // cannot bind.
    ColorSpace space(obj);
    return SetStrokeColorSpace(space);
}

bool ElementBuilderImpl::SetFillColorSpaceFromObj(const std::shared_ptr<SDF::Obj>& obj) {
    ColorSpace space(obj);
    return SetFillColorSpace(space);
}

bool ElementBuilderImpl::SetStrokePatternColor(SDF::Obj* pattern, const ColorComponents& colour,
                                               std::int32_t display_list_id) {
    const PatternColor value(pattern, display_list_id);
    if (m_defaults_in_effect && value.GetType() == PatternColor::e_shading) {
        ColorSpace space = value.GetShading().GetColorSpace();
        ApplyDefaultColorSpaces(space);
    }
    // In PDF an uncoloured tiling pattern has no colour of its own and takes it from these
    // components, so they travel together with the pattern.
    mp_gstate->SetStrokePattern(value, colour);
    return true;
}

bool ElementBuilderImpl::SetFillPatternColor(SDF::Obj* pattern, const ColorComponents& colour,
                                             std::int32_t display_list_id) {
    const PatternColor value(pattern, display_list_id);
    if (m_defaults_in_effect && value.GetType() == PatternColor::e_shading) {
        ColorSpace space = value.GetShading().GetColorSpace();
        ApplyDefaultColorSpaces(space);
    }
    mp_gstate->SetFillPattern(value, colour);
    return true;
}

// The result is an index into kIntents, so the order of the table fixes the codes: "Saturation"
// gives 2. Null and unknown names give 4, one past the last entry.
std::int32_t ElementBuilderImpl::GetRenderingIntentFromName(const char* name) {
    static const char* const kIntents[] = {"AbsoluteColorimetric", "RelativeColorimetric",
                                           "Saturation", "Perceptual"};
    if (name != nullptr) {
        for (std::int32_t i = 0; i < 4; ++i) {
            if (std::strcmp(name, kIntents[i]) == 0) {
                return i;
            }
        }
    }
    return 4;
}

// The result is an index into kModes: "Compatible" is 0, "Normal" 1, "Multiply" 2 and "Color" 16.
// The loop bound has to match the table length. Null, very short and unknown names give -1, which
// lets callers tell a failed lookup from the valid code 0.
std::int32_t ElementBuilderImpl::GetBlendModeFromName(const char* name) {
    static const char* const kModes[] = {
        "Compatible", "Normal",     "Multiply",  "Screen",     "Difference", "Darken",
        "Lighten",    "ColorDodge", "ColorBurn", "Exclusion",  "HardLight",  "Overlay",
        "SoftLight",  "Luminosity", "Hue",       "Saturation", "Color"};
    if (name == nullptr || std::strlen(name) < 2) {
        return -1;
    }
    for (std::int32_t i = 0; i < 17; ++i) {
        if (std::strcmp(name, kModes[i]) == 0) {
            return i;
        }
    }
    return -1;
}

// Entries are applied in the order the iterator gives them, so keys that compete for one setting
// are settled by the flags and the lookup made before the loop. Keys that the chain does not name
// are ignored. The dictionary must not be null, as it is used without a test.
bool ElementBuilderImpl::ApplyExtGState(SDF::Obj* ext_gstate) {
    SDF::SDFDoc* const doc = ext_gstate->GetDoc();
    // Without a document the level is 0, which makes both flags below false; that is why the
    // repair branches can use doc without testing it.
    const std::int32_t level = doc != nullptr ? doc->GetConformanceLevel() : 0;
    const bool repair_blend = level >= 3 && level <= 11;
    const bool check_transfer = level >= 1 && level <= 11;
    bool seen_bg2 = false;
    bool seen_tr2 = false;
    bool seen_ucr2 = false;
    // Looked up before the loop because OP may come before op, and its handling must already know
    // whether op is present.
    const bool has_fill_overprint = ext_gstate->FindObj(SDF::Name("op")) != nullptr;
    bool replace_blend = false;
    const char* blend_replacement = "Normal";
    for (SDF::DictIterator it = ext_gstate->DictBegin(); it.HasNext(); it.Next()) {
        const char* const key = it.Key()->GetName();
        SDF::Obj* const value = it.Value();
        if (KeyIs(key, "AIS")) {
            mp_gstate->SetAlphaIsShape(value->GetBool() ? 1 : 0);
        } else if (KeyIs(key, "BG2")) {
            // BG2 wins over BG in either order: if BG came first its value is overwritten here,
            // and if it comes later the flag makes it skip.
            seen_bg2 = true;
            mp_gstate->SetBlackGeneration(value);
        } else if (KeyIs(key, "BG")) {
            if (!seen_bg2) {
                mp_gstate->SetBlackGeneration(value);
            }
        } else if (KeyIs(key, "BM")) {
            if (value->IsName()) {
                const std::int32_t mode = GetBlendModeFromName(value->GetName());
                // An unknown name is applied as mode 0, "Compatible", whatever the conformance
                // level; the level only decides whether the issue is recorded and the entry
                // rewritten.
                mp_gstate->SetBlendMode(mode >= 0 ? mode : 0);
                if (mode < 0 && repair_blend) {
                    doc->RecordConformanceIssue(21021, ext_gstate);
                    // This renames the value object in place and leaves the set of dictionary
                    // entries alone, so it can be done during the iteration.
                    value->SetName("Normal");
                }
            } else if (value->IsArray()) {
                // The first recognised name in the array wins. [/Foo /Multiply] applies mode 2 and
                // counts as having met an unknown name, while [/Multiply /Foo] stops at once and
                // does not. An array with no known name applies mode 0 and keeps "Normal" as the
                // replacement; an empty one applies mode 0 without recording an issue.
                bool met_unknown = false;
                std::int32_t chosen = -1;
                for (std::uint32_t i = 0; i < value->Size(); ++i) {
                    SDF::Obj* const item = value->GetAt(i);
                    const std::int32_t mode =
                        item->IsName() ? GetBlendModeFromName(item->GetName()) : -1;
                    if (mode >= 0) {
                        chosen = mode;
                        blend_replacement = item->GetName();
                        break;
                    }
                    met_unknown = true;
                }
                mp_gstate->SetBlendMode(chosen >= 0 ? chosen : 0);
                if (met_unknown && repair_blend) {
                    doc->RecordConformanceIssue(21021, ext_gstate);
                    // Only noted here, since replacing the entry now would change the dictionary
                    // under the running iterator.
                    replace_blend = true;
                }
            }
        } else if (KeyIs(key, "CA")) {
            // CA is the opacity for stroking and ca the one for other painting; both are held
            // within 0 to 1, so 1.3 becomes 1.
            mp_gstate->SetStrokeOpacity(Clamp01(value->GetNumber()));
        } else if (KeyIs(key, "ca")) {
            mp_gstate->SetFillOpacity(Clamp01(value->GetNumber()));
        } else if (KeyIs(key, "D")) {
            // The value is a pair of dash array and phase: [[3 2] 1] gives the lengths 3 and 2
            // with phase 1. The first item must itself be an array.
            SDF::Obj* const dashes = value->GetAt(0);
            std::vector<double> array;
            for (std::uint32_t i = 0; i < dashes->Size(); ++i) {
                array.push_back(dashes->GetAt(i)->GetNumber());
            }
            mp_gstate->SetDash(array, value->GetAt(1)->GetNumber());
        } else if (KeyIs(key, "Font")) {
            // The value is a pair of font and size. It goes through the builder's own SetTextFont,
            // not straight to the graphics state as the other entries do.
            SetTextFont(value->GetAt(0), value->GetAt(1)->GetNumber());
        } else if (KeyIs(key, "FL")) {
            mp_gstate->SetFlatness(value->GetNumber());
        } else if (KeyIs(key, "HT")) {
            mp_gstate->SetHalftone(value);
        } else if (KeyIs(key, "LC")) {
            mp_gstate->SetLineCap(static_cast<std::int32_t>(value->GetNumber()));
        } else if (KeyIs(key, "LJ")) {
            mp_gstate->SetLineJoin(static_cast<std::int32_t>(value->GetNumber()));
        } else if (KeyIs(key, "LW")) {
            mp_gstate->SetLineWidth(value->GetNumber());
        } else if (KeyIs(key, "ML")) {
            mp_gstate->SetMiterLimit(value->GetNumber());
        } else if (KeyIs(key, "OP")) {
            const bool overprint = value->GetBool();
            // OP also sets the fill overprint when the dictionary has no op, so /OP true alone
            // turns on both. With op present the fill value comes from op alone, in whichever
            // order the two are met.
            mp_gstate->SetStrokeOverprint(overprint);
            if (!has_fill_overprint) {
                mp_gstate->SetFillOverprint(overprint);
            }
        } else if (KeyIs(key, "op")) {
            mp_gstate->SetFillOverprint(value->GetBool());
        } else if (KeyIs(key, "OPM")) {
            mp_gstate->SetOverprintMode(static_cast<std::int32_t>(value->GetNumber()));
        } else if (KeyIs(key, "RI")) {
            if (value->IsName()) {
                // An unknown intent name is still passed on, as code 4; a value that is not a name
                // leaves the intent unchanged.
                mp_gstate->SetRenderingIntent(GetRenderingIntentFromName(value->GetName()));
            }
        } else if (KeyIs(key, "SA")) {
            mp_gstate->SetStrokeAdjustment(value->GetBool());
        } else if (KeyIs(key, "SM")) {
            mp_gstate->SetSmoothness(value->GetNumber());
        } else if (KeyIs(key, "SMask")) {
            if (value->IsDict()) {
                const SoftMask mask(value);
                mp_gstate->SetSoftMask(&mask);
                // The mask is tied to the matrix in force when the dictionary is applied, so later
                // changes to the CTM do not move it.
                mp_gstate->SetSoftMaskMatrix(mp_gstate->GetCTM());
            } else if (value->IsName()) {
                // Any name, not just /None, removes the mask, and the matrix goes back to a
                // default-constructed one. A value that is neither dictionary nor name changes
                // nothing.
                mp_gstate->SetSoftMask(nullptr);
                mp_gstate->SetSoftMaskMatrix(Matrix2D());
            }
        } else if (KeyIs(key, "TK")) {
            mp_gstate->SetTextKnockout(value->GetBool() ? 1 : 0);
        } else if (KeyIs(key, "TR2")) {
            seen_tr2 = true;
            mp_gstate->SetTransfer(value);
        } else if (KeyIs(key, "TR")) {
            if (!seen_tr2) {
                // Under a conformance check a /Default transfer (allowed for TR2 only) is
                // marked in the dictionary itself, for the check that reads it afterwards.
                if (check_transfer && value->IsName() && KeyIs(value->GetName(), "Default")) {
                    value->SetName("Bad");
                }
                mp_gstate->SetTransfer(value);
            }
        } else if (KeyIs(key, "UCR2")) {
            seen_ucr2 = true;
            // Overwrites a value set by an earlier UCR, while the flag makes a later UCR skip, so
            // UCR2 takes precedence in both orders.
            mp_gstate->SetUndercolorRemoval(value);
        } else if (KeyIs(key, "UCR")) {
            if (!seen_ucr2) {
                mp_gstate->SetUndercolorRemoval(value);
            }
        }
    }
    if (replace_blend) {
        // The iteration is over, so the entry can be replaced. For an array, blend_replacement may
        // point to text inside one of its items; the new name is built from it before Put replaces
        // that array.
        ext_gstate->Put(SDF::Name("BM"), new SDF::Name(blend_replacement));
    }
    return true;
}

}  // namespace PDF
}  // namespace qel
