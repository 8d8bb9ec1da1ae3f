#include "SDF/DecodeChain.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "Common/Exception.h"
#include "Common/IntegerPart.h"
#include "Common/Warning.h"
#include "Filters/ASCII85Decode.h"
#include "Filters/ASCIIHexDecode.h"
#include "Filters/Filter.h"
#include "Filters/FlateDecode.h"
#include "Filters/LZMADecode.h"
#include "Filters/LZWDecode.h"
#include "Filters/MemoryFilter.h"
#include "Filters/PNGPredictorDecode.h"
#include "Filters/RunLengthDecode.h"
#include "Filters/TIFFPredictorDecode.h"
#include "SDF/DocumentServices.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Parser.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SecurityHandler.h"

namespace qel {
namespace SDF {

namespace {

using Filters::Filter;

constexpr const char* kFile = "SDF/DecodeChain";

constexpr std::uint32_t kFlateBufferSize = 4096;
constexpr std::uint32_t kLZMABufferSize = 16384;
constexpr std::uint32_t kSmallBufferSize = 256;

// The number under the key, truncated; the default when the key is absent. A value of another
// kind raises the unsupported-operation exception.
std::int32_t IntParam(const Obj& parms, PredefinedNameId key, std::int32_t fallback) {
    const Obj* value = parms.FindObj(Name(key));
    return value != nullptr ? IntegerPart(value->GetNumber()) : fallback;
}

bool NameIs(const char* text, const char* name, const char* abbreviation = nullptr) {
    return std::strcmp(text, name) == 0 ||
           (abbreviation != nullptr && std::strcmp(text, abbreviation) == 0);
}

// The stream's data without decryption, for a stream whose document decrypts what it reads;
// otherwise the input unchanged.
std::unique_ptr<Filter> CreateCryptResult(std::unique_ptr<Filter>& input, const Obj* stream) {
    const Indirect* holder = stream != nullptr ? stream->GetIndirectObj() : nullptr;
    const DocImpl* doc = holder != nullptr ? holder->GetDocImpl() : nullptr;
    if (doc != nullptr && doc->GetInputSecurityHandler() != nullptr) {
        return stream->GetRawStream(false);
    }
    Common::ReportWarning("sec_hdlr", 76, kFile, "StreamCreateDecodeFilter", "Bad Crypt stm");
    return std::move(input);
}

// The decoders whose filters are not part of the library yet.
[[noreturn]] void ThrowNotSupported(const char* name) {
    throw Common::FormatException("false", 82, kFile, "StreamCreateDecodeFilter",
                                  "Decoding %s data is not supported yet", name);
}

}  // namespace

std::unique_ptr<Filter> GetDecodedStreamHlp(const Obj& stream, bool skip_last) {
    std::unique_ptr<Filter> current = stream.GetRawStream(true);
    const Obj* filters = stream.FindObj(Name(e_Filter));
    if (filters == nullptr) {
        return current;
    }
    const Obj* parms = stream.FindObj(Name(e_DecodeParms));
    if (filters->IsArray()) {
        const std::uint32_t count = filters->Size();
        // Every filter of the chain adds a level to each read and to the chain's deletion.
        if (count >= static_cast<std::uint32_t>(gl_max_levels)) {
            throw Common::FormatException("filter_spec_sz < gl_max_levels", 99, kFile,
                                          "GetDecodedStreamHlp", "Exceeds maximum nesting level");
        }
        if (parms != nullptr && parms->Size() != count) {
            Common::ReportWarning("decode_param->Size() == filter_spec_sz", 103, kFile,
                                  "GetDecodedStreamHlp",
                                  "Decode parameters do not match filter list");
        }
        const std::uint32_t n = skip_last && count > 0 ? count - 1 : count;
        const bool parms_listed = parms != nullptr && parms->IsArray();
        for (std::uint32_t i = 0; i < n; ++i) {
            const Obj* p = parms_listed && i < parms->Size() ? parms->GetAt(i) : nullptr;
            // A filter left in the holder (the Crypt case) goes with the assignment.
            current = StreamCreateDecodeFilter(*filters->GetAt(i), p, current, &stream);
        }
    } else if (filters->IsName() && !skip_last) {
        current = StreamCreateDecodeFilter(*filters, parms, current, &stream);
    }
    return current;
}

std::unique_ptr<Filter> StreamCreateDecodeFilter(const Obj& name, const Obj* parms,
                                                 std::unique_ptr<Filter>& input,
                                                 const Obj* stream) {
    if (parms != nullptr && parms->IsIndirect() && parms->IsFree() &&
        parms->GetDirectObj(false) == nullptr) {
        parms = nullptr;
    }
    const char* text = name.GetName();
    const Obj* dict = parms != nullptr && parms->IsDict() ? parms : nullptr;

    if (NameIs(text, "FlateDecode", "Fl")) {
        std::unique_ptr<Filter> flate =
            std::make_unique<Filters::FlateDecode>(std::move(input), kFlateBufferSize);
        return dict != nullptr ? StreamCreatePredictorFilter(*dict, std::move(flate))
                               : std::move(flate);
    }
    if (NameIs(text, "_qelLZMA")) {
        return std::make_unique<Filters::LZMADecode>(std::move(input), kLZMABufferSize);
    }
    if (NameIs(text, "ASCII85Decode", "A85")) {
        return std::make_unique<Filters::ASCII85Decode>(std::move(input), kSmallBufferSize);
    }
    if (NameIs(text, "ASCIIHexDecode", "AHx")) {
        return std::make_unique<Filters::ASCIIHexDecode>(std::move(input), kSmallBufferSize);
    }
    if (NameIs(text, "RunLengthDecode", "RL")) {
        return std::make_unique<Filters::RunLengthDecode>(std::move(input), kSmallBufferSize);
    }
    if (NameIs(text, "DCTDecode", "DCT")) {
        ThrowNotSupported("DCTDecode");
    }
    if (NameIs(text, "CCITTFaxDecode", "CCF")) {
        ThrowNotSupported("CCITTFaxDecode");
    }
    if (NameIs(text, "LZWDecode", "LZW")) {
        const std::int32_t early_change = dict != nullptr ? IntParam(*dict, e_EarlyChange, 1) : 1;
        std::unique_ptr<Filter> lzw =
            std::make_unique<Filters::LZWDecode>(std::move(input), early_change, kSmallBufferSize);
        return dict != nullptr ? StreamCreatePredictorFilter(*dict, std::move(lzw))
                               : std::move(lzw);
    }
    if (NameIs(text, "JBIG2Decode")) {
        ThrowNotSupported("JBIG2Decode");
    }
    if (NameIs(text, "JPXDecode")) {
        ThrowNotSupported("JPXDecode");
    }
    if (NameIs(text, "Crypt")) {
        return CreateCryptResult(input, stream);
    }
    if (NameIs(text, "PNGCompress")) {
        const auto decode_png = GetDocumentServices().m_decode_png;
        if (decode_png == nullptr) {
            ThrowNotSupported("PNGCompress");
        }
        return decode_png(input);
    }
    throw Common::FormatException("false", 174, kFile, "StreamCreateDecodeFilter",
                                  "Unknown filter");
}

std::unique_ptr<Filter> StreamCreatePredictorFilter(const Obj& parms,
                                                    std::unique_ptr<Filter> input) {
    const Obj* predictor_obj = parms.FindObj(Name(e_Predictor));
    if (predictor_obj == nullptr) {
        return input;
    }
    const std::int32_t predictor = IntegerPart(predictor_obj->GetNumber());
    if (predictor < 2) {
        return input;
    }
    const std::int32_t columns = IntParam(parms, e_Columns, 1);
    const std::int32_t colors = IntParam(parms, e_Colors, 1);
    const std::int32_t bits_per_component = IntParam(parms, e_BitsPerComponent, 8);
    if (predictor == 2) {
        return std::make_unique<Filters::TIFFPredictorDecode>(std::move(input), columns, colors,
                                                              bits_per_component);
    }
    if (predictor >= 10 && predictor <= 15) {
        return std::make_unique<Filters::PNGPredictorDecode>(std::move(input), columns, colors,
                                                             bits_per_component, kSmallBufferSize);
    }
    throw Common::FormatException("false", 199, kFile, "StreamCreatePredictorFilter",
                                  "Unknown predictor function.");
}

}  // namespace SDF
}  // namespace qel
