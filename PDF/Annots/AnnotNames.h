// Stable generated names of annotations (the form of /NM) from the document's identifier and
// the object number, the comparisons of /NM and /IRT that the XFDF merge applies, and the
// linking of in-reply-to names to the annotations they name.
#pragma once

#include <string>

#include "Common/UString.h"

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {

// The 33 characters "%08x%08x-%08x%08x" of four words taken from the first /ID string (none with
// `ignore_id`) shifted by the annotation's object number. Raises "Corrupt annotation" for an
// annotation without a document or trailer.
std::string GenerateName(SDF::Obj* annot, bool ignore_id);

// The comparisons the annotation difference counting makes for /NM and /IRT.
class AnnotationContext {
public:
    // Whether the two annotations count as having the same /NM: B's /NM against A's, or, when
    // A has none, against the names generated for A.
    static bool CompareName(SDF::Obj* a, SDF::Obj* b);
    // Whether the two /IRT values (either may be none) count as the same.
    static bool CompareInReplyTo(SDF::Obj* a, SDF::Obj* b);
};

// Replaces the annotation's /IRT string by the annotation of the page's array `page_annots` or
// of the newly added `added` (preferred) whose /NM is that text.
void ResolveInReplyTo(SDF::Obj* annot, SDF::Obj* added, SDF::Obj* page_annots);
// Makes the first annotation of the array whose /NM text is `name` the /IRT of `annot`.
void LinkInReplyTo(const UString& name, SDF::Obj* annots, SDF::Obj* annot);

}  // namespace PDF
}  // namespace qel
