/*
 * Wraps the Duktape engine for the form scripts: it builds a document's heap and offers small
 * calls to evaluate text and exchange globals. Such a call fills a plain struct, passes it with a
 * step function to ScriptHeap::Run, and reads the answer from the struct afterwards.
 * EvaluateScript leaves one value on the engine's stack, which has to be dropped by DropTop or a
 * caller that includes it. The heap belongs to the document's DocScriptState, whose mutex must be
 * held while scripts run; EnsureScriptContext takes it for the setup and releases it before
 * returning.
 */
#include "JS/JSEngine.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "JS/JsonPDFInfoExport.h"
#include "JS/Private/ScriptHeap.h"
#include "PDF/Forms/CompiledScript.h"
#include "SDF/DocScriptState.h"
#include "SDF/JSUtils.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace JS {
namespace {

constexpr const char* kFile = "JS/JSEngine";
// The size of one read of the built-in script.
constexpr std::uint32_t kScriptReadSize = 900000;

// The steps below run inside ScriptHeap::Run: they hold nothing that needs destroying, since
// a fatal engine error leaves them by a jump.

struct TextStep {
    const char* text;
    std::size_t length;
    // Points into the engine's own string, so it holds only while that value is on the stack.
    const char* result;
};

void EvaluateProtectedStep(duk_context* ctx, void* data) {
    // A failed evaluation leaves the error where the result would be. The "stack" property read
    // from it is popped again, so the stack depth is the same either way.
    if (duk_peval_string(ctx, static_cast<TextStep*>(data)->text) != 0) {
        duk_get_prop_string(ctx, -1, "stack");
        duk_pop(ctx);
    }
}

void EvaluateUnprotectedStep(duk_context* ctx, void* data) {
    TextStep* step = static_cast<TextStep*>(data);
    // There is no protection here, so a script error counts as a fatal engine error. That suits
    // the built-in script, without which the context is of no use. The length is passed because
    // the script's buffer has no ending zero.
    duk_eval_lstring(ctx, step->text, step->length);
    duk_pop(ctx);
}

void ReadTopStep(duk_context* ctx, void* data) {
    // The coercion replaces the value in place, and an error inside it becomes text instead of
    // being thrown.
    static_cast<TextStep*>(data)->result = duk_safe_to_string(ctx, -1);
}

void DropTopStep(duk_context* ctx, void*) {
    duk_pop(ctx);
}

// Shared by the steps below, each using only some of the fields. Callers initialize it by
// position, so the order of the fields matters.
struct GlobalStep {
    const char* name;
    const char* text;
    std::size_t length;
    double number;
    bool flag;
};

void PutGlobalStringStep(duk_context* ctx, void* data) {
    GlobalStep* step = static_cast<GlobalStep*>(data);
    // With an explicit length, zero bytes inside the text are kept. Storing the global then pops
    // the value.
    duk_push_lstring(ctx, step->text, step->length);
    duk_put_global_string(ctx, step->name);
}

void PutGlobalNumberStep(duk_context* ctx, void* data) {
    GlobalStep* step = static_cast<GlobalStep*>(data);
    duk_push_number(ctx, step->number);
    duk_put_global_string(ctx, step->name);
}

void GetGlobalBoolStep(duk_context* ctx, void* data) {
    GlobalStep* step = static_cast<GlobalStep*>(data);
    duk_get_global_string(ctx, step->name);
    // A global that does not exist reads as undefined and so gives false.
    step->flag = duk_to_boolean(ctx, -1) != 0;
    duk_pop(ctx);
}

void PushNumberTextStep(duk_context* ctx, void* data) {
    GlobalStep* step = static_cast<GlobalStep*>(data);
    duk_push_number(ctx, step->number);
    // The string stays on the stack so that the pointer remains good; NumberToText copies it and
    // then drops it.
    step->text = duk_to_string(ctx, -1);
}

// "print": takes anything and does nothing.
duk_ret_t Print(duk_context*) {
    return 0;
}

// "Native_Event" (document, kind, payload): hands kind and payload to the host's callback. A
// document argument other than the heap's own document is ignored.
duk_ret_t NativeEvent(duk_context* ctx) {
    ScriptHeap& heap = ScriptHeap::FromContext(ctx);
    // The function is registered with three arguments, so missing ones are present as undefined
    // and these indexes exist.
    const char* kind = duk_safe_to_string(ctx, 1);
    const char* payload = duk_safe_to_string(ctx, 2);
    if (duk_get_pointer(ctx, 0) != heap.GetDoc()) {
        return 0;
    }
    SDF::DocScriptState* state = heap.GetState();
    if (state->m_event_callback != nullptr) {
        try {
            // Scripts run with the state's mutex held, so a callback must not start a form event
            // for the same document on this thread: it would wait for itself.
            state->m_event_callback(kind, payload, state->m_event_user_data);
        } catch (...) {
            // An exception may not pass through the engine.
        }
    }
    return 0;
}

void DefineGlobalsStep(duk_context* ctx, void* data) {
    duk_push_global_object(ctx);
    // The engine's own object gives scripts finalizers, which would run while a heap is
    // destroyed: scripts do without it.
    duk_del_prop_string(ctx, -1, "Duktape");
    duk_push_string(ctx, "print");
    duk_push_c_function(ctx, &Print, DUK_VARARGS);
    // The object is at -3, below the key and the function, and both of those are popped by the
    // call. Not being enumerable, "print" does not turn up when a script loops over the globals.
    duk_def_prop(ctx, -3,
                 DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WRITABLE | DUK_DEFPROP_SET_CONFIGURABLE |
                     DUK_DEFPROP_CLEAR_ENUMERABLE);
    duk_pop(ctx);
    // Scripts see the document only as an opaque pointer, which they hand back to Native_Event for
    // the comparison there.
    duk_push_pointer(ctx, data);
    duk_put_global_string(ctx, "p_doc");
    duk_push_c_function(ctx, &NativeEvent, 3);
    duk_put_global_string(ctx, "Native_Event");
}

// The bytes of the built-in form script, or false when the resources document has none.
bool ReadBuiltInScript(std::vector<char>& script) {
    std::unique_ptr<Filters::Filter> compiled = PDF::GetCompiledScript();
    if (compiled == nullptr) {
        return false;
    }
    Filters::FilterReader reader(compiled.get());
    for (;;) {
        const std::size_t start = script.size();
        script.resize(start + kScriptReadSize);
        const std::uint32_t got = reader.Read(script.data() + start, kScriptReadSize);
        script.resize(start + got);
        // A short read marks the end. A script of 2000000 bytes takes reads of 900000, 900000 and
        // 200000; one of exactly 1800000 needs a third read that gives 0.
        if (got < kScriptReadSize) {
            return true;
        }
    }
}

}  // namespace

