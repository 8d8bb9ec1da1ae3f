// The visibility of optional content (ISO 32000, section 8.11): optional-content groups and
// membership dictionaries evaluated against the on/off states of the groups.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {
namespace OCG {

// The states of the groups as the content reader keeps them: group object (its identity) to
// on (true) or off. A group without a state is off.
using GroupStates = std::map<const SDF::Obj*, bool>;

// The visibility policy ("P") of a membership dictionary.
enum VisibilityPolicy : std::int32_t {
    e_AllOn = 0,
    e_AnyOn = 1,
    e_AnyOff = 2,
    e_AllOff = 3,
};

// An optional-content context: the states of the groups it has seen.
class Context {
public:
    Context() = default;
    explicit Context(GroupStates states) : m_states(std::move(states)) {}

    // The state recorded for the group; off for a group the context never saw.
    bool GetState(const SDF::Obj* group) const;
    const GroupStates& GetStates() const { return m_states; }
    void SetState(const SDF::Obj* group, bool on) { m_states[group] = on; }

    // The marked-content stack of the content reader: one entry for each marked-content
    // section and each XObject placed, with its membership (none for a plain entry) and the
    // visibility when it was pushed.
    // Starts reading: an empty stack, outside optional content, visible by default.
    void ResetReading();
    void PushPlainOptionalContent();
    // Evaluates `membership` (when content is visible or the stack is empty) and pushes it;
    // gives the membership that remains, or none.
    SDF::Obj* PushOptionalContent(SDF::Obj* membership);
    // Leaves the top entry (EMC, or moving past an XObject).
    void PopOptionalContent();
    // The visibility of content read now: inside optional content by the mode (0 evaluates,
    // 1 always visible, another value always hidden), else the default visibility.
    bool IsContentVisible() const;
    void SetMode(std::int32_t mode) { m_mode = mode; }
    void SetDefaultVisibility(bool visible) { m_default_visibility = visible; }

private:
    struct Entry {
        SDF::Obj* membership;
        bool visible;
    };

    GroupStates m_states;
    std::vector<Entry> m_stack;
    bool m_visible_now = true;
    bool m_inside = false;
    std::int32_t m_mode = 0;
    bool m_default_visibility = true;
};

// Whether `obj` is a dictionary whose "Type" is the name "OCMD".
bool IsOCMD(const SDF::Obj* obj);
// Whether `obj` is a dictionary, not a free entry, and itself an element of the document's
// "OCGs" array.
bool IsListedOCG(SDF::Obj* obj);
// "P" of the membership dictionary; AnyOn when it is absent or not a name, and AnyOn with an
// "Unknown Policy" warning when it names no policy.
VisibilityPolicy GetVisibilityPolicy(SDF::Obj& membership);
// Evaluates a visibility expression ("VE"): false when it cannot be evaluated (then `result`
// means nothing).
bool EvalVisibilityExpression(SDF::Obj* expression, const GroupStates& states, bool& result);
// Whether content under the membership dictionary is visible.
bool IsOCMDVisible(SDF::Obj& membership, const GroupStates& states);
// For a membership dictionary, or a listed group that has a state: sets `visible` and gives
// the object; otherwise none, and `visible` is left as it was.
SDF::Obj* GetOCVisibility(const GroupStates& states, SDF::Obj* obj, bool& visible);

}  // namespace OCG
}  // namespace PDF
}  // namespace qel
