/*
 * Decides whether optional content shows, working from a map of group states. A membership
 * dictionary is judged by its VE expression first and, when that is absent or cannot be evaluated,
 * by its P policy over the groups under OCGs. Context adds a stack that follows the reader: each
 * push stores the visibility in force after it, and a membership met while content is hidden is
 * stored without being evaluated. Pushes and pops must pair up, because a pop takes the visibility
 * back from the entry left on top.
 */
#include "PDF/OCG/Visibility.h"

#include <cstring>

#include "Common/Warning.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Parser.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace OCG {

namespace {

constexpr const char* kFile = "PDF/OCG";

bool NameIs(const SDF::Obj* obj, const char* text) {
    return obj != nullptr && obj->IsName() && std::strcmp(obj->GetName(), text) == 0;
}

// Looks the group up without inserting it, so asking about an unknown group leaves the map
// unchanged; GetOCVisibility depends on telling absent groups from off ones.
bool StateOf(const GroupStates& states, const SDF::Obj* group) {
    const auto found = states.find(group);
    return found != states.end() && found->second;
}

// The value of one operand of an expression: a nested expression or a listed group (off
// without a state). False when it cannot be evaluated.
bool EvalOperand(SDF::Obj* operand, const GroupStates& states, std::int32_t depth, bool& value);

bool EvalExpression(SDF::Obj* expression, const GroupStates& states, std::int32_t depth,
                    bool& result) {
    // The depth limit makes an array that contains itself fail instead of recursing without end.
    // An operator alone, with no operand, fails too.
    if (depth >= SDF::gl_max_levels || !SDF::ObjIsArray(expression) || expression->Size() < 2 ||
        !expression->GetAt(0)->IsName()) {
        return false;
    }
    const char* op = expression->GetAt(0)->GetName();
    bool value = false;
    // Not reads its first operand and ignores further ones.
    if (std::strcmp(op, "Not") == 0) {
        if (!EvalOperand(expression->GetAt(1), states, depth, value)) {
            return false;
        }
        result = !value;
        return true;
    }
    const bool is_and = std::strcmp(op, "And") == 0;
    if (!is_and && std::strcmp(op, "Or") != 0) {
        return false;
    }
    // The size check guarantees one pass, so this start value is always overwritten or the call
    // fails. For And over on, off, on, the second operand differs from is_and and ends the loop
    // with false; the third is not evaluated, so an unusable operand there does no harm.
    result = is_and;
    for (std::uint32_t i = 1; i < expression->Size(); ++i) {
        if (!EvalOperand(expression->GetAt(i), states, depth, value)) {
            return false;
        }
        result = value;
        // And ends at the first false operand, Or at the first true one.
        if (value != is_and) {
            break;
        }
    }
    return true;
}

bool EvalOperand(SDF::Obj* operand, const GroupStates& states, std::int32_t depth, bool& value) {
    if (SDF::ObjIsArray(operand)) {
        return EvalExpression(operand, states, depth + 1, value);
    }
    if (!IsListedOCG(operand)) {
        return false;
    }
    value = StateOf(states, operand);
    return true;
}

}  // namespace

bool Context::GetState(const SDF::Obj* group) const {
    return StateOf(m_states, group);
}

bool IsOCMD(const SDF::Obj* obj) {
    return SDF::ObjIsDict(obj) && NameIs(obj->FindObj(SDF::Name(SDF::e_Type)), "OCMD");
}

bool IsListedOCG(SDF::Obj* obj) {
    if (!SDF::ObjIsDict(obj) || obj->GetDoc() == nullptr) {
        return false;
    }
    SDF::Obj* groups = SDF::SDFDoc::GetOCGs(*obj->GetDoc());
    return groups != nullptr && groups->GetObjIndex(obj) != SDF::Obj::kNotFound;
}

VisibilityPolicy GetVisibilityPolicy(SDF::Obj& membership) {
    SDF::Obj* policy = membership.FindObj(SDF::Name(SDF::e_P));
    if (policy == nullptr || !policy->IsName() || NameIs(policy, "AnyOn")) {
        return e_AnyOn;
    }
    if (NameIs(policy, "AnyOff")) {
        return e_AnyOff;
    }
    if (NameIs(policy, "AllOn")) {
        return e_AllOn;
    }
    if (NameIs(policy, "AllOff")) {
        return e_AllOff;
    }
    Common::ReportWarning("false", 96, kFile, "GetVisibilityPolicy", "Unknown Policy");
    return e_AnyOn;
}

