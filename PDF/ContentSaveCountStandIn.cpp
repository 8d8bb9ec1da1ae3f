// Counting the saves that existing page content leaves open, over the tokenizer.
#include "PDF/ContentSaveCountStandIn.h"

#include <cstring>
#include <memory>

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Parser.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace {

// The tokenizer over one content stream, counting "q" and "Q".
class SaveCounter : public SDF::Parser {
public:
    SaveCounter(SDF::SDFDoc* doc, Filters::Filter* input)
        : SDF::Parser(doc != nullptr ? doc->GetImpl() : nullptr, input) {}

    // Adds the stream's saves to `open`; raises what the tokenizer raises on damaged data.
    void Count(std::int32_t& open) {
        std::int64_t last = -1;
        for (;;) {
            const char* const keyword = SkipToKeyword();
            if (keyword == nullptr || *keyword == '\0') {
                return;
            }
            const std::int64_t here = m_stream.Tell();
            if (here <= last) {
                return;
            }
            last = here;
            if (std::strcmp(keyword, "q") == 0) {
                ++open;
            } else if (std::strcmp(keyword, "Q") == 0) {
                if (open > 0) {
                    --open;
                }
            } else if (std::strcmp(keyword, "ID") == 0) {
                SkipInlineData();
            }
        }
    }

private:
    // Passes over inline image data up to and including "EI" between white space.
    void SkipInlineData() {
        int before = ' ';
        int first = m_stream.Get();
        int second = first < 0 ? -1 : m_stream.Get();
        while (second >= 0) {
            const int after = m_stream.Peek();
            if (first == 'E' && second == 'I' && IsSpace(before) && (after < 0 || IsSpace(after))) {
                return;
            }
            before = first;
            first = second;
            second = m_stream.Get();
        }
    }

    static bool IsSpace(int byte) {
        return byte == ' ' || byte == '\r' || byte == '\n' || byte == '\t' || byte == '\f' ||
               byte == 0;
    }
};

// Adds the saves of one stream; false when the stream could not be read to its end.
bool CountStream(SDF::Obj* stream, std::int32_t& open) {
    if (stream == nullptr || !stream->IsStream()) {
        return true;
    }
    try {
        std::unique_ptr<Filters::Filter> data = stream->GetDecodedStream();
        SaveCounter counter(stream->GetDoc(), data.get());
        counter.Count(open);
    } catch (const Common::Exception&) {
        return false;
    }
    return true;
}

}  // namespace

std::int32_t CountOpenContentSaves(SDF::Obj& page) {
    std::int32_t open = 0;
    SDF::Obj* const contents = page.FindObj(SDF::Name("Contents"));
    if (contents == nullptr) {
        return 0;
    }
    if (contents->IsArray()) {
        const std::uint32_t size = contents->Size();
        for (std::uint32_t i = 0; i < size; ++i) {
            if (!CountStream(contents->GetAt(i), open)) {
                break;
            }
        }
    } else {
        CountStream(contents, open);
    }
    return open;
}

}  // namespace PDF
}  // namespace qel
