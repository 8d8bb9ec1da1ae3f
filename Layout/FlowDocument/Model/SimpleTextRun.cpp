/*
 * Keeps a run's text as a length-counted byte buffer from the document's allocator, together with
 * its style handle, and finds the control characters that divide raw text. SetText and InsertText
 * put bytes in the buffer and then report through MarkTextChanged, which registers the text with
 * the style manager, sets the changed mark and sends the notification. EraseText shortens in place
 * and sets the mark only. Throughout, the length stays within the capacity, which is what lets
 * shorter text be written without a new buffer. The hyperlink run adds a link string to this
 * behaviour.
 */
#include "Layout/FlowDocument/Model/SimpleTextRun.h"

#include <algorithm>
#include <cstring>

#include "Common/ExceptionKinds.h"
#include "Common/FlexStringStream.h"
#include "Common/UnicodeUtils.h"
#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/Model/Private/TrackedRunStyle.h"
#include "Layout/FlowDocument/Model/ResourceProvider.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/TrackedChanges.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Styles/FrugalStyleManager.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

namespace {
constexpr const char* kFile = "Layout/FlowDocument/impl/SimpleTextRun";
}

// Classifies the start of the text and tells how many bytes the signal takes. Kind 1 with length 0
// means ordinary text. Line feed and carriage return in either order count as one signal of kind 3
// and length 2, while a lone carriage return is kind 5. The three bytes EF BB BF, the UTF-8 byte
// order mark, are kind 7; EF followed by anything else is ordinary text. Empty text throws, so
// callers must check first.
TextSignal GetTextSignal(StringRef text) {
    if (text.IsEmpty()) {
        throw LayoutAssertException("(str.size() > 0)", 38, kFile, "GetTextSignal",
                                    "str.size() > 0");
    }
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text.Data());
    const std::uint32_t n = text.Length();
    switch (b[0]) {
        case 0x09:
            return TextSignal{2, 1};
        case 0x0A:
            return TextSignal{3, (n > 1 && b[1] == 0x0D) ? 2u : 1u};
        case 0x0D:
            return (n > 1 && b[1] == 0x0A) ? TextSignal{3, 2} : TextSignal{5, 1};
        case 0x0C:
            return TextSignal{4, 1};
        case 0xEF:
            if (n > 2 && b[1] == 0xBB && b[2] == 0xBF) {
                return TextSignal{7, 3};
            }
            return TextSignal{1, 0};
        default:
            return TextSignal{1, 0};
    }
}

// Cuts `rest` at its first signal: `text` gets what stands before it, `rest` what follows, and the
// signal's kind is returned. With "ab\tcd" the result is "ab", "cd" and 2. Without a signal,
// `text` takes everything, `rest` becomes empty and 1 is returned, which ends a caller's loop.
// Stepping by single bytes is sound in UTF-8, since bytes inside a multi-byte character are 0x80
// to 0xBF and match no case.
std::int32_t SplitAtSignal(StringRef& text, StringRef& rest) {
    for (std::uint32_t i = 0; i < rest.Length(); ++i) {
        const TextSignal signal = GetTextSignal(StringRef(rest.Data() + i, rest.Length() - i));
        if (signal.m_kind != 1) {
            text = StringRef(rest.Data(), i);
            // Skips the whole signal, so that "\r\n" does not leave a line feed behind to be found
            // as a second break.
            rest =
                StringRef(rest.Data() + i + signal.m_length, rest.Length() - i - signal.m_length);
            return signal.m_kind;
        }
    }
    text = rest;
    rest = StringRef();
    return 1;
}

bool IsValidUtf8(StringRef text) {
    return !FindInvalidUtf8(text).has_value();
}

SimpleTextRun::SimpleTextRun(iContentNodeBase& parent, const StyleHandle& style, StringRef text)
    : iTextRun(&parent), m_provider(&parent.GetResourceProvider()), m_style(style) {
    if (!text.IsEmpty()) {
        // Runs after the provider and style are set, both of which MarkTextChanged uses.
        SetText(text);
    }
}

