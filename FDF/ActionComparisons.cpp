// The action, destination and colour comparers of the XFDF merge's difference count.
#include "FDF/ActionComparisons.h"

#include <cmath>
#include <cstring>
#include <unordered_set>

#include "Common/ColorComponents.h"
#include "Common/Exception.h"
#include "Common/UString.h"
#include "Common/Warning.h"
#include "Common/XMLUtils.h"
#include "FDF/AnnotDifferences.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Forms/Field.h"
#include "PDF/Forms/FieldAttributeComparisons.h"
#include "PDF/Navigation/Destination.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/PageIterator.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/ObjValueText.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace FDF {

namespace {

constexpr const char* kFile = "FDF/ActionComparisons";
// An absolute and exclusive bound on each number of a view: 100 and 100.005 count as equal, 100
// and 100.01 do not.
constexpr double kTolerance = 0.006;

// Gives null for whatever is not a dictionary, which lets lookups be nested, as in Entry(Entry(b,
// "F"), "F"), without a test in between.
SDF::Obj* Entry(SDF::Obj* dict, const char* key) {
    return SDF::ObjIsDict(dict) ? dict->FindObj(SDF::Name(key)) : nullptr;
}

bool IsGoToType(PDF::Action::Type type) {
    return type == PDF::Action::e_GoTo || type == PDF::Action::e_GoToR ||
           type == PDF::Action::e_GoToE;
}

bool IsGoToDict(SDF::Obj* action) {
    return SDF::ObjIsDict(action) && IsGoToType(PDF::IMPL_QEL_ActionGetType(action));
}

// K (keystroke), F (format), V (validate) and C (calculate) are the triggers PDF defines for form
// fields. WidgetAdditionalActionsEqual turns to the field's additional action for these alone.
bool IsFieldTrigger(const char* trigger) {
    for (const char* field_trigger : {"C", "K", "V", "F"}) {
        if (std::strcmp(trigger, field_trigger) == 0) {
            return true;
        }
    }
    return false;
}

// The page number of the destination an action's "D" names, or -1.
std::int32_t GetRemoteDestinationPageNumber(SDF::Obj* action) {
    if (action == nullptr || action->IsFree() || !IsGoToDict(action)) {
        return -1;
    }
    SDF::Obj* dest = Entry(action, "D");
    dest = dest != nullptr ? PDF::Destination::ResolveNamed(dest) : nullptr;
    return PDF::IMPL_QEL_DestinationIsValid(dest) ? GetDestinationPageNumber(dest) : -1;
}

// The explicit destination array a destination stands for, or none.
SDF::Obj* ExplicitArrayOf(SDF::Obj* dest) {
    if (SDF::ObjIsArray(dest)) {
        return dest;
    }
    SDF::Obj* inner = Entry(dest, "D");
    return SDF::ObjIsArray(inner) ? inner : nullptr;
}

struct View {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double zoom = 0;
};

// The view of an explicit destination array on the page: the page's default view, then what
// the array gives by its fit type.
View GetDestinationView(SDF::Obj* array, SDF::Obj* page) {
    View view;
    if (PDF::Page::IsValidDict(page)) {
        view.left = 0;
        view.top = 0;
        PDF::Page(page).ViewPointToPage(view.left, view.top, view.right, view.bottom);
    }
    switch (PDF::Destination(array).GetFitType()) {
        case PDF::Destination::e_XYZ:
            // Elements 0 and 1 of an explicit destination are the page and the fit name, so the
            // parameters start at 2: [page /XYZ 50 700 2] gives left 50, top 700 and zoom 2.
            view.left = ArrayNumberAt(array, 2, view.left);
            view.top = ArrayNumberAt(array, 3, view.top);
            view.zoom = ArrayNumberAt(array, 4, view.zoom);
            break;
        case PDF::Destination::e_FitH:
        case PDF::Destination::e_FitBH:
            view.top = ArrayNumberAt(array, 2, view.top);
            break;
        case PDF::Destination::e_FitV:
        case PDF::Destination::e_FitBV:
            view.left = ArrayNumberAt(array, 2, view.left);
            break;
        case PDF::Destination::e_FitR:
            // FitR lists left, bottom, right, top, which is why bottom is read at 3 and top at 5.
            view.left = ArrayNumberAt(array, 2, view.left);
            view.bottom = ArrayNumberAt(array, 3, view.bottom);
            view.right = ArrayNumberAt(array, 4, view.right);
            view.top = ArrayNumberAt(array, 5, view.top);
            break;
        // The other fit types keep the page's default view, so two destinations of such types on
        // one page have equal views.
        default:
            break;
    }
    return view;
}

bool Near(double a, double b) {
    return std::fabs(a - b) < kTolerance;
}

// The document's side may be a go-to action or a bare destination: a value that is no dictionary
// is taken as the destination itself, the form in which LinkDestEqual can pass a link's "Dest". A
// dictionary of another action type yields no destination.
bool GoToActionsEqual(SDF::Obj* a, SDF::Obj* b) {
    SDF::Obj* dest = nullptr;
    if (IsGoToDict(a)) {
        dest = Entry(a, "D");
    } else if (!SDF::ObjIsDict(a)) {
        dest = a;
    }
    dest = dest != nullptr ? PDF::Destination::ResolveNamed(dest) : nullptr;
    SDF::Obj* array = ExplicitArrayOf(dest);
    SDF::Obj* b_dest = Entry(b, "D");
    // A document destination that leads to no explicit array matches only an XFDF action without a
    // "D".
    if (array == nullptr) {
        return b_dest == nullptr;
    }
    return b_dest != nullptr && ExplicitDestinationsEqual(array, b_dest, dest);
}

// Compares destination, file and "NewWindow" in turn; each later part is looked at only while the
// earlier ones agree.
bool RemoteGoToActionsEqual(SDF::Obj* a, SDF::Obj* b) {
    SDF::Obj* a_dest = Entry(a, "D");
    SDF::Obj* b_dest = Entry(b, "D");
    bool equal = true;
    if (a_dest != nullptr && b_dest != nullptr &&
        (SDF::ObjIsName(a_dest) || SDF::ObjIsString(a_dest)) && SDF::ObjIsName(b_dest)) {
        // A named destination is compared by its text and not resolved, so no page number or view
        // is needed here.
        equal = GetEscapedObjText(a_dest) == b_dest->GetName();
    } else {
        SDF::Obj* dest = a_dest != nullptr ? PDF::Destination::ResolveNamed(a_dest) : nullptr;
        if (PDF::IMPL_QEL_DestinationIsValid(dest)) {
            SDF::Obj* array = ExplicitArrayOf(dest);
            equal = b_dest != nullptr && array != nullptr &&
                    ExplicitDestinationsEqual(array, b_dest, dest);
        }
    }
    SDF::Obj* a_file = Entry(a, "F");
    // On the XFDF side the file name sits in a dictionary, "F" within "F", while the document may
    // hold a plain string or a file specification dictionary. The names are compared only when
    // both sides have one.
    SDF::Obj* b_name = Entry(Entry(b, "F"), "F");
    if (equal && a_file != nullptr && b_name != nullptr) {
        if (SDF::ObjIsDict(a_file) && Entry(a_file, "F") != nullptr) {
            equal = ValuesEqual(Entry(a_file, "F"), b_name);
        } else if (SDF::ObjIsString(a_file)) {
            equal = TextValuesEqual(a_file, b_name);
        }
    }
    if (equal) {
        SDF::Obj* a_window = Entry(a, "NewWindow");
        SDF::Obj* b_window = Entry(b, "NewWindow");
        // "NewWindow" has to be on both sides with equal values or on neither; an explicit false
        // on one side alone is a difference.
        equal = b_window != nullptr ? a_window != nullptr && ValuesEqual(a_window, b_window)
                                    : a_window == nullptr;
    }
    return equal;
}

bool HideActionsEqual(SDF::Obj* a, SDF::Obj* b) {
    if (!FieldListsEqual(Entry(a, "T"), Entry(b, "T"))) {
        return false;
    }
    SDF::Obj* ha = Entry(a, "H");
    SDF::Obj* hb = Entry(b, "H");
    if (ha != nullptr && hb != nullptr) {
        return ValuesEqual(ha, hb);
    }
    // PDF takes a missing "H" as true. An "H" on one side alone is therefore equal only when it is
    // true, and two missing ones are equal.
    SDF::Obj* alone = ha != nullptr ? ha : hb;
    return alone == nullptr || (alone->IsBool() && alone->GetBool());
}

bool SubmitFormActionsEqual(SDF::Obj* a, SDF::Obj* b) {
    SDF::Obj* b_file = Entry(b, "F");
    if (b_file == nullptr) {
        return false;
    }
    SDF::Obj* url = Entry(b_file, "F");
    SDF::Obj* a_file = Entry(a, "F");
    bool equal = true;
    if (a_file == nullptr) {
        // A document action without a file matches only an XFDF action whose URL is present but
        // empty.
        equal = url != nullptr && IsEmptyValue(url);
    } else if (SDF::ObjIsDict(a_file)) {
        SDF::Obj* own = Entry(a_file, "F");
        equal = own != nullptr && url != nullptr && TextOrEmptyEqual(own, url);
    } else if (SDF::ObjIsString(a_file)) {
        equal = url != nullptr && TextOrEmptyEqual(a_file, url);
    }
    return equal && QuaddingEqual(Entry(a, "Flags"), Entry(b, "Flags")) &&
           FieldListsEqual(Entry(a, "Fields"), Entry(b, "Fields"));
}

bool ResetFormActionsEqual(SDF::Obj* a, SDF::Obj* b) {
    // Only the lowest bit counts, PDF's Include/Exclude flag, which decides whether the listed
    // fields are reset or spared. Flags 3 and 1 differ by 2 and pass; 1 and 0 differ by 1 and do
    // not.
    if (((RoundNumber(Entry(a, "Flags")) ^ RoundNumber(Entry(b, "Flags"))) & 1) != 0) {
        return false;
    }
    return FieldListsEqual(Entry(a, "Fields"), Entry(b, "Fields"));
}

// The fully qualified name of a field dictionary, the text of a string, else empty.
UString GetFieldReferenceName(SDF::Obj* element) {
    if (SDF::ObjIsDict(element)) {
        const PDF::Field field(element);
        return field.IsValid() ? field.GetFullyQualifiedName() : UString();
    }
    UString text;
    if (SDF::ObjIsString(element)) {
        element->GetAsPDFText(text);
    }
    return text;
}

// Whether the document's "AA" entry of the trigger needs no counterpart in the XFDF.
bool IsAcceptableAlone(SDF::Obj* doc_widget, const char* trigger, SDF::Obj* action,
                       bool either_has_a) {
    // WidgetActionEqual weighs "U" together with "A", so with an "A" on either widget the trigger
    // is not held against the pair here. Comparing a chain with null succeeds only when the chain
    // holds nothing but unsupported actions.
    if (std::strcmp(trigger, "U") == 0) {
        return either_has_a || ActionChainsEqual(action, nullptr, true);
    }
    return IsTriggerNotApplicable(doc_widget, trigger) || ActionChainsEqual(action, nullptr, true);
}

// The "Next" of an action dictionary, none without one; any other value stays where it is.
SDF::Obj* StepOn(SDF::Obj* action) {
    return SDF::ObjIsDict(action) ? action->FindObj(SDF::Name("Next")) : action;
}

}  // namespace