bool EvalVisibilityExpression(SDF::Obj* expression, const GroupStates& states, bool& result) {
    return EvalExpression(expression, states, 0, result);
}

bool IsOCMDVisible(SDF::Obj& membership, const GroupStates& states) {
    SDF::Obj* expression = membership.FindObj(SDF::Name(SDF::e_VE));
    bool result = false;
    // A failed evaluation is dropped together with whatever it wrote to result, and the policy
    // below decides instead.
    if (SDF::ObjIsArray(expression) && expression->Size() >= 1 &&
        EvalVisibilityExpression(expression, states, result)) {
        return result;
    }
    const VisibilityPolicy policy = GetVisibilityPolicy(membership);
    SDF::Obj* groups = membership.FindObj(SDF::Name(SDF::e_OCGs));
    if (groups == nullptr) {
        return true;
    }
    // Reduces the four policies to the state they look for. Under AnyOff a group that is off gives
    // false != true, which is a match.
    const bool off_policy = policy == e_AnyOff || policy == e_AllOff;
    if (groups->IsDict()) {
        return IsListedOCG(groups) ? StateOf(states, groups) != off_policy : true;
    }
    std::uint32_t considered = 0;
    std::uint32_t matching = 0;
    for (std::uint32_t i = 0; i < groups->Size(); ++i) {
        SDF::Obj* group = groups->GetAt(i);
        // Skipped elements do not count against an All policy: one listed group that is on plus
        // one unlisted dictionary gives considered 1, matching 1, and AllOn shows the content.
        if (!SDF::ObjIsDict(group) || !IsListedOCG(group)) {
            continue;
        }
        ++considered;
        // A group counts when its state is what the policy looks for.
        if (StateOf(states, group) != off_policy) {
            if (policy == e_AnyOn || policy == e_AnyOff) {
                return true;
            }
            ++matching;
        }
    }
    if (considered == 0) {
        return true;
    }
    // An Any policy that gets here found no match, so the content is hidden. AllOn with 3
    // considered and 2 matching is hidden as well.
    return (policy == e_AllOn || policy == e_AllOff) && matching == considered;
}

SDF::Obj* GetOCVisibility(const GroupStates& states, SDF::Obj* obj, bool& visible) {
    if (IsOCMD(obj)) {
        visible = IsOCMDVisible(*obj, states);
        return obj;
    }
    if (states.find(obj) != states.end() && IsListedOCG(obj)) {
        visible = StateOf(states, obj);
        return obj;
    }
    return nullptr;
}

void Context::ResetReading() {
    m_stack.clear();
    m_inside = false;
    m_visible_now = m_default_visibility;
}

void Context::PushPlainOptionalContent() {
    // A plain section still needs an entry, so that its pop does not remove the entry of an
    // enclosing membership.
    m_stack.push_back({nullptr, m_visible_now});
}

SDF::Obj* Context::PushOptionalContent(SDF::Obj* membership) {
    // With an empty stack the membership is evaluated even if the default visibility is off;
    // otherwise nothing could ever turn visible from a hidden default.
    if (membership != nullptr && (m_visible_now || m_stack.empty())) {
        membership = GetOCVisibility(m_states, membership, m_visible_now);
        m_inside = membership != nullptr;
    }
    m_stack.push_back({membership, m_visible_now});
    return membership;
}

void Context::PopOptionalContent() {
    if (!m_stack.empty()) {
        m_stack.pop_back();
    }
    if (m_stack.empty()) {
        m_inside = false;
        m_visible_now = m_default_visibility;
        return;
    }
    m_inside = false;
    for (const Entry& entry : m_stack) {
        m_inside = m_inside || entry.membership != nullptr;
    }
    // Only hidden content needs restoring. With stored values true, false, false, the first pop
    // finds false on top and stays hidden, and the second finds true and shows content again.
    if (!m_visible_now) {
        m_visible_now = m_stack.back().visible;
    }
}

bool Context::IsContentVisible() const {
    if (!m_inside) {
        return m_default_visibility;
    }
    if (m_mode == 0) {
        return m_visible_now;
    }
    return m_mode == 1;
}

}  // namespace OCG
}  // namespace PDF
}  // namespace qel
