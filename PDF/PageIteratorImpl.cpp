/*
 * Walks the leaves of a page tree with a chain of (node, kid index) entries that leads from the
 * tree root to the parent of the current page. Find builds that chain for a page number, and
 * increment and decrement move it through FindNextLeaf and FindPrevLeaf, reading kids through the
 * virtual GetKid so that the repairing iterator can replace them. The chain vector and the set of
 * its nodes are kept equal by PushPos, PopPos and SetChain. Find or SetPastEnd has to run before a
 * step, and ErasePage and FixParents edit the tree along the chain.
 */
#include "PDF/PageIteratorImpl.h"

#include <cstring>
#include <exception>
#include <unordered_set>

#include "Common/Exception.h"
#include "Common/IntegerPart.h"
#include "PDF/PageIterator.h"
#include "PDF/Pages/Create.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/PageIteratorImpl";

bool HasTypePage(const SDF::Obj& node) {
    const SDF::Obj* type = node.FindObj(SDF::Name(SDF::e_Type));
    return type != nullptr && type->IsName() && std::strcmp(type->GetName(), "Page") == 0;
}

// The kid at `index` when it is a live dictionary; none when it is missing, free, of another
// kind or cannot be read (the callers stand a dummy or a new page in its place).
SDF::Obj* UsableKid(std::uint32_t index, SDF::Obj& kids) {
    try {
        if (index < kids.Size()) {
            SDF::Obj* kid = kids.GetAt(index);
            if (kid != nullptr && !kid->IsFree() && kid->IsDict()) {
                return kid;
            }
        }
    } catch (const std::exception&) {
    }
    return nullptr;
}

// The node's "Kids" when it is an array, else none.
SDF::Obj* KidsArray(const SDF::Obj& node) {
    SDF::Obj* kids = node.FindObj(SDF::Name(SDF::e_Kids));
    return SDF::ObjIsArray(kids) ? kids : nullptr;
}

std::int32_t KidsSize(const SDF::Obj* kids) {
    return kids == nullptr ? 0 : IntegerPart(static_cast<double>(kids->Size()));
}

// The page-tree count of the document that holds `leaf`; without a document, the root's own
// "Count" (1 when missing).
std::int32_t TreeCountOf(const SDF::Obj* leaf, const SDF::Obj* root) {
    if (SDF::SDFDoc* doc = leaf->GetDoc()) {
        return GetPageTreeCount(*doc);
    }
    const SDF::Obj* count = root == nullptr ? nullptr : root->FindObj(SDF::Name(SDF::e_Count));
    return SDF::ObjIsNumber(count) ? IntegerPart(count->GetNumber()) : 1;
}

}  // namespace

// Find counts pages by this test while the steps go by ClassifyNode, and the two must agree:
// ClassifyNode gives 1 exactly where this gives true. Otherwise the page reached by number and the
// one reached by steps would differ.
bool IsPageDict(const SDF::Obj& node) {
    if (HasTypePage(node)) {
        return true;
    }
    if (node.FindObj(SDF::Name(SDF::e_Kids)) != nullptr) {
        return false;
    }
    return node.FindObj(SDF::Name(SDF::e_Contents)) != nullptr ||
           node.FindObj(SDF::Name(SDF::e_Resources)) != nullptr;
}

std::int32_t ClassifyNode(const SDF::Obj& node) {
    if (HasTypePage(node)) {
        return 1;
    }
    if (const SDF::Obj* kids = node.FindObj(SDF::Name(SDF::e_Kids))) {
        return SDF::ObjIsArray(kids) && kids->Size() > 0 ? 2 : 0;
    }
    return node.FindObj(SDF::Name(SDF::e_Contents)) != nullptr ||
                   node.FindObj(SDF::Name(SDF::e_Resources)) != nullptr
               ? 1
               : 0;
}

std::unique_ptr<PageIteratorImpl> PageIteratorImpl::Create() {
    return std::make_unique<PageIteratorImpl>();
}

std::int32_t PageIteratorImpl::GetDepth() const {
    return static_cast<std::int32_t>(m_page_pos.size());
}

std::int32_t PageIteratorImpl::GetKidsIndex(std::int32_t stack_idx) const {
    if (!(stack_idx >= 0 && stack_idx < GetDepth())) {
        throw Common::FormatException("stack_idx >= 0 && stack_idx<int(m_page_pos.size())", 96,
                                      kFile, "GetKidsIndex", "Invalid index in Kids index stack.");
    }
    return m_page_pos[static_cast<std::size_t>(stack_idx)].m_kid_index;
}

SDF::Obj* PageIteratorImpl::GetKid(std::uint32_t index, SDF::Obj& parent, SDF::Obj& kids) {
    if (SDF::Obj* kid = UsableKid(index, kids)) {
        return kid;
    }
    SDF::SDFDoc* doc = parent.GetDoc();
    return doc == nullptr ? nullptr : &doc->GetDummyPage();
}