// Names the actions that ActionChainsEqual passes over on the document's side: types outside the
// list below, and listed ones whose target cannot be expressed, such as a URI action without its
// "URI".
bool IsUnsupportedActionType(SDF::Obj* action) {
    switch (PDF::IMPL_QEL_ActionGetType(action)) {
        case PDF::Action::e_GoTo:
            try {
                SDF::Obj* dest = PDF::Action(action).GetDest().GetSDFObj();
                SDF::Obj* array = PDF::IMPL_QEL_DestinationGetExplicitDestObj(dest);
                // Unsupported only when there is a filled explicit array whose page cannot be
                // found; a destination without such an array still takes part in the comparison.
                return SDF::ObjIsArray(array) && array->Size() > 0 &&
                       GetDestinationPageNumber(dest) < 1;
            } catch (const Common::Exception& e) {
                Common::ReportWarning("false", 0, kFile, "IsUnsupportedActionType",
                                      e.GetFullText().c_str());
                // A destination that cannot be read is reported as a warning and its action
                // skipped, so one damaged action does not end the whole comparison.
                return true;
            }
        case PDF::Action::e_GoToR:
        case PDF::Action::e_GoToE: {
            SDF::Obj* dest = Entry(action, "D");
            // A string or name refers to a destination by name, so it is accepted without a page
            // number.
            if (SDF::ObjIsString(dest) || SDF::ObjIsName(dest)) {
                return false;
            }
            return GetRemoteDestinationPageNumber(action) < 1;
        }
        case PDF::Action::e_URI:
            return Entry(action, "URI") == nullptr;
        case PDF::Action::e_Hide:
        case PDF::Action::e_Named:
        case PDF::Action::e_SubmitForm:
        case PDF::Action::e_ResetForm:
        case PDF::Action::e_JavaScript:
            return false;
        default:
            return true;
    }
}

