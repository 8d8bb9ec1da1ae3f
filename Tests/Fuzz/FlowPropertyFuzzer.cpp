// Reads the input as operations on the property receivers of a new flow document: each
// operation byte is followed by a property id (two bytes) and its value (a number as four bytes,
// a boolean, a text with a length byte, or null), or opens the nested receiver of an id (with an
// array index byte) or closes it, or makes a new element (paragraph, run, signal, group, section,
// header, indirect content stream) whose receiver becomes the current one, or a paragraph of one
// of four lists, perhaps with a tracked change, whose list item record becomes the current
// receiver. The lists are numbered and labelled; the document is then serialised, its current
// section read back into a second document, which is serialised, and both are validated.
// Operations and nesting are bounded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Common/BinaryKeyValueSerializer.h"
#include "Common/Exception.h"
#include "Layout/FlowDocument/InliningTreeSerializer.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/IndirectContentStream.h"
#include "Layout/FlowDocument/Model/ListItemInfo.h"
#include "Layout/FlowDocument/Model/Lists.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleSignal.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Model/TreeDeserializer.h"
#include "Layout/FlowDocument/Model/TreeWriting.h"
#include "Tests/Fuzz/FuzzInput.h"

namespace {

using namespace qel::Layout;

constexpr std::size_t kMaxInputBytes = 1 << 16;
constexpr std::size_t kMaxOperations = 4096;
constexpr std::size_t kMaxNesting = 48;

// A receiver for the next element kind byte, made in the document; streams continue the chain
// of the last one made.
iSettableProperties* MakeElement(SimpleFlowDocument& doc, std::uint8_t kind,
                                 IndirectContentStream*& last_stream) {
    switch (kind % 7) {
        case 0:
            return doc.AddParagraph();
        case 1:
            return doc.AddParagraph()->AddTextRun("text");
        case 2:
            return doc.AddParagraph()->InsertSignal(kind / 6, ChildPosition::AtEnd());
        case 3:
            return doc.GetCurrentSection().AddGroup(ChildPosition::AtEnd());
        case 4:
            return &doc.AddSection();
        case 5: {
            SimpleGroup* group = doc.GetCurrentSection().AddGroup(ChildPosition::AtEnd());
            last_stream = group->AddIndirectContentStream(last_stream, ChildPosition::AtEnd());
            return last_stream;
        }
        default:
            return doc.GetCurrentSection().GetOrAddHeaderFooter(1 + (kind / 6) % 2,
                                                                1 + (kind / 12) % 3);
    }
}

constexpr std::int32_t kLists = 4;

// A paragraph of the list of the byte's low bits (its style made with two ordered levels the
// first time), with a tracked change of the kind of the next bits when they are 1 to 5; gives
// its list item record.
iSettableProperties* MakeListParagraph(SimpleFlowDocument& doc, std::uint8_t byte) {
    auto style = std::make_shared<SimpleListStyle>();
    for (std::int32_t i = 0; i < 2; ++i) {
        SimpleListStyleLevel& level = style->GetOrCreateLevel(i);
        level.SetOrdered(true);
        level.SetFormat("{0}.{1}");
    }
    SimpleParagraph* paragraph = doc.AddParagraph();
    SimpleListItemInfo& info = paragraph->JoinList(byte % kLists, style);
    const std::uint8_t kind = (byte / kLists) % 8;
    if (kind >= 1 && kind <= 5) {
        SimpleTrackChangesManager& changes = doc.GetTrackChangesManager();
        changes.AddChange(kind, *paragraph, &changes.GetOrCreateAuthor("fuzz"), 1);
    }
    return &info;
}

void Run(qel::Fuzz::InputBytes& input) {
    SimpleFlowDocument doc;
    std::vector<iSettableProperties*> receivers{&doc.GetCurrentSection()};
    IndirectContentStream* last_stream = nullptr;
    for (std::size_t n = 0; n < kMaxOperations && !input.AtEnd(); ++n) {
        const std::uint8_t op = input.Byte();
        iSettableProperties* top = receivers.back();
        switch (op % 8) {
            case 0: {
                const std::uint16_t id = input.UInt16();
                const double value = input.Int32() / ((op & 0x80) ? 4.0 : 1.0);
                if (top != nullptr) {
                    top->SetProperty(id, PropertyValue::Number(value));
                }
                break;
            }
            case 1: {
                const std::uint16_t id = input.UInt16();
                const bool value = (input.Byte() & 1) != 0;
                if (top != nullptr) {
                    top->SetProperty(id, PropertyValue::Bool(value));
                }
                break;
            }
            case 2: {
                const std::uint16_t id = input.UInt16();
                const std::string text = input.Text();
                if (top != nullptr) {
                    top->SetProperty(id, PropertyValue::String(text));
                }
                break;
            }
            case 3: {
                const std::uint16_t id = input.UInt16();
                if (top != nullptr) {
                    top->SetProperty(id, PropertyValue::Empty());
                }
                break;
            }
            case 4: {
                const std::uint16_t id = input.UInt16();
                const std::int32_t index = static_cast<std::int8_t>(input.Byte());
                if (receivers.size() < kMaxNesting) {
                    receivers.push_back(top != nullptr ? top->GetSubProperties(id, index)
                                                       : nullptr);
                }
                break;
            }
            case 5:
                if (receivers.size() > 1) {
                    if (top != nullptr) {
                        top->EndProperties();
                    }
                    receivers.pop_back();
                }
                break;
            case 6:
                receivers.assign(1, MakeElement(doc, input.Byte(), last_stream));
                break;
            default:
                receivers.assign(1, MakeListParagraph(doc, input.Byte()));
                break;
        }
    }

    for (std::int32_t id = 0; id < kLists; ++id) {
        if (const SimpleList* list = doc.GetListManager().GetList(id)) {
            const std::vector<SimpleParagraph*> items = list->GetItems();
            for (SimpleParagraph* item : items) {
                if (SimpleListItemInfo* info = item->GetEffectiveListInfo()) {
                    info->GetLabelTextUtf8();
                }
            }
        }
    }

    qel::BinaryKeyValueSerializer recording;
    doc.Serialize(recording);
    qel::BinaryKeyValueSerializer body;
    doc.SerializeBody(body);

    // The current section read back into a second document, which is written again.
    qel::BinaryKeyValueSerializer section;
    {
        InliningTreeSerializer serializer;
        serializer.SetImpl(&section);
        WriteTyped(doc.GetCurrentSection(), serializer, 1);
    }
    SimpleFlowDocument other;
    TreeDeserializer reader(&other.GetCurrentSection());
    try {
        section.Replay(reader);
    } catch (const qel::Common::Exception&) {
    }
    qel::BinaryKeyValueSerializer again;
    other.Serialize(again);
    other.Validate();

    doc.Validate();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInputBytes) {
        return 0;
    }
    qel::Fuzz::InputBytes input(data, size);
    try {
        Run(input);
    } catch (const qel::Common::Exception&) {
    }
    return 0;
}
