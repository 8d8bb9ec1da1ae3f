/*
 * Recovers the spelling a number had in the input file by parsing its indirect object a second
 * time with a parser that keeps number texts. The path from the holder to the number is followed
 * in that private copy, and the text is handed out only if both values still agree. Copy and
 * parser are kept between calls, so asking for several numbers of one object in a row parses it
 * once.
 */
#include "SDF/Private/OriginalNumberReader.h"

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/Filter.h"
#include "SDF/DirectPath.h"
#include "SDF/Indirect.h"
#include "SDF/Number.h"
#include "SDF/ObjCompare.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/KeepOriginalParsers.h"
#include "SDF/Private/LoadingLock.h"

namespace qel {
namespace SDF {

namespace {

// Numbers written from their value read back within this of the original.
constexpr double kNumberTolerance = 0.006;

}  // namespace

OriginalNumberReader::OriginalNumberReader() = default;

OriginalNumberReader::~OriginalNumberReader() {
    DropCopy();
}

// The copy's value is deleted explicitly before the entry that holds it goes.
void OriginalNumberReader::DropCopy() {
    if (m_copy != nullptr) {
        DeleteDirectObj(m_copy->GetDirectObj(false));
        m_copy.reset();
    }
    m_key = nullptr;
}

bool OriginalNumberReader::GetOriginalNumberString(const Number& number, std::string& text) {
    try {
        const Indirect* holder = number.GetIndirectObj();
        // Without a file offset there is nothing to parse again, so the caller gets false and its
        // text stays as it was.
        if (holder == nullptr || !holder->IsIndirect() || holder->GetOffset() == 0 ||
            holder->GetDocImpl() == nullptr) {
            return false;
        }
        if (holder != m_key || m_copy == nullptr) {
            LoadCopy(*holder);
        }
        DirectPath::Steps path;
        FindDirectPath(const_cast<Indirect&>(*holder), number, path);
        const auto* original = dynamic_cast<const OriginalStringNumber*>(
            DirectPath::Follow(path, m_copy->GetDirectObj(false)));
        ObjCompareOptions options(kNumberTolerance);
        // A number changed since loading must not get its old text back: 1.5 edited to 1.6 differs
        // by 0.1, far over 0.006, and gives false.
        if (original == nullptr || !original->IsEqualDeep(&number, false, options)) {
            return false;
        }
        const StringRef original_text = original->GetOriginalText();
        text.assign(original_text.DataOrEmpty(), original_text.Length());
        return true;
    } catch (const Common::Exception& e) {
        Common::ReportWarning(e.GetCondition().c_str(), 0, "SDF/OriginalNumberReader",
                              "GetOriginalNumberString", e.GetMessage());
        return false;
    }
}

void OriginalNumberReader::LoadCopy(const Indirect& holder) {
    DropCopy();
    DocImpl* doc = holder.GetDocImpl();
    m_copy = std::make_unique<Indirect>(doc, nullptr, holder.GetOffset(), holder.GetObjNum(),
                                        holder.GetGenField(), holder.GetState());
    m_key = &holder;
    Filters::Filter* input = doc->GetInputFilter();
    if (m_parser == nullptr || doc != m_doc || input != m_input) {
        // The parser holds a raw pointer to the reader, so it is destroyed before the reader is
        // replaced.
        m_parser.reset();
        m_reader = input != nullptr ? input->CreateInputIterator() : nullptr;
        m_parser = std::make_unique<KeepOriginalStringObjParser>(doc, m_reader.get());
        m_doc = doc;
        m_input = input;
    }
    if (m_reader == nullptr) {
        throw Common::FormatException("m_obj_parser.get() != NULL", 84, "SDF/SDFDocImpl", "LoadObj",
                                      "Document is not attached to a file");
    }
    const LoadingLock lock(doc->GetLoadingMutex());
    m_parser->GetObj(*m_copy);
}

}  // namespace SDF
}  // namespace qel