// Walks both chains in step, passing over the document's unsupported actions. For a document chain
// of JavaScript, Launch, URI and an XFDF chain of JavaScript, URI, the Launch action is skipped,
// the URI actions meet, and their comparison gives the result.
bool ActionChainsEqual(SDF::Obj* a, SDF::Obj* b, bool follow_next) {
    std::unordered_set<const SDF::Obj*> visited;
    for (;;) {
        // A "Next" can lead back to an earlier action. An object met twice counts as the chain's
        // end, and since b moves only when a does, the walk always terminates.
        if (a == nullptr || !visited.insert(a->GetDirectObj(true)).second) {
            return b == nullptr;
        }
        if (IsUnsupportedActionType(a)) {
            if (!SDF::ObjIsDict(a)) {
                return b == nullptr;
            }
            a = a->FindObj(SDF::Name("Next"));
            // Skipping moves on to another action, so from here on the chain is followed even when
            // the caller asked for a single action.
            follow_next = true;
            continue;
        }
        if (b == nullptr) {
            return false;
        }
        const PDF::Action::Type type = PDF::IMPL_QEL_ActionGetType(a);
        if (PDF::IMPL_QEL_ActionGetType(b) != type) {
            return false;
        }
        const bool equal = ActionsOfTypeEqual(a, b, type);
        SDF::Obj* a_next = Entry(a, "Next");
        SDF::Obj* b_next = Entry(b, "Next");
        if (!follow_next || a_next == nullptr || b_next == nullptr || !equal) {
            return equal;
        }
        a = a_next;
        b = b_next;
    }
}

