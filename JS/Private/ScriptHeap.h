// One document's script heap: a Duktape heap over a counting allocator that holds it to a byte
// limit, every engine call run under a time limit, and the stop that ends the heap's use for
// good when the engine fails fatally or reaches a bound. Engine calls that may fail fatally run
// through Run, whose jump target is the only place a fatal error lands: between it and the
// engine lie only steps without objects to destroy.
#pragma once

#include <chrono>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "duktape.h"

namespace qel {
namespace SDF {
struct DocScriptState;
class SDFDoc;
}  // namespace SDF

namespace JS {

// Raised by the script calls once the heap has stopped, and caught where an event began.
struct ScriptStopped {};

class ScriptHeap {
public:
    using Step = void (*)(duk_context* ctx, void* data);

    // A heap for the document with the state's flag as what a stop clears, bounded by the
    // settings' limits; none when the engine cannot make one.
    static std::shared_ptr<ScriptHeap> Create(SDF::DocScriptState& state, SDF::SDFDoc& doc);
    ~ScriptHeap();
    ScriptHeap(const ScriptHeap&) = delete;
    ScriptHeap& operator=(const ScriptHeap&) = delete;

    // The heap of a context made by Create.
    static ScriptHeap& FromContext(duk_context* ctx);

    duk_context* GetContext() const { return mp_ctx; }
    SDF::SDFDoc* GetDoc() const { return mp_doc; }
    SDF::DocScriptState* GetState() const { return mp_state; }
    bool IsStopped() const { return m_stopped; }

    // Runs the step on the context with the time limit armed. Raises ScriptStopped when the
    // heap had stopped before or stops during the step (a fatal error, the time limit, or an
    // allocation refused at the byte limit).
    void Run(Step step, void* data);

    // Stops the heap: reports "Fatal JavaScript error occurred: " with the message and
    // ".Shutting down JS engine." as a warning and clears the state's scripts-allowed flag.
    // Inside Run it then jumps back to Run's entry; outside it the process cannot go on and is
    // aborted.
    [[noreturn]] void StopFromEngine(const char* message);
    // While a step runs: "memory limit exceeded" once an allocation was refused at the byte
    // limit, "time limit exceeded" past the step's time; else none.
    const char* GetBoundReached() const;

private:
    ScriptHeap(SDF::DocScriptState& state, SDF::SDFDoc& doc, std::size_t limit,
               std::uint32_t time_limit_ms);
    void Stop(const char* message);

    static void* Allocate(void* udata, duk_size_t size);
    static void* Reallocate(void* udata, void* ptr, duk_size_t size);
    static void Release(void* udata, void* ptr);

    struct Block;
    void Link(Block* block);
    void Unlink(Block* block);

    SDF::DocScriptState* mp_state;
    SDF::SDFDoc* mp_doc;
    duk_context* mp_ctx = nullptr;
    std::size_t m_limit;
    std::size_t m_used = 0;
    bool m_refused = false;
    Block* mp_blocks = nullptr;
    std::chrono::milliseconds m_time_limit;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_armed = false;
    std::jmp_buf* mp_jump = nullptr;
    bool m_stopped = false;
};

}  // namespace JS
}  // namespace qel
