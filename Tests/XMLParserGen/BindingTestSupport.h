// Reading XFDF text into a binding root, writing a root back, and checking written XML with
// python3's namespace-aware parser.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "XMLParserGen/XFDFBinding.h"

namespace qel {
namespace XML {
namespace TestBinding {

// A memory input holding a copy of the text.
inline std::unique_ptr<Filters::Filter> InputOf(const std::string& text) {
    auto memory =
        std::make_unique<Filters::MemoryFilter>(static_cast<std::uint32_t>(text.size() + 1), false);
    Filters::FilterWriter writer(memory.get());
    writer.WriteBuffer(text.data(), text.size());
    writer.Flush();
    memory->SetAsInputFilter();
    return memory;
}

inline std::unique_ptr<XFDF::ParserRoot> NewRoot() {
    return std::make_unique<XFDF::ParserRoot>(nullptr, nullptr, 4096);
}

inline std::unique_ptr<XFDF::ParserRoot> Read(const std::string& text) {
    std::unique_ptr<XFDF::ParserRoot> root = NewRoot();
    root->Parse(InputOf(text));
    return root;
}

inline std::string Write(const ParserRootBase& root,
                         std::uint8_t default_namespace = XFDF::kXFDFNamespace) {
    Filters::MemoryFilter memory(256, false);
    Filters::FilterWriter writer(&memory);
    root.WriteDocument(writer, default_namespace);
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.Count());
}

// The text after the XML declaration.
inline std::string Body(const std::string& written) {
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
    return written.compare(0, declaration.size(), declaration) == 0
               ? written.substr(declaration.size())
               : "(no declaration) " + written;
}

// Whether python3's parser reads the text as well-formed XML with every prefix bound.
inline bool PythonAccepts(const std::string& text) {
    char path[] = "/tmp/xmlbinding-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        return false;
    }
    std::FILE* file = fdopen(fd, "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    const std::string command =
        std::string(
            "python3 -c 'import sys, xml.sax, xml.sax.handler; p = xml.sax.make_parser(); "
            "p.setFeature(xml.sax.handler.feature_namespaces, True); p.parse(sys.argv[1])' ") +
        path + " 2>/dev/null";
    const int status = std::system(command.c_str());
    std::remove(path);
    return status == 0;
}

}  // namespace TestBinding
}  // namespace XML
}  // namespace qel
