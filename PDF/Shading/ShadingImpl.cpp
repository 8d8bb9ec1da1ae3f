/*
 * Answers what can be asked of any shading dictionary and raises an error for questions that need
 * a particular type. The entries are looked up in the dictionary at each call, while the functions
 * and a colour space set by the caller are kept in members. ReadFunctions fills the function list
 * and has to run before EvalColor, which turns inputs into colour components. The virtual
 * accessors at the end are defaults that a shading class overrides for the parameters it has.
 */
#include "PDF/Shading/ShadingImpl.h"

#include <algorithm>

#include "Common/Exception.h"
#include "PDF/Color/ColorSpace.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Shd {
namespace {

[[noreturn]] void ThrowNotApplicable(std::int32_t line, const char* operation) {
    throw Common::FormatException("false", line, "PDF/Shading/ShadingImpl", operation,
                                  "%s() can't be applied to this shading type", operation);
}

}  // namespace

// The object is dereferenced here, so it must not be null; it is kept as a plain pointer for the
// later lookups.
ShadingImpl::ShadingImpl(SDF::Obj* obj) : m_obj(obj), m_doc(obj->GetDoc()) {}

bool ShadingImpl::HasBBox() const {
    return m_obj->FindObj(SDF::Name("BBox")) != nullptr;
}

void ShadingImpl::GetBBox(double& x1, double& y1, double& x2, double& y2) const {
    // Zeroed first, so a shading without BBox gives an empty box at the origin; HasBBox tells that
    // apart from a box that is really stored.
    x1 = y1 = x2 = y2 = 0;
    if (const SDF::Obj* const box = m_obj->FindObj(SDF::Name("BBox"))) {
        x1 = box->GetAt(0)->GetNumber();
        y1 = box->GetAt(1)->GetNumber();
        x2 = box->GetAt(2)->GetNumber();
        y2 = box->GetAt(3)->GetNumber();
    }
}

bool ShadingImpl::HasBackground() const {
    return m_obj->FindObj(SDF::Name("Background")) != nullptr;
}

bool ShadingImpl::GetBackground(ColorComponents& out) const {
    const SDF::Obj* const background = m_obj->FindObj(SDF::Name("Background"));
    if (background == nullptr) {
        out = ColorComponents(0, 0, 0, 0);
        return false;
    }
    const ColorSpace space = GetColorSpace();
    // An entry that is not an array counts as 0 numbers and is refused below for a space with
    // components. A space of three components needs exactly three numbers.
    const std::int64_t count = background->IsArray() ? background->Size() : 0;
    if (count != space.GetComponentNum()) {
        throw Common::FormatException("num_components == GetBaseColorSpace().GetComponentNum()", 84,
                                      "PDF/Shading/ShadingImpl", "GetBackground",
                                      "Invalid background color in shading dictionary");
    }
    return ColorSpace::ReadColorFromArray(background, nullptr, out);
}

ColorSpace ShadingImpl::GetColorSpace() const {
    if (m_color_space.GetImpl() != nullptr) {
        return m_color_space;
    }
    return ColorSpace(m_obj->Get(SDF::Name("ColorSpace")).Value());
}

bool ShadingImpl::GetAntiAlias() const {
    const SDF::Obj* const anti_alias = m_obj->FindObj(SDF::Name("AntiAlias"));
    return anti_alias != nullptr && anti_alias->GetBool();
}

// Appends to the list without clearing it, so a second call would double it and make EvalColor
// take one component from each entry.
void ShadingImpl::ReadFunctions() {
    SDF::Obj* const function = m_obj->Get(SDF::Name("Function")).Value();
    if (function->IsArray()) {
        for (std::uint32_t i = 0; i < function->Size(); ++i) {
            m_functions.emplace_back(function->GetAt(i));
        }
    } else {
        m_functions.emplace_back(function);
    }
}