void PageIteratorImpl::PushPos(std::int32_t kid_index, SDF::Obj* node) {
    m_page_pos.push_back({kid_index, node});
    m_chain_nodes.insert(node);
}

void PageIteratorImpl::PopPos() {
    m_chain_nodes.erase(m_page_pos.back().mp_node);
    m_page_pos.pop_back();
}

void PageIteratorImpl::SetChain(const std::vector<PagePos>& chain) {
    m_page_pos = chain;
    m_chain_nodes.clear();
    for (const PagePos& pos : m_page_pos) {
        m_chain_nodes.insert(pos.mp_node);
    }
}

SDF::Obj* PageIteratorImpl::Find(SDF::Obj* root, std::int32_t n) {
    SetChain({});
    if (n <= 0 || root == nullptr) {
        return nullptr;
    }
    SDF::Obj* root_kids = root->FindObj(SDF::Name(SDF::e_Kids));
    if (root_kids == nullptr) {
        // A root that is itself the page has no parent, so the chain stays empty: increment then
        // goes straight past the end and ErasePage does nothing.
        if (n == 1 && HasTypePage(*root)) {
            return root;
        }
        throw Common::FormatException("false", 128, kFile, "Find", "Page root is not valid.");
    }
    m_page_pos.reserve(4);
    // A flat tree whose count matches its kids is indexed directly.
    const SDF::Obj* count = root->FindObj(SDF::Name(SDF::e_Count));
    root_kids = KidsArray(*root);
    const std::int32_t kids_size = KidsSize(root_kids);
    // For example, 1500 kids and a "Count" of 1500 with n = 1200 read the kid at index 1199 alone,
    // and the chain is the single entry (1199, root). If that kid is not a page, the walk below
    // decides instead.
    if (SDF::ObjIsNumber(count) && IntegerPart(count->GetNumber()) == kids_size &&
        kids_size > 1000) {
        if (n > kids_size) {
            return nullptr;
        }
        SDF::Obj* kid = GetKid(static_cast<std::uint32_t>(n - 1), *root, *root_kids);
        if (SDF::ObjIsDict(kid) && IsPageDict(*kid)) {
            PushPos(n - 1, root);
            return kid;
        }
    }
    // The walk trusts the counts of intermediate nodes and counts pages one by one. It goes
    // down one path, which enters a node once at most.
    std::int64_t total = 0;
    SDF::Obj* node = root;
    std::unordered_set<const SDF::Obj*> entered{root};
    // With root kids A ("Count" 3) and B ("Count" 4, its kids all pages) and n = 5: A ends at 3,
    // so total becomes 3 without entering A; B ends at 7, so B is entered and its second page
    // makes total 5. The chain is then (1, root), (1, B).
    for (;;) {
        SDF::Obj* kids = KidsArray(*node);
        const std::int32_t size = KidsSize(kids);
        SDF::Obj* next = nullptr;
        for (std::int32_t j = 0; j < size && next == nullptr; ++j) {
            SDF::Obj* kid = GetKid(static_cast<std::uint32_t>(j), *node, *kids);
            if (kid == nullptr) {
                continue;
            }
            if (IsPageDict(*kid)) {
                if (++total == n) {
                    PushPos(j, node);
                    return kid;
                }
                continue;
            }
            const SDF::Obj* kid_count = kid->FindObj(SDF::Name(SDF::e_Count));
            if (!SDF::ObjIsNumber(kid_count) || KidsArray(*kid) == nullptr) {
                continue;
            }
            const std::int64_t last = total + IntegerPart(kid_count->GetNumber());
            if (n > last) {
                total = last;
            } else if (entered.insert(kid).second) {
                PushPos(j, node);
                next = kid;
            }
        }
        // There is no way back to an earlier level: a node whose count promises more pages than it
        // holds ends the search with none.
        if (next == nullptr) {
            return nullptr;
        }
        node = next;
    }
}

// Number 0 with the root as leaf is the state past the end. The chain is not cleared; decrement
// rebuilds it through Find before it is used again.
void PageIteratorImpl::SetPastEnd(SDF::Obj* root) {
    mp_root = root;
    m_page_number = 0;
    m_page.mp_leaf_node = root;
    m_page_pos.reserve(4);
}

void PageIteratorImpl::SetPage(SDF::Obj* page, std::int32_t n) {
    m_page_number = n;
    m_page.mp_leaf_node = page;
}

