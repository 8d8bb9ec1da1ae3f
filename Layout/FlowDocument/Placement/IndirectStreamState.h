// What a pagination keeps of the indirect content streams it places: per stream number the
// layout-time chain of the stream's content and the records of its frames, and, shared by all
// streams, the result boxes that promises left for frames met before their turn.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Layout/FlowDocument/PaddingX4.h"

namespace qel {
namespace Layout {

class iConstElement;
class ResultBox;

// A frame of a stream: the room it was met with, the saved box its content goes into (-1 for
// none) and whether it is filled.
struct FrameRecord {
    PaddingX4 m_bounds;
    PaddingX4 m_margins;
    std::int32_t m_saved_box = -1;
    bool m_filled = false;
};

class IndirectStreamState {
public:
    IndirectStreamState();
    IndirectStreamState(const IndirectStreamState&) = delete;
    IndirectStreamState& operator=(const IndirectStreamState&) = delete;
    ~IndirectStreamState();

    // The stream's content chain, none until it is made.
    const iConstElement*& ContentChain(std::uint32_t stream) { return m_chains[stream]; }
    // The stream's frame records, none until they are made.
    std::vector<FrameRecord>& Frames(std::uint32_t stream) { return m_frames[stream]; }
    // Forgets the stream's chain and frame records: it starts afresh when met again.
    void Reset(std::uint32_t stream);
    // Appends an empty box for a promise; gives its index.
    std::int32_t AddSavedBox();
    ResultBox& SavedBox(std::int32_t index) { return *m_saved_boxes[index]; }
    std::size_t SavedBoxCount() const { return m_saved_boxes.size(); }
    // How many promises wait for their saved box's content.
    std::int32_t GetPromiseCount() const { return m_promise_count; }
    // One promise fewer waits: its content was put in its place.
    void SettlePromise() {
        if (m_promise_count > 0) {
            --m_promise_count;
        }
    }
    // Marks the content chains, which placement keeps from page to page.
    void KeepChainsAlive() const;
    // Forgets everything, the saved boxes' blocks discarded or released.
    void Clear();

private:
    std::map<std::uint32_t, const iConstElement*> m_chains;
    std::map<std::uint32_t, std::vector<FrameRecord>> m_frames;
    std::vector<std::unique_ptr<ResultBox>> m_saved_boxes;
    std::int32_t m_promise_count = 0;
};

}  // namespace Layout
}  // namespace qel