SimpleTextRun::~SimpleTextRun() {
    if (m_text != nullptr) {
        // Freed through the provider's allocator, so the provider must outlive the run.
        m_provider->GetAllocator().Free(m_text);
    }
}

iResourceProvider& SimpleTextRun::GetResourceProvider() const {
    return *m_provider;
}

bool SimpleTextRun::SetProperty(std::uint16_t id, const PropertyValue& value) {
    if (id == kPropText) {
        SetText(value.StringOrEmpty());
        return true;
    }
    return iContentElement::SetProperty(id, value);
}

iSettableProperties* SimpleTextRun::GetSubProperties(std::uint16_t id, std::int32_t index) {
    if (id == kPropStyle) {
        return m_style.ResolveText();
    }
    return iContentElement::GetSubProperties(id, index);
}

bool SimpleTextRun::Validate(std::vector<std::string>* messages) const {
    if (IsValidUtf8(GetText())) {
        return true;
    }
    if (messages != nullptr) {
        messages->push_back("Bad text run! Not valid utf8.");
    }
    return false;
}

void SimpleTextRun::SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const {
    serializer.PutStringAt(kPropText, GetText());
    SerializeStyledProperties(serializer, flags);
}

void SimpleTextRun::SerializeTree(iTreeSerializer& serializer) const {
    serializer.BeginObject(StringRef());
    serializer.PutString("Type", "TextRun");
    serializer.PutString("Text", GetText());
    serializer.EndObject();
}

bool SimpleTextRun::IsCarriageReturn() const {
    // The text must be this one character; "\r\n" does not match.
    return GetText() == StringRef("\r");
}

bool SimpleTextRun::IsFormFeed() const {
    return GetText() == StringRef("\f");
}

iContentElement* SimpleTextRun::CloneInto(iContentNode& target, std::uint32_t options,
                                          ChildPosition position) const {
    // Option 8 lets the copy use the same style handle; otherwise the style is copied into the
    // target's style manager. Option 1 makes the copy without text.
    const StyleHandle style =
        (options & 8) != 0 ? m_style : CopyTextStyleHandle(m_style, target.GetStyleManager());
    const StringRef text = (options & 1) != 0 ? StringRef() : GetText();
    SimpleTextRun* copy = target.InsertTextRun(text, style, position);
    if (copy == nullptr) {
        return nullptr;
    }
    // Assigned after the text is in, so that the copy ends with the source's flag word and not
    // with marks set while it was being made.
    copy->AssignFlags(GetFlags());
    target.GetResourceProvider().OnElementCopied(this, copy);
    return copy;
}

const iTextStyle* SimpleTextRun::GetTextStyle() const {
    return m_style.ResolveText();
}

// The argument is the text to register for the style: all of it after SetText, just the added part
// after InsertText. A run without a style registers nothing but is still marked and reported.
void SimpleTextRun::MarkTextChanged(StringRef text) {
    if (const iTextStyle* style = m_style.ResolveText()) {
        m_provider->GetStyleManager().AddUsedText(*style, text);
    }
    SetFlags(kChangedMark);
    NotifyContentChanged(*m_provider, *this);
}

void SimpleTextRun::SetText(StringRef text) {
    // Equal text returns early, so it causes neither a mark nor a notification.
    if (text == GetText()) {
        return;
    }
    // A longer text gets a buffer of its own; a text no longer than the current one moves into
    // the current buffer.
    if (text.Length() > m_length) {
        BasicAllocator& allocator = m_provider->GetAllocator();
        char* buffer = static_cast<char*>(allocator.Allocate(text.Length()));
        std::memcpy(buffer, text.Data(), text.Length());
        if (m_text != nullptr) {
            allocator.Free(m_text);
        }
        m_text = buffer;
        m_capacity = text.Length();
    } else if (text.Length() != 0) {
        // The new text may be a slice of the run's own, so the ranges can overlap. Empty text
        // skips the move and keeps the buffer for later use.
        std::memmove(m_text, text.Data(), text.Length());
    }
    m_length = text.Length();
    // Passes the stored text, because the argument may have pointed into bytes that were just
    // overwritten.
    MarkTextChanged(GetText());
}

