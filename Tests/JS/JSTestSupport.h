// Test support for the form-script tests: documents written as PDF text with a page whose
// widgets are listed, JSON text without its layout, and scripts switched on for one test.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Filters/ExtBufInputFilter.h"
#include "JS/ScriptSettings.h"
#include "PDF/Runtime/Internals.h"
#include "PDF/Runtime/ResourcesDoc.h"
#include "SDF/SDFDoc.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace JS {
namespace testing {

// A document of a catalog (1) whose form lists `fields` (array text; none: no "AcroForm"),
// one page (2, 3) whose "Annots" is `annots` (array text; none: no "Annots"), and `objects`
// from number 10 on. `form_extra` is added to the form dictionary.
inline RefCountedPtr<SDF::SDFDoc> FormDoc(const std::map<std::uint32_t, std::string>& objects,
                                          const char* fields, const char* annots,
                                          const std::string& form_extra = "") {
    std::map<std::uint32_t, std::string> all = objects;
    all[1] = std::string("<< /Type /Catalog /Pages 2 0 R") +
             (fields != nullptr
                  ? std::string(" /AcroForm << /Fields ") + fields + " " + form_extra + " >>"
                  : std::string()) +
             " >>";
    all[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    all[3] = std::string("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200]") +
             (annots != nullptr ? std::string(" /Annots ") + annots : std::string()) + " >>";
    return TestSupport::OpenDoc(TestSupport::MakePdf(all, "/Root 1 0 R"));
}

// The JSON text without the white space outside strings.
inline std::string Compact(const std::string& json) {
    std::string out;
    bool in_string = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (in_string) {
            out += c;
            if (c == '\\' && i + 1 < json.size()) {
                out += json[++i];
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
            out += c;
        } else if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
            out += c;
        }
    }
    return out;
}

// Scripts on for the life of the object, with the default bounds; the resources document is
// the built-in one, or one whose "compiled.js" is `script` (none: a resources document without
// it).
class ScriptsOn {
public:
    ScriptsOn() { SetFormScriptsEnabled(true); }
    explicit ScriptsOn(const char* script) : ScriptsOn() {
        std::map<std::uint32_t, std::string> objects = {
            {1, "<< /Type /Catalog /Pages 2 0 R >>"}, {2, "<< /Type /Pages /Kids [] /Count 0 >>"}};
        std::string trailer = "/Root 1 0 R";
        if (script != nullptr) {
            objects[3] = "<< /Length " + std::to_string(std::string(script).size()) +
                         " >>\nstream\n" + script + "\nendstream";
            trailer += " /JS << /compiled.js 3 0 R >>";
        }
        m_resources = TestSupport::MakePdf(objects, trailer);
        const std::lock_guard<std::recursive_mutex> lock(PDF::GetInternalsMutex());
        PDF::OpenResourcesDoc(std::make_unique<Filters::ExtBufInputFilter>(
            reinterpret_cast<const std::uint8_t*>(m_resources.data()),
            static_cast<std::uint32_t>(m_resources.size())));
    }
    ~ScriptsOn() {
        SetFormScriptsEnabled(false);
        SetScriptTimeLimitMs(kDefaultScriptTimeLimitMs);
        SetScriptHeapLimit(kDefaultScriptHeapLimit);
        const std::lock_guard<std::recursive_mutex> lock(PDF::GetInternalsMutex());
        PDF::ReleaseResourcesDoc();
    }
    ScriptsOn(const ScriptsOn&) = delete;
    ScriptsOn& operator=(const ScriptsOn&) = delete;

private:
    std::string m_resources;
};

}  // namespace testing
}  // namespace JS
}  // namespace qel
