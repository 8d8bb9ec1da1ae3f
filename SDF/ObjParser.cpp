#include "SDF/Private/ObjParser.h"

#include <cstring>
#include <memory>
#include <string>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Common/StringPrintf.h"
#include "Common/Warning.h"
#include "Filters/Filter.h"
#include "SDF/Dict.h"
#include "SDF/FileStream.h"
#include "SDF/Indirect.h"
#include "SDF/Null.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SecurityHandler.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/ObjParser";

}  // namespace

ObjParser::ObjParser(DocImpl* doc, Filters::Filter* input) : Parser(doc, input) {}

ObjParser::~ObjParser() = default;

bool ObjParser::ContainerOperator(const char* keyword) {
    if (std::strcmp(keyword, "R") != 0) {
        return false;
    }
    const std::int32_t stack_size = static_cast<std::int32_t>(GetStackSize());
    if (GetContainerOperandCount() < 2) {
        throw Common::FormatException("stack_size>=2", 41, kFile, "ContainerOperator",
                                      "Reference expects two arguments");
    }
    const std::int32_t obj_num = GetIntAt(stack_size - 2);
    GetNonNegativeIntAt(stack_size - 1);
    PopOperand();
    PopOperand();
    if (obj_num < 0) {
        PushObj(MakeNullObj());
    } else {
        PushObj(mp_doc->GetObj(static_cast<std::uint32_t>(obj_num)));
    }
    return true;
}

bool ObjParser::OnString(FlexVector<std::uint8_t>& bytes) {
    if (SecurityHandler* handler = mp_doc->GetInputSecurityHandler()) {
        handler->DecryptString(bytes, static_cast<std::uint32_t>(m_obj_num), m_gen_num);
        return false;
    }
    return mp_doc->SealsStringsOf(static_cast<std::uint32_t>(m_obj_num));
}

void ObjParser::ReadToKeyword() {
    PopAll();
    m_max_nesting = 0;
    while (Parser::GetObj()) {
    }
}

void ObjParser::GetObj(Indirect& entry) {
    // What a load leaves on the stack (the rest of a damaged definition) may refer to entries;
    // the stack is emptied after every load, finished or failed, so that no operand outlives
    // an entry it refers to.
    struct StackEmptier {
        ObjParser& parser;
        ~StackEmptier() {
            parser.PopAll();
            // A load that left inside a header (of this entry or of its object stream) leaves
            // no flag behind for the load that asked for this one.
            parser.m_reading_header = false;
        }
    } emptier{*this};
    // An entry that the table places wrongly (at another object's definition, at no definition,
    // in a container that is no object stream) is read once more where the scan of the whole
    // file found its definition; the document moves each entry at most once. An entry whose
    // place holds no object header, and which the scan finds nowhere else, is an object the file
    // does not define: it reads as the null object.
    m_reading_header = false;
    // The object streams of an encrypted file are encrypted as a whole: without the handler
    // their bytes are no objects, and the reason is the missing unlock, not a damaged file.
    if (entry.GetState() == Indirect::e_compressed && mp_doc->IsLocked()) {
        DocImpl::ThrowLocked(kFile, "GetObj", "reading its objects");
    }
    try {
        if (LoadEntry(entry)) {
            return;
        }
    } catch (const Common::Exception& e) {
        if (!mp_doc->RelocateEntry(entry)) {
            // The bytes of an incomplete download may only not have arrived yet: the entry is
            // read again later, not made null.
            if (!m_reading_header || mp_doc->IsDownloadIncomplete()) {
                throw;
            }
            ReadAsNull(entry, e.GetMessage());
            return;
        }
    }
    PopAll();
    LoadEntry(entry);
}

void ObjParser::ReadAsNull(Indirect& entry, const char* cause) {
    const std::string message = StringPrintf("Object %u has no definition (%s); it reads as null",
                                             entry.GetObjNum(), cause);
    Common::ReportWarning("false", 97, kFile, "GetObj", message.c_str());
    // Stored as it is, not bound: the shared null is every null of the document and keeps its
    // own owner.
    mp_doc->SetEntryValue(entry, mp_doc->GetSharedNull());
}