void SimpleTextRun::InsertText(StringRef text, std::uint32_t position) {
    if (text.IsEmpty()) {
        return;
    }
    if (position > m_length) {
        // A position past the end appends: 9 in a text of 4 bytes becomes 4.
        position = m_length;
    }
    // Added in 64 bits so that the sum cannot wrap before the check. The limit also keeps the new
    // capacity within 32 bits.
    const std::uint64_t total = std::uint64_t(m_length) + text.Length();
    if (total > 0xFFFFFFF0u) {
        throw Common::BadAllocException("(total <= 0xFFFFFFF0u)", 171, kFile, "InsertText",
                                        "Bad Allocation");
    }
    if (total <= m_capacity) {
        // Opens the gap first. Inserting 3 bytes at 2 into 5 moves bytes 2 to 4 up to 5 to 7, an
        // overlapping move when the tail is longer than the insertion.
        std::memmove(m_text + position + text.Length(), m_text + position, m_length - position);
        std::memcpy(m_text + position, text.Data(), text.Length());
    } else {
        // Grows by half, or to the exact need when that is more: from capacity 10, a total of 12
        // gives 15 and a total of 18 gives 18. Repeated small insertions thus do not each need a
        // new buffer.
        const std::uint64_t room = std::min<std::uint64_t>(
            std::max<std::uint64_t>(total, std::uint64_t(m_capacity) + m_capacity / 2),
            0xFFFFFFF0u);
        BasicAllocator& allocator = m_provider->GetAllocator();
        char* buffer = static_cast<char*>(allocator.Allocate(static_cast<std::uint32_t>(room)));
        // A run that has no buffer yet has length 0, so this copy and the tail copy are both
        // skipped and the null pointer is not read.
        if (position != 0) {
            std::memcpy(buffer, m_text, position);
        }
        std::memcpy(buffer + position, text.Data(), text.Length());
        if (m_length > position) {
            std::memcpy(buffer + position + text.Length(), m_text + position, m_length - position);
        }
        if (m_text != nullptr) {
            allocator.Free(m_text);
        }
        m_text = buffer;
        m_capacity = static_cast<std::uint32_t>(room);
    }
    m_length = static_cast<std::uint32_t>(total);
    MarkTextChanged(text);
}

// Removes `count` bytes from `position`, stopping at the end. In a text of 10 bytes, position 4
// with count 3 moves the last 3 bytes down and leaves 7; count 20 cuts the text to 4. A position
// at or past the end removes nothing, yet the mark is still set. The capacity stays, so a later
// InsertText can use the room.
void SimpleTextRun::EraseText(std::uint32_t position, std::uint32_t count) {
    // Summed in 64 bits, so a very large count reads as "to the end" and does not wrap.
    if (std::uint64_t(position) + count < m_length) {
        if (count != 0) {
            std::memmove(m_text + position, m_text + position + count, m_length - position - count);
            m_length -= count;
        }
    } else if (position < m_length) {
        m_length = position;
    }
    SetFlags(kChangedMark);
}

SimpleHyperLinkTextRun::SimpleHyperLinkTextRun(iContentNodeBase& parent, const StyleHandle& style,
                                               StringRef text, StringRef link)
    : SimpleTextRun(parent, style, text), m_link(link.ToString()) {}

bool SimpleHyperLinkTextRun::SetProperty(std::uint16_t id, const PropertyValue& value) {
    if (id == kPropHRef) {
        // Replaces the link alone; the text, its mark and its style registration are untouched.
        m_link = value.StringOrEmpty().ToString();
        return true;
    }
    return SimpleTextRun::SetProperty(id, value);
}

void SimpleHyperLinkTextRun::SerializeProperties(iTreeSerializer& serializer,
                                                 std::uint32_t flags) const {
    SimpleTextRun::SerializeProperties(serializer, flags);
    serializer.PutStringAt(kPropHRef, m_link);
}

}  // namespace Layout
}  // namespace qel
