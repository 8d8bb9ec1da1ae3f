// Test support for the security handler tests: encrypted files made by qpdf (an independent
// implementation) from a small plain PDF, the pieces of them that opening needs (qpdf writes
// the encryption dictionary, /ID and encrypted strings in plain syntax with hexadecimal
// strings), a document whose trailer holds an /ID, and a writer that turns our own encryption
// values back into a PDF file for qpdf to check.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Common/UString.h"
#include "Filters/ExtBufInputFilter.h"
#include "SDF/Array.h"
#include "SDF/ContainerPlacement.h"
#include "SDF/DefaultSecurityHandler.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFDoc.h"
#include "SDF/Str.h"
#include "Tests/SDF/DocTestSupport.h"
#include "Tests/SDF/ParserTestSupport.h"
#include "Tests/SDF/QpdfSupport.h"
#include "Tests/Support/FileBytes.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace SDF {
namespace testing {

constexpr const char* kTitle = "Hello encrypted world, with a title long enough for AES";
constexpr const char* kContent =
    "BT /F1 12 Tf 20 100 Td (Page content of the encrypted file) Tj ET";

using TestSupport::ReadFile;
using TestSupport::WriteFile;

// A folder of its own in the temporary folder, removed with what it holds.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sectest-XXXXXX").string();
        if (mkdtemp(&pattern[0]) != nullptr) {
            m_path = pattern;
        }
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// The five objects of a one-page file: catalog, pages, page, its content and the /Info
// dictionary (object 5); `title` is the PDF text of the title string, `stream` the content
// stream's stored bytes.
inline std::map<std::uint32_t, std::string> PageObjects(const std::string& title,
                                                        const std::string& stream) {
    return {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
            {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
            {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>"},
            {4, "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream +
                    "\nendstream"},
            {5, "<< /Title " + title + " >>"}};
}

// The trailer entries of a file of PageObjects, before the encryption entries.
constexpr const char* kPageTrailer = "/Root 1 0 R /Info 5 0 R ";

inline std::string PlainPdf() {
    return TestSupport::MakePdf(PageObjects(std::string("(") + kTitle + ")", kContent),
                                kPageTrailer, TestSupport::kBinaryPdfHeader);
}

// An object parsed from text without references, owned by the caller.
inline UnplacedObj ParseObject(const std::string& text) {
    TextParser parser(text);
    EXPECT_TRUE(parser.GetObj()) << text;
    return UnplacedObj(parser.PopObj());
}

inline std::vector<std::uint8_t> BytesOfString(const Obj& str) {
    const std::uint8_t* bytes = str.GetBuffer();
    return bytes == nullptr ? std::vector<std::uint8_t>()
                            : std::vector<std::uint8_t>(bytes, bytes + str.Size());
}

// The pieces of an encrypted file that qpdf wrote.
class QpdfFile {
public:
    explicit QpdfFile(std::string text) : m_text(std::move(text)) {}

    // "/Key N 0 R" in text: N, or 0.
    static std::uint32_t Reference(const std::string& text, const std::string& key) {
        std::smatch match;
        const std::regex pattern(key + "\\s*([0-9]+) 0 R");
        return std::regex_search(text, match, pattern) ? std::stoul(match[1]) : 0;
    }
    // The text between "N 0 obj" and "endobj".
    std::string Object(std::uint32_t number) const {
        const std::string head = "\n" + std::to_string(number) + " 0 obj\n";
        const std::size_t begin = m_text.find(head);
        if (begin == std::string::npos) {
            return std::string();
        }
        const std::size_t start = begin + head.size();
        return m_text.substr(start, m_text.find("\nendobj", start) - start);
    }
    std::string Trailer() const { return m_text.substr(m_text.rfind("trailer")); }

    UnplacedObj EncryptDict() const {
        return ParseObject(Object(Reference(Trailer(), "/Encrypt")));
    }
    std::vector<std::uint8_t> FirstId() const {
        const std::string trailer = Trailer();
        const std::size_t begin = trailer.find("/ID [");
        UnplacedObj ids =
            ParseObject(trailer.substr(begin + 4, trailer.find(']', begin) - begin - 3));
        return BytesOfString(*ids->GetAt(0));
    }
    std::uint32_t InfoNumber() const { return Reference(Trailer(), "/Info"); }
    // The stored bytes of the /Title string.
    std::vector<std::uint8_t> Title() const {
        UnplacedObj info = ParseObject(Object(InfoNumber()));
        return BytesOfString(*info->FindObj(Name(e_Title)));
    }
    std::uint32_t ContentNumber() const {
        return Reference(
            Object(Reference(Object(Reference(Object(Reference(Trailer(), "/Root")), "/Pages")),
                             "/Kids \\[")),
            "/Contents");
    }
    // The stored bytes of the content stream.
    std::vector<std::uint8_t> Content() const {
        const std::string object = Object(ContentNumber());
        std::smatch match;
        std::regex_search(object, match, std::regex("/Length ([0-9]+)"));
        const std::size_t length = std::stoul(match[1]);
        const std::size_t data = object.find("stream\n") + 7;
        return std::vector<std::uint8_t>(object.begin() + data, object.begin() + data + length);
    }

private:
    std::string m_text;
};

// A document whose trailer holds /ID [id id] (no /ID for an empty id).
class DocWithTrailer {
public:
    explicit DocWithTrailer(const std::vector<std::uint8_t>& first_id = {}) {
        Dict* trailer = new Dict();
        if (!first_id.empty()) {
            Obj* ids = trailer->PutArrayForKeyId(e_ID);
            ids->PushBackString(first_id.data(), static_cast<std::uint32_t>(first_id.size()));
            ids->PushBackString(first_id.data(), static_cast<std::uint32_t>(first_id.size()));
        }
        DocImpl& impl = *m_doc.GetImpl();
        impl.GetXRef().Append(new Indirect(&impl, trailer, 0, 0, 65535, Indirect::e_free));
    }

    SDFDoc& Doc() { return m_doc; }
    Obj& Trailer() { return **m_doc.GetImpl()->GetTrailerEntry(); }

private:
    SDFDoc m_doc;
};

// /R (rounded, 3 when absent), /V (0) and /Length (40) of an encryption dictionary, as the
// reader hands them to the registry.
inline SecHdlrNumbers NumbersOf(const Obj& encrypt) {
    SecHdlrNumbers numbers;
    const Obj* r = encrypt.FindObj(Name(e_R));
    const Obj* v = encrypt.FindObj(Name(e_V));
    const Obj* length = encrypt.FindObj(Name(e_Length));
    numbers.m_r = r != nullptr ? static_cast<std::int32_t>(r->GetNumber() + 0.5) : 3;
    numbers.m_v = v != nullptr ? static_cast<std::int32_t>(v->GetNumber()) : 0;
    numbers.m_length = length != nullptr ? static_cast<std::int32_t>(length->GetNumber()) : 40;
    return numbers;
}

// A default handler made as the password-taking open makes it, initialised from the
// dictionary; `opened` tells whether it authorised opening.
struct OpenResult {
    std::unique_ptr<DefaultSecurityHandler> handler;
    bool opened = false;
};

inline OpenResult OpenWith(SDFDoc& doc, Obj& encrypt, const std::string& password) {
    OpenResult result;
    result.handler = std::make_unique<DefaultSecurityHandler>(NumbersOf(encrypt), "Standard");
    result.handler->SetPasswordText(UString(StringRef(password)));
    result.handler->Initialize(doc, encrypt, nullptr);
    result.opened = result.handler->GetPermission(SecurityHandler::e_doc_open);
    return result;
}

inline std::string Text(const FlexVector<std::uint8_t>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetCount());
}

inline FlexVector<std::uint8_t> Vector(const std::vector<std::uint8_t>& bytes) {
    return FlexVector<std::uint8_t>(bytes.data(), bytes.data() + bytes.size());
}

inline FlexVector<std::uint8_t> Vector(const std::string& text) {
    return FlexVector<std::uint8_t>(StringRef(text));
}

// The bytes through a handler's decrypt (or encrypt) filter for one object.
inline std::string ThroughFilter(SecurityHandler& handler, const std::vector<std::uint8_t>& bytes,
                                 std::uint32_t obj_num, bool encrypt) {
    auto source = std::make_unique<Filters::ExtBufInputFilter>(
        bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    std::unique_ptr<Filters::Filter> filter =
        encrypt ? handler.CreateEncryptFilter(std::move(source), obj_num, 0)
                : handler.CreateDecryptFilter(std::move(source), obj_num, 0);
    return ReadAll(*filter);
}

// PDF syntax of a direct object with every string in hexadecimal.
inline std::string PdfSyntax(const Obj& obj) {
    static const char kDigits[] = "0123456789abcdef";
    if (obj.IsDict()) {
        std::string text = "<<";
        for (DictIterator it = obj.DictBegin(); it != obj.DictEnd(); it.Next()) {
            text += " /" + std::string(it.Key()->GetName()) + " " + PdfSyntax(*it.Value());
        }
        return text + " >>";
    }
    if (obj.IsArray()) {
        std::string text = "[";
        for (std::uint32_t k = 0; k < obj.Size(); ++k) {
            text += " " + PdfSyntax(*obj.GetAt(k));
        }
        return text + " ]";
    }
    if (obj.IsName()) {
        return "/" + std::string(obj.GetName());
    }
    if (obj.IsBool()) {
        return obj.GetBool() ? "true" : "false";
    }
    if (obj.IsNumber()) {
        return std::to_string(static_cast<long long>(obj.GetNumber()));
    }
    std::string text = "<";
    for (std::uint8_t byte : BytesOfString(obj)) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text + ">";
}

}  // namespace testing
}  // namespace SDF
}  // namespace qel
