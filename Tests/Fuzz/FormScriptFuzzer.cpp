// Opens the input as a document, builds its document information JSON and parses it back
// (text that does not parse is a finding); then, with form scripts on under short bounds, sets
// the first fields' values through the script path, which runs the file's own scripts in the
// document's engine.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Common/Exception.h"
#include "Common/JsonDocument.h"
#include "Common/UString.h"
#include "JS/FieldValueChanges.h"
#include "JS/JsonPDFInfoExport.h"
#include "JS/ScriptSettings.h"
#include "PDF/Forms/FieldTreeIterator.h"
#include "SDF/SDFDoc.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

// Fields given a value through the scripts at most.
constexpr std::size_t kMaxScriptedFields = 8;
// The bounds of the file's scripts: short, so that a looping script costs little.
constexpr std::uint32_t kScriptTimeLimitMs = 100;
constexpr std::size_t kScriptHeapLimit = 16u * 1024u * 1024u;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qel::RefCountedPtr<qel::SDF::SDFDoc> doc = qel::Fuzz::OpenDocument(data, size, true);
    if (!doc) {
        return 0;
    }
    try {
        const std::string info = qel::JS::BuildDocumentInfo(*doc);
        qel::JsonDocument parsed(qel::StringRef(info.c_str()));
        if (!parsed.IsRootObject() || !parsed.FindMember("fields") ||
            !parsed.FindMember("widgets") || !parsed.FindMember("calculationOrder")) {
            std::abort();
        }
    } catch (const qel::Common::Exception&) {
        return 0;
    }
    qel::JS::SetScriptTimeLimitMs(kScriptTimeLimitMs);
    qel::JS::SetScriptHeapLimit(kScriptHeapLimit);
    qel::JS::SetFormScriptsEnabled(true);
    std::size_t count = 0;
    try {
        for (qel::PDF::FieldTreeIterator it = qel::PDF::FieldTreeIterator::Begin(*doc);
             !it.IsEnd() && count < kMaxScriptedFields; it.Next(), ++count) {
            try {
                qel::JS::SetFieldValueText(it.Current(), qel::StdStringToUString("1"),
                                           qel::JS::kScriptsWhenCalledFor);
            } catch (const qel::Common::Exception&) {
            }
        }
    } catch (const qel::Common::Exception&) {
    }
    qel::JS::SetFormScriptsEnabled(false);
    return 0;
}
