/*
 * Decides which objects of a document being linearized are used by one page, by several pages or
 * by thumbnails, and records this in the plan. ClassifySharedObjects takes the pages in order: it
 * first collects the page's thumbnail, so that its objects are marked and the page walk passes
 * them by, then walks the page's dictionary, and last lets CommonSetRuns shrink the page's set. An
 * object counts as private to a page until a second page reaches it. The plan ends up holding
 * pointers into itself, so it must stay in place.
 */
#include "PDF/Private/LinearizationShared.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "Filters/FilterReader.h"
#include "PDF/Private/LinearizationWalks.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "SDF/Stream.h"

namespace qel {
namespace PDF {

namespace {

using SDF::Indirect;
using SDF::Obj;
using SDF::lindetail::WalkContext;

// A run opens for a page that uses more than this many shared objects.
constexpr std::size_t kCommonSetThreshold = 1000;

// A new indirect stream holding the same (decrypted, still encoded) data and dictionary.
Indirect* CopyStream(SDF::SDFDoc& doc, Indirect& source) {
    std::unique_ptr<Filters::Filter> raw = source.GetRawStream(true);
    std::string bytes;
    if (raw != nullptr) {
        Filters::FilterReader reader(raw.get());
        for (int byte = reader.Get(); byte >= 0; byte = reader.Get()) {
            bytes.push_back(static_cast<char>(byte));
        }
    }
    Obj* const copy =
        doc.CreateIndirectStream(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    for (SDF::DictIterator pos = source.DictBegin(); pos.HasNext(); pos.Next()) {
        const std::string key = pos.Key()->GetName();
        // Length is left out because the new stream has its own, from the bytes it was given.
        if (key != "Length") {
            copy->Put(SDF::Name(key.c_str()), pos.Value()->Clone());
        }
    }
    return copy->GetIndirectObj();
}

// Collects a page's thumbnail image; every indirect object inside it is replaced by a private
// copy first, so that nothing else is ever reached through a thumbnail.
class ThumbVisitor : public SDF::ContainerVisitor {
public:
    ThumbVisitor(WalkContext& context, std::uint32_t first_number, LinearizationInfo& plan)
        : m_context(context), m_first_number(first_number), m_plan(plan) {}

    void VisitIndirect(Indirect& obj) override {
        if (obj.GetObjNum() < m_first_number || !m_context.IsTableEntry(obj)) {
            return;
        }
        if (obj.IsFree()) {
            m_context.MakeNull(obj);
            return;
        }
        // Marked objects were dealt with before, so cycles end and a thumbnail used by two pages
        // is listed once. The mark set below also keeps the later page walk out of this object.
        if (SDF::lindetail::IsPageTreeNode(obj) || obj.IsMarked()) {
            return;
        }
        if (m_plan.thumb_set.insert(&obj).second) {
            m_plan.thumb_list.push_back(&obj);
        }
        obj.SetMark(true);
        m_work.push_back(&obj);
    }

    void VisitContainer(Obj& container) override {
        if (container.IsArray()) {
            for (std::uint32_t i = 0; i < container.Size(); ++i) {
                Obj* const child = container.GetAt(i);
                if (child != nullptr && child->IsIndirect()) {
                    container.Replace(i, Copy(*child->GetIndirectObj()));
                }
            }
            return;
        }
        Obj& dict =
            container.IsStream() ? static_cast<SDF::Stream&>(container).GetStreamDict() : container;
        for (SDF::DictIterator pos = dict.DictBegin(); pos.HasNext(); pos.Next()) {
            if (pos.Value() != nullptr && pos.Value()->IsIndirect()) {
                dict.Replace(pos, Copy(*pos.Value()->GetIndirectObj()));
            }
        }
    }

    void Walk(Obj* value) { SDF::lindetail::WalkQueued(*this, value, m_work); }

private:
    // A stream can only be indirect, so it becomes a new indirect stream; other objects are cloned
    // straight into the container and need no number. A palette stream used by two thumbnails is
    // therefore copied for each.
    Obj* Copy(Indirect& child) {
        if (child.IsFree()) {
            return child.GetRefObj()->Clone();
        }
        if (child.IsStream()) {
            return CopyStream(m_context.doc, child);
        }
        return child.GetRefObj()->Clone();
    }

    WalkContext& m_context;
    std::uint32_t m_first_number;
    LinearizationInfo& m_plan;
    std::deque<Indirect*> m_work;
};

// An object's state goes from unseen to seen, and on to shared when a page other than the first to
// reach it arrives. A page's `own` set lists what it has in common with other pages or with the
// first page, not what it alone uses.
class SharedObjects : public SDF::lindetail::PresentEntriesVisitor {
public:
    SharedObjects(WalkContext& context, std::uint32_t first_number, const ObjSet& first_page_set,
                  LinearizationInfo& plan)
        : m_context(context),
          m_first_number(first_number),
          m_first_page_set(first_page_set),
          m_plan(plan) {}

    // Walks page `index`'s present dictionary entries.
    void WalkPage(std::size_t index, Indirect& page) {
        m_page = index;
        Obj& dict = *page.GetRefObj();
        for (SDF::DictIterator pos = dict.DictBegin(); pos.HasNext(); pos.Next()) {
            if (SDF::lindetail::IsAbsentValue(pos.Value())) {
                continue;
            }
            pos.Value()->Accept(*this);
            while (!m_work.empty()) {
                Indirect* const next = m_work.front();
                m_work.pop_front();
                next->GetRefObj()->Accept(*this);
            }
        }
    }

    void VisitIndirect(Indirect& obj) override {
        const std::uint32_t n = obj.GetObjNum();
        if (n == 0 || !m_context.IsTableEntry(obj)) {
            return;
        }
        // Another page (the first page too, which its own section holds) is never entered: what
        // it uses is not this page's.
        if (SDF::lindetail::IsPageTreeNode(obj)) {
            return;
        }
        ObjSet& own = m_plan.page_refs[m_page].own;
        // Only an object new to this page's set is queued, so its children are visited once per
        // page here and cycles end. They have to be visited again for each page, because that page
        // uses them too.
        if (m_first_page_set.count(&obj) != 0 || m_shared.count(&obj) != 0) {
            if (own.insert(&obj).second) {
                m_work.push_back(&obj);
            }
            return;
        }
        if (obj.IsFree()) {
            m_context.MakeNull(obj);
            return;
        }
        // Marked objects (the catalog, thumbnails, object-stream members of the first page) and
        // the document-level objects placed before the first page are no page's objects.
        if (obj.IsMarked() || n < m_first_number) {
            return;
        }
        std::uint8_t& state = m_context.State(n);
        if (state == SDF::lindetail::e_unseen) {
            // No set receives the object yet: so far just one page uses it.
            m_first_seen[&obj] = m_page;
            state = SDF::lindetail::e_seen;
            m_work.push_back(&obj);
            return;
        }
        if (state != SDF::lindetail::e_seen) {
            return;
        }
        if (m_plan.thumb_set.count(&obj) != 0) {
            state = SDF::lindetail::e_shared;
            return;
        }
        const std::size_t first = m_first_seen[&obj];
        if (first == m_page) {
            // Reached again from the same page: it stays that page's own object.
            return;
        }
        // A second page has arrived. If page 2 saw the object first and page 5 reaches it now,
        // both get it in `own` and it enters shared_objects once; page 7 will take the m_shared
        // branch above. It is queued again so that its children, already seen under page 2, become
        // shared too.
        own.insert(&obj);
        obj.SetMark(true);
        m_plan.page_refs[first].own.insert(&obj);
        m_plan.shared_objects.push_back(&obj);
        m_shared.insert(&obj);
        m_work.push_back(&obj);
        state = SDF::lindetail::e_shared;
    }

private:
    WalkContext& m_context;
    std::uint32_t m_first_number;
    const ObjSet& m_first_page_set;
    LinearizationInfo& m_plan;
    std::size_t m_page = 0;
    ObjSet m_shared;
    std::map<Indirect*, std::size_t> m_first_seen;
    std::deque<Indirect*> m_work;
};

// Keeps the per-page sets small when many pages use the same objects: a run of consecutive pages
// points to one common set, and only each page's extras stay in its own set.
class CommonSetRuns {
public:
    explicit CommonSetRuns(LinearizationInfo& plan) : m_plan(plan) {}

    void AfterPage(std::size_t page) {
        ObjSet& own = m_plan.page_refs[page].own;
        ObjSet& current = m_plan.common_current;
        if (m_run_length > 0) {
            std::vector<Indirect*> missing;
            std::set_difference(current.begin(), current.end(), own.begin(), own.end(),
                                std::back_inserter(missing));
            const std::uint64_t d = missing.size();
            const std::uint64_t size = current.size();
            const std::uint64_t n = m_run_length;
            // A run of n pages with a common set of `size` objects saves (n - 1) * size entries;
            // taking in this page, which lacks d of them, would save n * (size - d). It joins only
            // if that is more. For n = 2, size = 1200 and d = 100, 1200 < 2200 holds and it joins;
            // for n = 4 and d = 400, 3600 < 3200 fails and the run ends.
            if ((n - 1) * size < (size - d) * n) {
                // What leaves the common set goes back to the pages already in the run, which
                // would otherwise lose it.
                for (Indirect* obj : missing) {
                    for (std::size_t p = m_run_first; p < m_run_first + m_run_length; ++p) {
                        m_plan.page_refs[p].own.insert(obj);
                    }
                    current.erase(obj);
                }
                for (Indirect* obj : current) {
                    own.erase(obj);
                }
                m_plan.page_refs[page].common = &current;
                ++m_run_length;
                return;
            }
            EndRun();
        }
        if (own.size() > kCommonSetThreshold) {
            m_run_first = page;
            m_run_length = 1;
            current = own;
            own.clear();
            m_plan.page_refs[page].common = &current;
        }
    }

private:
    // Gives each page of the range its full set back. A count of 0, as when no group exists yet,
    // does nothing.
    void Dissolve(std::size_t first, std::size_t count, const ObjSet& common) {
        for (std::size_t p = first; p < first + count; ++p) {
            m_plan.page_refs[p].own.insert(common.begin(), common.end());
            m_plan.page_refs[p].common = nullptr;
        }
    }

    void EndRun() {
        ObjSet& current = m_plan.common_current;
        ObjSet& group = m_plan.common_group;
        // One finished run is kept as the group, and a new one has to beat its count. A group of 3
        // pages with 1100 objects counts 3300; a run of 5 pages with 1000 objects counts 4000 and
        // takes its place. A run of one page counts 0 and is dissolved.
        if (m_group_length * group.size() < (m_run_length - 1) * current.size()) {
            Dissolve(m_group_first, m_group_length, group);
            // The pages are pointed to the group's copy because the next run fills common_current
            // anew.
            group = current;
            for (std::size_t p = m_run_first; p < m_run_first + m_run_length; ++p) {
                m_plan.page_refs[p].common = &group;
            }
            m_group_first = m_run_first;
            m_group_length = m_run_length;
        } else {
            Dissolve(m_run_first, m_run_length, current);
        }
        m_run_length = 0;
    }

    LinearizationInfo& m_plan;
    std::size_t m_run_first = 0;
    std::size_t m_run_length = 0;
    std::size_t m_group_first = 0;
    std::size_t m_group_length = 0;
};

}  // namespace

void ClassifySharedObjects(WalkContext& context, const std::vector<Indirect*>& pages,
                           std::uint32_t first_number, const ObjSet& first_page_set,
                           LinearizationInfo& plan) {
    context.ResetStates();
    plan.page_refs.assign(pages.size(), LinearizationPageRefs());
    SharedObjects shared(context, first_number, first_page_set, plan);
    ThumbVisitor thumbs(context, first_number, plan);
    CommonSetRuns runs(plan);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::size_t thumbs_before = plan.thumb_set.size();
        Obj* const thumb = pages[i]->FindObj(SDF::Name("Thumb"));
        if (thumb != nullptr) {
            thumbs.Walk(thumb);
        }
        shared.WalkPage(i, *pages[i]);
        // A run still open after the last page is not ended: its pages go on pointing to
        // common_current.
        runs.AfterPage(i);
        // Counts what this page added, so a thumbnail already met on an earlier page adds 0.
        plan.thumb_counts.push_back(
            static_cast<std::uint32_t>(plan.thumb_set.size() - thumbs_before));
    }
}

}  // namespace PDF
}  // namespace qel
