/*
 * Opens Expat's shared library on the first call of LibExpat(), looks up by name the functions the
 * parsers need, and hands out the same filled table on later calls. The types come from the
 * declarations in expat.h, so a lookup cannot drift from the signature its callers compile
 * against. A throw while the table is built leaves it unset.
 */
#include "Expat/LibExpat.h"

#include "Common/SharedLibrary.h"

namespace qel {
namespace XML {
namespace {

// The library's file name: the ABI of the headers the code is built with.
constexpr const char* kLibExpat = "libexpat.so.1";

}  // namespace

const LibExpatFunctions& LibExpat() {
    // C++ runs this initializer once, even when several threads arrive together; if it throws, the
    // static stays uninitialized and the next call runs it again.
    static const LibExpatFunctions functions = [] {
        // Static, so that the library object outlives the lambda whose function pointers are
        // returned.
        static const SharedLibrary library(kLibExpat);
        // The initializers are matched by position, so their order has to be that of the members
        // of LibExpatFunctions.
        return LibExpatFunctions{
            library.Function<decltype(::XML_ParserCreateNS)>("XML_ParserCreateNS"),
            library.Function<decltype(::XML_ParserReset)>("XML_ParserReset"),
            library.Function<decltype(::XML_ParserFree)>("XML_ParserFree"),
            library.Function<decltype(::XML_SetUserData)>("XML_SetUserData"),
            library.Function<decltype(::XML_SetElementHandler)>("XML_SetElementHandler"),
            library.Function<decltype(::XML_SetCharacterDataHandler)>(
                "XML_SetCharacterDataHandler"),
            library.Function<decltype(::XML_SetStartNamespaceDeclHandler)>(
                "XML_SetStartNamespaceDeclHandler"),
            library.Function<decltype(::XML_SetStartDoctypeDeclHandler)>(
                "XML_SetStartDoctypeDeclHandler"),
            library.Function<decltype(::XML_SetParamEntityParsing)>("XML_SetParamEntityParsing"),
            library.Function<decltype(::XML_GetBuffer)>("XML_GetBuffer"),
            library.Function<decltype(::XML_ParseBuffer)>("XML_ParseBuffer"),
            library.Function<decltype(::XML_StopParser)>("XML_StopParser"),
            library.Function<decltype(::XML_ResumeParser)>("XML_ResumeParser"),
            library.Function<decltype(::XML_GetParsingStatus)>("XML_GetParsingStatus"),
            library.Function<decltype(::XML_GetErrorCode)>("XML_GetErrorCode"),
            library.Function<decltype(::XML_ErrorString)>("XML_ErrorString")};
    }();
    return functions;
}

}  // namespace XML
}  // namespace qel
