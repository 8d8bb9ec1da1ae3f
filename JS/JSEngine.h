// The form-script engine of a document: its heap with the built-in form script, the document
// information and the document-level scripts loaded, and the evaluation of script texts in
// it. Script errors inside evaluated texts are swallowed; a fatal engine error, or a script
// that runs past the time limit or the heap's byte limit, stops the document's engine for good
// (a warning, and the document's scripts-allowed flag cleared).
#pragma once

#include <memory>
#include <string>

#include "JS/FieldChangeSet.h"

namespace qel {
namespace SDF {
struct DocScriptState;
class SDFDoc;
}  // namespace SDF

namespace JS {

class ScriptHeap;

// Makes a new heap for the document (replacing any in the state) and gives it; none when the
// engine cannot make one.
ScriptHeap* GetDocumentScriptHeap(SDF::SDFDoc& doc);
// The state's heap, or none.
ScriptHeap* FindScriptHeap(SDF::DocScriptState& state);

// Builds the document's script context: a new heap with "print", "p_doc", "Native_Event" and
// "jsonpdfinfo", the built-in form script evaluated once, then the document-level scripts.
// Raises "Failed to create a Duktape heap" and "JavaScript implementation not in resource
// file."; a heap without the built-in script is dropped again, so nothing runs without it.
// The caller holds the state's mutex. Raises ScriptStopped (JS/Private/ScriptHeap.h) when the
// engine stops on the way.
ScriptHeap& CreateJSContext(SDF::SDFDoc& doc);
// Hands fresh document information to the script ("loadDocument"). The caller holds the mutex.
void LoadDocumentInfoIntoScript(SDF::SDFDoc& doc);
// The document's state, its context made when it has no heap (or the document information
// reloaded when marked stale); takes and gives back the state's mutex. A stop of the engine
// on the way is no error here: the state then allows no scripts. Other errors pass.
SDF::DocScriptState& EnsureScriptContext(SDF::SDFDoc& doc);

// Evaluates the text (up to its zero byte) as protected eval code; its value, or the error,
// is left on top of the value stack for the caller to read or drop.
void EvaluateScript(ScriptHeap& heap, const char* text);
// The value on top as text (the engine's string coercion, which does not fail).
std::string ReadTopAsText(ScriptHeap& heap);
void DropTop(ScriptHeap& heap);
// EvaluateScript, then the value as text, dropped.
std::string EvaluateToText(ScriptHeap& heap, const char* text);
// EvaluateScript, the value dropped.
void EvaluateAndDrop(ScriptHeap& heap, const char* text);
// Global variables: a UTF-8 string, a number; a global read as a boolean (the engine's
// coercion).
void PutGlobalString(ScriptHeap& heap, const char* name, const std::string& value);
void PutGlobalNumber(ScriptHeap& heap, const char* name, double value);
bool GetGlobalBool(ScriptHeap& heap, const char* name);
// The number as the engine writes it (ECMAScript number formatting).
std::string NumberToText(ScriptHeap& heap, double value);

// Moves a page the script asked for ("docViewer._pageNum" other than -1) into the change set
// and resets the script's request to -1.
void TakeRequestedPageNumber(ScriptHeap& heap, FieldChangeSet& changes);

}  // namespace JS
}  // namespace qel
