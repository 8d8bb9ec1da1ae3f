// The XFDF reader's annotation-level actions ("Action" elements and "Dest" inside "link"):
// action types and their attributes, destinations, embedded go-to targets and the chain of
// actions of one annotation.
#include <cstdlib>
#include <cstring>
#include <set>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "FDF/Private/XFDFText.h"
#include "FDF/XFDFParser.h"
#include "FDF/XfdfAttributeReaders.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Parser.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace FDF {

namespace {

constexpr const char* kFile = "FDF/XFDFParser";

// The boolean of an action attribute: its first blank-separated word, "true" or "t" and "false"
// or "f" in any case; false when it is neither.
bool ReadActionBool(const char* text, bool& value) {
    // Only spaces separate words here. A tab stays part of the word and makes it unreadable, while
    // " True x" reads as true. On failure the caller's value is left untouched.
    while (*text == ' ') {
        ++text;
    }
    const char* end = text;
    while (*end != '\0' && *end != ' ') {
        ++end;
    }
    const StringRef word(text, static_cast<std::uint32_t>(end - text));
    if (word.EqualsIgnoreCase("true") || word.EqualsIgnoreCase("t")) {
        value = true;
        return true;
    }
    if (word.EqualsIgnoreCase("false") || word.EqualsIgnoreCase("f")) {
        value = false;
        return true;
    }
    return false;
}

// The key written is the attribute's own name. A missing or unreadable attribute leaves the key
// out rather than storing false.
void PutActionBool(SDF::Obj& action, const char** attributes, const char* name) {
    bool value = false;
    const char* text = FindAttribute(attributes, name);
    if (text != nullptr && ReadActionBool(text, value)) {
        action.PutBool(name, value);
    }
}

// An aggregate on purpose of lifetime: the arrays behind the parameter lists live as long as the
// static table that is initialised with them. A constructor copying the list would leave it
// dangling.
struct DestKind {
    const char* name;
    std::initializer_list<const char*> parameters;
};

// The destination kinds and their parameters after "Page", in the order they are written.
const DestKind kDestKinds[] = {
    {"XYZ", {"Left", "Top", "Zoom"}},
    {"Fit", {}},
    {"FitH", {"Top"}},
    {"FitV", {"Left"}},
    {"FitR", {"Left", "Bottom", "Right", "Top"}},
    {"FitB", {}},
    {"FitBH", {"Top"}},
    {"FitBV", {"Left"}},
};

// Text that is no number gives 0. Where long has 64 bits, "4000000000" is cut to 2147483647 here;
// where it has 32, strtol has already limited it.
std::int32_t ReadInteger(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    return value < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(value);
}

}  // namespace

void XFDFParser::OpenAction() {
    m_action = m_doc.AddObj(new SDF::Dict());
    // The target chain starts at the action itself, so the first Child or Parent puts its "T"
    // there and later ones go deeper.
    m_action_target = m_action;
    m_action_depth = m_depth;
    m_target_nesting = 0;
}

// Works in two phases told apart by "S". Until it is set, a child is tried as the action type, and
// an unknown name changes nothing, so the next child is tried again. Once it is set, children fill
// in the file, destination or target.
void XFDFParser::StartActionChild(const std::string& name, const char** attributes) {
    SDF::Obj& action = *m_action;
    if (!action.HasKey("S")) {
        // A "Dest" element stands for a whole go-to action, so the elements inside it then pass
        // the "GoTo" test below as destinations.
        const std::string type_name = name == "Dest" ? "GoTo" : name;
        const auto type = m_action_types.find(type_name);
        if (type == m_action_types.end()) {
            return;
        }
        switch (type->second) {
            case 1:
            case 2:
                PutActionBool(action, attributes, "NewWindow");
                break;
            case 5:
                if (const char* uri = FindAttribute(attributes, "Name")) {
                    action.PutText("URI", UString(StringRef(uri)));
                }
                PutActionBool(action, attributes, "IsMap");
                break;
            case 9:
                if (const char* named = FindAttribute(attributes, "Name")) {
                    action.PutName("N", named);
                }
                break;
            case 8:
            case 10:
            case 11:
                ReadActionAttributes(action, attributes, name);
                break;
            default:
                break;
        }
        action.PutNameStr("S", type_name);
        return;
    }
    // Tested before the type check, so a file is accepted for every action type. Without
    // "OriginalName" the specification still gets an "F", an empty one.
    if (name == "File") {
        SDF::Obj* spec = action.PutDict("F");
        const char* original = FindAttribute(attributes, "OriginalName");
        spec->PutText("F", UString(StringRef(original != nullptr ? original : "")));
        spec->PutName("Type", "Filespec");
        return;
    }
    const SDF::Obj* type = action.FindObj(SDF::Name("S"));
    // A prefix test: "GoToR" and "GoToE" pass as well as "GoTo". Children of other types are
    // ignored.
    if (type == nullptr || !type->IsName() || std::strncmp(type->GetName(), "GoTo", 4) != 0) {
        return;
    }
    // The wrapper holds no data of its own; its Child and Parent elements build the target.
    if (name == "Target") {
        return;
    }
    if (name == "Child" || name == "Parent") {
        ReadEmbeddedTarget(name, attributes);
    } else {
        ReadActionDest(name, attributes);
    }
}

