// The process-wide settings of form scripts: whether they run at all (off when the process
// starts; only these setters turn them on), and the bounds of every script evaluation and of
// every document's script heap.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {
namespace JS {

constexpr std::uint32_t kDefaultScriptTimeLimitMs = 2000;
constexpr std::size_t kDefaultScriptHeapLimit = 64u * 1024u * 1024u;

bool GetFormScriptsEnabled();
// Switching them on also gives the field appearances their format event (the document
// services' m_run_field_format_script); switching them off takes it away again.
void SetFormScriptsEnabled(bool enabled);

// The time one evaluation may take, in milliseconds; reaching it stops the document's engine.
std::uint32_t GetScriptTimeLimitMs();
void SetScriptTimeLimitMs(std::uint32_t milliseconds);

// The bytes one document's script heap may hold; reaching it stops that engine. A heap made
// before a change keeps the limit it was made with.
std::size_t GetScriptHeapLimit();
void SetScriptHeapLimit(std::size_t bytes);

}  // namespace JS
}  // namespace qel
