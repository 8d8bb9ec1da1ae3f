// The object that a nested-content element carries down a content chain together with the
// content that belongs to it.
#pragma once

namespace qel {
namespace Layout {

class iContentCallback {
public:
    virtual ~iContentCallback() = default;
    // Whether the content it carries breaks the footnotes of its page off at a note break, so
    // that the notes found in it cannot all stay with it.
    virtual bool HasNoteBreak() const = 0;
};

}  // namespace Layout
}  // namespace qel
