// Expat, opened at the first XML parser of a run instead of linked: linked, it would be loaded
// and relocated by every run of the program, also by the runs that never read XML. Every call of
// Expat goes through this kit: the reader of this library (Expat/XMLParser.h) and the driver of
// the XML binding (XMLParserGen), whose namespace, DOCTYPE and reset handling the reader does not
// give.
#pragma once

#include <expat.h>

namespace qel {
namespace XML {

// The functions of Expat that the parsers call, under their own names.
struct LibExpatFunctions {
    decltype(&::XML_ParserCreateNS) XML_ParserCreateNS;
    decltype(&::XML_ParserReset) XML_ParserReset;
    decltype(&::XML_ParserFree) XML_ParserFree;
    decltype(&::XML_SetUserData) XML_SetUserData;
    decltype(&::XML_SetElementHandler) XML_SetElementHandler;
    decltype(&::XML_SetCharacterDataHandler) XML_SetCharacterDataHandler;
    decltype(&::XML_SetStartNamespaceDeclHandler) XML_SetStartNamespaceDeclHandler;
    decltype(&::XML_SetStartDoctypeDeclHandler) XML_SetStartDoctypeDeclHandler;
    decltype(&::XML_SetParamEntityParsing) XML_SetParamEntityParsing;
    decltype(&::XML_GetBuffer) XML_GetBuffer;
    decltype(&::XML_ParseBuffer) XML_ParseBuffer;
    decltype(&::XML_StopParser) XML_StopParser;
    decltype(&::XML_ResumeParser) XML_ResumeParser;
    decltype(&::XML_GetParsingStatus) XML_GetParsingStatus;
    decltype(&::XML_GetErrorCode) XML_GetErrorCode;
    decltype(&::XML_ErrorString) XML_ErrorString;
};

// The functions, found once; a library that cannot be loaded raises "The library could not be
// loaded", and the next call tries again.
const LibExpatFunctions& LibExpat();

}  // namespace XML
}  // namespace qel
