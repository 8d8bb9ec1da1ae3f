// Reads the input as calls on one document style store: the first byte of an operation picks
// the call, the bytes after it the styles it works on (indexes into the handles made so far),
// property ids, values, names and places. Styles are made empty, by name or as copies; they are
// set and cleared by property id, given bases by name, as anonymous paragraph styles and as
// other styles, copied into each other and into the default, compared, written out and hashed.
// An object got for changing is used at once, before any other style is edited. At the end
// every style is read, compared and written, and the whole store is written. Operations and the
// number of handles are bounded.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/NullKeyValueSerializer.h"
#include "Layout/FlowDocument/InliningTreeSerializer.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/FrugalStyleManager.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Styles/StylePropertySerialization.h"
#include "Layout/FlowDocument/TreeSerializer.h"
#include "Tests/Fuzz/FuzzInput.h"

namespace {

using namespace qel::Layout;

// The run ends at this count or when the input bytes are used up, whichever comes first.
constexpr std::size_t kMaxOperations = 1024;
// Bounds the handles held, not the styles made: a creating call still runs when the list is full,
// and its handle is then dropped.
constexpr std::size_t kMaxHandles = 64;
// Calls that add a parent, so that parent lists (which every copy walks) stay short.
constexpr std::size_t kMaxBaseCalls = 128;

// The style of a handle as a text style; a list handle has none.
iTextStyle* TextOf(const StyleHandle& handle) {
    return handle.ResolveText();
}

// A value of the input's choosing.
PropertyValue ValueOf(qel::Fuzz::InputBytes& in, std::string& held) {
    // One byte picks the kind and the payload follows it. A number is a signed count of
    // sixteenths, so 24 gives 1.5 and -8 gives -0.5. A text is read into the caller's string,
    // which is still there when the returned value is used; a local string would be gone by then.
    switch (in.Byte() % 4) {
        case 0:
            return PropertyValue::Number(in.Int32() / 16.0);
        case 1:
            return PropertyValue::Bool((in.Byte() & 1) != 0);
        case 2:
            held = in.Text();
            return PropertyValue::String(held);
        default:
            return PropertyValue::Empty();
    }
}

// Runs the property writing of one style into a sink that is thrown away. The sink is declared
// before the serializer that points to it, so it is destroyed after it.
void Write(const iTextStyle& style, std::uint32_t flags) {
    qel::NullKeyValueSerializer sink;
    InliningTreeSerializer serializer;
    serializer.SetImpl(&sink);
    style.SerializeProperties(serializer, flags);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qel::Fuzz::InputBytes in(data, size);
    FrugalStyleManager store;
    // Declared after the store, so the handles are destroyed before the store they came from.
    std::vector<StyleHandle> handles;
    // Reads a byte only when there is a handle to choose: with 64 handles, byte 200 gives handle
    // 8. With no handles the shared empty one is returned, which also avoids a modulo by zero. The
    // result is a reference into the vector, valid until the vector next changes.
    const auto pick = [&]() -> const StyleHandle& {
        static const StyleHandle none;
        return handles.empty() ? none : handles[in.Byte() % handles.size()];
    };
    // Takes the handle by value on purpose: an argument that refers into the vector, as in
    // keep(pick()), is copied before push_back can move the elements. A handle past the bound is
    // released when the call returns.
    const auto keep = [&](StyleHandle handle) {
        if (handles.size() < kMaxHandles) {
            handles.push_back(std::move(handle));
        }
    };
    std::string held;
    std::size_t base_calls = 0;
    // True for the first 128 calls and false after them. Each call counts, even if the operation
    // it allows then raises, so ask only when a parent is about to be added.
    const auto may_add_base = [&]() { return base_calls++ < kMaxBaseCalls; };
    for (std::size_t op = 0; op < kMaxOperations && !in.AtEnd(); ++op) {
        const std::uint8_t code = in.Byte();
        // The try sits inside the loop, so an exception of the library ends one operation and the
        // next starts at the byte where that one stopped reading.
        try {
            // The low four bits pick the call and bit 0x10 picks a variant in some of them: 0x00
            // makes a text style, 0x10 a paragraph style, and 0x1E a list style.
            switch (code % 16) {
                case 0:
                    keep((code & 0x10) != 0 ? store.CreateParagraphStyle()
                                            : store.CreateTextStyle());
                    break;
                case 1: {
                    const std::string name = in.Text();
                    keep((code & 0x10) != 0 ? store.GetOrAddNamedParagraphStyle(name)
                                            : store.GetOrAddNamedTextStyle(name));
                    break;
                }
                case 2:
                    if (iTextStyle* style = TextOf(pick())) {
                        const std::uint16_t id = in.UInt16();
                        const std::int32_t index = in.Byte();
                        const PropertyValue value = ValueOf(in, held);
                        // The value has been read by now, so a refused call uses up as many bytes
                        // as an accepted one. The order of the test matters: other properties
                        // never spend from the budget of bases.
                        if (id != kPropBases || may_add_base()) {
                            style->SetPropertyAt(id, value, index);
                        }
                    }
                    break;
                case 3:
                    if (iTextStyle* style = TextOf(pick()); style != nullptr && may_add_base()) {
                        held = in.Text();
                        style->SetPropertyAt(kPropBases, PropertyValue::String(held), in.Byte());
                    }
                    break;
                case 4:
                    // A child (an anonymous base, a border, a tab stop) is filled at once.
                    if (iTextStyle* style = TextOf(pick())) {
                        const std::uint16_t id = in.UInt16();
                        // Signed, so that negative indexes are tried too: byte 0xFF becomes -1.
                        const std::int32_t index = static_cast<std::int8_t>(in.Byte());
                        // Asked before GetSubProperties, because getting the child may itself add
                        // an anonymous base. The break leaves the switch with the child's bytes
                        // unread.
                        if (id == kPropBases && !may_add_base()) {
                            break;
                        }
                        if (iSettableProperties* child = style->GetSubProperties(id, index)) {
                            // Read in a statement of its own, since the order in which function
                            // arguments are evaluated is not fixed; the same input thus keeps its
                            // meaning with every compiler.
                            const std::uint16_t child_id = in.UInt16();
                            child->SetProperty(child_id, ValueOf(in, held));
                        }
                    }
                    break;
                case 5: {
                    // Both picks may give the same handle, so a style can be offered to itself as
                    // a base, and repeated operations can try to close a longer ring. Both picks
                    // and both bytes are read before any test.
                    iTextStyle* style = TextOf(pick());
                    iTextStyle* base = TextOf(pick());
                    const std::int32_t kind = in.Byte() % 3;
                    const std::uint32_t position = in.Byte();
                    if (style != nullptr && base != nullptr && may_add_base()) {
                        style->AddBase(*base, kind, position);
                    }
                    break;
                }
                case 6: {
                    iTextStyle* style = TextOf(pick());
                    iTextStyle* base = TextOf(pick());
                    if (style != nullptr && base != nullptr) {
                        if ((code & 0x10) != 0) {
                            // Kind 0 is one of the three kinds that the adding call above can
                            // pass.
                            style->RemoveBaseOfKind(0);
                        } else {
                            style->RemoveBase(*base);
                        }
                    }
                    break;
                }
                case 7:
                    if (iTextStyle* style = TextOf(pick())) {
                        style->ClearProperty(in.Byte() % 64);
                    }
                    break;
                case 8:
                    if (const StyleHandle& handle = pick(); TextOf(handle) != nullptr) {
                        if (const iParagraphStyle* paragraph = handle.Resolve()) {
                            keep(store.AddParagraphStyle(*paragraph));
                        } else {
                            keep(store.AddTextStyle(*TextOf(handle)));
                        }
                    }
                    break;
                case 9: {
                    // Two references into the vector are held at once; this works because nothing
                    // is added to it or erased from it in this case.
                    const StyleHandle& to = pick();
                    const StyleHandle& from = pick();
                    if (TextOf(to) != nullptr && TextOf(from) != nullptr) {
                        // A paragraph copy needs a paragraph style on both sides. A mixed pair is
                        // copied through the text interface.
                        if (to.Resolve() != nullptr && from.Resolve() != nullptr) {
                            to.Resolve()->CopyParagraphFrom(*from.Resolve());
                        } else {
                            TextOf(to)->CopyFrom(*TextOf(from));
                        }
                    }
                    break;
                }
                case 10:
                    if (const StyleHandle& handle = pick(); TextOf(handle) != nullptr) {
                        if ((code & 0x10) != 0 && handle.Resolve() != nullptr) {
                            store.SetDefaultParagraphStyle(*handle.Resolve());
                        } else {
                            store.SetDefaultTextStyle(*TextOf(handle));
                        }
                    }
                    break;
                case 11: {
                    held = in.Text();
                    (void)store.FindParagraphStyle(held);
                    // Kept whatever the search gave, so the list can hold handles without a style;
                    // later uses test the resolved pointer first.
                    keep(store.FindNamedTextStyle(held));
                    keep(store.FindNamedParagraphStyle(held));
                    break;
                }
                case 12:
                    if (iTextStyle* style = TextOf(pick())) {
                        // The mask lets through no bits but those of the two flags.
                        Write(*style, in.Byte() & (kSerializeAll | kSerializeForHashing));
                        (void)style->GetHash();
                        (void)style->GetFlags();
                    }
                    break;
                case 13:
                    if (iTextStyle* style = TextOf(pick())) {
                        held = in.Text();
                        store.AddUsedText(*style, held);
                        (void)store.GetUsedCharacters(*style);
                    }
                    break;
                case 14:
                    if ((code & 0x10) != 0) {
                        keep(store.CreateListStyle());
                    } else if (store.GetListStyleCount() > 0) {
                        // The count was tested above, so the modulo has a divisor and the id lies
                        // between 0 and the count less one.
                        const std::int32_t id = in.Byte() % store.GetListStyleCount();
                        keep(store.AddListStyle(*store.GetListStyle(id)));
                    }
                    break;
                default:
                    // A copy of a handle, counted, and one given back.
                    if (!handles.empty()) {
                        // Below the bound the list keeps its length, one in and one out. At 64 the
                        // copy is dropped and the erase leaves 63.
                        keep(pick());
                        handles.erase(handles.begin() + in.Byte() % handles.size());
                    }
                    break;
            }
        } catch (const qel::Common::Exception&) {
        }
    }

    // This pass and the ones after it stand outside the try, so an exception raised here is not
    // swallowed.
    for (const StyleHandle& handle : handles) {
        const iTextStyle* style = TextOf(handle);
        if (style == nullptr) {
            continue;
        }
        (void)style->IsIdentical(store.GetDefaultTextStyle());
        (void)style->GetInheritance()->GetSetPropertyMask(true);
        (void)style->GetInheritance()->GetBaseName();
        if (const iParagraphStyle* paragraph = handle.Resolve()) {
            (void)paragraph->ParagraphEquals(store.GetDefaultParagraphStyle());
            (void)paragraph->GetNextTabStop(in.Int32());
        }
        Write(*style, kSerializeAll);
        (void)style->GetHash();
    }
    // Goes by the store's own list, so it does not depend on which handles were kept or given
    // back.
    for (auto it = store.GetTextStyles(); it->IsValid(); it->Next()) {
        (void)it->Get()->GetHash();
    }
    qel::NullKeyValueSerializer sink;
    qel::Layout::TreeSerializer tree(sink);
    store.SerializeStyleTable(tree);
    tree.WriteResources();
    return 0;
}
