// Reads the input as the hexadecimal and the raw stored form of a font request, as a range list
// and as a font name, and works the results: text forms, stored-form round trips, set
// operations and coverage of the input as text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Common/Exception.h"
#include "Common/FlexStringStream.h"
#include "FontSupport/FontRequest.h"

namespace {

using qel::StringRef;
using qel::FontSupport::CodePointSet;
using qel::FontSupport::FontRequest;

// Whether a range of the set reaches beyond U+10FFFF: a range text may name any 32-bit code.
bool ReachesBeyondUnicode(const CodePointSet& set) {
    for (std::uint32_t i = 0; i < set.GetRangeCount(); ++i) {
        const qel::FontSupport::CodePointRange& range = set.GetRanges()[i];
        if (static_cast<std::uint64_t>(range.first) + range.count > 0x110000) {
            return true;
        }
    }
    return false;
}

// A stored form read back must give the same request and the same bytes; that of a request whose
// coverage reaches beyond Unicode is refused, as a damaged document's would be.
void CheckRoundTrip(const FontRequest& request) {
    FontRequest again;
    const qel::SmallString<128> hex = request.ToHexString();
    if (ReachesBeyondUnicode(request.GetCoverage())) {
        if (again.FromHexString(hex.AsStringRef())) {
            std::abort();
        }
        return;
    }
    if (!again.FromHexString(hex.AsStringRef()) || again != request ||
        again.ToHexString().AsStringRef() != hex.AsStringRef()) {
        std::abort();
    }
}

void Work(FontRequest& request, const CodePointSet& parsed, StringRef text) {
    request.ToString();
    request.GetFullName();
    request.GetPostScriptName();
    CheckRoundTrip(request);
    CodePointSet& coverage = request.GetCoverage();
    coverage.Contains(0x41);
    coverage.ContainsAll(parsed);
    coverage.CoversText(text);
    coverage.Difference(parsed);
    request.GuessLanguage();
    request.RemapCoverage();
    request.AddCoverage(parsed);
    request.AddCoverageFromText(text);
    CheckRoundTrip(request);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const StringRef text(reinterpret_cast<const char*>(data), static_cast<std::uint32_t>(size));
    CodePointSet parsed;
    try {
        parsed = CodePointSet::Parse(text);
        parsed.ToString();
    } catch (const qel::Common::Exception&) {
    }
    try {
        FontRequest from_hex;
        if (from_hex.FromHexString(text)) {
            Work(from_hex, parsed, text);
        }
    } catch (const qel::Common::Exception&) {
    }
    try {
        FontRequest stored;
        if (stored.Deserialize(text)) {
            Work(stored, parsed, text);
        }
    } catch (const qel::Common::Exception&) {
    }
    try {
        FontRequest named(text);
        named.ApplyStyleName(text);
        named.ParsePostScriptName(text);
        Work(named, parsed, text);
    } catch (const qel::Common::Exception&) {
    }
    return 0;
}
