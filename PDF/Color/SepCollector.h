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
    // (element 1; another kind there raises the object model's name error) unless a Separation
    // array of that name is recorded already. Other objects record nothing; indirect objects are
    // entered.
    void VisitArray(SDF::Array& array) override;

    // The arrays by colorant name (none for a name looked up and not found); they belong to
    // their document.
    std::map<std::string, SDF::Obj*>& GetSeparations() { return m_separations; }
    const std::map<std::string, SDF::Obj*>& GetSeparations() const { return m_separations; }

private:
    std::map<std::string, SDF::Obj*> m_separations;
};

}  // namespace Color
}  // namespace PDF
}  // namespace qel