ScriptHeap* GetDocumentScriptHeap(SDF::SDFDoc& doc) {
    SDF::DocScriptState& state = doc.GetScriptState();
    std::shared_ptr<ScriptHeap> heap = ScriptHeap::Create(state, doc);
    // The state becomes the owner and the returned pointer lasts only as long as m_heap is kept.
    // If creation failed, this also lets go of the earlier heap.
    state.m_heap = heap;
    return heap.get();
}

ScriptHeap* FindScriptHeap(SDF::DocScriptState& state) {
    return static_cast<ScriptHeap*>(state.m_heap.get());
}

ScriptHeap& CreateJSContext(SDF::SDFDoc& doc) {
    ScriptHeap* heap = GetDocumentScriptHeap(doc);
    if (heap == nullptr) {
        throw Common::FormatException("ctx", 0, kFile, "CreateJSContext",
                                      "Failed to create a Duktape heap");
    }
    try {
        // The globals and the document information are put in before the built-in script is
        // evaluated, so its top-level code can already use them.
        heap->Run(&DefineGlobalsStep, &doc);
        PutGlobalString(*heap, "jsonpdfinfo", BuildDocumentInfo(doc));
        std::vector<char> script;
        if (!ReadBuiltInScript(script)) {
            throw Common::FormatException("compiled_js.get()", 0, kFile, "CreateJSContext",
                                          "JavaScript implementation not in resource file.");
        }
        TextStep step{script.data(), script.size(), nullptr};
        heap->Run(&EvaluateUnprotectedStep, &step);
    } catch (const Common::Exception&) {
        // With m_heap empty, the next EnsureScriptContext starts over instead of using a heap that
        // lacks the built-in script.
        doc.GetScriptState().m_heap.reset();
        throw;
    }
    for (const UString& text : ExtractJavaScriptNameTreeActions(doc)) {
        // Evaluated under protection, so an ordinary error in one document script does not keep
        // the following ones from running.
        EvaluateAndDrop(*heap, text.ConvertToUtf8().c_str());
    }
    return *heap;
}

