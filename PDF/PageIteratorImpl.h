// The page-tree iterator: a cursor over the leaves of the page tree that keeps the chain of
// parents leading to the current page, so that insertion and removal can edit the tree in
// place. Damaged trees are tolerated: unusable kids stand as the document's dummy page (the
// repairing iterator replaces them by new blank pages), empty intermediate nodes are stepped
// over, and a tree root that is itself a page reads as a one-page document.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "PDF/Page.h"

namespace qel {

namespace SDF {
class Obj;
}

namespace PDF {

class iPageIteratorImpl {
public:
    virtual ~iPageIteratorImpl() = default;

    // The number of the current page from 1; 0 past the end; -1 never positioned.
    virtual std::int32_t GetPageNumber() const = 0;
    // The number of entries of the parent chain.
    virtual std::int32_t GetDepth() const = 0;
    // The kid index of entry `stack_idx` of the parent chain; raises "Invalid index in Kids
    // index stack." outside 0..depth-1.
    virtual std::int32_t GetKidsIndex(std::int32_t stack_idx) const = 0;
    // Takes the current page out of its parent's "Kids", lowers "Count" on every node above
    // it and moves to the following page. Gives the removed kid when it was an indirect
    // object, else none; nothing happens without a parent chain.
    virtual SDF::Obj* ErasePage() = 0;
    // Makes every node on the current path name its recorded parent in "Parent".
    virtual void FixParents() = 0;
    // The current page; past the end, the tree root.
    virtual const Page& Current() const = 0;
    // Steps to the next page, or past the end; whether it is on a page after the step. Raises
    // "Invalid increment operation" without a current page.
    virtual bool increment() = 0;
    // The previous page; from past the end, the last page. Raises "Invalid decrement
    // operation" without a current leaf and on the first page.
    virtual void decrement() = 0;
    // n > 0: n times increment; otherwise -n times decrement.
    virtual void Advance(std::int32_t n) = 0;
    // Both at the same page number and either both past the end or on the same page object.
    virtual bool IsEqual(const iPageIteratorImpl& other) const = 0;
    virtual std::unique_ptr<iPageIteratorImpl> Clone() const = 0;
};

// One entry of the parent chain: a node and the index of the kid taken in its "Kids".
struct PagePos {
    std::int32_t m_kid_index;
    SDF::Obj* mp_node;
};

class PageIteratorImpl : public iPageIteratorImpl {
public:
    // An iterator that was never positioned: no chain, no root, number -1, no leaf.
    static std::unique_ptr<PageIteratorImpl> Create();
    PageIteratorImpl() = default;

    std::int32_t GetPageNumber() const override { return m_page_number; }
    std::int32_t GetDepth() const override;
    std::int32_t GetKidsIndex(std::int32_t stack_idx) const override;
    SDF::Obj* ErasePage() override;
    void FixParents() override;
    const Page& Current() const override { return m_page; }
    bool increment() override;
    void decrement() override;
    void Advance(std::int32_t n) override;
    bool IsEqual(const iPageIteratorImpl& other) const override;
    std::unique_ptr<iPageIteratorImpl> Clone() const override;

    // The usable kid at `index` of `kids` (the "Kids" of `parent`): a dictionary that is not
    // a free object. Anything else, and a kid that cannot be read, gives the document's dummy
    // page.
    virtual SDF::Obj* GetKid(std::uint32_t index, SDF::Obj& parent, SDF::Obj& kids);

    // Positions the iterator on page n (from 1) of the tree under `root` and gives that page,
    // or none (the chain is then unusable). Raises "Page root is not valid." for a root
    // without "Kids" that is not a page, or is one and n is not 1.
    SDF::Obj* Find(SDF::Obj* root, std::int32_t n);
    // Places the iterator past the end of the tree under `root`, or on `page` as page n.
    void SetPastEnd(SDF::Obj* root);
    void SetPage(SDF::Obj* page, std::int32_t n);

protected:
    std::vector<PagePos> m_page_pos;
    SDF::Obj* mp_root = nullptr;
    std::int32_t m_page_number = -1;
    Page m_page;

private:
    // The leaf after or before the current one along the chain, or none. Within one step an
    // intermediate node is entered once at most: a node met again is on the chain (a "Kids"
    // cycle) or was left without a page, and is passed over like a skipped kid. The chain may
    // be as deep as the tree; a step costs what it visits, not the depth.
    SDF::Obj* FindNextLeaf();
    SDF::Obj* FindPrevLeaf();
    // The chain edits that keep m_chain_nodes equal to the nodes of m_page_pos.
    void PushPos(std::int32_t kid_index, SDF::Obj* node);
    void PopPos();
    void SetChain(const std::vector<PagePos>& chain);

    // The nodes of the chain, all different (a node on it is never entered again).
    std::unordered_set<const SDF::Obj*> m_chain_nodes;
};

// Mends the tree while it walks: an unusable kid is replaced by a new blank US Letter page
// whose "Parent" is the node.
class RepairPageIteratorImpl : public PageIteratorImpl {
public:
    std::unique_ptr<iPageIteratorImpl> Clone() const override;
    SDF::Obj* GetKid(std::uint32_t index, SDF::Obj& parent, SDF::Obj& kids) override;
};

// The node kinds of the walk: 0 skipped, 1 page, 2 intermediate node with kids.
std::int32_t ClassifyNode(const SDF::Obj& node);
// A page: "Type" is "Page"; else not with "Kids"; else with "Contents" or "Resources".
bool IsPageDict(const SDF::Obj& node);

}  // namespace PDF
}  // namespace qel
