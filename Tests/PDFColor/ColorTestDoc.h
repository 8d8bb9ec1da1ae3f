// The colour-space tests' fixture: a document of numbered objects (1 is the catalog) and the
// helpers that read colours out.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CMS/ColorManagement.h"
#include "Common/ColorComponents.h"
#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace Color {

inline std::vector<double> Components(const ColorComponents& colour, std::uint32_t n) {
    std::vector<double> values;
    for (std::uint32_t i = 0; i < n; ++i) {
        values.push_back(colour.GetAt(i));
    }
    return values;
}

inline ColorComponents Colour(const std::vector<double>& values) {
    ColorComponents colour(0, 0, 0, 0);
    colour.SetCount(static_cast<std::uint32_t>(values.size()));
    for (std::uint32_t i = 0; i < values.size(); ++i) {
        colour.SetAt(i, values[i]);
    }
    return colour;
}

// Runs without an engine (mode 2) unless a test selects mode 0; mode 0 is restored after.
class ColorDocTest : public ::testing::Test {
protected:
    void SetUp() override { CMS::InitColorManagement(2); }
    void TearDown() override { CMS::InitColorManagement(0); }

    void Open(std::map<std::uint32_t, std::string> objects) {
        objects[1] = "<< /Type /Catalog >>";
        // Spaces of earlier documents may still be alive in the test: their documents stay.
        if (m_doc) {
            m_earlier.push_back(m_doc);
        }
        m_doc = TestSupport::OpenDoc(TestSupport::MakePdf(objects, "/Root 1 0 R"), false);
    }
    SDF::Obj* Object(std::uint32_t number) { return m_doc->GetEntryOrNull(number); }
    // Object 2 of a document of one object.
    SDF::Obj* Single(const std::string& text) {
        Open({{2, text}});
        return Object(2);
    }

    RefCountedPtr<SDF::SDFDoc> m_doc;
    std::vector<RefCountedPtr<SDF::SDFDoc>> m_earlier;
};

// The text of a stream object of the dictionary entries and the data.
inline std::string StreamText(const std::string& entries, const std::string& data) {
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

// Expects each component within `tolerance`.
inline void ExpectNear(const std::vector<double>& expected, const ColorComponents& actual,
                       double tolerance) {
    for (std::uint32_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(expected[i], actual.GetAt(i), tolerance) << "component " << i;
    }
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
