/*
 * Turns a width property into a kind and a number, and writes such a pair back out: kind 0 is
 * "auto", kind 1 a percentage written as text, kind 2 a length held in points and stored as
 * integer units.
 */
#include "Layout/FlowDocument/Tables/Private/TableWidths.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

WidthValue ParseWidthValue(const PropertyValue& value) {
    if (value.IsString()) {
        const StringRef text = value.StringOrEmpty();
        if (text == StringRef("auto")) {
            return WidthValue{0, 0};
        }
        // strtod needs a terminated text; a copy keeps the value's bytes as they are.
        const std::string copy = text.ToString();
        // strtod stops at the first character it cannot use: "50%" gives 50, and text with no
        // leading number gives 0.
        return WidthValue{1, std::strtod(copy.c_str(), nullptr)};
    }
    if (value.IsNumber()) {
        return WidthValue{2, PointsFromUnits(value.Int32OrZero())};
    }
    // A value that is neither text nor a number becomes a zero length, not "auto".
    return WidthValue{2, 0};
}

void SerializeWidthValue(const WidthValue& width, iTreeSerializer& serializer, std::uint16_t id) {
    if (width.m_kind == 2) {
        const std::int32_t units = UnitsFromPoints(width.m_value);
        if (id != 0) {
            serializer.PutInt32At(id, units);
        } else {
            serializer.PutInt32("", units);
        }
        return;
    }
    std::string text = "auto";
    if (width.m_kind == 1) {
        char buffer[64];
        std::snprintf(buffer, sizeof(buffer), "%g%%", width.m_value);
        text = buffer;
    }
    if (id != 0) {
        serializer.PutStringAt(id, text);
    } else {
        serializer.PutString("", text);
    }
}

}  // namespace Layout
}  // namespace qel
