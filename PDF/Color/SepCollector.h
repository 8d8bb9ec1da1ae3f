// Collects the Separation colour spaces of the objects it visits: for each colorant name the
// first [/Separation name alternate tint] array seen.
#pragma once

#include <map>
#include <string>

#include "SDF/ObjVisitor.h"

namespace qel {
namespace PDF {
namespace Color {

class SepCollector : public SDF::ObjVisitor {
public:
    // An array of four elements whose first is the name Separation records its colorant name
    // (element 1). Other objects record nothing; indirect objects are entered.
    void VisitArray(SDF::Array& array) override;

    // The arrays by colorant name; they belong to their document.
    const std::map<std::string, SDF::Obj*>& GetSeparations() const { return m_separations; }

private:
    std::map<std::string, SDF::Obj*> m_separations;
};

}  // namespace Color
}  // namespace PDF
}  // namespace qel