void ShadingImpl::EvalColor(const double* in, std::int32_t count, ColorComponents& out) const {
    // A function of more inputs than the shading gives (a damaged file) reads zeros for them.
    const auto inputs = [&](const Function& function) {
        // With one input t and a function of two inputs this gives {t, 0}. Eval gets a bare
        // pointer, so an unpadded array could be read past its end.
        std::vector<double> padded(
            static_cast<std::size_t>(std::max(function.GetInputCardinality(), count)), 0.0);
        std::copy(in, in + count, padded.begin());
        return padded;
    };
    if (m_functions.size() == 1) {
        const Function& function = m_functions[0];
        const std::int32_t n = function.GetOutputCardinality();
        std::vector<double> values(static_cast<std::size_t>(std::max(n, 1)), 0.0);
        // The padded inputs are a temporary that lives until the end of this statement, long
        // enough for Eval to read them.
        function.Eval(inputs(function).data(), values.data());
        out.SetCount(static_cast<std::uint32_t>(n));
        for (std::int32_t i = 0; i < n; ++i) {
            out.SetAt(static_cast<std::uint32_t>(i), values[static_cast<std::size_t>(i)]);
        }
        return;
    }
    // Three functions giving 0.2, 0.5 and 0.9 make the colour (0.2, 0.5, 0.9).
    out.SetCount(static_cast<std::uint32_t>(m_functions.size()));
    for (std::size_t i = 0; i < m_functions.size(); ++i) {
        // Room for functions of more than one output; the first is the component.
        std::vector<double> values(
            static_cast<std::size_t>(std::max(m_functions[i].GetOutputCardinality(), 1)), 0.0);
        m_functions[i].Eval(inputs(m_functions[i]).data(), values.data());
        out.SetAt(static_cast<std::uint32_t>(i), values[0]);
    }
}

double ShadingImpl::ReadParam(std::uint32_t index, double absent) const {
    const SDF::Obj* const domain = m_obj->FindObj(SDF::Name("Domain"));
    return domain != nullptr ? domain->GetAt(index)->GetNumber() : absent;
}

bool ShadingImpl::ReadExtend(std::uint32_t index) const {
    const SDF::Obj* const extend = m_obj->FindObj(SDF::Name("Extend"));
    return extend != nullptr && extend->GetAt(index)->GetBool();
}

// From here on come the defaults for parameters that not all types have; reaching one means the
// caller did not check GetType first.
double ShadingImpl::GetParamStart() const {
    ThrowNotApplicable(97, "GetParamStart");
}

double ShadingImpl::GetParamEnd() const {
    ThrowNotApplicable(101, "GetParamEnd");
}

bool ShadingImpl::IsExtendStart() const {
    ThrowNotApplicable(105, "IsExtendStart");
}

bool ShadingImpl::IsExtendEnd() const {
    ThrowNotApplicable(109, "IsExtendEnd");
}

void ShadingImpl::GetColor(double, ColorComponents&) const {
    ThrowNotApplicable(113, "GetColor");
}

void ShadingImpl::GetCoords(double&, double&, double&, double&) const {
    ThrowNotApplicable(117, "GetCoords");
}

void ShadingImpl::GetCoords(double&, double&, double&, double&, double&, double&) const {
    ThrowNotApplicable(121, "GetCoords");
}

void ShadingImpl::GetDomain(double&, double&, double&, double&) const {
    ThrowNotApplicable(125, "GetDomain");
}

Matrix2D ShadingImpl::GetMatrix() const {
    ThrowNotApplicable(129, "GetMatrix");
}

void ShadingImpl::GetColor(double, double, ColorComponents&) const {
    ThrowNotApplicable(133, "GetColor");
}

GouraudMesh ShadingImpl::GetGouraudMesh() {
    ThrowNotApplicable(137, "GetGouraudMesh");
}

void ShadingImpl::GetGouraudMeshes(std::vector<GouraudMesh>&, const Matrix2D&, const DeviceBox&,
                                   double, bool) {
    ThrowNotApplicable(141, "GetGouraudMeshes");
}

}  // namespace Shd
}  // namespace PDF
}  // namespace qel