bool ObjParser::LoadEntry(Indirect& entry) {
    switch (entry.GetState()) {
        case Indirect::e_in_use:
            return GetInUseObj(entry);
        case Indirect::e_compressed: {
            const std::uint64_t obj_stm_num = entry.GetOffset();
            if (obj_stm_num >= mp_doc->GetXRef().GetSize()) {
                throw Common::FormatException("cs_obj_num < mp_doc->m_xref.size()", 77, kFile,
                                              "GetObj", "Bad obj stream");
            }
            Indirect* obj_stm = mp_doc->GetXRef().GetEntry(static_cast<std::uint32_t>(obj_stm_num));
            // The state is tested first, so that an object stream said to lie in an object
            // stream is never loaded from one; such a container is looked for where the scan of
            // the file found it as an object of its own.
            if (obj_stm != nullptr && obj_stm->GetState() != Indirect::e_in_use) {
                mp_doc->RelocateEntry(*obj_stm);
            }
            if (obj_stm == nullptr || obj_stm->GetState() != Indirect::e_in_use ||
                !obj_stm->IsStream()) {
                throw Common::FormatException(
                    "ind_obj_stm && ind_obj_stm->GetField1() == 1 && ind_obj_stm->IsStream()", 85,
                    kFile, "GetObj", "Bad obj stream");
            }
            LoadCompressedObject(entry, *obj_stm);
            return true;
        }
        default:
            throw Common::FormatException("false", 92, kFile, "GetObj", "Unknown object type");
    }
}

bool ObjParser::GetInUseObj(Indirect& entry) {
    // Raised before the seek: an offset outside the input (which the seek refuses) is a place
    // without an object header like any other. An entry that a rebuild has met only in a
    // reference has no place yet: its definition may still be found.
    m_reading_header = entry.GetOffset() != Indirect::kUnknownOffset;
    m_stream.Flush();
    m_stream.GetFilter()->Seek(static_cast<std::int64_t>(entry.GetOffset()),
                               Filters::Filter::e_begin);
    m_reading_header = true;
    ReadToKeyword();
    if (std::strncmp(GetToken(), "obj", 3) != 0) {
        throw Common::FormatException("false", 103, kFile, "GetObj", "Object header not found");
    }
    if (GetStackSize() != 2) {
        throw Common::FormatException("m_operand_stack.size() == 2", 107, kFile, "GetObj",
                                      "Operator obj expects two arguments");
    }
    m_obj_num = GetPositiveIntAt(0);
    m_gen_num = static_cast<std::uint16_t>(GetNonNegativeIntAt(1));
    m_reading_header = false;
    if (static_cast<std::uint32_t>(m_obj_num) != entry.GetObjNum() ||
        m_gen_num != entry.GetGenNum()) {
        if (mp_doc->RelocateEntry(entry)) {
            return false;
        }
        Common::ReportWarning(
            "m_obj_num == indirect_obj.GetObjNum() && m_gen_num == indirect_obj.GetGenNum()", 115,
            kFile, "GetObj", "Object numbers don't match");
    }
    ReadToKeyword();
    if (std::strncmp(GetToken(), "stream", 6) == 0) {
        // The rest of the keyword's line: up to an LF, or a CR and a directly following LF.
        for (int byte = m_stream.Peek(); byte > 0; byte = m_stream.Peek()) {
            m_stream.Get();
            if (byte == '\n') {
                break;
            }
            if (byte == '\r') {
                if (m_stream.Peek() == '\n') {
                    m_stream.Get();
                }
                break;
            }
        }
        if (GetStackSize() != 1 || !GetObjAt(0)->IsDict()) {
            throw Common::FormatException(
                "m_operand_stack.size() == 1 && m_operand_stack.BackRef()->IsDict()", 135, kFile,
                "GetObj", "Stream expects a dictionary as an argument");
        }
        const std::uint64_t data_offset = static_cast<std::uint64_t>(m_stream.Tell());
        std::unique_ptr<Dict> dict(static_cast<Dict*>(PopObj()));
        auto stream = std::make_unique<FileStream>(
            dict.get(), data_offset, static_cast<std::uint32_t>(m_obj_num), m_gen_num);
        dict.release();
        PushObj(stream.release());
    }
    if (GetStackSize() == 0) {
        PushLazyNull();
    }
    Obj* value = GetObjAt(0);
    m_operand_stack[0].m_type = OperandEntry::eNone;
    mp_doc->AssocObjWithEntry(entry, value);
    return true;
}

}  // namespace SDF
}  // namespace qel