// Sends a pair to the comparison for its type. The callers' type applies to both actions;
// ActionChainsEqual has made sure of that before it calls.
bool ActionsOfTypeEqual(SDF::Obj* a, SDF::Obj* b, PDF::Action::Type type) {
    switch (type) {
        case PDF::Action::e_GoTo:
            return GoToActionsEqual(a, b);
        case PDF::Action::e_GoToR:
            return a != nullptr && b != nullptr ? RemoteGoToActionsEqual(a, b)
                                                : a == nullptr && b == nullptr;
        case PDF::Action::e_GoToE:
            if (a == nullptr || b == nullptr) {
                return a == nullptr && b == nullptr;
            }
            // An embedded go-to is compared as a remote one, and then by its "T" entry, the path
            // to the embedded file.
            return RemoteGoToActionsEqual(a, b) &&
                   EmbeddedTargetsEqual(Entry(a, "T"), Entry(b, "T"));
        case PDF::Action::e_URI:
            return URIEntriesEqual(a, b);
        case PDF::Action::e_Hide:
        case PDF::Action::e_SubmitForm:
        case PDF::Action::e_ResetForm:
            if (a == nullptr || b == nullptr) {
                return a == nullptr && b == nullptr;
            }
            if (type == PDF::Action::e_Hide) {
                return HideActionsEqual(a, b);
            }
            return type == PDF::Action::e_SubmitForm ? SubmitFormActionsEqual(a, b)
                                                     : ResetFormActionsEqual(a, b);
        case PDF::Action::e_Named:
            return NEntriesEqual(a, b);
        case PDF::Action::e_JavaScript:
            return JavaScriptEntriesEqual(a, b);
        default:
            // ActionChainsEqual does not reach this, since it has already skipped the types
            // without a case here as unsupported.
            return true;
    }
}

