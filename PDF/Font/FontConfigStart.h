// When the process-wide fontconfig set-up runs.
#pragma once

namespace qel {
namespace PDF {

enum class FontConfigStart {
    // On a thread of its own from the library's start, so that the fonts are ready early.
    kOnThread,
    // On the thread that first needs fonts: a process that never needs them starts no thread,
    // and its documents never take the locks that a second thread switches on.
    kOnFirstUse,
};

}  // namespace PDF
}  // namespace qel
