// Plays the input as a script of operations on the placement spine of the layout over a small
// document: layout-time null elements and meta nodes made after others, linked, unlinked,
// copied, marked, destroyed and swept, kept as placement keeps them (no cycles, an element
// destroyed alone unlinked first, sweeps after whole chains are marked or left); result boxes
// opened on a stream or under the last box, given pre-moves and shortfalls, finalised, completed
// under their parents and dropped, the last first; elements placed and fit-tested into the last
// box; and number labels formatted. The first failed layout check or layout error (such as text
// that no face can show) ends the script, as it ends a placement. At most kMaxOperations
// operations are played.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Common/StringRef.h"
#include "Common/UString.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/Blocks/MutableMetaNode.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/NullContentStream.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Model/NumberLabels.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Tests/Fuzz/FuzzInput.h"

namespace {

using namespace qel;
using namespace qel::Layout;

// Bounds of the work one input may cause.
constexpr std::uint32_t kMaxOperations = 2000;
constexpr std::size_t kMaxElements = 256;
// Copies of chains linked into chains and copied again grow fast: no element is made past this.
constexpr std::int32_t kMaxMade = 20000;
constexpr std::size_t kMaxBoxes = 16;
constexpr std::uint32_t kMaxLabels = 64;
// Repetition label forms write about one letter per 26 of the value: values stay below this.
constexpr std::int32_t kMaxRepeatedValue = 1 << 20;

// The document, whose pagination reads no built-in fonts.
SimpleFlowDocument& WithoutBuiltInFonts(SimpleFlowDocument& document) {
    document.GetFonts().SetPackedFontData(StringRef());
    document.GetFonts().SetBoxFontData(StringRef());
    return document;
}

const char* const kMetaTexts[] = {"", "{{cell}}", "{{NL}}"};
const char* const kLocales[] = {"", "en-US", "de-DE", "fr", "es", "DE"};

class Script {
public:
    Script(const std::uint8_t* data, std::size_t size) : m_in(data, size) {
        for (int i = 0; i < 3; ++i) {
            m_nodes.push_back(m_doc.AddParagraph());
        }
        m_nodes[1]->SetFlags(iContentElement::kHidden);
    }

    void Run() {
        for (std::uint32_t count = 0; count < kMaxOperations && !m_in.AtEnd(); ++count) {
            try {
                Step();
            } catch (const LayoutException&) {
                return;
            }
        }
    }

