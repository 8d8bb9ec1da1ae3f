// The function tests' fixture: a document of numbered objects (1 is the catalog) whose object 2
// the tests take as a function.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "PDF/Function/Function.h"
#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {

// The text of a stream object of the dictionary entries and the data.
inline std::string StreamText(const std::string& entries, const std::string& data) {
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

class FunctionDocTest : public ::testing::Test {
protected:
    // Object 2 of a new document; functions of earlier documents stay usable.
    SDF::Obj* Single(const std::string& text) {
        if (m_doc) {
            m_earlier.push_back(m_doc);
        }
        m_doc = TestSupport::OpenDoc(
            TestSupport::MakePdf({{1, "<< /Type /Catalog >>"}, {2, text}}, "/Root 1 0 R"), false);
        return m_doc->GetEntryOrNull(2);
    }
    std::string ErrorOf(const std::string& text) {
        return TestSupport::CaughtMessage([&] { Function(Single(text)); });
    }

    RefCountedPtr<SDF::SDFDoc> m_doc;
    std::vector<RefCountedPtr<SDF::SDFDoc>> m_earlier;
};

}  // namespace PDF
}  // namespace qel
