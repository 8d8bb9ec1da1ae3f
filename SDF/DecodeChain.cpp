/*
 * Builds the chain of filters that turns a stream's raw bytes into its decoded data.
 * GetDecodedStreamHlp starts from the decrypted raw stream and wraps it once for each name in
 * /Filter, in list order, calling StreamCreateDecodeFilter each time. That function takes the
 * chain so far through a reference to its holder, picks a decoder by name and, for Flate and LZW,
 * lets StreamCreatePredictorFilter add one more layer. Some decoders also consult the stream's own
 * dictionary or an installed document service.
 */
#include "SDF/DecodeChain.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "Common/Exception.h"
#include "Common/IntegerPart.h"
#include "Common/Warning.h"
#include "Filters/ASCII85Decode.h"
#include "Filters/ASCIIHexDecode.h"
#include "Filters/CCITTFaxDecode.h"
#include "Filters/DCTDecode.h"
#include "Filters/Filter.h"
#include "Filters/FlateDecode.h"
#include "Filters/JBIG2Decode.h"
#include "Filters/JPXDecode.h"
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

// The name that exceptions and warnings from these functions report as their source.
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

// The fallback covers only an absent key: a value that is present is read with GetBool whatever
// its kind. StreamNumber is more lenient and treats an entry of the wrong kind as missing.
bool BoolParam(const Obj& parms, PredefinedNameId key, bool fallback) {
    const Obj* value = parms.FindObj(Name(key));
    return value != nullptr ? value->GetBool() : fallback;
}

// The number under the key of the stream's own dictionary, truncated; none without a stream or
// when the entry is absent or no number.
std::optional<std::int32_t> StreamNumber(const Obj* stream, PredefinedNameId key) {
    if (stream == nullptr || !stream->IsStream()) {
        return std::nullopt;
    }
    const Obj* value = stream->FindObj(Name(key));
    if (value == nullptr || !value->IsNumber()) {
        return std::nullopt;
    }
    return IntegerPart(value->GetNumber());
}

// The comparison is exact and minds case: "Fl" is accepted for FlateDecode, "FL" is not. Names
// without a short form leave the abbreviation null.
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
        // The result starts afresh from the stream's raw data, so `input` is not consumed and
        // stays in the caller's holder. Filters made for earlier names are therefore not part of
        // the new chain.
        return stream->GetRawStream(false);
    }
    // Without a decrypting document there is no encryption to step around, so the filter counts as
    // doing nothing and only a warning is given.
    Common::ReportWarning("sec_hdlr", 76, kFile, "StreamCreateDecodeFilter", "Bad Crypt stm");
    return std::move(input);
}

// A decoding that needs a service of the libraries above which is not installed: the library
// was not started, which installs every such service.
[[noreturn]] void ThrowNotSupported(const char* name) {
    throw Common::FormatException(
        "false", 82, kFile, "StreamCreateDecodeFilter",
        "Decoding %s data is not supported yet: the library was not started "
        "(Setup::StartLibrary installs its decoder)",
        name);
}

std::unique_ptr<Filter> CreateCCITTFaxDecode(std::unique_ptr<Filter>& input, const Obj* dict,
                                             const Obj* stream) {
    // 1728 is the PDF default for Columns and applies both without parameters and without the
    // entry.
    std::int32_t columns = dict != nullptr ? IntParam(*dict, e_Columns, 1728) : 1728;
    if (columns < 0) {
        // The image's width stands in for a negative Columns larger than it.
        const std::optional<std::int32_t> width = StreamNumber(stream, e_Width);
        // With Columns -1 and an image Width of 800, 800 is used. If the width is missing, no
        // number or itself negative, no usable row length is left and the stream is refused.
        if (!width || *width <= columns || *width < 0) {
            throw Common::FormatException("Columns >= 0", 113, kFile, "StreamCreateDecodeFilter",
                                          "CCITTFaxDecode Columns is negative");
        }
        columns = *width;
    }
    // This is only a warning and decoding goes on with the value as given: 1728 is 216 * 8 and
    // passes silently, 1730 leaves 2 and is reported.
    if (columns % 8 != 0) {
        Common::ReportWarning("(Columns % 8) == 0", 119, kFile, "StreamCreateDecodeFilter",
                              "CCITTFaxDecode Columns not a multiple of 8");
    }
    // Height can raise a given Rows but not lower it: Rows 100 with Height 120 gives 120, and Rows
    // 120 with Height 100 stays 120. Without a Rows entry the height is not looked at and 0 is
    // passed on.
    std::int32_t rows = 0;
    if (dict != nullptr && dict->FindObj(Name(e_Rows)) != nullptr) {
        rows = IntParam(*dict, e_Rows, 0);
        const std::optional<std::int32_t> height = StreamNumber(stream, e_Height);
        if (height && *height > rows) {
            rows = *height;
        }
    }
    // These constants must stay equal to the fallbacks in the call below, so that a missing
    // dictionary and an empty one decode alike.
    if (dict == nullptr) {
        return std::make_unique<Filters::CCITTFaxDecode>(std::move(input), 0, false, false, columns,
                                                         rows, true, false, 0);
    }
    return std::make_unique<Filters::CCITTFaxDecode>(
        std::move(input), IntParam(*dict, e_K, 0), BoolParam(*dict, e_EndOfLine, false),
        BoolParam(*dict, e_EncodedByteAlign, false), columns, rows,
        BoolParam(*dict, e_EndOfBlock, true), BoolParam(*dict, e_BlackIs1, false),
        IntParam(*dict, e_DamagedRowsBeforeError, 0));
}