// The current entry is advanced first, then the loop goes down into nodes with kids and up from
// exhausted ones until a page turns up. The chain must not be empty on entry; increment checks
// that.
SDF::Obj* PageIteratorImpl::FindNextLeaf() {
    // The nodes this step left without a page (the chain's own nodes are m_chain_nodes).
    std::unordered_set<const SDF::Obj*> left;
    ++m_page_pos.back().m_kid_index;
    while (!m_page_pos.empty()) {
        // Taken anew on each turn, as PushPos and PopPos change the vector under it.
        PagePos& last = m_page_pos.back();
        SDF::Obj* kids = KidsArray(*last.mp_node);
        if (last.m_kid_index >= 0 && last.m_kid_index < KidsSize(kids)) {
            SDF::Obj* kid =
                GetKid(static_cast<std::uint32_t>(last.m_kid_index), *last.mp_node, *kids);
            const std::int32_t kind = kid == nullptr ? 0 : ClassifyNode(*kid);
            if (kind == 1) {
                return kid;
            }
            if (kind == 2 && m_chain_nodes.count(kid) == 0 && left.count(kid) == 0) {
                PushPos(0, kid);
            } else {
                ++last.m_kid_index;
            }
            continue;
        }
        // The root entry stays on the chain, so running out of kids here means that the tree has
        // no further page.
        if (m_page_pos.size() == 1) {
            return nullptr;
        }
        // Leaving a node moves its parent on by one: from (2, root), (4, A) with 5 kids in A, the
        // chain becomes (2, root), (5, A) and then (3, root).
        left.insert(last.mp_node);
        PopPos();
        ++m_page_pos.back().m_kid_index;
    }
    return nullptr;
}

SDF::Obj* PageIteratorImpl::FindPrevLeaf() {
    if (m_page_pos.empty()) {
        return nullptr;
    }
    std::unordered_set<const SDF::Obj*> left;
    --m_page_pos.back().m_kid_index;
    while (!m_page_pos.empty()) {
        PagePos& last = m_page_pos.back();
        if (last.m_kid_index < 0) {
            if (m_page_pos.size() == 1) {
                return nullptr;
            }
            left.insert(last.mp_node);
            PopPos();
            --m_page_pos.back().m_kid_index;
            continue;
        }
        SDF::Obj* kids = KidsArray(*last.mp_node);
        const std::int32_t size = KidsSize(kids);
        // The range is checked before `kids` is used. With no array left the size is 0, the index
        // becomes -1 and the next turn climbs to the parent.
        if (last.m_kid_index >= size) {
            // The kids shrank under the chain: go on from the last one there is.
            last.m_kid_index = size - 1;
            continue;
        }
        SDF::Obj* kid = GetKid(static_cast<std::uint32_t>(last.m_kid_index), *last.mp_node, *kids);
        const std::int32_t kind = kid == nullptr ? 0 : ClassifyNode(*kid);
        if (kind == 1) {
            return kid;
        }
        if (kind == 2 && m_chain_nodes.count(kid) == 0 && left.count(kid) == 0) {
            PushPos(KidsSize(KidsArray(*kid)) - 1, kid);
        } else {
            --last.m_kid_index;
        }
    }
    return nullptr;
}

bool PageIteratorImpl::increment() {
    if (!(m_page.mp_leaf_node != nullptr && m_page_number > 0)) {
        throw Common::FormatException("m_page.mp_leaf_node != 0 && m_page_number>0", 246, kFile,
                                      "increment", "Invalid increment operation");
    }
    SDF::Obj* next = m_page_pos.empty() ? nullptr : FindNextLeaf();
    // The tree count limits the walk even when more leaves follow: with a "Count" of 3, the step
    // from page 3 goes past the end although FindNextLeaf found a fourth leaf.
    if (next != nullptr && m_page_number < TreeCountOf(m_page.mp_leaf_node, mp_root)) {
        ++m_page_number;
        m_page.mp_leaf_node = next;
        return true;
    }
    m_page_number = 0;
    m_page.mp_leaf_node = mp_root;
    return false;
}

void PageIteratorImpl::decrement() {
    if (m_page.mp_leaf_node == nullptr) {
        throw Common::FormatException("m_page.mp_leaf_node != 0", 262, kFile, "decrement",
                                      "Invalid decrement operation");
    }
    if (m_page_number == 0) {
        const std::int32_t count = TreeCountOf(m_page.mp_leaf_node, mp_root);
        SDF::Obj* last = Find(mp_root, count);
        if (last == nullptr) {
            // A count beyond the pages there are: no page stands at that number.
            SetPastEnd(mp_root);
            throw Common::FormatException("false", 270, kFile, "decrement",
                                          "Invalid decrement operation");
        }
        SetPage(last, count);
        return;
    }
    // A failed step leaves the iterator where it was.
    const std::vector<PagePos> before = m_page_pos;
    SDF::Obj* prev = FindPrevLeaf();
    if (prev == nullptr || ClassifyNode(*prev) != 1) {
        // SetChain restores the node set as well; assigning the vector alone would leave nodes in
        // the set that later steps would refuse to enter.
        SetChain(before);
        throw Common::FormatException("false", 277, kFile, "decrement",
                                      "Invalid decrement operation");
    }
    --m_page_number;
    m_page.mp_leaf_node = prev;
}

