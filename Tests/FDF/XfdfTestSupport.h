// What the XFDF reader's tests share: a reader over XFDF text and a scratch document, the walk
// the merge driver makes, expected objects written in PDF syntax, and a deep text form of
// objects for failure messages.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "Common/Base64.h"
#include "Common/RefCountedPtr.h"
#include "FDF/XFDFParser.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"
#include "PDF/Forms/XFDFAnnotSupport.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/ObjCompare.h"
#include "SDF/SDFDoc.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace FDF {
namespace TestXfdf {

// An XFDF reader over the text (kept) and a new scratch document.
struct Reader {
    explicit Reader(std::string text)
        : m_text(std::move(text)),
          m_doc(PDF::CreateFDFDocument()),
          m_input(StringRef(m_text)),
          m_reader(&m_input),
          m_parser(m_reader, *m_doc) {}

    // Walks the whole input as the merge driver does: one level deeper after every start tag,
    // so that every element's text is collected. Gives the annotations finished on the way
    // (also kept in m_annots when the walk raises).
    std::vector<SDF::Obj*> Walk() {
        while (m_parser.m_target_depth >= 0) {
            while (m_parser.Advance()) {
                if (m_parser.m_stop_depth != m_parser.m_depth) {
                    ++m_parser.m_target_depth;
                }
                Collect();
            }
            Collect();
            --m_parser.m_target_depth;
        }
        return m_annots;
    }

    void Collect() {
        if (m_parser.m_annot_done) {
            m_annots.push_back(m_parser.m_annot);
            m_parser.m_annot_done = false;
        }
        if (m_parser.m_value_ready) {
            m_handovers.push_back(m_parser.m_value_field_name);
            for (const std::string& value : m_parser.m_field_values) {
                m_handovers.back() += " [" + value + "]";
            }
            m_parser.m_value_ready = false;
        }
    }

    std::string m_text;
    RefCountedPtr<SDF::SDFDoc> m_doc;
    Filters::ExtBufInputFilter m_input;
    Filters::FilterReader m_reader;
    XFDFParser m_parser;
    std::vector<SDF::Obj*> m_annots;
    // Each field hand-over: the name followed by its values in brackets.
    std::vector<std::string> m_handovers;
};

// The XFDF text of annotation elements inside "annots" (and of anything else before it).
inline std::string Xfdf(const std::string& annots, const std::string& before = "") {
    return "<?xml version=\"1.0\"?><xfdf xmlns=\"http://ns.adobe.com/xfdf/\">" + before +
           "<annots>" + annots + "</annots></xfdf>";
}

// An object written in PDF syntax, in a document of its own that it keeps alive.
struct Expected {
    explicit Expected(const std::string& text)
        : m_doc(TestSupport::OpenDoc(
              TestSupport::MakePdf({{1, "<</Type/Catalog>>"}, {2, text}}, "/Root 1 0 R"), false)),
          m_obj(m_doc->GetEntryOrNull(2)->GetDirectObj(true)) {}

    RefCountedPtr<SDF::SDFDoc> m_doc;
    SDF::Obj* m_obj;
};

// The object in PDF-like text with references followed (each object once per path), numbers
// to five significant digits and streams as their decoded bytes (without "Length").
inline std::string Dump(const SDF::Obj* obj, std::set<const SDF::Obj*> path = {}) {
    if (obj == nullptr) {
        return "none";
    }
    const SDF::Obj* direct = obj->GetDirectObj(true);
    if (direct == nullptr || !path.insert(direct).second) {
        return "loop";
    }
    if (direct->IsNumber()) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.5g", direct->GetNumber());
        return buffer;
    }
    if (direct->IsBool()) {
        return direct->GetBool() ? "true" : "false";
    }
    if (direct->IsNull()) {
        return "null";
    }
    if (direct->IsName()) {
        return std::string("/") + direct->GetName();
    }
    if (direct->IsString()) {
        return "(" + direct->GetAsPDFText() + ")";
    }
    if (direct->IsArray()) {
        std::string text = "[";
        for (std::uint32_t i = 0; i < direct->Size(); ++i) {
            text += (i == 0 ? "" : " ") + Dump(direct->GetAt(i), path);
        }
        return text + "]";
    }
    std::string text = "<<";
    for (SDF::DictIterator it = direct->DictBegin(); it.HasNext(); it.Next()) {
        if (direct->IsStream() && std::string(it.Key()->GetName()) == "Length") {
            continue;
        }
        text += "/" + std::string(it.Key()->GetName()) + " " + Dump(it.Value(), path);
    }
    text += ">>";
    if (direct->IsStream()) {
        auto decoded = direct->GetDecodedStream();
        Filters::FilterReader reader(decoded.get());
        std::string bytes;
        for (int c = reader.Get(); c >= 0; c = reader.Get()) {
            bytes.push_back(static_cast<char>(c));
        }
        text += " stream(" + bytes + ")";
    }
    return text;
}

// Whether the object equals the one written in PDF syntax (numbers within 0.006, references
// followed, streams by their decoded data).
inline ::testing::AssertionResult DeepEquals(const SDF::Obj* actual, const std::string& expected) {
    Expected want(expected);
    SDF::ObjCompareOptions options(0.006);
    if (actual != nullptr && actual->IsEqualDeep(want.m_obj, true, options)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "actual " << Dump(actual) << "\nexpected " << Dump(want.m_obj);
}

}  // namespace TestXfdf
}  // namespace FDF
}  // namespace qel