// Set while the global segments of a JBIG2 stream are being decoded: a JBIG2 filter among their
// own filters takes no globals, so that globals that name themselves cannot recurse.
thread_local bool t_decoding_jbig2_globals = false;

// Holds the flag up for one scope and lowers it in the destructor, so that it is also cleared when
// decoding the globals throws. Setting plain false is enough because CreateJBIG2Decode opens a
// scope only while the flag is down, so scopes do not nest on a thread.
struct DecodingJBIG2Globals {
    DecodingJBIG2Globals() { t_decoding_jbig2_globals = true; }
    ~DecodingJBIG2Globals() { t_decoding_jbig2_globals = false; }
    DecodingJBIG2Globals(const DecodingJBIG2Globals&) = delete;
    DecodingJBIG2Globals& operator=(const DecodingJBIG2Globals&) = delete;
};

std::unique_ptr<Filter> CreateJBIG2Decode(std::unique_ptr<Filter>& input, const Obj* dict,
                                          const Obj* stream) {
    std::unique_ptr<Filter> globals;
    // Globals are optional: if the entry is missing, is no stream, or is met while other globals
    // are being decoded, the decoder gets a null filter for them.
    const Obj* globals_stream = dict != nullptr ? dict->FindObj(Name(e_JBIG2Globals)) : nullptr;
    if (globals_stream != nullptr && globals_stream->IsStream() && !t_decoding_jbig2_globals) {
        const DecodingJBIG2Globals scope;
        globals = globals_stream->GetDecodedStream();
    }
    // A width or height that the image does not give is passed as 0.
    return std::make_unique<Filters::JBIG2Decode>(std::move(input), std::move(globals),
                                                  StreamNumber(stream, e_Width).value_or(0),
                                                  StreamNumber(stream, e_Height).value_or(0));
}

// The JPX decoder with what the image tells of its colour: the component count of its colour
// space (unknown, -1, without a stream or when the service is not installed), its
// BitsPerComponent, and whether samples of fewer bits are to be widened to 8: they are when
// BitsPerComponent is given and not 8, except for an Indexed image without Decode (its samples
// are indexes).
std::unique_ptr<Filter> CreateJPXDecode(std::unique_ptr<Filter>& input, const Obj* stream) {
    // Without an image dictionary there is nothing to say about colour or depth, so 8 bits and no
    // widening are assumed.
    if (stream == nullptr || !stream->IsStream()) {
        return std::make_unique<Filters::JPXDecode>(std::move(input), -1, false, 8, false);
    }
    ImageColorSpaceInfo colour;
    // The service may not be installed. The lookup is then skipped and `colour` keeps its default
    // values.
    if (const auto get_color_space = GetDocumentServices().m_get_image_color_space) {
        // The lookup takes the image as the image handles do, changeable; it only reads it.
        colour = get_color_space(const_cast<Obj&>(*stream));
    }
    const Obj* bits = stream->FindObj(Name(e_BitsPerComponent));
    const bool bits_given = bits != nullptr && bits->IsNumber();
    // An absent BitsPerComponent gives 8 and no widening. A value of 4 asks for widening, unless
    // the image is Indexed and has no Decode: stretching its samples would make index 3 point at
    // another palette entry.
    const std::int32_t bits_per_component = bits_given ? IntegerPart(bits->GetNumber()) : 8;
    bool scale = bits_given && bits_per_component != 8;
    if (scale && colour.m_indexed) {
        scale = stream->FindObj(Name(e_Decode)) != nullptr;
    }
    return std::make_unique<Filters::JPXDecode>(std::move(input), colour.m_components, false,
                                                bits_per_component, scale);
}

}  // namespace

