// Destinations: where a link, an outline item or a go-to action leads. An explicit destination
// is an array [page fit-type numbers...] (the page a page dictionary, or a 0-based page index
// for a destination into another file); a dictionary holds one under "D"; a name or a string
// names one of the document's named destinations (the catalog's "Dests" dictionary, then the
// "Dests" name tree). The handle `Destination` holds one object pointer and owns nothing.
#pragma once

#include <cstdint>

namespace qel {

namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class Destination;

// The explicit destination: the object itself when it is an array, else its "D" entry, which
// must exist. None raises "The Destination is not valid".
SDF::Obj* IMPL_QEL_DestinationGetExplicitDestObj(SDF::Obj* dest);
// Replaces element 0 of the explicit destination by `page`, which must be indirect
// ("Destinations cannot be created from direct pages").
void IMPL_QEL_DestinationSetPage(SDF::Obj* dest, SDF::Obj* page);
// Whether the object is an explicit destination (or a dictionary holding one under "D") with a
// page dictionary or a page index and a fit-type name; never raises: a failure on the way goes
// to the warning hook and answers false.
bool IMPL_QEL_DestinationIsValid(SDF::Obj* dest);
// A new indirect array [page /XYZ left top zoom] in the page's document; the page must be
// indirect ("Destinations cannot be created from direct pages").
Destination IMPL_QEL_DestinationCreateXYZ(SDF::Obj* page, double left, double top, double zoom);

class Destination {
public:
    // The values of element 1 of an explicit destination.
    enum FitType : std::int32_t {
        e_XYZ = 0,
        e_Fit = 1,
        e_FitH = 2,
        e_FitV = 3,
        e_FitR = 4,
        e_FitB = 5,
        e_FitBH = 6,
        e_FitBV = 7,
    };

    // The empty handle.
    Destination() = default;
    explicit Destination(SDF::Obj* dest) : mp_obj(dest) {}

    bool operator==(const Destination& other) const { return mp_obj == other.mp_obj; }
    bool operator!=(const Destination& other) const { return mp_obj != other.mp_obj; }

    SDF::Obj* GetSDFObj() const { return mp_obj; }

    bool IsValid() const { return IMPL_QEL_DestinationIsValid(mp_obj); }
    // Element 1 of the explicit destination, which must be a name; a name not in the table
    // gives e_Fit.
    FitType GetFitType() const;
    // Element 0 of the explicit destination: the page dictionary (or whatever element 0 holds
    // when it is not a number), the page a page index stands for, or the number itself when
    // the document has no such page.
    SDF::Obj* GetExplicitDestPage() const;

    // The destination an object stands for: an array or a dictionary is itself; a name is
    // looked up in the catalog's "Dests" dictionary when there is one (and only there), else
    // in the "Dests" name tree; a string in the name tree. A hit that is neither an array nor
    // a dictionary, a miss and any other object give none.
    static SDF::Obj* ResolveNamed(SDF::Obj* obj);
    // ResolveNamed with the names of `doc`, whichever document `obj` belongs to.
    static SDF::Obj* ResolveNamedIn(const SDF::SDFDoc& doc, SDF::Obj* obj);
    // The destination of an action: an action that is not a dictionary (a destination used in
    // place of one) itself, unresolved; the resolved "D" of a go-to action (local, remote or
    // embedded); none otherwise.
    static SDF::Obj* ResolveNamedEntry(SDF::Obj* action);

private:
    SDF::Obj* mp_obj = nullptr;
};

}  // namespace PDF
}  // namespace qel
