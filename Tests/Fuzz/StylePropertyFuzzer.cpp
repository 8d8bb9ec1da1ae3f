// Reads the input as operations on the property receivers of a text style, a paragraph style, a
// box border, a table style and two compact box borders of one manager: the first byte of an
// operation picks the object and what to do, then come a property id (two bytes) and its value (a
// number as four bytes, a boolean, a text with a length byte, or empty), or the id and array index
// of a nested receiver to go into, or nothing to come back out. The objects are then copied,
// compared, serialised, hashed and drawn onto a recording-free handler, the box border and a
// drawn box with a placement read from the rest of the input. Operations and nesting are
// bounded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/NullKeyValueSerializer.h"
#include "Layout/FlowDocument/ContentStream/NullContentStream.h"
#include "Layout/FlowDocument/InliningTreeSerializer.h"
#include "Layout/FlowDocument/Styles/FrugalBoxBorder.h"
#include "Layout/FlowDocument/Styles/SimpleBoxBorder.h"
#include "Layout/FlowDocument/Styles/SimpleDrawnBox.h"
#include "Layout/FlowDocument/Styles/SimpleParagraphStyle.h"
#include "Layout/FlowDocument/Styles/SimpleTableStyle.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Tests/Fuzz/FuzzInput.h"

namespace {

using namespace qel::Layout;

constexpr std::size_t kMaxOperations = 4096;
constexpr std::size_t kMaxNesting = 16;

void Serialize(const iTextStyle& style, const iBoxBorder& border, const iTableStyle& table,
               std::uint32_t flags) {
    qel::NullKeyValueSerializer sink;
    InliningTreeSerializer serializer;
    serializer.SetImpl(&sink);
    style.SerializeProperties(serializer, flags);
    border.SerializeProperties(serializer, flags);
    table.SerializeProperties(serializer, flags);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qel::Fuzz::InputBytes in(data, size);
    SimpleTextStyle text;
    SimpleParagraphStyle paragraph;
    SimpleBoxBorder border;
    SimpleTableStyle table;
    FrugalBoxBorderManager manager;
    FrugalBoxBorder cell(manager);
    FrugalBoxBorder other_cell(manager);
    iSettableProperties* roots[8] = {&text, &paragraph,  &border, &table,
                                     &cell, &other_cell, &text,   &border};
    std::vector<iSettableProperties*> path;
    std::string held;
    for (std::size_t op = 0; op < kMaxOperations && !in.AtEnd(); ++op) {
        const std::uint8_t code = in.Byte();
        iSettableProperties* target = path.empty() ? roots[code & 7] : path.back();
        try {
            switch ((code >> 3) % 7) {
                case 0:
                    target->SetProperty(in.UInt16(), PropertyValue::Number(in.Int32() / 16.0));
                    break;
                case 1:
                    target->SetProperty(in.UInt16(), PropertyValue::Bool((in.Byte() & 1) != 0));
                    break;
                case 2:
                    held = in.Text();
                    target->SetProperty(in.UInt16(), PropertyValue::String(held));
                    break;
                case 3:
                    target->SetProperty(in.UInt16(), PropertyValue::Empty());
                    break;
                case 4: {
                    const std::uint16_t id = in.UInt16();
                    const std::int32_t index = in.Byte();
                    if (path.size() < kMaxNesting) {
                        if (iSettableProperties* child = target->GetSubProperties(id, index)) {
                            path.push_back(child);
                        }
                    }
                    break;
                }
                case 5:
                    if (!path.empty()) {
                        path.pop_back();
                    }
                    break;
                default:
                    // A child got from one object may not outlive a change of another: the path
                    // starts again at the roots.
                    path.clear();
                    text.SetFontSize(in.Int32() / 64.0);
                    break;
            }
        } catch (const qel::Common::Exception&) {
        }
    }
    path.clear();

    try {
        SimpleParagraphStyle copy;
        copy.SetFontFace("Arial");
        copy.CopyParagraphFrom(paragraph);
        (void)copy.ParagraphEquals(paragraph);
    } catch (const qel::Common::Exception&) {
    }
    try {
        SimpleTextStyle copy(text, 0);
        (void)copy.Equals(text);
    } catch (const qel::Common::Exception&) {
    }
    SimpleBoxBorder border_copy;
    border_copy.CopyFrom(border);
    if (!border_copy.Equals(border)) {
        __builtin_trap();
    }
    const SimpleParagraphStyle paragraph_copy(paragraph);
    if (!paragraph_copy.ParagraphIsIdentical(paragraph)) {
        __builtin_trap();
    }
    (void)text.IsIdentical(paragraph);
    (void)table.HasAnyProperty();
    SimpleTableStyle child;
    child.SetParent(&table);
    child.CopyFrom(table);
    (void)child.GetBorder(2);
    (void)child.GetHorizontalJustification();
    for (std::uint32_t flags : {0u, 1u}) {
        Serialize(text, border, table, flags);
        Serialize(paragraph, paragraph.GetBorders(), table, flags);
    }
    (void)text.GetHash();
    (void)paragraph.GetHash();
    NullContentStream foreground;
    NullContentStream background;
    const PaddingX4 box(in.Int32() % 100000, in.Int32() % 100000, in.Int32() % 100000,
                        in.Int32() % 100000);
    border.Draw(box, foreground, background);
    BoxPlacement placement;
    placement.m_depth_level = in.Int32() / 16.0;
    const std::uint8_t switches = in.Byte();
    placement.m_depth_is_relative = (switches & 1) != 0;
    placement.m_has_transformation = (switches & 2) != 0;
    placement.m_transformation = qel::Matrix2D(in.Int32(), 0, 0, in.Int32(), 0, 0);
    SimpleDrawnBox drawn(box);
    drawn.CopyFrom(border);
    drawn.SetPlacement(placement);
    drawn.Draw(PaddingX4(), foreground, background);
    cell.SetPlacement(placement);
    cell.Draw(box, foreground, background);
    (void)cell.Equals(other_cell);
    paragraph.GetBorders().Draw(box, foreground, background);
    text.Draw(box, foreground, background);
    return 0;
}
