// Test doubles for the object tests: a table entry that records the marks it receives and can
// claim a document, and a minimal stream over a dictionary.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Stream.h"

namespace qel {
namespace SDF {
namespace testing {

// Distinct document identities for the document checks; never dereferenced.
inline SDFDoc* FakeDoc(int which) {
    static char documents[2];
    return reinterpret_cast<SDFDoc*>(&documents[which]);
}

// An in-use entry of no real document. It deletes its value when destroyed and records every
// SetDirty it receives.
class RecordingEntry : public Indirect {
public:
    struct Mark {
        bool dirty;
        Obj* changed;
    };

    explicit RecordingEntry(std::uint32_t obj_num, Obj* value = nullptr, SDFDoc* doc = nullptr,
                            std::uint8_t flags = e_in_use)
        : Indirect(nullptr, value, 0, obj_num, 0, flags), m_doc(doc) {}
    ~RecordingEntry() override { DeleteDirectObj(GetDirectObj(false)); }

    SDFDoc* GetDoc() const override { return m_doc; }
    void SetDirty(bool dirty, Obj* changed) override {
        m_marks.push_back({dirty, changed});
        Indirect::SetDirty(dirty, changed);
    }

    std::vector<Mark> m_marks;

private:
    SDFDoc* m_doc;
};

// A stream that is only a dictionary.
class DictOnlyStream : public Stream {
public:
    DictOnlyStream() : m_dict(std::make_unique<Dict>()) {}

    Dict& GetStreamDict() const override { return *m_dict; }
    Obj* Clone() const override { return const_cast<Indirect*>(GetIndirectObj()); }
    std::size_t GetRawStreamLength() const override { return 0; }
    std::unique_ptr<Filters::Filter> GetRawStream(bool) const override { return nullptr; }
    std::unique_ptr<Filters::Filter> GetDecodedStream(bool) const override { return nullptr; }

private:
    std::unique_ptr<Dict> m_dict;
};

// The exception `action` throws, checked to be a Common::Exception.
template <class tAction>
Common::Exception CaughtException(tAction action) {
    try {
        action();
    } catch (const Common::Exception& e) {
        return e;
    }
    ADD_FAILURE() << "no exception was thrown";
    return Common::Exception("", 0, "", "", "");
}

}  // namespace testing
}  // namespace SDF
}  // namespace qel