void PageIteratorImpl::Advance(std::int32_t n) {
    if (n > 0) {
        for (std::int32_t i = 0; i < n; ++i) {
            increment();
        }
        return;
    }
    // The 64-bit negation also holds for the smallest 32-bit n, whose negation does not fit 32
    // bits. n = 0 comes here too and does nothing.
    for (std::int64_t i = 0; i < -static_cast<std::int64_t>(n); ++i) {
        decrement();
    }
}

bool PageIteratorImpl::IsEqual(const iPageIteratorImpl& other) const {
    // Past the end the leaf is not compared, so end iterators are equal even when they belong to
    // different trees.
    return m_page_number == other.GetPageNumber() &&
           (m_page_number == 0 || m_page.mp_leaf_node == other.Current().mp_leaf_node);
}

std::unique_ptr<iPageIteratorImpl> PageIteratorImpl::Clone() const {
    return std::make_unique<PageIteratorImpl>(*this);
}

SDF::Obj* PageIteratorImpl::ErasePage() {
    if (m_page_pos.empty() || m_page_number <= 0) {
        return nullptr;
    }
    const PagePos last = m_page_pos.back();
    SDF::Obj* kids = KidsArray(*last.mp_node);
    if (last.m_kid_index < 0 || last.m_kid_index >= KidsSize(kids)) {
        return nullptr;
    }
    const auto index = static_cast<std::uint32_t>(last.m_kid_index);
    SDF::Obj* erased = kids->GetAt(index);
    const bool indirect = erased->IsIndirect();
    const std::vector<PagePos> path = m_page_pos;
    const std::int32_t number = m_page_number;
    // The step comes before the removal and before the counts are lowered. On page 7 of 8, 7 < 8
    // lets it go on to page 8; with the count already at 7 the iterator would land past the end.
    increment();
    kids->EraseAt(index);
    // The following page moved into the erased place and took over its number.
    for (PagePos& pos : m_page_pos) {
        // For example, the page at index 2 is erased after the step went to index 3: the entry
        // goes back to 2, where the following page now is.
        if (pos.mp_node == last.mp_node && pos.m_kid_index > last.m_kid_index) {
            --pos.m_kid_index;
        }
    }
    if (m_page_number > 0) {
        m_page_number = number;
    }
    // The path saved before the step is used, because the step may have left some of these nodes
    // for others.
    for (auto pos = path.rbegin(); pos != path.rend(); ++pos) {
        const SDF::Obj* count = pos->mp_node->FindObj(SDF::Name(SDF::e_Count));
        if (SDF::ObjIsNumber(count)) {
            pos->mp_node->PutNumberForKeyId(SDF::e_Count, count->GetNumber() - 1);
        }
    }
    return indirect ? erased : nullptr;
}

void PageIteratorImpl::FixParents() {
    SDF::Obj* current = m_page.mp_leaf_node;
    if (current == nullptr || m_page_number <= 0) {
        return;
    }
    // `current` climbs with the loop: the leaf gets the last chain entry as its parent, that node
    // gets the entry above it, and so on; the root is given none.
    for (auto pos = m_page_pos.rbegin(); pos != m_page_pos.rend(); ++pos) {
        // A direct node cannot be referred to, and the dummy page is never edited.
        if (pos->mp_node->IsIndirect() && !current->IsDummyPage() &&
            current->FindObj(SDF::Name(SDF::e_Parent)) != pos->mp_node) {
            current->Put(SDF::Name(SDF::e_Parent), pos->mp_node);
        }
        current = pos->mp_node;
    }
}

std::unique_ptr<iPageIteratorImpl> RepairPageIteratorImpl::Clone() const {
    return std::make_unique<RepairPageIteratorImpl>(*this);
}

// The walk comes here through the virtual GetKid, so merely moving this iterator, or a Find, can
// edit the document.
SDF::Obj* RepairPageIteratorImpl::GetKid(std::uint32_t index, SDF::Obj& parent, SDF::Obj& kids) {
    if (SDF::Obj* kid = UsableKid(index, kids)) {
        return kid;
    }
    SDF::SDFDoc* doc = parent.GetDoc();
    if (doc == nullptr || index >= kids.Size()) {
        return nullptr;
    }
    SDF::Obj* page = PageCreate(*doc, Rect(0, 0, 612, 792));
    if (parent.IsIndirect()) {
        page->Put(SDF::Name(SDF::e_Parent), &parent);
    }
    kids.Replace(index, page);
    return page;
}

}  // namespace PDF
}  // namespace qel
