#include "PDF/AnnotStandIn.h"

#include <cstring>

#include "Common/Exception.h"
#include "Common/StdStringStream.h"
#include "Common/WorkerVarJson.h"
#include "PDF/Annots/AppearanceComparisons.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/ObjCompare.h"

namespace qel {
namespace PDF {

namespace {

// The entries a difference score passes over: where the annotation stands in its document,
// its appearance, the custom data (whose structure identifier the merge takes out), and what
// the record carries for the merge alone.
bool IsPassedOverByScore(const char* key) {
    for (const char* passed : {"P", "Parent", "Popup", "StructParent", "AP", "QelCustomData",
                               "Page", "Aprefs", "imagedata"}) {
        if (std::strcmp(key, passed) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::int32_t AnnotComparisonContext::GetDifferenceScore(SDF::Obj* doc_annot,
                                                        SDF::Obj* record) const {
    if (!SDF::ObjIsDict(doc_annot) || !SDF::ObjIsDict(record)) {
        return 0;
    }
    // An entry whose value counts as absent (null, a reference to a free object) is absent.
    std::int32_t score = 0;
    for (SDF::DictIterator pos = doc_annot->DictBegin(); pos.HasNext(); pos.Next()) {
        const SDF::Name& key = *pos.Key();
        SDF::Obj* value = doc_annot->FindObj(key);
        if (value == nullptr || IsPassedOverByScore(key.GetName())) {
            continue;
        }
        // Default appearances and styles count as the same when they draw the same.
        if (std::strcmp(key.GetName(), "DA") == 0 && m_kind == e_widget) {
            score += CompareWidgetDA(doc_annot, record) ? 0 : 1;
            continue;
        }
        if (std::strcmp(key.GetName(), "DS") == 0) {
            score += CompareDefaultStyles(doc_annot, record) ? 0 : 1;
            continue;
        }
        SDF::Obj* other = record->FindObj(key);
        SDF::ObjCompareOptions options(m_tolerance);
        if (other == nullptr || !value->IsEqualDeep(other, true, options)) {
            ++score;
        }
    }
    for (SDF::DictIterator pos = record->DictBegin(); pos.HasNext(); pos.Next()) {
        const SDF::Name& key = *pos.Key();
        if (!IsPassedOverByScore(key.GetName()) && record->FindObj(key) != nullptr &&
            doc_annot->FindObj(key) == nullptr) {
            ++score;
        }
    }
    return score;
}

}  // namespace PDF
}  // namespace qel
