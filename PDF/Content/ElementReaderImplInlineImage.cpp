// Inline images of the content reader: the abbreviated dictionary between BI and ID, the
// component count, and the data read from the content through the image's decode filters.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "PDF/Private/ElementReaderImpl.h"
#include "SDF/DecodeChain.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/ElementReaderImplInlineImage";

bool KeyIs(const char* key, const char* abbreviation, const char* name) {
    return std::strcmp(key, abbreviation) == 0 || std::strcmp(key, name) == 0;
}

// Whether `key` is one of the entries an inline image dictionary gives meaning to.
bool IsInlineImageKey(const char* key) {
    return KeyIs(key, "W", "Width") || KeyIs(key, "H", "Height") ||
           KeyIs(key, "BPC", "BitsPerComponent") || KeyIs(key, "CS", "ColorSpace") ||
           KeyIs(key, "D", "Decode") || KeyIs(key, "DP", "DecodeParms") ||
           KeyIs(key, "F", "Filter") || KeyIs(key, "IM", "ImageMask") ||
           KeyIs(key, "I", "Interpolate") || std::strcmp(key, "Intent") == 0;
}

// The component count of a colour-space resource by its family name.
std::int32_t ComponentsOfResource(SDF::Obj* space) {
    SDF::Obj* const family = SDF::ObjIsArray(space) && space->Size() > 0 ? space->GetAt(0) : space;
    if (!SDF::ObjIsName(family)) {
        return 1;
    }
    const char* const name = family->GetName();
    if (std::strcmp(name, "DeviceRGB") == 0 || std::strcmp(name, "CalRGB") == 0 ||
        std::strcmp(name, "Lab") == 0) {
        return 3;
    }
    if (std::strcmp(name, "DeviceCMYK") == 0) {
        return 4;
    }
    if (std::strcmp(name, "ICCBased") == 0 && space->IsArray() && space->Size() > 1) {
        SDF::Obj* const profile = space->GetAt(1);
        SDF::Obj* const n = SDF::ObjIsStream(profile) ? profile->FindObj(SDF::Name("N")) : nullptr;
        return SDF::ObjIsNumber(n) ? static_cast<std::int32_t>(n->GetNumber()) : 1;
    }
    if (std::strcmp(name, "DeviceN") == 0 && space->IsArray() && space->Size() > 1 &&
        SDF::ObjIsArray(space->GetAt(1))) {
        return static_cast<std::int32_t>(space->GetAt(1)->Size());
    }
    return 1;
}

// The conformance check of one inline filter name: 0 passes, else the issue code.
std::int32_t FilterIssue(const char* name) {
    static const char* const kAllowed[] = {"FlateDecode",    "Fl",  "ASCIIHexDecode",  "AHx",
                                           "ASCII85Decode",  "A85", "RunLengthDecode", "RL",
                                           "CCITTFaxDecode", "CCF", "DCTDecode",       "DCT"};
    for (const char* allowed : kAllowed) {
        if (std::strcmp(name, allowed) == 0) {
            return 0;
        }
    }
    return std::strcmp(name, "LZWDecode") == 0 || std::strcmp(name, "LZW") == 0 ? 1101 : 1103;
}

// The content's filter as the source of a decode chain, which does not own it: the window is
// the content's own, so the decoders take exactly the bytes they use.
class BorrowedFilter : public Filters::Filter {
public:
    explicit BorrowedFilter(Filters::Filter& source) : m_source(source) {}
    const char* GetName() const override { return m_source.GetName(); }
    std::uint8_t* Begin() override { return m_source.Begin(); }
    std::uint32_t Size() override { return m_source.Size(); }
    std::uint64_t Consume(std::uint64_t n) override { return m_source.Consume(n); }
    std::uint64_t Count() override { return m_source.Count(); }
    std::uint64_t SetCount(std::uint64_t n) override { return m_source.SetCount(n); }
    void Flush() override {}
    bool IsInputFilter() const override { return true; }
    std::uint32_t Process() override { return m_source.Process(); }

private:
    Filters::Filter& m_source;
};

// Reads and drops what the reader gives until its end, at most the bound of an image's data;
// the filter then stands after what was read.
void DiscardToEnd(Filters::FilterReader& reader) {
    std::uint8_t scratch[4096];
    std::uint64_t discarded = 0;
    while (discarded < kMaxInlineImageBytes) {
        const std::uint32_t got = reader.Read(scratch, sizeof(scratch));
        if (got == 0) {
            break;
        }
        discarded += got;
    }
    reader.Clear();
}

}  // namespace