// Equal means the same page number and views that agree within the tolerance. The fit type itself
// is not compared, only the numbers it yields, so different fit types can be equal.
bool ExplicitDestinationsEqual(SDF::Obj* array, SDF::Obj* xfdf_dest, SDF::Obj* doc_dest) {
    const std::int32_t p = GetDestinationPageNumber(doc_dest);
    SDF::Obj* other = xfdf_dest;
    if (SDF::ObjIsDict(other)) {
        // The XFDF side may hand over a whole go-to action, whose "D" is then resolved; any other
        // dictionary ends up without a destination.
        other = IsGoToDict(other) ? Entry(other, "D") : nullptr;
        other = other != nullptr ? PDF::Destination::ResolveNamed(other) : nullptr;
    }
    if (p != GetDestinationPageNumber(other)) {
        return false;
    }
    SDF::SDFDoc* doc = array->GetDoc();
    if (doc == nullptr || p >= PDF::GetPageTreeCount(*doc)) {
        return true;
    }
    SDF::Obj* page = nullptr;
    std::int32_t number = p;
    if (!PDF::PDFDoc::LookupPage(*doc, page, number)) {
        page = nullptr;
    }
    // Both views start from the same page of the document, so a parameter that both arrays leave
    // out gets the same default on both sides.
    const View a = GetDestinationView(array, page);
    const View b = GetDestinationView(ExplicitArrayOf(other), page);
    return Near(a.top, b.top) && Near(a.left, b.left) && Near(a.right, b.right) &&
           Near(a.bottom, b.bottom) && Near(a.zoom, b.zoom);
}

// Gives a number counted from 1, or -1 when the destination has no explicit array, an empty one,
// or a first element that names no page. Callers treat a result below 1 as no usable page.
std::int32_t GetDestinationPageNumber(SDF::Obj* dest) {
    SDF::Obj* array = PDF::IMPL_QEL_DestinationGetExplicitDestObj(dest);
    if (!SDF::ObjIsArray(array) || array->Size() == 0) {
        return -1;
    }
    SDF::Obj* first = array->GetAt(0);
    if (first == nullptr || first->IsFree()) {
        return -1;
    }
    // While a download is incomplete, a page that has not arrived is known only by the object
    // number that the file's linearization data gives it.
    SDF::SDFDoc* const doc = first->IsIndirect() ? first->GetDoc() : nullptr;
    const std::int32_t missing =
        doc != nullptr ? doc->GetDownloadMissingPage(first->GetObjNum()) : 0;
    if (missing > 0) {
        return missing;
    }
    if (SDF::ObjIsNumber(first)) {
        // A page index counts from 0, also below it: distinct indices stay distinct numbers.
        const double number = first->GetNumber() + 1;
        // The range is tested before the cast, because converting a double outside the range of
        // the integer type is undefined. A first element of 4 gives page 5.
        return number > -2147483648.0 && number < 2147483647.0 ? static_cast<std::int32_t>(number)
                                                               : -1;
    }
    if (PDF::Page::IsValidDict(first)) {
        return PDF::Page(first).GetIndex();
    }
    return -1;
}

// Compares a document's field list, single name or single field dictionary with the XFDF list. The
// order matters: entry i is compared with entry i, not looked up by name.
bool FieldListsEqual(SDF::Obj* doc_value, SDF::Obj* xfdf_value) {
    if (doc_value != nullptr && SDF::ObjIsArray(xfdf_value) && xfdf_value->Size() > 0) {
        if (SDF::ObjIsArray(doc_value)) {
            // Past this test each index of the document's list also exists in the XFDF list.
            if (xfdf_value->Size() < doc_value->Size()) {
                return false;
            }
            for (std::uint32_t i = 0; i < doc_value->Size(); ++i) {
                const UString name = GetFieldReferenceName(doc_value->GetAt(i));
                if (XMLUtils::ConvertUStringToEscapedUTF8(name) !=
                    GetEscapedStringText(xfdf_value->GetAt(i))) {
                    return false;
                }
            }
            return true;
        }
        if (SDF::ObjIsString(doc_value)) {
            // A single name in the document is compared with the first XFDF entry.
            return TextValuesEqual(doc_value, xfdf_value->GetAt(0));
        }
        if (SDF::ObjIsDict(doc_value)) {
            SDF::Obj* node = doc_value;
            // The title may sit on an ancestor of the field, hence the lookup through the parents.
            SDF::Obj* title = PDF::FindInheritableAttribute(node, "T");
            return title != nullptr && TextValuesEqual(title, xfdf_value->GetAt(0));
        }
        return false;
    }
    if (doc_value != nullptr) {
        // The XFDF value is missing, empty or no array here, which only an empty document value
        // matches.
        return IsEmptyValue(doc_value);
    }
    return xfdf_value == nullptr;
}

