#include "SDF/JSUtils.h"

#include <cstdint>
#include <memory>
#include <string>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "SDF/NNTreeBegin.h"
#include "SDF/NNTreeIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/Str.h"

namespace qel {

namespace {

// Bytes of a script stream read at a time.
constexpr std::uint32_t kReadStep = 4096;

bool IsLive(const SDF::Obj* obj) {
    return obj != nullptr && !obj->IsFree();
}

}  // namespace

UString ExtractJavaScriptText(const SDF::Obj* js) {
    UString text;
    if (js == nullptr) {
        return text;
    }
    if (js->IsString()) {
        js->GetAsPDFText(text);
    } else if (js->IsStream()) {
        std::unique_ptr<Filters::Filter> decoded = js->GetDecodedStream();
        Filters::FilterReader reader(decoded.get());
        std::string bytes;
        char step[kReadStep];
        while (const std::uint32_t n = reader.Read(step, kReadStep)) {
            bytes.append(step, n);
        }
        SDF::Str(StringRef(bytes)).GetAsPDFText(text);
    }
    return text;
}

std::vector<UString> ExtractJavaScriptNameTreeActions(SDF::SDFDoc& doc) {
    std::vector<UString> scripts;
    try {
        SDF::Obj* tree = doc.GetNamesEntry("JavaScript");
        if (tree == nullptr) {
            return scripts;
        }
        const SDF::Name s_key("S");
        const SDF::Name js_key("JS");
        for (SDF::NNTreeIterator it = NameTreeBegin(tree); !it.IsEnd(); it.Next()) {
            const SDF::Obj* action = it.Value();
            if (!IsLive(action) || !action->IsDict()) {
                continue;
            }
            const SDF::Obj* kind = action->FindObj(s_key);
            if (!IsLive(kind) || !kind->IsName() || std::string(kind->GetName()) != "JavaScript") {
                continue;
            }
            if (const SDF::Obj* js = action->FindObj(js_key)) {
                scripts.push_back(ExtractJavaScriptText(js));
            }
        }
    } catch (const Common::Exception& e) {
        Common::ReportWarning("false", 67, "Common/JSUtils", "ExtractJavaScriptNameTreeActions",
                              e.GetFullText().c_str());
    }
    return scripts;
}

}  // namespace qel
