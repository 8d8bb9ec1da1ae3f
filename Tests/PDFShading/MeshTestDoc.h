// The mesh shading tests' fixtures: a packer of bit-packed mesh streams (most significant bit
// first) and a document whose object 2 is the shading under test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "PDF/Shading/Shading.h"
#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {

// Appends values of 1 to 32 bits, most significant bit first; Align pads the current byte
// with zero bits.
class BitPacker {
public:
    BitPacker& Put(std::uint32_t value, std::uint32_t bits) {
        for (std::uint32_t i = bits; i-- > 0;) {
            m_byte = static_cast<std::uint8_t>((m_byte << 1) | ((value >> i) & 1));
            if (++m_used == 8) {
                m_bytes.push_back(static_cast<char>(m_byte));
                m_byte = 0;
                m_used = 0;
            }
        }
        return *this;
    }
    BitPacker& Align() {
        if (m_used != 0) {
            Put(0, 8 - m_used);
        }
        return *this;
    }
    // The bytes packed so far, the current byte padded.
    std::string Bytes() {
        Align();
        return m_bytes;
    }

private:
    std::string m_bytes;
    std::uint8_t m_byte = 0;
    std::uint32_t m_used = 0;
};

// The text of a stream object of the dictionary entries and the data.
inline std::string MeshStream(const std::string& entries, const std::string& data) {
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

class MeshDocTest : public ::testing::Test {
protected:
    // The shading of object 2 in a new document of the objects (1 is the catalog); shadings of
    // earlier documents stay usable.
    Shading Make(const std::string& shading, std::map<std::uint32_t, std::string> objects = {}) {
        if (m_doc) {
            m_earlier.push_back(m_doc);
        }
        objects[1] = "<< /Type /Catalog >>";
        objects[2] = shading;
        m_doc = TestSupport::OpenDoc(TestSupport::MakePdf(objects, "/Root 1 0 R"), false);
        return Shading(m_doc->GetEntryOrNull(2));
    }

    RefCountedPtr<SDF::SDFDoc> m_doc;
    std::vector<RefCountedPtr<SDF::SDFDoc>> m_earlier;
};

}  // namespace PDF
}  // namespace qel
