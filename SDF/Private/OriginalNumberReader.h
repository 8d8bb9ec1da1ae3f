// The original text of numbers for a save that writes numbers back as they stood in the input
// file ("0.50" stays "0.50"): the indirect object holding a number is parsed again from the file
// with a parser that keeps number texts, and the number is found at the same place in that copy.
// One reader serves one save; it keeps the copy of the last object asked about, so
// that consecutive numbers of one object cost one parse.
#pragma once

#include <memory>
#include <string>

#include "SDF/ObjWriteContext.h"

namespace qel {
namespace Filters {
class Filter;
}

namespace SDF {

class DocImpl;
class Indirect;
class KeepOriginalStringObjParser;

class OriginalNumberReader : public OriginalNumberSource {
public:
    OriginalNumberReader();
    OriginalNumberReader(const OriginalNumberReader&) = delete;
    OriginalNumberReader& operator=(const OriginalNumberReader&) = delete;
    ~OriginalNumberReader() override;

    // True and the text the number had in the file; false for a number that was not read from
    // the file or whose text cannot be found again (failures are reported as warnings).
    bool GetOriginalNumberString(const Number& number, std::string& text) override;

private:
    // Replaces the cached copy by a new parse of `holder` from its document's input.
    void LoadCopy(const Indirect& holder);
    void DropCopy();

    const Indirect* m_key = nullptr;
    DocImpl* m_doc = nullptr;
    Filters::Filter* m_input = nullptr;
    // The parser reads an iterator of the input of its own, so that the document's parser
    // keeps its place.
    std::unique_ptr<Filters::Filter> m_reader;
    std::unique_ptr<KeepOriginalStringObjParser> m_parser;
    std::unique_ptr<Indirect> m_copy;
};

}  // namespace SDF
}  // namespace qel