void LoadDocumentInfoIntoScript(SDF::SDFDoc& doc) {
    ScriptHeap* heap = FindScriptHeap(doc.GetScriptState());
    if (heap == nullptr) {
        return;
    }
    PutGlobalString(*heap, "jsonpdfinfo", BuildDocumentInfo(doc));
    EvaluateAndDrop(*heap, "loadDocument(jsonpdfinfo);");
}

SDF::DocScriptState& EnsureScriptContext(SDF::SDFDoc& doc) {
    SDF::DocScriptState& state = doc.GetScriptState();
    // Held only within this function, so callers must lock again and test the heap before they use
    // it.
    const std::lock_guard<std::mutex> lock(state.m_mutex);
    try {
        if (state.m_heap == nullptr) {
            CreateJSContext(doc);
        } else if (state.m_info_stale) {
            // Cleared before the reload, so a reload that throws is not repeated by the next
            // event.
            state.m_info_stale = false;
            LoadDocumentInfoIntoScript(doc);
        }
    } catch (const ScriptStopped&) {
        // Reported by the stop; the state allows no scripts from now on.
    }
    return state;
}

void EvaluateScript(ScriptHeap& heap, const char* text) {
    TextStep step{text, 0, nullptr};
    heap.Run(&EvaluateProtectedStep, &step);
}

std::string ReadTopAsText(ScriptHeap& heap) {
    TextStep step{nullptr, 0, nullptr};
    heap.Run(&ReadTopStep, &step);
    // Copied at once, since the engine may free its string after the value is dropped.
    return step.result != nullptr ? std::string(step.result) : std::string();
}

void DropTop(ScriptHeap& heap) {
    heap.Run(&DropTopStep, nullptr);
}

std::string EvaluateToText(ScriptHeap& heap, const char* text) {
    EvaluateScript(heap, text);
    std::string result = ReadTopAsText(heap);
    DropTop(heap);
    return result;
}

void EvaluateAndDrop(ScriptHeap& heap, const char* text) {
    EvaluateScript(heap, text);
    DropTop(heap);
}

void PutGlobalString(ScriptHeap& heap, const char* name, const std::string& value) {
    GlobalStep step{name, value.data(), value.size(), 0, false};
    heap.Run(&PutGlobalStringStep, &step);
}

void PutGlobalNumber(ScriptHeap& heap, const char* name, double value) {
    GlobalStep step{name, nullptr, 0, value, false};
    heap.Run(&PutGlobalNumberStep, &step);
}

bool GetGlobalBool(ScriptHeap& heap, const char* name) {
    GlobalStep step{name, nullptr, 0, 0, false};
    heap.Run(&GetGlobalBoolStep, &step);
    return step.flag;
}

std::string NumberToText(ScriptHeap& heap, double value) {
    GlobalStep step{nullptr, nullptr, 0, value, false};
    heap.Run(&PushNumberTextStep, &step);
    std::string text = step.text != nullptr ? std::string(step.text) : std::string();
    DropTop(heap);
    return text;
}

void TakeRequestedPageNumber(ScriptHeap& heap, FieldChangeSet& changes) {
    const std::string text = EvaluateToText(heap, "docViewer._pageNum; ");
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would be
    // mistaken for a new one.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Text without a leading number, such as "undefined" or an error message, counts as no
    // request. The INT limits matter where long is wider than int.
    if (end == text.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        return;
    }
    if (value != -1) {
        // Reset so that one request is handed out once: "4" gives page 4 now and nothing on the
        // next call, unless a script asks again.
        EvaluateAndDrop(heap, "docViewer._pageNum = -1");
        changes.m_requested_page = static_cast<std::int32_t>(value);
    }
}

}  // namespace JS
}  // namespace qel