bool ElementReaderImpl::InlineImage() {
    ElementBuilderImpl& e = *mp_element;
    const std::int32_t size = static_cast<std::int32_t>(GetStackSize());
    std::int32_t intent = e.GetGStateImpl().GetRenderingIntent();
    std::int32_t width = -1;
    std::int32_t height = -1;
    std::int32_t bpc = -1;
    bool mask = false;
    bool interpolate = false;
    std::int32_t cs_index = -1;
    std::int32_t decode_index = -1;
    SDF::Obj* filter = nullptr;
    SDF::Obj* params = nullptr;
    for (std::int32_t index = 0; index < size; index += 2) {
        // A key that is not a name raises the object model's error.
        const char* const key = GetNameAt(index);
        if (index + 1 == size) {
            if (!IsInlineImageKey(key)) {
                break;
            }
            throw Common::FormatException("index != sz", 0, kFile, "InlineImage",
                                          "Invalid inline image dictionary.");
        }
        const std::int32_t value = index + 1;
        // A value that is not a number raises the object model's error; one outside the
        // integers counts as missing.
        const auto number = [this, value]() {
            const double v = IsNumberAt(value) ? GetNumberAt(value) : GetObjAt(value)->GetNumber();
            return v > 2147483647.0 || v < -2147483648.0 || v != v ? -1
                                                                   : static_cast<std::int32_t>(v);
        };
        if (KeyIs(key, "W", "Width")) {
            width = number();
        } else if (KeyIs(key, "H", "Height")) {
            height = number();
        } else if (KeyIs(key, "BPC", "BitsPerComponent")) {
            bpc = number();
        } else if (KeyIs(key, "CS", "ColorSpace")) {
            cs_index = value;
        } else if (KeyIs(key, "D", "Decode")) {
            decode_index = value;
        } else if (KeyIs(key, "DP", "DecodeParms")) {
            params = GetObjAt(value);
        } else if (KeyIs(key, "F", "Filter")) {
            filter = GetObjAt(value);
        } else if (KeyIs(key, "IM", "ImageMask")) {
            mask = GetObjAt(value)->GetBool();
            if (mask) {
                bpc = 1;
            }
        } else if (KeyIs(key, "I", "Interpolate")) {
            interpolate = GetObjAt(value)->GetBool();
        } else if (std::strcmp(key, "Intent") == 0) {
            if (IsNameAt(value)) {
                intent = ElementBuilderImpl::GetRenderingIntentFromName(GetNameAt(value));
            }
        }
    }
    if (width < 0) {
        throw Common::FormatException("width>=0", 0, kFile, "InlineImage",
                                      "Inline image is missing W");
    }
    if (height < 0) {
        throw Common::FormatException("height>=0", 0, kFile, "InlineImage",
                                      "Inline image is missing H");
    }
    if (bpc < 1) {
        throw Common::FormatException("bpc>0", 0, kFile, "InlineImage",
                                      "Inline image is missing BPC");
    }

    std::int32_t components = 3;
    SDF::Obj* resource_cs = nullptr;
    if (mask) {
        components = 1;
    } else if (cs_index >= 0) {
        SDF::Obj* const cs = GetObjAt(cs_index);
        SDF::Obj* const family = SDF::ObjIsArray(cs) && cs->Size() > 0 ? cs->GetAt(0) : cs;
        const char* const name = SDF::ObjIsName(family) ? family->GetName() : "";
        if (KeyIs(name, "G", "DeviceGray") || KeyIs(name, "I", "Indexed")) {
            components = 1;
        } else if (KeyIs(name, "RGB", "DeviceRGB")) {
            components = 3;
        } else if (KeyIs(name, "CMYK", "DeviceCMYK")) {
            components = 4;
        } else {
            resource_cs = m_resources.LookupResource("ColorSpace", name);
            if (resource_cs != nullptr) {
                components = ComponentsOfResource(resource_cs);
            } else {
                const std::string message =
                    std::string("Unable to find color space ") + name + ", assuming 3 components";
                Common::ReportWarning("false", 0, kFile, "InlineImage", message.c_str());
            }
        }
    }
    // The size in 64 bits, refused above the bound before any buffer grows.
    const std::uint64_t row_bits = static_cast<std::uint64_t>(width) *
                                   static_cast<std::uint64_t>(bpc) *
                                   static_cast<std::uint64_t>(components < 0 ? 0 : components);
    const std::uint64_t data_size = (row_bits + 7) / 8 * static_cast<std::uint64_t>(height);
    if (components < 1 || bpc > 32 || row_bits / 8 > kMaxInlineImageBytes ||
        data_size > kMaxInlineImageBytes) {
        throw Common::FormatException("data_size <= kMaxInlineImageBytes", 0, kFile, "InlineImage",
                                      "Invalid inline image dictionary.");
    }

    // Filters, checked before anything is taken from the operands.
    std::vector<SDF::Obj*> filters;
    std::vector<SDF::Obj*> filter_params;
    if (SDF::ObjIsName(filter)) {
        filters.push_back(filter);
        filter_params.push_back(SDF::ObjIsDict(params) ? params : nullptr);
    } else if (SDF::ObjIsArray(filter)) {
        if (params != nullptr && (!params->IsArray() || params->Size() != filter->Size())) {
            throw Common::FormatException("inline_filter_params->Size() == inline_filter->Size()",
                                          0, kFile, "InlineImage", "DP doesn't match filters");
        }
        for (std::uint32_t i = 0; i < filter->Size(); ++i) {
            filters.push_back(filter->GetAt(i));
            SDF::Obj* const p = params != nullptr ? params->GetAt(i) : nullptr;
            filter_params.push_back(SDF::ObjIsDict(p) ? p : nullptr);
        }
    }
    for (SDF::Obj* name : filters) {
        // A filter entry that is not a name raises the object model's error here.
        const std::int32_t issue = FilterIssue(name->GetName());
        if (issue != 0) {
            RecordIssue(issue, 1, 11, mp_contents);
        }
        if (std::strcmp(name->GetName(), "JBIG2Decode") == 0) {
            throw Common::FormatException("strcmp(fname->GetName(), \"JBIG2Decode\")", 0, kFile,
                                          "InlineImage",
                                          "JBIG2 filter is not allowed for inline images.");
        }
    }

    std::unique_ptr<SDF::Obj> owned_cs;
    if (cs_index >= 0 && resource_cs == nullptr && !mask) {
        owned_cs.reset(GetObjAt(cs_index)->Clone());
    }
    std::unique_ptr<SDF::Obj> decode;
    if (decode_index >= 0) {
        decode.reset(GetObjAt(decode_index)->Clone());
    }
    std::vector<std::uint8_t>& data = e.MakeInlineImage(
        width, height, bpc, components, resource_cs, std::move(owned_cs), std::move(decode), mask,
        interpolate, intent, static_cast<std::size_t>(data_size));

    // The white-space byte after ID; the content filter then stands at the first data byte.
    m_stream.Get();
    SyncInput();
    Filters::Filter* const content = m_stream.GetFilter();
    if (filters.empty() || content == nullptr) {
        if (!data.empty()) {
            m_stream.Read(data.data(), static_cast<std::uint32_t>(data.size()));
        }
    } else {
        try {
            std::unique_ptr<Filters::Filter> chain = std::make_unique<BorrowedFilter>(*content);
            for (std::size_t i = 0; i < filters.size(); ++i) {
                chain =
                    SDF::StreamCreateDecodeFilter(*filters[i], filter_params[i], chain, nullptr);
            }
            Filters::FilterReader decoded(chain.get());
            if (!data.empty()) {
                decoded.Read(data.data(), static_cast<std::uint32_t>(data.size()));
            }
            // Consume the encoded data up to the decoders' end, at most the bound: the last
            // decoder first, then each one it reads from, since a decoder may end (a Flate
            // stream, the rows of a fax image) before the one below it has met its own end
            // (the "~>" of ASCII85, the ">" of hexadecimal data).
            DiscardToEnd(decoded);
            for (Filters::Filter* below = chain->GetAttachedFilter();
                 below != nullptr && below->GetAttachedFilter() != nullptr;
                 below = below->GetAttachedFilter()) {
                Filters::FilterReader rest(below);
                DiscardToEnd(rest);
            }
            // The decoders let go of their sources from the last one down, each giving back
            // what its own cursor has read, so that the content stands right after the data.
            while (chain != nullptr && chain->GetAttachedFilter() != nullptr) {
                std::unique_ptr<Filters::Filter> below = chain->ReleaseAttachedFilter();
                chain = std::move(below);
            }
        } catch (const Common::Exception&) {
            // The data are as far as they could be decoded; reading goes on after them.
        }
        m_stream.AttachFilter(content);
    }
    ReadInlineEnd();
    return false;
}

