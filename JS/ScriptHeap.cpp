/*
 * Gives the script engine an allocator that counts bytes and a guarded way to call it, so that a
 * runaway script ends the use of its heap. Run sets a deadline and a jump target; a fatal error, a
 * refused allocation or a late poll inside the step jumps back there, and Run raises
 * ScriptStopped. Stopping is final: later runs raise at once, and the destructor then frees the
 * blocks from its own list without entering the engine.
 */
#include "JS/Private/ScriptHeap.h"

#include <cstdlib>
#include <string>

#include "Common/Warning.h"
#include "JS/ScriptSettings.h"
#include "SDF/DocScriptState.h"

namespace qel {
namespace JS {

// Every block of the heap, so that a stopped heap, which the engine may not touch again, is
// freed without it.
struct alignas(alignof(std::max_align_t)) ScriptHeap::Block {
    // This header sits just before the memory the engine gets, and its alignment keeps the address
    // after it fit for ordinary types. The header's own bytes are not counted in `size` or against
    // the limit.
    Block* prev;
    Block* next;
    std::size_t size;
};

namespace {

// The engine's fatal-error handler: the heap stops and control returns to Run.
void fatal_handler(void* udata, const char* message) {
    // The engine may pass no message, and joining a null pointer to a string would be undefined.
    static_cast<ScriptHeap*>(udata)->StopFromEngine(message != nullptr ? message : "");
}

}  // namespace

ScriptHeap::ScriptHeap(SDF::DocScriptState& state, SDF::SDFDoc& doc, std::size_t limit,
                       std::uint32_t time_limit_ms)
    : mp_state(&state), mp_doc(&doc), m_limit(limit), m_time_limit(time_limit_ms) {}

std::shared_ptr<ScriptHeap> ScriptHeap::Create(SDF::DocScriptState& state, SDF::SDFDoc& doc) {
    std::shared_ptr<ScriptHeap> heap(
        new ScriptHeap(state, doc, GetScriptHeapLimit(), GetScriptTimeLimitMs()));
    // The heap's address is the engine's udata, which FromContext and the allocators cast back.
    // Creation runs outside Run, so a refusal at the limit returns null to the engine instead of
    // jumping.
    heap->mp_ctx = duk_create_heap(&Allocate, &Reallocate, &Release, heap.get(), &fatal_handler);
    if (heap->mp_ctx == nullptr) {
        return nullptr;
    }
    return heap;
}

ScriptHeap::~ScriptHeap() {
    if (mp_ctx != nullptr && !m_stopped) {
        duk_destroy_heap(mp_ctx);
    }
    while (mp_blocks != nullptr) {
        Block* block = mp_blocks;
        mp_blocks = block->next;
        std::free(block);
    }
}

ScriptHeap& ScriptHeap::FromContext(duk_context* ctx) {
    duk_memory_functions functions;
    duk_get_memory_functions(ctx, &functions);
    return *static_cast<ScriptHeap*>(functions.udata);
}

void ScriptHeap::Run(Step step, void* data) {
    if (m_stopped) {
        throw ScriptStopped();
    }
    std::jmp_buf here;
    std::jmp_buf* const outer = mp_jump;
    m_deadline = std::chrono::steady_clock::now() + m_time_limit;
    m_armed = true;
    mp_jump = &here;
    if (setjmp(here) == 0) {
        step(mp_ctx, data);
    }
    // Reached after a normal return and after a jump alike.
    mp_jump = outer;
    m_armed = false;
    // A refusal outside a step only returned null to the engine. Its flag stays set and stops the
    // heap here at the latest.
    if (!m_stopped && m_refused) {
        Stop("memory limit exceeded");
    }
    if (m_stopped) {
        throw ScriptStopped();
    }
}

void ScriptHeap::Stop(const char* message) {
    // The text built below is destroyed on return, before StopFromEngine jumps; jumping over a
    // live string would be undefined behaviour.
    m_stopped = true;
    mp_state->m_scripts_allowed = false;
    const std::string text =
        std::string("Fatal JavaScript error occurred: ") + message + ".Shutting down JS engine.";
    Common::ReportWarning("false", 0, "JS/JSContext", "fatal_handler", text.c_str());
}

void ScriptHeap::StopFromEngine(const char* message) {
    if (!m_stopped) {
        Stop(message);
    }
    if (mp_jump == nullptr) {
        std::abort();
    }
    std::longjmp(*mp_jump, 1);
}

const char* ScriptHeap::GetBoundReached() const {
    if (!m_armed) {
        return nullptr;
    }
    if (m_refused) {
        return "memory limit exceeded";
    }
    return std::chrono::steady_clock::now() > m_deadline ? "time limit exceeded" : nullptr;
}

void ScriptHeap::Link(Block* block) {
    block->prev = nullptr;
    block->next = mp_blocks;
    if (mp_blocks != nullptr) {
        mp_blocks->prev = block;
    }
    mp_blocks = block;
    m_used += block->size;
}

void ScriptHeap::Unlink(Block* block) {
    if (block->prev != nullptr) {
        block->prev->next = block->next;
    } else {
        mp_blocks = block->next;
    }
    if (block->next != nullptr) {
        block->next->prev = block->prev;
    }
    m_used -= block->size;
}

void* ScriptHeap::Allocate(void* udata, duk_size_t size) {
    return Reallocate(udata, nullptr, size);
}

void* ScriptHeap::Reallocate(void* udata, void* ptr, duk_size_t size) {
    ScriptHeap& heap = *static_cast<ScriptHeap*>(udata);
    Block* old = ptr != nullptr ? static_cast<Block*>(ptr) - 1 : nullptr;
    if (size == 0) {
        Release(udata, ptr);
        return nullptr;
    }
    const std::size_t kept = old != nullptr ? old->size : 0;
    // Testing the size alone first keeps the subtraction from wrapping. With a limit of 100 and 90
    // used, a block of 30 may grow to 40 (60 against 60) but not to 41 (60 against 59).
    if (size > heap.m_limit || heap.m_used - kept > heap.m_limit - size) {
        heap.m_refused = true;
        // Inside a step the heap stops at once: the engine would otherwise collect garbage
        // again and again for a script that catches each refusal.
        if (heap.m_armed) {
            heap.StopFromEngine("memory limit exceeded");
        }
        return nullptr;
    }
    if (old != nullptr) {
        // Taken off the list first because realloc may move the block and leave its neighbours
        // pointing at freed memory. On failure the old block is still valid and goes back.
        heap.Unlink(old);
    }
    Block* block = static_cast<Block*>(std::realloc(old, sizeof(Block) + size));
    if (block == nullptr) {
        if (old != nullptr) {
            heap.Link(old);
        }
        return nullptr;
    }
    // Link adds this size to the count, so it must be set before the call.
    block->size = size;
    heap.Link(block);
    return block + 1;
}

void ScriptHeap::Release(void* udata, void* ptr) {
    if (ptr == nullptr) {
        return;
    }
    ScriptHeap& heap = *static_cast<ScriptHeap*>(udata);
    Block* block = static_cast<Block*>(ptr) - 1;
    heap.Unlink(block);
    std::free(block);
}

}  // namespace JS
}  // namespace qel

// The executor's time-out check (the engine's configuration names it): past the time limit or
// the byte limit the heap stops, which does not return into the engine.
extern "C" int sheafmill_duk_exec_timeout_check(void* udata) {
    qel::JS::ScriptHeap* heap = static_cast<qel::JS::ScriptHeap*>(udata);
    const char* bound = heap != nullptr ? heap->GetBoundReached() : nullptr;
    if (bound != nullptr) {
        heap->StopFromEngine(bound);
    }
    // Zero lets the executor go on.
    return 0;
}