// Looks at the triggers from both sides: first each of the document's, then those that only the
// XFDF has. The document's "AA" may be inherited, while the XFDF widget must hold its own.
bool WidgetAdditionalActionsEqual(SDF::Obj* doc_widget, SDF::Obj* xfdf_widget) {
    const bool either_has_a =
        Entry(doc_widget, "A") != nullptr || Entry(xfdf_widget, "A") != nullptr;
    SDF::Obj* node = doc_widget;
    SDF::Obj* d = PDF::FindInheritableAttribute(node, "AA");
    SDF::Obj* x = Entry(xfdf_widget, "AA");
    if (x == nullptr || d == nullptr) {
        if (d == nullptr) {
            return x == nullptr;
        }
        if (!SDF::ObjIsDict(d)) {
            return false;
        }
        // With no "AA" in the XFDF, each document trigger has to be one that needs no counterpart;
        // the first that does need one makes the widgets differ.
        for (SDF::DictIterator it = d->DictBegin(); it.HasNext(); it.Next()) {
            if (!IsAcceptableAlone(doc_widget, it.Key()->GetName(), d->FindObj(*it.Key()),
                                   either_has_a)) {
                return false;
            }
        }
        return true;
    }
    if (!SDF::ObjIsDict(d) || !SDF::ObjIsDict(x)) {
        return false;
    }
    bool running = true;
    for (SDF::DictIterator it = d->DictBegin(); it.HasNext(); it.Next()) {
        const char* trigger = it.Key()->GetName();
        SDF::Obj* doc_action = d->FindObj(*it.Key());
        SDF::Obj* xfdf_action = x->FindObj(*it.Key());
        if (xfdf_action != nullptr) {
            if (!running || !ActionChainsEqual(doc_action, xfdf_action, true)) {
                // If the widget's action does not match, the one GetFieldAdditionalAction finds
                // for a field trigger may match in its place.
                SDF::Obj* field_action = IsFieldTrigger(trigger)
                                             ? PDF::GetFieldAdditionalAction(doc_widget, trigger)
                                             : nullptr;
                running =
                    field_action != nullptr && ActionChainsEqual(field_action, xfdf_action, true);
            }
        } else if (!IsAcceptableAlone(doc_widget, trigger, doc_action, either_has_a)) {
            return false;
        }
    }
    for (SDF::DictIterator it = x->DictBegin(); it.HasNext(); it.Next()) {
        const char* trigger = it.Key()->GetName();
        // A trigger known only to the XFDF is a difference unless the document's field supplies an
        // action for it.
        if (!d->HasKey(trigger) && PDF::GetFieldAdditionalAction(doc_widget, trigger) == nullptr) {
            return false;
        }
    }
    return running;
}

// Compares the widgets' main actions. When the document also has a "U" action, the single XFDF
// chain has to account for both, so "A" is matched against its front and "U" against what is left.
bool WidgetActionEqual(SDF::Obj* doc_widget, SDF::Obj* xfdf_widget) {
    SDF::Obj* node = doc_widget;
    SDF::Obj* a = PDF::FindInheritableAttribute(node, "A");
    node = doc_widget;
    SDF::Obj* aa = PDF::FindInheritableAttribute(node, "AA");
    SDF::Obj* x = Entry(xfdf_widget, "A");
    SDF::Obj* u = nullptr;
    if (x != nullptr && SDF::ObjIsDict(aa) && SDF::ObjIsDict(x)) {
        u = aa->FindObj(SDF::Name("U"));
        // The XFDF has an action, and the document has neither entry to match it.
        if (a == nullptr && u == nullptr) {
            return false;
        }
        if (u != nullptr) {
            if (a != nullptr) {
                // The XFDF chain is the document's "A" chain followed by its "U" chain.
                const std::uint32_t steps = NextChainLength(a) + 1;
                SDF::Obj* current = a;
                for (std::uint32_t i = 0; i < steps; ++i) {
                    // Passing false compares one action at a time, so that x can be moved along
                    // with it. With "A" holding two JavaScript actions and "U" a URI action, two
                    // steps leave x at the third XFDF action, which is then compared with "U".
                    const bool equal = ActionChainsEqual(current, x, false);
                    current = StepOn(current);
                    x = StepOn(x);
                    if (!equal) {
                        break;
                    }
                }
            }
            // Without an "A" the loop is skipped and x still stands at the start of the XFDF
            // chain.
            return ActionChainsEqual(u, x, true);
        }
    }
    return a != nullptr && ActionChainsEqual(a, x, true);
}