    ~Script() {
        // The boxes go before the stream and the pools that they name, the last first.
        while (!m_boxes.empty()) {
            m_boxes.pop_back();
        }
    }

private:
    iMutableElement* Element() {
        return m_elements.empty() ? nullptr : m_elements[m_in.Byte() % m_elements.size()];
    }
    // A layout-time element, a document element or none.
    const iConstElement* Target() {
        const std::uint8_t pick = m_in.Byte();
        if (pick < 64) {
            return nullptr;
        }
        if (pick < 128) {
            return m_nodes[pick % m_nodes.size()];
        }
        return Element();
    }
    // Whether the chain from `from` reaches `element`. Chains are kept free of cycles, as
    // placement keeps them, so the walk ends.
    static bool Reaches(const iConstElement* from, const iMutableElement* element) {
        for (const iMutableElement* e = MutableOf(from); e != nullptr; e = MutableOf(e->Next())) {
            if (e == element) {
                return true;
            }
            if (!e->IsValid()) {
                return false;
            }
        }
        return false;
    }
    // Marks the whole chains that the input keeps, as placement marks what it still needs, and
    // sweeps; what is gone is forgotten.
    void Sweep() {
        for (iMutableElement* e : m_elements) {
            if (e->ConstPrev() != nullptr || m_in.Byte() % 2 != 0) {
                continue;
            }
            if (MutableOf(e->Next()) == nullptr) {
                KeepSingleAlive(e);
            } else {
                KeepListAlive(e);
            }
        }
        if (m_in.Byte() % 2 == 0) {
            m_context.GetPools().Release();
        } else {
            m_pagination.CollectGarbageAtPageEnd();
        }
        Forget();
    }
    void Forget() {
        std::vector<iMutableElement*> live;
        for (iMutableElement* e : m_elements) {
            if (e->IsValid()) {
                live.push_back(e);
            }
        }
        m_elements.swap(live);
    }
    bool MayMake() const { return m_pagination.m_element_counter < kMaxMade; }
    void Keep(iMutableElement* element) {
        if (element != nullptr && m_elements.size() < kMaxElements) {
            m_elements.push_back(element);
        }
    }
    void Step() {
        switch (m_in.Byte() % 16) {
            case 0: {
                iMutableElement* previous = Element();
                const iConstElement* next = Target();
                if (MayMake() && (previous == nullptr || !Reaches(next, previous))) {
                    Keep(NullElement::Make(m_context, previous, next));
                }
                return;
            }
            case 1:
                if (MayMake()) {
                    Keep(m_context.GetPools().Make<MutableMetaNode>(
                        m_context, kMetaTexts[m_in.Byte() % 3], Element()));
                }
                return;
            case 2:
                if (iMutableElement* e = Element()) {
                    const iConstElement* next = Target();
                    if (!Reaches(next, e)) {
                        e->SetSibling(next);
                    }
                }
                return;
            case 3:
                if (iMutableElement* e = Element()) {
                    e->BreakBonds();
                }
                return;
            case 4:
                DetachFromPrev(Element());
                return;
            case 5:
                if (MayMake()) {
                    Keep(MutableOf(CloneList(Target(), m_context)));
                }
                return;
            case 6:
                if (iMutableElement* e = Element(); e != nullptr && MayMake()) {
                    Keep(e->CloneMutablePart(m_context));
                }
                return;
            case 7:
                // Placement unlinks an element before it destroys it alone.
                if (iMutableElement* e = Element()) {
                    e->BreakBonds();
                    e->DestroySelf();
                    Forget();
                }
                return;
            case 8:
                Sweep();
                return;
            case 9:
                if (iMutableElement* e = Element(); e != nullptr && MayMake()) {
                    Keep(e->SourceMutable(m_context));
                }
                return;
            case 10:
                OpenBox();
                return;
            case 11:
                BoxOperation();
                return;
            case 12:
                if (iMutableElement* e = Element()) {
                    if (!m_boxes.empty() && m_boxes.back()->HoldsHandle()) {
                        m_context.m_axis_state[m_in.Byte() % 2] = m_in.Byte() << 16;
                        PlaceOrSkip(*e, m_context, *m_boxes.back());
                    }
                }
                return;
            case 13:
                FormatLabel();
                return;
            case 14:
                FitTest();
                return;
            default:
                if (!m_boxes.empty()) {
                    m_boxes.pop_back();
                }
                return;
        }
    }
    // Boxes are kept as placement keeps them: a child box is opened under the last box and
    // goes before its parent.
    void OpenBox() {
        if (m_boxes.size() >= kMaxBoxes) {
            return;
        }
        const std::uint8_t kind = m_in.Byte() % 3;
        if (kind == 0 || m_boxes.empty()) {
            m_boxes.push_back(std::make_unique<ResultBox>(m_stream));
        } else if (kind == 1) {
            m_boxes.push_back(std::make_unique<ResultBox>(*m_boxes.back()));
        } else {
            m_boxes.push_back(std::make_unique<ResultBox>(*m_boxes.back(), ResultBox::Detached{}));
        }
    }
    void BoxOperation() {
        if (m_boxes.empty()) {
            return;
        }
        ResultBox& box = *m_boxes.back();
        ResultBox* parent = m_boxes.size() > 1 ? m_boxes[m_boxes.size() - 2].get() : nullptr;
        switch (m_in.Byte() % 10) {
            case 0:
                box.SetPreMove(m_in.Int16(), m_in.Int16());
                return;
            case 1:
                box.SetPreMoveOnAxis(m_in.Byte() % 4, m_in.Int16());
                return;
            case 2:
                box.SetCannotPlace(m_in.Int16(), m_in.Int16());
                return;
            case 3:
                box.FinalizeContent(m_in.Byte() % 2 == 0);
                return;
            case 4:
                if (parent != nullptr) {
                    parent->CompleteChild(box);
                }
                return;
            case 5:
                if (parent != nullptr) {
                    parent->AddChildContent(box);
                }
                return;
            case 6:
                if (parent != nullptr) {
                    parent->AttachChild(box);
                }
                return;
            case 7:
                box.DiscardIfIncomplete();
                return;
            case 8:
                if (box.HoldsHandle()) {
                    box.Block().HandleSignal("x");
                }
                return;
            default:
                if (parent != nullptr) {
                    box.Reset(parent);
                }
                return;
        }
    }
    void FormatLabel() {
        if (++m_labels > kMaxLabels) {
            return;
        }
        std::int32_t value = m_in.Int32();
        const std::uint8_t format = m_in.Byte() % 18;
        const bool repeated =
            format == 2 || format == 3 || format == 4 || format == 5 || format >= 15;
        if (repeated) {
            value %= kMaxRepeatedValue;
        }
        FormatListNumber(value, format, kLocales[m_in.Byte() % 6]);
    }
    void FitTest() {
        iMutableElement* e = Element();
        if (e == nullptr || m_boxes.empty() || !m_boxes.back()->HoldsHandle()) {
            return;
        }
        ResultBox* box = m_boxes.back().get();
        m_context.m_bounds = PaddingX4{m_in.Int32(), m_in.Int32(), m_in.Int32(), m_in.Int32()};
        m_context.m_margins = PaddingX4{m_in.Int32(), m_in.Int32(), m_in.Int32(), m_in.Int32()};
        const FixedExtent extent{PaddingX4{m_in.Int32(), m_in.Int32(), m_in.Int32(), m_in.Int32()},
                                 PaddingX4{m_in.Int32(), m_in.Int32(), m_in.Int32(), m_in.Int32()}};
        CheckFit(*e, m_context, m_in.Byte() % 2 == 0 ? &extent : nullptr, m_in.UInt16(), *box);
    }

    Fuzz::InputBytes m_in;
    SimpleFlowDocument m_doc;
    std::vector<SimpleParagraph*> m_nodes;
    FT::FreeTypeLibrary m_library{UString(""), nullptr};
    // The stream outlives the pools, whose line builders hold boxes on it.
    NullContentStream m_output;
    PromiseStream m_stream{m_output, nullptr};
    PaginationContext m_pagination{WithoutBuiltInFonts(m_doc), m_doc.GetPaginationDescription(),
                                   nullptr, nullptr,
                                   PaginationFontSources{nullptr, nullptr, &m_library}};
    PlacementContext m_context{m_pagination};
    std::vector<iMutableElement*> m_elements;
    std::vector<std::unique_ptr<ResultBox>> m_boxes;
    std::uint32_t m_labels = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Script(data, size).Run();
    return 0;
}
