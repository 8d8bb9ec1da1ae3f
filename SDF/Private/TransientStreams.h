// The streams that a full save reads from the input only for its own walks and writing. Once a
// walk has followed a stream's references, or the stream is written, its value is given back, so
// that the save holds the dictionaries of the streams it is on rather than those of every stream
// of the file. What was loaded before the save (a caller may hold it), what was changed, and the
// file's object streams and cross-reference streams stay.
#pragma once

#include <vector>

namespace qel {
namespace SDF {

class DocImpl;
class Indirect;

class TransientStreams {
public:
    // Notes which entries hold a value now: those are kept.
    explicit TransientStreams(DocImpl& doc);

    // Unloads the entry's value when it is an unchanged stream that the save loaded, other than
    // an object stream or a cross-reference stream; its next use reads it again (after the
    // save, from the written file).
    void Release(Indirect& entry) const;

private:
    std::vector<bool> m_kept;
};

}  // namespace SDF
}  // namespace qel