std::unique_ptr<Filter> GetDecodedStreamHlp(const Obj& stream, bool skip_last) {
    // The chain begins with decrypted data. A stream without /Filter is returned just so, even
    // when `skip_last` is set, since there is nothing to leave out.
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
        // With three filters and `skip_last`, two are applied and the caller gets the data still
        // encoded by the third. The test for zero keeps the unsigned count of an empty list from
        // wrapping round.
        const std::uint32_t n = skip_last && count > 0 ? count - 1 : count;
        // Parameters are matched to filters by position only if they are an array too. A single
        // dictionary beside a filter array is not applied to any of them, and filters past the end
        // of a shorter array get none.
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

// On return the result owns `input`, except for a Crypt filter that restarts from the raw stream
// and leaves the holder full. Callers should use the returned filter and not rely on what the
// holder contains.
std::unique_ptr<Filter> StreamCreateDecodeFilter(const Obj& name, const Obj* parms,
                                                 std::unique_ptr<Filter>& input,
                                                 const Obj* stream) {
    // A reference to a freed object that leads nowhere counts as no parameters. This has to come
    // before IsDict below is asked of it.
    if (parms != nullptr && parms->IsIndirect() && parms->IsFree() &&
        parms->GetDirectObj(false) == nullptr) {
        parms = nullptr;
    }
    const char* text = name.GetName();
    // Parameters that are not a dictionary, such as null entries in the array, are dropped here,
    // so the branches below test only `dict` and use their defaults.
    const Obj* dict = parms != nullptr && parms->IsDict() ? parms : nullptr;

    if (NameIs(text, "FlateDecode", "Fl")) {
        std::unique_ptr<Filter> flate =
            std::make_unique<Filters::FlateDecode>(std::move(input), kFlateBufferSize);
        // The predictor goes around the decompressor, because the encoder applied it before
        // compressing and it must be undone last. The LZW branch does the same.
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
        // The -1 stands for a ColorTransform that was not given, which keeps it apart from an
        // explicit 0 or 1.
        const std::int32_t color_transform =
            dict != nullptr ? IntParam(*dict, e_ColorTransform, -1) : -1;
        return std::make_unique<Filters::DCTDecode>(std::move(input), color_transform);
    }
    if (NameIs(text, "CCITTFaxDecode", "CCF")) {
        return CreateCCITTFaxDecode(input, dict, stream);
    }
    if (NameIs(text, "LZWDecode", "LZW")) {
        // EarlyChange is 1 by default in PDF. It decides when the code length grows, so a wrong
        // value garbles the data from the first change of length on.
        const std::int32_t early_change = dict != nullptr ? IntParam(*dict, e_EarlyChange, 1) : 1;
        std::unique_ptr<Filter> lzw =
            std::make_unique<Filters::LZWDecode>(std::move(input), early_change, kSmallBufferSize);
        return dict != nullptr ? StreamCreatePredictorFilter(*dict, std::move(lzw))
                               : std::move(lzw);
    }
    if (NameIs(text, "JBIG2Decode")) {
        return CreateJBIG2Decode(input, dict, stream);
    }
    if (NameIs(text, "JPXDecode")) {
        return CreateJPXDecode(input, stream);
    }
    if (NameIs(text, "Crypt")) {
        return CreateCryptResult(input, stream);
    }
    if (NameIs(text, "PNGCompress")) {
        // The decoder is reached through a function pointer that is null until it is installed, so
        // it must be tested before the call.
        const auto decode_png = GetDocumentServices().m_decode_png;
        if (decode_png == nullptr) {
            ThrowNotSupported("PNGCompress");
        }
        return decode_png(input);
    }
    // An unknown name raises instead of passing the data on, so that encoded bytes are not
    // mistaken for decoded ones.
    throw Common::FormatException("false", 174, kFile, "StreamCreateDecodeFilter",
                                  "Unknown filter");
}

// Gives `input` back unwrapped when Predictor is absent or below 2, so callers can use it on any
// parameter dictionary without checking first.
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
    // These must match what the encoder used, since together they fix the row length: 100 columns
    // of 3 colours at 8 bits make 300 bytes of samples a row. The defaults of 1, 1 and 8 make rows
    // of a single byte.
    const std::int32_t columns = IntParam(parms, e_Columns, 1);
    const std::int32_t colors = IntParam(parms, e_Colors, 1);
    const std::int32_t bits_per_component = IntParam(parms, e_BitsPerComponent, 8);
    if (predictor == 2) {
        return std::make_unique<Filters::TIFFPredictorDecode>(std::move(input), columns, colors,
                                                              bits_per_component);
    }
    // Values 10 to 15 share one decoder and the value itself is not passed on, because in PNG
    // prediction each row starts with a byte that names its own method. Values 3 to 9 and those
    // above 15 raise below.
    if (predictor >= 10 && predictor <= 15) {
        return std::make_unique<Filters::PNGPredictorDecode>(std::move(input), columns, colors,
                                                             bits_per_component, kSmallBufferSize);
    }
    throw Common::FormatException("false", 199, kFile, "StreamCreatePredictorFilter",
                                  "Unknown predictor function.");
}

}  // namespace SDF
}  // namespace qel
