// The form-script state of one document: the lock around its script engine, the host's event
// callback, the flags of the form-script layer and that layer's engine heap, which this
// library only keeps (it never looks inside or calls into it).
#pragma once

#include <memory>
#include <mutex>

namespace qel {
namespace SDF {

// Called for a script's "Native_Event" with the event's kind and payload texts (UTF-8,
// zero-terminated) and the user data set beside it. It runs inside the engine with the state's
// mutex held: it may not use the document's scripts, and what it raises is dropped.
using ScriptEventCallback = void (*)(const char* kind, const char* payload, void* user_data);

struct DocScriptState {
    // Serialises every use of the document's script engine; not recursive.
    std::mutex m_mutex;
    // None at creation; nothing in the library sets it.
    ScriptEventCallback m_event_callback = nullptr;
    void* m_event_user_data = nullptr;
    // The document information the script holds is out of date: the next use reloads it.
    bool m_info_stale = false;
    // Cleared for good when the engine failed fatally or ran past one of its bounds.
    bool m_scripts_allowed = true;
    // The engine heap, made on first use by the form-script layer; dropping the last owner
    // destroys it.
    std::shared_ptr<void> m_heap;
};

}  // namespace SDF
}  // namespace qel