// Shares the work with LinkActionEqual. This one compares a link that has a "Dest"; a link with
// only an "A" passes here and is judged there.
bool LinkDestEqual(SDF::Obj* doc_link, SDF::Obj* xfdf_link) {
    SDF::Obj* d = Entry(doc_link, "Dest");
    SDF::Obj* x = Entry(xfdf_link, "A");
    if (d != nullptr) {
        return ActionChainsEqual(d, x, true);
    }
    return x == nullptr || Entry(doc_link, "A") != nullptr;
}

bool LinkActionEqual(SDF::Obj* doc_link, SDF::Obj* xfdf_link) {
    if (Entry(doc_link, "Dest") != nullptr) {
        // The link's target is its "Dest", which LinkDestEqual compares, so a mismatch is not
        // reported here as well.
        return true;
    }
    return ActionChainsEqual(Entry(doc_link, "A"), Entry(xfdf_link, "A"), true);
}

bool ColorsEqual(SDF::Obj* doc_color, SDF::Obj* xfdf_color) {
    if (ValuesEqual(doc_color, xfdf_color)) {
        return true;
    }
    if (!SDF::ObjIsArray(doc_color) || !SDF::ObjIsArray(xfdf_color) || xfdf_color->Size() != 3) {
        return false;
    }
    ColorComponents xfdf(0, 0, 0, 0);
    for (std::uint32_t i = 0; i < 3; ++i) {
        SDF::Obj* c = xfdf_color->GetAt(i);
        if (!SDF::ObjIsNumber(c)) {
            return false;
        }
        xfdf.SetAt(i, c->GetNumber());
    }
    const std::uint32_t count = doc_color->Size();
    ColorComponents rgb(0, 0, 0, 0);
    if (count == 1 || count == 4) {
        ColorComponents in(0, 0, 0, 0);
        for (std::uint32_t i = 0; i < count; ++i) {
            SDF::Obj* c = doc_color->GetAt(i);
            if (!SDF::ObjIsNumber(c)) {
                return false;
            }
            in.SetAt(i, c->GetNumber());
        }
        // The number of components selects the colour space: 1 is gray, 4 is CMYK.
        const PDF::ColorSpace space =
            count == 1 ? PDF::ColorSpace::CreateDeviceGray() : PDF::ColorSpace::CreateDeviceCMYK();
        space.Convert2RGB(in, rgb);
        // The fourth component of xfdf is 0, so it is set to 0 here too and cannot make equal RGB
        // values differ.
        rgb.SetAt(3, 0);
    } else if (count == 3 || count > 4) {
        rgb = ArrayToRGB(doc_color);
    } else {
        // Arrays of 0 or 2 components stand for no colour that can be converted.
        return false;
    }
    return rgb.IsEqual(xfdf);
}

bool ColorsEqualOrEmpty(SDF::Obj* doc_color, SDF::Obj* xfdf_color) {
    if (doc_color != nullptr && xfdf_color != nullptr) {
        return ColorsEqual(doc_color, xfdf_color);
    }
    // An empty colour array means no colour in PDF, so one that stands alone equals a missing
    // entry, while a real colour on one side only is a difference.
    SDF::Obj* alone = doc_color != nullptr ? doc_color : xfdf_color;
    return alone == nullptr || IsEmptyArrayValue(alone);
}

}  // namespace FDF
}  // namespace qel