void ElementReaderImpl::ReadInlineEnd() {
    const auto terminating = [](int ch) {
        return ch < 0 || ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f' ||
               ch == 0 || ch == '(' || ch == ')' || ch == '<' || ch == '>' || ch == '[' ||
               ch == ']' || ch == '{' || ch == '}' || ch == '/' || ch == '%';
    };
    const int next = m_stream.Peek();
    if (terminating(next)) {
        m_stream.Get();
        return;
    }
    if (next == 'E') {
        m_stream.Get();
        const int ch = m_stream.Get();
        if (ch != 'I') {
            Common::ReportWarning("ch == 'I'", 0, kFile, "InlineImage", "Bad IImage");
        }
        if (!terminating(m_stream.Peek())) {
            Common::ReportWarning("CharProperty::IsTerminatingChar(m_stream.Peek())", 0, kFile,
                                  "InlineImage", "Bad IImage");
        }
        return;
    }
    if (next == 'I') {
        m_stream.Get();
        if (!terminating(m_stream.Peek())) {
            Common::ReportWarning("CharProperty::IsTerminatingChar(m_stream.Peek())", 0, kFile,
                                  "InlineImage", "Bad IImage");
        }
        return;
    }
    Common::ReportWarning("false", 0, kFile, "InlineImage", "Bad IImage");
}

}  // namespace PDF
}  // namespace qel
