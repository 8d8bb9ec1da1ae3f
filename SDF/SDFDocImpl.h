// The low-level document implementation, as far as the tokenizer reads for it: the document's
// shared null and the header text found at open. The object table, the trailer, the input and
// the security handler join it with the document services.
#pragma once

#include <memory>
#include <string>

#include "Common/StringRef.h"

namespace qel {
namespace SDF {

class Null;

class DocImpl {
public:
    // Makes the shared null.
    DocImpl();
    DocImpl(const DocImpl&) = delete;
    DocImpl& operator=(const DocImpl&) = delete;
    // Deletes the shared null.
    ~DocImpl();

    // The null that any number of containers of this document may hold and none deletes.
    Null* GetSharedNull() const { return m_shared_null.get(); }

    // The header found at open ("%PDF-1.7").
    void SetHeaderText(StringRef text);
    const std::string& GetHeaderText() const { return m_header_text; }

private:
    std::unique_ptr<Null> m_shared_null;
    std::string m_header_text;
};

}  // namespace SDF
}  // namespace qel
