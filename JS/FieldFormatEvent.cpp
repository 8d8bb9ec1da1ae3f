#include "JS/FieldFormatEvent.h"

#include <mutex>
#include <string>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "JS/JSEngine.h"
#include "JS/Private/ScriptHeap.h"
#include "JS/ScriptSettings.h"
#include "PDF/Annots/FieldFormat.h"
#include "PDF/Forms/Field.h"
#include "SDF/DocScriptState.h"
#include "SDF/DocumentServices.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace JS {
namespace {

constexpr const char* kFile = "JS/FieldFormatEvent";

// The formatting's calls on the document's engine. The context is made when the formatting
// asks for the lock, so a field without Format action makes none; once the engine has stopped
// every call does nothing and reads as false or empty.
class DocumentScripts : public PDF::FormScriptContext {
public:
    explicit DocumentScripts(SDF::SDFDoc& doc) : m_doc(doc) {}

    std::mutex& GetMutex() override {
        mp_state = &EnsureScriptContext(m_doc);
        return mp_state->m_mutex;
    }
    void SetGlobalString(const char* name, const std::string& value) override {
        Use([&](ScriptHeap& heap) { PutGlobalString(heap, name, value); });
    }
    bool GetGlobalBool(const char* name) override {
        bool value = false;
        Use([&](ScriptHeap& heap) { value = JS::GetGlobalBool(heap, name); });
        return value;
    }
    void Evaluate(const char* source) override {
        Use([&](ScriptHeap& heap) { EvaluateAndDrop(heap, source); });
    }
    std::string EvaluateToString(const char* source) override {
        std::string value;
        Use([&](ScriptHeap& heap) { value = EvaluateToText(heap, source); });
        return value;
    }

private:
    // Runs the step on the heap when the document's scripts may run; the caller holds the lock.
    template <typename Step>
    void Use(const Step& step) {
        ScriptHeap* const heap = mp_state != nullptr ? FindScriptHeap(*mp_state) : nullptr;
        if (heap == nullptr || !mp_state->m_scripts_allowed || heap->IsStopped()) {
            return;
        }
        try {
            step(*heap);
        } catch (const ScriptStopped&) {
            // Reported by the stop; the document allows no scripts from now on.
        }
    }

    SDF::SDFDoc& m_doc;
    SDF::DocScriptState* mp_state = nullptr;
};

}  // namespace

bool RunFieldFormatEvent(SDF::Obj& field, UString& text) {
    SDF::SDFDoc* const doc = field.GetDoc();
    if (!GetFormScriptsEnabled() || doc == nullptr) {
        return false;
    }
    SDF::DocScriptState& state = doc->GetScriptState();
    {
        const std::lock_guard<std::mutex> lock(state.m_mutex);
        if (!state.m_scripts_allowed) {
            return false;
        }
    }
    try {
        DocumentScripts scripts(*doc);
        text = PDF::RunFieldFormatScript(PDF::Field(&field), scripts);
    } catch (const Common::Exception& e) {
        Common::ReportWarning("false", 0, kFile, "RunFieldFormatEvent", e.GetMessage());
        return false;
    }
    return true;
}

void InstallFieldFormatEvent(bool installed) {
    SDF::DocumentServices services = SDF::GetDocumentServices();
    services.m_run_field_format_script = installed ? &RunFieldFormatEvent : nullptr;
    SDF::InstallDocumentServices(services);
}

}  // namespace JS
}  // namespace qel
