#include "PDF/Pages/TreeMend.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "PDF/PageIterator.h"
#include "PDF/PageIteratorImpl.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/Pages/TreeMend";

// The copies of pages reached more than once that a mend makes, far above what a real file
// repeats.
constexpr std::uint32_t kMaxPageCopies = 10000;

// A node the walk is in: its "Kids", the index of the next kid to look at and the pages found
// below it so far.
struct OpenNode {
    SDF::Obj* node;
    SDF::Obj* kids;
    std::uint32_t next;
    std::int64_t pages;
};

SDF::Obj* KidsArrayOf(const SDF::Obj& node) {
    SDF::Obj* kids = node.FindObj(SDF::Name(SDF::e_Kids));
    return SDF::ObjIsArray(kids) ? kids : nullptr;
}

// Writes the count into the node unless it holds that number already; whether it wrote.
bool SetCount(SDF::Obj& node, std::int64_t pages) {
    const auto count = static_cast<double>(
        std::min<std::int64_t>(pages, std::numeric_limits<std::int32_t>::max()));
    const SDF::Obj* current = node.FindObj(SDF::Name(SDF::e_Count));
    if (!SDF::ObjIsNumber(current) || current->GetNumber() != count) {
        node.PutNumberForKeyId(SDF::e_Count, count);
        return true;
    }
    return false;
}

// Writes the name as the node's "Type" unless it holds it already: a page or node that the
// walks take for one by its entries alone is written so that every reader takes it for one.
// Whether it wrote.
bool SetType(SDF::Obj& node, SDF::PredefinedNameId type, const char* name) {
    const SDF::Obj* current = node.FindObj(SDF::Name(SDF::e_Type));
    if (!SDF::ObjIsName(current) || std::strcmp(current->GetName(), name) != 0) {
        node.PutNameIdForKeyId(SDF::e_Type, type);
        return true;
    }
    return false;
}

}  // namespace

bool MendPageTree(SDF::SDFDoc& doc) {
    SDF::Obj* root = GetPagesDict(doc);
    SDF::Obj* root_kids = root == nullptr ? nullptr : KidsArrayOf(*root);
    if (root_kids == nullptr) {
        return false;
    }
    // Kids are read as the iterator reads them, the dummy page standing for unusable ones.
    PageIteratorImpl reader;
    // Nodes are the document's own handles, one per object, so equal pointers are one node; a
    // "Kids" array is shared by two nodes only through its own object.
    std::unordered_set<const SDF::Obj*> entered{root};
    std::unordered_set<const SDF::Obj*> entered_kids{root_kids};
    // A page reached a second time (through another node, or listed twice) is shown twice, as
    // every viewer shows it; since a page has one parent, each later place gets a copy of its
    // own.
    std::unordered_set<const SDF::Obj*> pages;
    std::uint32_t copies = 0;
    bool changed = SetType(*root, SDF::e_Pages, "Pages");
    std::vector<OpenNode> path{{root, root_kids, 0, 0}};
    while (!path.empty()) {
        OpenNode& open = path.back();
        if (open.next >= open.kids->Size()) {
            changed |= SetCount(*open.node, open.pages);
            const std::int64_t pages = open.pages;
            path.pop_back();
            if (!path.empty()) {
                path.back().pages += pages;
            }
            continue;
        }
        SDF::Obj* kid = reader.GetKid(open.next, *open.node, *open.kids);
        const std::int32_t kind = kid == nullptr ? 0 : ClassifyNode(*kid);
        if (kind == 1) {
            // A page written directly into "Kids" becomes an object of its own: the page
            // operations (import, removal, labels) know pages by their objects.
            if (!kid->IsIndirect() && open.kids->GetAt(open.next) == kid) {
                kid = doc.AddObj(kid->Clone());
                open.kids->Replace(open.next, kid);
                changed = true;
            } else if (!kid->IsDummyPage() && !pages.insert(kid).second) {
                if (++copies > kMaxPageCopies) {
                    // A file that lists a page past that many times gets no more copies, each
                    // of which would copy the page's direct values: the place is dropped, as
                    // a node reached twice is.
                    open.kids->EraseAt(open.next);
                    changed = true;
                    continue;
                }
                kid = doc.AddObj(kid->GetDirectObj(true)->Clone());
                changed = true;
                open.kids->Replace(open.next, kid);
                if (open.node->IsIndirect()) {
                    kid->Put(SDF::Name(SDF::e_Parent), open.node);
                }
            }
            if (!kid->IsDummyPage()) {
                changed |= SetType(*kid, SDF::e_Page, "Page");
            }
            ++open.pages;
            ++open.next;
        } else if (kind == 2) {
            // So does a node written directly into "Kids": its pages cannot name it as their
            // parent, and an insertion finds its place by the parents the pages name.
            if (!kid->IsIndirect() && open.kids->GetAt(open.next) == kid) {
                kid = doc.AddObj(kid->Clone());
                open.kids->Replace(open.next, kid);
                if (open.node->IsIndirect()) {
                    kid->Put(SDF::Name(SDF::e_Parent), open.node);
                }
                changed = true;
            }
            SDF::Obj* kid_kids = KidsArrayOf(*kid);
            if (!entered.insert(kid).second || !entered_kids.insert(kid_kids).second) {
                open.kids->EraseAt(open.next);
                changed = true;
                continue;
            }
            changed |= SetType(*kid, SDF::e_Pages, "Pages");
            ++open.next;
            path.push_back({kid, kid_kids, 0, 0});
        } else {
            if (kid != nullptr && KidsArrayOf(*kid) != nullptr) {
                changed |= SetCount(*kid, 0);
            }
            ++open.next;
        }
    }
    return changed;
}

void MendOpenedPageTree(SDF::SDFDoc& doc) {
    if (!doc.IsSecurityInitialized() || doc.IsDownloadIncomplete() || !doc.ClaimPageTreeMend()) {
        return;
    }
    try {
        if (MendPageTree(doc)) {
            const std::string text =
                "The page tree's counts did not match its pages: mended to the " +
                std::to_string(GetPageTreeCount(doc)) + " pages it holds";
            Common::ReportWarning("false", 193, kFile, "MendOpenedPageTree", text.c_str());
        }
    } catch (const Common::Exception& e) {
        const std::string text =
            std::string("The page tree could not be mended: ") + e.GetMessage();
        Common::ReportWarning("false", 199, kFile, "MendOpenedPageTree", text.c_str());
    }
}

}  // namespace PDF
}  // namespace qel
