// What the tests that draw field appearances share: the fixture under which the metric tables
// of the standard fonts (which the library's start builds) exist, and the drawn content of a
// widget.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "PDF/Font/Base14Metrics.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

class StandardFontsTest : public ::testing::Test {
protected:
    void SetUp() override { Fnt::BuildBase14Metrics(); }
};

// The decoded bytes of the stream; empty for none or no stream.
inline std::string StreamBytes(const SDF::Obj* stream) {
    if (stream == nullptr || !stream->IsStream()) {
        return std::string();
    }
    std::unique_ptr<Filters::Filter> decoded = stream->GetDecodedStream();
    Filters::FilterReader reader(decoded.get());
    std::string bytes;
    char step[256];
    while (const std::uint32_t n = reader.Read(step, sizeof step)) {
        bytes.append(step, n);
    }
    return bytes;
}

// The decoded bytes of the widget's normal appearance ("AP" "N" as one stream).
inline std::string NormalAppearance(const SDF::Obj* widget) {
    return StreamBytes(widget->FindObjWithPath("AP/N"));
}

}  // namespace PDF
}  // namespace qel
