// Stand-in for what the XFDF merge needs of the forms' annotation comparison until it exists:
// the comparison contexts of the merge.
#pragma once

#include <cstdint>

#include "PDF/Annots/Annot.h"
#include "PDF/Rect.h"

namespace qel {
namespace SDF {
class Obj;
}  // namespace SDF

namespace PDF {

// How the XFDF merge compares an annotation of the document with an annotation record: a
// difference score (0: the same) and what a replacement keeps of the annotation it replaces,
// in one kind for widgets and one for every other annotation.
class AnnotComparisonContext {
public:
    enum Kind : std::int32_t {
        e_annotation = 0,
        e_widget = 1,
    };

    AnnotComparisonContext(Kind kind, double tolerance) : m_kind(kind), m_tolerance(tolerance) {}

    Kind GetKind() const { return m_kind; }
    // The number of entries in which the two dictionaries differ: an entry that only one of
    // them has, or whose values are not deeply equal (numbers within the tolerance); a widget's
    // /DA and a /DS differ only when they do not draw the same (PDF/Annots/
    // AppearanceComparisons.h). The entries
    // that place an annotation in its document ("P", "Parent", "Popup", "StructParent"), its
    // appearance ("AP"), its custom data ("QelCustomData") and the record's own entries of the
    // merge ("Page", "Aprefs", "imagedata") take no part. 0 when either is no dictionary.
    std::int32_t GetDifferenceScore(SDF::Obj* doc_annot, SDF::Obj* record) const;
    // Gives the replacement what it keeps of the annotation it replaces: nothing yet.
    void TransferKeptProperties(SDF::Obj* /*old_annot*/, SDF::Obj* /*new_annot*/) const {}

private:
    Kind m_kind;
    double m_tolerance;
};

}  // namespace PDF
}  // namespace qel
