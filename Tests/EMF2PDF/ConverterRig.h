// A record converter over a new document and a writer on a new stream, for tests that feed it
// records one by one and read its state and the content it wrote.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EMF2PDF/EMF_ConvertBase.h"
#include "EMF2PDF/Private/EmfRecord.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/PDFDoc.h"
#include "Tests/EMF2PDF/EmfBuilder.h"

namespace qel {
namespace PDF {
namespace EMF {
namespace testing {

class ConverterRig {
public:
    // Makes the converter the rig feeds: a converter of a kind of its own.
    using Maker = std::function<std::unique_ptr<EMF_ConvertBase>(SDF::SDFDoc&, ElementWriter&,
                                                                 EMF_ConvertOptions&)>;

    // The converter (the plain one without a maker) after the header, mapping onto `target`.
    explicit ConverterRig(const EmfHeaderFields& header = EmfHeaderFields(),
                          const Rect& target = Rect(0, 0, 1, 1), const Maker& make = nullptr) {
        m_options.m_target_box = target;
        m_writer.BeginNewStream(m_doc.GetSDFDoc(), false);
        m_converter =
            make ? make(m_doc.GetSDFDoc(), m_writer, m_options)
                 : std::make_unique<EMF_ConvertBase>(m_doc.GetSDFDoc(), m_writer, m_options);
        Process(EmfBuilder(header));
    }

    // Dispatches every record of the builder; gives the last handler's result. Errors pass.
    bool Process(const EmfBuilder& records) {
        m_records.push_back(records.Bytes());
        const std::string& bytes = m_records.back();
        const auto* const data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        bool result = true;
        for (std::size_t at = 0; at + 8 <= bytes.size();) {
            const EmfRecord head(data + at, 8);
            const std::uint32_t size = head.U32(4);
            result = m_converter->ProcessRecord(EmfRecord(data + at, size));
            at += size;
        }
        return result;
    }
    bool Record(std::uint32_t type, std::initializer_list<std::int64_t> fields) {
        EmfBuilder b;
        b.Record(type, fields);
        return Process(b);
    }

    // The content written so far, its groups closed; the stream stays in m_content.
    std::vector<std::string> Tokens() {
        m_converter->CloseOpenGroups();
        m_content = m_writer.End();
        return testing::Tokens(StreamText(*m_content));
    }

    EMF_ConvertBase& operator*() { return *m_converter; }
    EMF_ConvertBase* operator->() { return m_converter.get(); }

    PDFDoc m_doc;
    ElementWriter m_writer;
    EMF_ConvertOptions m_options;
    std::unique_ptr<EMF_ConvertBase> m_converter;
    std::vector<std::string> m_records;
    SDF::Obj* m_content = nullptr;
};

// Whether `part` occurs in `tokens` as consecutive tokens.
inline bool HasSequence(const std::vector<std::string>& tokens,
                        const std::vector<std::string>& part) {
    for (std::size_t i = 0; i + part.size() <= tokens.size(); ++i) {
        if (std::equal(part.begin(), part.end(), tokens.begin() + static_cast<long>(i))) {
            return true;
        }
    }
    return false;
}

}  // namespace testing
}  // namespace EMF
}  // namespace PDF
}  // namespace qel