void XFDFParser::ReadActionDest(const std::string& name, const char** attributes) {
    if (name == "Named") {
        if (const char* named = FindAttribute(attributes, "Name")) {
            m_action->PutName("D", named);
        }
        return;
    }
    for (const DestKind& kind : kDestKinds) {
        if (name != kind.name) {
            continue;
        }
        const char* page = FindAttribute(attributes, "Page");
        // Pages count from 1 in the attribute and from 0 in the array. Zero stands for a missing
        // page, text that is no number and "0" alike, and then no "D" is written.
        const double page_number = page != nullptr ? std::strtod(page, nullptr) : 0;
        if (page_number == 0) {
            return;
        }
        SDF::Obj* dest = m_action->PutArray("D");
        dest->PushBackNumber(page_number - 1);
        dest->PushBackName(kind.name, static_cast<std::uint32_t>(std::strlen(kind.name)));
        // Missing parameters become 0 to keep the positions fixed: FitR with Page 3, Left 10 and
        // Top 200 gives [2 /FitR 10 0 0 200].
        for (const char* parameter : kind.parameters) {
            const char* value = FindAttribute(attributes, parameter);
            dest->PushBackNumber(value != nullptr ? std::strtod(value, nullptr) : 0);
        }
        return;
    }
}

void XFDFParser::ReadEmbeddedTarget(const std::string& name, const char** attributes) {
    // Each target nests a direct dictionary in the previous one: bounded as the object model
    // bounds nesting.
    if (++m_target_nesting >= static_cast<std::uint32_t>(SDF::gl_max_levels)) {
        throw Common::FormatException("m_target_nesting < gl_max_levels", 803, kFile,
                                      "ReadEmbeddedTarget", "Exceeds maximum nesting level");
    }
    SDF::Obj* target = m_action_target->PutDict("T");
    target->PutName("R", name == "Child" ? "C" : "P");
    if (const char* file = FindAttribute(attributes, "FileName")) {
        target->PutText("N", UString(StringRef(file)));
    }
    // A named destination wins over a page number, since both are stored under "P", the first as
    // text and the second as an integer. The annotation's name and number share "A" below in the
    // same way.
    if (const char* dest = FindAttribute(attributes, "NamedDest")) {
        target->PutText("P", UString(StringRef(dest)));
    } else if (const char* page = FindAttribute(attributes, "Page")) {
        target->PutNumber("P", ReadInteger(page));
    }
    if (const char* annot = FindAttribute(attributes, "AnnotName")) {
        target->PutText("A", UString(StringRef(annot)));
    } else if (const char* annot_number = FindAttribute(attributes, "Annot")) {
        target->PutNumber("A", ReadInteger(annot_number));
    }
    // The next Child or Parent nests in this target, which makes the order of the elements the
    // path to follow.
    m_action_target = target;
}

void XFDFParser::AttachAction() {
    SDF::Obj* action = m_action;
    // The state is cleared before any return, so that an empty action cannot leak into the next
    // one.
    m_action = nullptr;
    m_action_target = nullptr;
    m_action_depth = -1;
    if (action == nullptr || action->Size() == 0) {
        return;
    }
    // The first action goes under "A" and each later one under the "Next" of the one before: three
    // actions give A, A.Next and A.Next.Next.
    SDF::Obj* existing = m_annot->FindObj(SDF::Name("A"));
    if (existing == nullptr) {
        m_annot->Put(SDF::Name("A"), action);
    } else {
        // The annotation's "A" came from another element (the field-level syntax) when no
        // action of this annotation was attached yet: the new one goes at the end of its chain.
        SDF::Obj* last = m_last_action;
        if (last == nullptr) {
            // A "Next" chain may lead back to itself. The walk ends at the first object met a
            // second time, so it cannot run forever.
            std::set<const SDF::Obj*> visited;
            last = existing;
            for (SDF::Obj* next = last->FindObj(SDF::Name("Next"));
                 SDF::ObjIsDict(next) && visited.insert(next->GetDirectObj(true)).second;
                 next = next->FindObj(SDF::Name("Next"))) {
                last = next;
            }
        }
        // An "A" that is no dictionary cannot hold a "Next"; the new action then stays unattached
        // and the remembered chain end does not move.
        if (!SDF::ObjIsDict(last)) {
            return;
        }
        last->Put(SDF::Name("Next"), action);
    }
    // Remembering the end lets the next action be appended without walking the chain.
    m_last_action = action;
}

}  // namespace FDF
}  // namespace qel
