// The Expat driver of the XML binding: one push pass over an owned input filter, names split at
// a separator byte of its own, namespace declarations reported, and any DOCTYPE refused.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/StringRef.h"
#include "Filters/Filter.h"
#include "XMLParserGen/ParserBranch.h"

struct XML_ParserStruct;

namespace qel {
namespace XML {

// The events of the driver.
class XMLCallbackParserBase {
public:
    virtual ~XMLCallbackParserBase() = default;
    virtual void StartElement(StringRef namespace_uri, StringRef local_name,
                              const std::vector<InputAttribute>& attributes) = 0;
    virtual void EndElement(StringRef qualified_name) = 0;
    virtual void CharacterData(StringRef text) = 0;
    virtual void DeclareNamespace(StringRef, StringRef) {}
};

// No entity of a DOCTYPE is ever expanded: the document is refused at the DOCTYPE's start,
// parameter entities are never parsed and nothing external is read.
class XMLCallbackParser : public XMLCallbackParserBase {
public:
    // The byte between namespace URI and local name in Expat's names.
    static constexpr char kSeparator = '\xFE';

    // Takes the filter over (none: nothing to parse). Raises "The library could not be loaded"
    // when Expat cannot be opened (Expat/LibExpat.h) and "XML parser create" when it cannot make
    // its parser.
    explicit XMLCallbackParser(std::unique_ptr<Filters::Filter> input);
    ~XMLCallbackParser() override;

    // Reads the input to its end: true when done (or without input), false when the byte limit
    // (-1: none) was reached first. Raises "DOCTYPE is not allowed" for a document with a
    // DOCTYPE, "XML parse error: " and Expat's text for any other damage. The parser and the
    // input are released when the parse ends.
    bool ParseImpl(std::int64_t byte_limit);
    // Makes the filter the input, with the parser reset (or made again).
    void SetInput(std::unique_ptr<Filters::Filter> input);

private:
    void InstallHandlers();
    void Release();

    static void OnStart(void* user, const char* name, const char** attributes);
    static void OnEnd(void* user, const char* name);
    static void OnText(void* user, const char* data, int length);
    static void OnNamespace(void* user, const char* prefix, const char* uri);
    static void OnDoctype(void* user, const char* name, const char* system_id,
                          const char* public_id, int has_internal_subset);

    XML_ParserStruct* m_parser = nullptr;
    std::unique_ptr<Filters::Filter> m_input;
    bool m_saw_doctype = false;
    std::vector<InputAttribute> m_attributes;
};

}  // namespace XML
}  // namespace qel
