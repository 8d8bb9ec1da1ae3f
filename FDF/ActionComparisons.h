// The comparers of the XFDF merge's difference count for actions, destinations and colours:
// a document value (the target document's side) against an XFDF value (the reader's side).
// Each answers true for "equal". An action XFDF cannot express counts as equal to nothing.
#pragma once

#include <cstdint>

#include "PDF/Navigation/Action.h"

namespace qel {
namespace SDF {
class Obj;
}

namespace FDF {

// Whether XFDF cannot carry the action: a go-to whose destination has no page of the
// document (a failure on the way is reported as a warning and answers true), a remote or
// embedded go-to without a named or paged destination, a URI action without "URI", and every
// type but Hide, Named, SubmitForm, ResetForm and JavaScript.
bool IsUnsupportedActionType(SDF::Obj* action);
// Whether the two action chains through "Next" are equal, unsupported document actions passed
// over; `follow_next` false compares the first actions only. An action met again in the
// document's chain ends it.
bool ActionChainsEqual(SDF::Obj* a, SDF::Obj* b, bool follow_next);
// Whether two actions of the type are equal by that type's rule; types without one are equal.
bool ActionsOfTypeEqual(SDF::Obj* a, SDF::Obj* b, PDF::Action::Type type);
// Whether the document's explicit destination array (of `doc_dest`) and the XFDF destination
// (an array, or a go-to action holding one) go to the same page and view, views within 0.006;
// on the last page and beyond any views are equal. Raises "The Destination is not valid" for
// an XFDF dictionary that is no go-to action.
bool ExplicitDestinationsEqual(SDF::Obj* array, SDF::Obj* xfdf_dest, SDF::Obj* doc_dest);
// The page number (from 1) of a destination: a page dictionary's place in the page tree, a
// page index plus 1 (also below 0), -1 for anything else; while the document's download is
// incomplete, a page that has not arrived is numbered as the owner of the download gave it to the
// document. Raises "The Destination is not valid" for none.
std::int32_t GetDestinationPageNumber(SDF::Obj* dest);
// Whether two field lists ("Fields" of reset and submit actions, "T" of hide actions) name
// the same fields; an XFDF list shorter than the document's is unequal.
bool FieldListsEqual(SDF::Obj* doc_value, SDF::Obj* xfdf_value);

// Dictionary comparers of two annotation dictionaries (document, XFDF).
bool WidgetAdditionalActionsEqual(SDF::Obj* doc_widget, SDF::Obj* xfdf_widget);
bool WidgetActionEqual(SDF::Obj* doc_widget, SDF::Obj* xfdf_widget);
bool LinkDestEqual(SDF::Obj* doc_link, SDF::Obj* xfdf_link);
bool LinkActionEqual(SDF::Obj* doc_link, SDF::Obj* xfdf_link);

// Whether two colour arrays are equal by value (within 0.006), or the document's in RGB
// (gray, CMYK, or its first three components) equals the XFDF's RGB within 0.005.
bool ColorsEqual(SDF::Obj* doc_color, SDF::Obj* xfdf_color);
// Both present: ColorsEqual; one present: whether it is an empty array; none: true. The
// value comparer of "C" and of the colours of a widget's "MK".
bool ColorsEqualOrEmpty(SDF::Obj* doc_color, SDF::Obj* xfdf_color);

}  // namespace FDF
}  // namespace qel
