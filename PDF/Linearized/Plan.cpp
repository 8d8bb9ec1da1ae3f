#include "PDF/Private/LinearizationPlan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/Filter.h"
#include "Filters/WholeFlateEncoder.h"
#include "PDF/Page.h"
#include "PDF/Private/LinearizationNonPage.h"
#include "PDF/Private/LinearizationPages.h"
#include "PDF/Private/LinearizationShared.h"
#include "PDF/Private/LinearizationWalks.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/LinearPlacement.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/ObjectStreamWriter.h"
#include "SDF/Reachability.h"
#include "SDF/SDFDoc.h"
#include "SDF/SignatureManager.h"
#include "SDF/XRefTable.h"

namespace qel {
namespace PDF {

namespace {

using SDF::Indirect;
using SDF::Obj;
using SDF::lindetail::DeferredList;
using SDF::lindetail::FindPresentValue;
using SDF::lindetail::ObjLinVisitor;
using SDF::lindetail::ResourceLinVisitor;
using SDF::lindetail::WalkContext;

constexpr const char* kFile = "SDF/SDFLinarDoc";
constexpr double kPlaceholder = 2147483640;
constexpr std::uint16_t kFreeGeneration = 65535;

// References to free objects inside a value (its direct children only) become references to
// in-use nulls.
class ObjVst : public SDF::ContainerVisitor {
public:
    explicit ObjVst(WalkContext& context) : m_context(context) {}
    void VisitIndirect(Indirect& obj) override {
        if (obj.GetObjNum() != 0 && obj.IsFree() && m_context.IsTableEntry(obj)) {
            m_context.MakeNull(obj);
        }
    }

private:
    WalkContext& m_context;
};

Obj* Trailer(SDF::SDFDoc& doc) {
    return doc.GetXRef().GetEntry(0)->GetRefObj();
}

Indirect* IndirectValue(Obj* dict, const char* key) {
    Obj* const value = dict != nullptr ? dict->FindObj(SDF::Name(key)) : nullptr;
    return value != nullptr && value->IsIndirect() ? value->GetIndirectObj() : nullptr;
}

// Step 2: every entry exists and every value is in memory; what cannot be read becomes null.
void LoadEveryObject(SDF::SDFDoc& doc, WalkContext& context) {
    SDF::XRefTable& table = doc.GetXRef();
    table.FlushPending();
    for (std::uint32_t i = 0; i < table.GetSize(); ++i) {
        Indirect** const slot = table.GetEntrySlot(i);
        if (*slot == nullptr) {
            *slot =
                new Indirect(doc.GetImpl(), nullptr, 0, i, kFreeGeneration, Indirect::e_free, true);
            continue;
        }
        Indirect& entry = **slot;
        if (entry.IsFree()) {
            continue;
        }
        try {
            ObjVst visitor(context);
            entry.GetRefObj()->Accept(visitor);
        } catch (const std::exception& e) {
            const std::string message = std::string("Error loading the object. ") + e.what();
            Common::ReportWarning("false", 0, kFile, "LinearizeObjects", message.c_str());
            context.MakeNull(entry);
        }
    }
}

// Steps 4 and 5: every page carries its inheritable attributes itself; the page-tree nodes keep
// none (a node's value would only be read through inheritance, which no page needs any more).
void PushInheritedAttributes(SDF::SDFDoc& doc, const std::vector<Indirect*>& pages) {
    for (Indirect* page : pages) {
        if (page->FindObj(SDF::Name("Resources")) == nullptr) {
            Obj* const inherited = FindInheritedAttribute(page, "Resources");
            if (inherited != nullptr) {
                page->PutCopy("Resources", *inherited);
            } else {
                page->Put(SDF::Name("Resources"), doc.AddObj(new SDF::Dict()));
            }
        }
        if (page->FindObj(SDF::Name("MediaBox")) == nullptr) {
            Obj* const inherited = FindInheritedAttribute(page, "MediaBox");
            if (inherited != nullptr) {
                page->PutCopy("MediaBox", *inherited);
            } else {
                page->PutRect("MediaBox", 0, 0, 612, 792);
            }
        }
        for (const char* key : {"CropBox", "Rotate"}) {
            if (page->FindObj(SDF::Name(key)) == nullptr) {
                Obj* const inherited = FindInheritedAttribute(page, key);
                if (inherited != nullptr) {
                    page->PutCopy(key, *inherited);
                }
            }
        }
    }
    std::set<Obj*> cleared;
    for (Indirect* page : pages) {
        Obj* node = page->FindObj(SDF::Name("Parent"));
        while (node != nullptr && node->IsDict() &&
               cleared.insert(node->GetDirectObj(true)).second) {
            for (const char* key : {"Resources", "MediaBox", "CropBox", "Rotate"}) {
                node->Erase(SDF::Name(key));
            }
            node = node->FindObj(SDF::Name("Parent"));
        }
    }
}

// Starts a new group unless the last one is still empty; gives the index of the group that
// receives what follows.
std::size_t StartGroup(DeferredList& groups) {
    if (groups.empty() || !groups.back().empty()) {
        groups.emplace_back();
    }
    return groups.size() - 1;
}

std::size_t NonEmptyGroupCount(const DeferredList& groups, std::size_t from) {
    std::size_t count = 0;
    for (std::size_t i = from; i < groups.size(); ++i) {
        count += groups[i].empty() ? 0 : 1;
    }
    return count;
}

// What the walk of the outline or of the named destinations placed. In stream mode it groups
// its dictionaries for object streams and numbers its streams itself; those streams then follow
// its object streams, so that what the walk placed is one run of numbers in the file, which its
// hint table describes by a first object and a count.
struct WalkRun {
    const DeferredList* list = nullptr;
    std::size_t first_group = 0;
    std::size_t groups = 0;  // the non-empty groups it filled, from first_group on
    // The numbers (before renumbering) of the objects it numbered itself.
    std::uint32_t direct_begin = 0, direct_end = 0;

    std::int32_t Count() const {
        return static_cast<std::int32_t>(groups + (direct_end - direct_begin));
    }
    // Whether its own objects move to follow its object streams.
    bool Moves() const { return groups > 0 && direct_end > direct_begin; }
    // Whether the group at `index` of `groups_of` is its last object stream.
    bool EndsWith(const DeferredList* groups_of, std::size_t index) const {
        return Moves() && groups_of == list && index == last_group;
    }

    std::size_t last_group = 0;  // the last non-empty group it filled
};

class Linearizer {
public:
    Linearizer(SDF::SDFDoc& doc, bool stream_mode)
        : m_doc(doc), m_stream_mode(stream_mode), m_context(doc), m_plan(new LinearizationInfo) {}

    std::unique_ptr<LinearizationInfo> Run();

private:
    DeferredList* Groups(DeferredList& groups) { return m_stream_mode ? &groups : nullptr; }
    void Walk(Obj* value, DeferredList* groups) {
        m_context.ResetStates();
        ObjLinVisitor(m_context, groups).Walk(value);
    }
    // Everything of one page: annotations, article beads, resources without their heavy
    // streams, contents, the heavy streams, then whatever else the page dictionary reaches.
    void WalkPage(Indirect& page, DeferredList* groups) {
        Walk(FindPresentValue(page, "Annots"), groups);
        Walk(FindPresentValue(page, "B"), groups);
        std::vector<Indirect*> heavy;
        Obj* const resources = FindPresentValue(page, "Resources");
        if (resources != nullptr) {
            m_context.ResetStates();
            ResourceLinVisitor(m_context, groups, heavy).Walk(resources);
        }
        Walk(FindPresentValue(page, "Contents"), groups);
        m_context.ResetStates();
        ObjLinVisitor heavy_walk(m_context, groups);
        for (Indirect* stream : heavy) {
            heavy_walk.Walk(stream);
        }
        Walk(page.GetRefObj(), groups);
    }
    void Place(Obj& obj) { m_context.PlaceOrDefer(obj, nullptr); }
    // The outline, from its root.
    void WalkOutline(DeferredList& groups) {
        Obj* const outlines = FindPresentValue(*m_catalog, "Outlines");
        if (outlines == nullptr) {
            return;
        }
        for (Indirect* obj : m_outline_objects) {
            obj->SetMark(false);
        }
        const std::size_t first_group = m_stream_mode ? StartGroup(groups) : 0;
        m_plan->first_outline = m_context.counter;
        Walk(outlines, Groups(groups));
        m_outline_run = RunOfWalk(groups, first_group, m_plan->first_outline);
        m_plan->outline_count = m_outline_run.Count();
        m_first_outline_obj = FirstOfWalk(m_outline_run);
        if (m_stream_mode) {
            StartGroup(groups);
        }
    }
    void WalkNamedDestinations(DeferredList& groups) {
        Obj* const dests = m_catalog->FindObj(SDF::Name("Dests"));
        Obj* const names = m_catalog->FindObj(SDF::Name("Names"));
        Obj* const name_dests =
            names != nullptr && names->IsDict() ? names->FindObj(SDF::Name("Dests")) : nullptr;
        if (dests == nullptr && name_dests == nullptr) {
            return;
        }
        const std::size_t first_group = m_stream_mode ? StartGroup(groups) : 0;
        m_plan->first_dest = m_context.counter;
        Walk(dests, Groups(groups));
        Walk(name_dests, Groups(groups));
        m_dest_run = RunOfWalk(groups, first_group, m_plan->first_dest);
        m_plan->dest_count = m_dest_run.Count();
        m_first_dest_obj = FirstOfWalk(m_dest_run);
        if (m_stream_mode) {
            StartGroup(groups);
        }
    }
    // What a walk into `groups` placed since the counter stood at `first_number`.
    WalkRun RunOfWalk(const DeferredList& groups, std::size_t first_group,
                      std::uint32_t first_number) const {
        WalkRun run;
        run.list = &groups;
        run.first_group = first_group;
        run.groups = m_stream_mode ? NonEmptyGroupCount(groups, first_group) : 0;
        for (std::size_t i = first_group; run.groups > 0 && i < groups.size(); ++i) {
            if (!groups[i].empty()) {
                run.last_group = i;
            }
        }
        run.direct_begin = first_number;
        run.direct_end = m_context.counter;
        return run;
    }
    // The first object a walk placed: the first member of the groups it filled, else the first
    // object it numbered; none when it placed nothing.
    Indirect* FirstOfWalk(const WalkRun& run) {
        if (run.groups > 0) {
            return (*run.list)[run.first_group].front()->GetIndirectObj();
        }
        return run.direct_end > run.direct_begin ? m_doc.GetXRef().GetEntry(run.direct_begin)
                                                 : nullptr;
    }
    // Whether number `n` (before renumbering) is one of the objects that a walk numbered itself
    // and that follow its object streams.
    bool FollowsItsStreams(std::uint32_t n) const {
        for (const WalkRun* run : {&m_outline_run, &m_dest_run}) {
            if (run->Moves() && n >= run->direct_begin && n < run->direct_end) {
                return true;
            }
        }
        return false;
    }
    void Renumber();

    SDF::SDFDoc& m_doc;
    const bool m_stream_mode;
    WalkContext m_context;
    std::unique_ptr<LinearizationInfo> m_plan;
    Indirect* m_catalog = nullptr;
    DeferredList m_g1, m_g2, m_g3;
    bool m_use_outlines = false;
    WalkRun m_outline_run, m_dest_run;
    // What the outline reaches, held back (marked) from every other walk until the outline's.
    std::vector<Indirect*> m_outline_objects;
    Indirect* m_first_outline_obj = nullptr;
    Indirect* m_first_dest_obj = nullptr;
    // Numbers before renumbering: the first page, the end of its section, the start of
    // "everything else".
    std::uint32_t m_first_page_num = 0, m_first_page_end = 0, m_rest_start = 0;
    std::vector<Indirect*> m_shared_taken;
    std::vector<Indirect*> m_pages;
};

std::unique_ptr<LinearizationInfo> Linearizer::Run() {
    m_plan->compressed.clear();
    LoadEveryObject(m_doc, m_context);
    // The free list of the old file means nothing in the new one, and new objects must be
    // appended, not put in place of free entries.
    m_doc.GetXRef().GetEntry(0)->SetOffset(0);

    m_pages = CollectPages(m_doc);
    if (m_pages.empty()) {
        throw Common::FormatException("itr != end", 0, kFile, "LinearizeObjects",
                                      "The document contains no pages.");
    }
    PushInheritedAttributes(m_doc, m_pages);
    if (m_stream_mode) {
        m_g1.emplace_back();
        m_g2.emplace_back();
        m_g3.emplace_back();
    }

    Indirect* const lin_dict = m_doc.AddObj(new SDF::Dict());
    lin_dict->PutNumber("Linearized", 1);
    lin_dict->PutNumber("L", kPlaceholder);
    SDF::Array* const h = lin_dict->PutArray("H");
    h->PushBackNumber(kPlaceholder);
    h->PushBackNumber(kPlaceholder);
    lin_dict->PutNumber("O", kPlaceholder);
    lin_dict->PutNumber("E", kPlaceholder);
    lin_dict->PutNumber("N", static_cast<double>(m_pages.size()));
    lin_dict->PutNumber("T", kPlaceholder);
    m_plan->lin_dict = lin_dict;
    m_doc.ClearAllMarks();
    m_context.states.assign(m_doc.GetXRef().GetSize() + 20, SDF::lindetail::e_unseen);
    m_context.touched.clear();
    m_context.counter = 1;

    // Document-level objects: never in object streams, written before the first page.
    Place(*lin_dict);
    Obj* const root = Trailer(m_doc)->FindObj(SDF::Name("Root"));
    m_catalog = root != nullptr ? root->GetIndirectObj() : nullptr;
    if (m_catalog == nullptr || !m_catalog->IsDict()) {
        throw Common::FormatException("false", 0, kFile, "LinearizeObjects", "Doc root not found");
    }
    m_plan->catalog = m_catalog;
    Place(*m_catalog);
    m_catalog->SetMark(true);
    Obj* const page_mode = m_catalog->FindObj(SDF::Name("PageMode"));
    m_use_outlines = page_mode != nullptr && page_mode->IsName() &&
                     std::strcmp(page_mode->GetName(), "UseOutlines") == 0;
    // Whatever the outline reaches is the outline's, also when a page or an open-document entry
    // uses it too (a link's action that an outline item shares): a checker counts it in no page's
    // section and in no page's shared objects.
    m_outline_objects = CollectUnplacedObjects(m_context, FindPresentValue(*m_catalog, "Outlines"));
    for (Indirect* obj : m_outline_objects) {
        obj->SetMark(true);
    }
    // What the open-document entries reach, given directly in the catalog or by reference, goes
    // before the first page, also when a page uses it too (a form's fields are its widgets): a
    // checker counts it in no page's section.
    for (const char* key : {"ViewerPreferences", "PageMode", "OpenAction", "Threads", "AcroForm"}) {
        Walk(FindPresentValue(*m_catalog, key), nullptr);
    }
    Indirect* const names = IndirectValue(m_catalog, "Names");
    if (names != nullptr && !names->IsFree()) {
        Place(*names);
    }
    Walk(Trailer(m_doc)->FindObj(SDF::Name("Encrypt")), nullptr);
    if (m_stream_mode) {
        // The cross-reference streams of the new file, numbered in the first-page section
        // ahead of its object-stream members.
        m_plan->main_xref_stream = m_doc.CreateIndirectStream(nullptr, 0)->GetIndirectObj();
        Place(*m_plan->main_xref_stream);
        m_plan->first_xref_stream = m_doc.CreateIndirectStream(nullptr, 0)->GetIndirectObj();
        Place(*m_plan->first_xref_stream);
    }
    // The hint stream, written before the first page's objects: in stream mode numbered right
    // before the first page, so that no uncompressed entry follows the first page's object
    // streams; in table mode the last of the first-page section (below).
    if (m_stream_mode) {
        m_plan->hint_stream = m_doc.CreateIndirectStream(nullptr, 0)->GetIndirectObj();
        Place(*m_plan->hint_stream);
    }

    Indirect& first_page = *m_pages.front();
    m_plan->first_page = &first_page;
    Place(first_page);
    m_first_page_num = first_page.GetObjNum();
    Indirect* const thumb = IndirectValue(&first_page, "Thumb");
    if (thumb != nullptr) {
        thumb->SetMark(true);
    }
    WalkPage(first_page, Groups(m_g1));
    if (m_use_outlines) {
        WalkOutline(m_g1);
    }
    if (thumb != nullptr) {
        thumb->SetMark(false);
    }
    const std::uint32_t first_page_objects_end = m_context.counter;
    if (!m_stream_mode) {
        // Not one of the first page's objects: it is written apart, before them.
        m_plan->hint_stream = m_doc.CreateIndirectStream(nullptr, 0)->GetIndirectObj();
        Place(*m_plan->hint_stream);
    }
    m_first_page_end = m_context.counter;

    ObjSet first_page_set;
    for (std::uint32_t n = m_first_page_num; n < first_page_objects_end; ++n) {
        first_page_set.insert(m_doc.GetXRef().GetEntry(n));
    }
    for (const auto& group : m_g1) {
        for (Obj* member : group) {
            first_page_set.insert(member->GetIndirectObj());
        }
    }

    ClassifySharedObjects(m_context, m_pages, m_first_page_end, first_page_set, *m_plan);

    // Objects that the catalog or the trailer reach too belong to no other page: they are held
    // back from the page walks and numbered with the rest, outside object streams (a stream's
    // members count as used by all the pages any member is used by).
    const std::vector<Indirect*> non_page =
        CollectNonPageObjects(m_context, m_pages, *Trailer(m_doc), *m_catalog, first_page_set);

    // The other pages, each a run of numbers; their objects that no other page uses stay with
    // them, outside object streams.
    std::vector<std::pair<Indirect*, std::uint32_t>> page_runs;
    for (std::size_t i = 1; i < m_pages.size(); ++i) {
        Indirect& page = *m_pages[i];
        Place(page);
        const std::uint32_t start = page.GetObjNum();
        WalkPage(page, nullptr);
        page_runs.emplace_back(&page, m_context.counter - start);
    }
    for (Indirect* shared : m_plan->shared_objects) {
        if (SDF::lindetail::NumberOrGroup(m_context, *shared, Groups(m_g2))) {
            m_shared_taken.push_back(shared);
        }
    }
    m_rest_start = m_context.counter;
    for (Indirect* obj : non_page) {
        obj->SetMark(false);
        Place(*obj);
    }

    std::set<Obj*> nodes_seen;
    for (Indirect* page : m_pages) {
        Obj* node = page->FindObj(SDF::Name("Parent"));
        while (node != nullptr && node->IsIndirect() && nodes_seen.insert(node).second) {
            if (!node->IsMarked()) {
                SDF::lindetail::NumberOrGroup(m_context, *node->GetIndirectObj(), Groups(m_g3));
            }
            node = node->FindObj(SDF::Name("Parent"));
        }
    }
    if (!m_plan->thumb_list.empty()) {
        m_plan->has_thumbs = true;
        m_plan->first_thumb = m_context.counter;
        for (Indirect* obj : m_plan->thumb_list) {
            SDF::lindetail::NumberOrGroup(m_context, *obj, Groups(m_g3));
        }
    }
    if (!m_use_outlines) {
        WalkOutline(m_g3);
    }
    WalkNamedDestinations(m_g3);
    for (const char* key : {"Names", "Dests", "AcroForm", "StructTreeRoot"}) {
        Walk(IndirectValue(m_catalog, key), Groups(m_g3));
    }
    m_doc.ClearAllMarks();
    std::set<Obj*> grouped;
    for (const DeferredList* list : {&m_g1, &m_g2, &m_g3}) {
        for (const auto& group : *list) {
            grouped.insert(group.begin(), group.end());
        }
    }
    Indirect* const prime = IndirectValue(m_catalog, "__qelPrime");
    if (prime != nullptr && prime->IsStream()) {
        for (const char* key : {"__qelPrStart", "__qelPrSize", "__qelPrTotalBytes"}) {
            lin_dict->PutNumber(key, kPlaceholder);
        }
        m_plan->prime = prime;
        Walk(prime, Groups(m_g1));
    }
    SDF::lindetail::RemainingObjLinearizer(m_context, Groups(m_g3), grouped).Walk(Trailer(m_doc));
    m_plan->pages = m_pages;

    for (const auto& run : page_runs) {
        m_plan->page_records.push_back({run.first, nullptr});
        m_plan->page_counts.push_back(run.second);
    }
    Renumber();
    m_doc.ClearAllMarks();
    lin_dict->PutNumber("O", first_page.GetObjNum());
    return std::move(m_plan);
}

void Linearizer::Renumber() {
    SDF::XRefTable& table = m_doc.GetXRef();
    table.FlushPending();
    const std::uint32_t count = m_context.counter;
    auto placed = [&](std::uint32_t n) { return table.GetEntry(n); };

    // The new table: main section, then the first-page section. The places of the object
    // streams stay empty until their members have their numbers and the streams are made.
    std::vector<Indirect*> order;
    order.push_back(table.GetEntry(0));
    // The numbers from `begin` to `end` but those that follow the streams of their walk.
    auto push_range = [&](std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t n = begin; n < end; ++n) {
            if (!FollowsItsStreams(n)) {
                order.push_back(placed(n));
            }
        }
    };
    // After the last object stream of a walk, the objects that walk numbered itself.
    auto push_followers = [&](const DeferredList* list, std::size_t index) {
        for (const WalkRun* run : {&m_outline_run, &m_dest_run}) {
            if (run->EndsWith(list, index)) {
                for (std::uint32_t n = run->direct_begin; n < run->direct_end; ++n) {
                    order.push_back(placed(n));
                }
            }
        }
    };
    push_range(m_first_page_end, m_rest_start);
    struct Reserved {
        const std::vector<Obj*>* group;
        std::uint32_t number;
    };
    std::vector<Reserved> streams;
    std::vector<std::uint32_t> g2_streams;
    for (const DeferredList* list : {&m_g2, &m_g3}) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::vector<Obj*>& group = (*list)[i];
            if (!group.empty()) {
                if (list == &m_g2) {
                    g2_streams.push_back(static_cast<std::uint32_t>(order.size()));
                }
                streams.push_back({&group, static_cast<std::uint32_t>(order.size())});
                order.push_back(nullptr);
                push_followers(list, i);
            }
        }
    }
    push_range(m_rest_start, count);
    for (const DeferredList* list : {&m_g2, &m_g3}) {
        for (const auto& group : *list) {
            for (Obj* member : group) {
                order.push_back(member->GetIndirectObj());
            }
        }
    }
    const std::uint32_t first_section = static_cast<std::uint32_t>(order.size());
    push_range(1, m_first_page_end);
    std::vector<Reserved> first_streams;
    for (std::size_t i = 0; i < m_g1.size(); ++i) {
        const std::vector<Obj*>& group = m_g1[i];
        if (!group.empty()) {
            first_streams.push_back({&group, static_cast<std::uint32_t>(order.size())});
            order.push_back(nullptr);
            push_followers(&m_g1, i);
        }
    }
    // The last object of the first page's section: its object streams come after its other
    // objects, their members after them all; a hint stream numbered last is not one of them.
    const std::uint32_t last_first =
        static_cast<std::uint32_t>(order.size() - (order.back() == m_plan->hint_stream ? 2 : 1));
    for (const auto& group : m_g1) {
        for (Obj* member : group) {
            order.push_back(member->GetIndirectObj());
        }
    }
    streams.insert(streams.end(), first_streams.begin(), first_streams.end());

    // Entries that no walk reached leave the table and lose their values; the document keeps
    // the entries themselves until it closes, since a value being taken apart, or one that
    // the document keeps for a freed object's handles, may still refer to them.
    const std::set<Indirect*> kept(order.begin(), order.end());
    // An entry the walks placed twice (a damaged file can reach one object by two routes that
    // both number it) would sit in two slots of the table and be freed twice: refuse the plan
    // before the table changes.
    const std::size_t placed_count =
        order.size() - static_cast<std::size_t>(std::count(order.begin(), order.end(), nullptr));
    if (placed_count != kept.size() - kept.count(nullptr)) {
        throw Common::FormatException("false", 0, kFile, "LinearizeObjects",
                                      "Linearization Failed.");
    }
    // A pending signature that no walk reached would be dropped and the file left unsigned.
    Indirect* const signature = SDF::GetSignatureManager(m_doc).GetPendingSignatureEntry();
    if (signature != nullptr && kept.count(signature) == 0) {
        throw Common::FormatException("kept.count(signature) != 0", 0, kFile, "LinearizeObjects",
                                      "The pending signature's dictionary is not reachable from "
                                      "the document: the file would not be signed");
    }
    for (std::uint32_t n = 0; n < table.GetSize(); ++n) {
        Indirect* const entry = table.GetEntry(n);
        if (entry != nullptr && kept.count(entry) == 0) {
            SDF::DropEntry(*m_doc.GetImpl(), *entry);
        }
    }
    const std::uint32_t total = static_cast<std::uint32_t>(order.size());
    table.Resize(total);
    for (std::uint32_t n = 0; n < total; ++n) {
        *table.GetEntrySlot(n) = order[n];
        if (order[n] == nullptr) {
            continue;
        }
        order[n]->SetObjNum(n);
        if (n != 0) {
            order[n]->SetState(Indirect::e_in_use);
            order[n]->SetGenField(0);
            order[n]->SetDirty(true, nullptr);
        }
    }
    Indirect& trailer_entry = *table.GetEntry(0);
    trailer_entry.SetOffset(0);
    Filters::WholeFlateEncoder encoder(SDF::kObjectStreamLevel);
    for (const Reserved& reserved : streams) {
        // The new stream is appended after the last entry, then moved into its place.
        std::vector<Indirect*> members;
        for (Obj* member : *reserved.group) {
            members.push_back(member->GetIndirectObj());
        }
        Obj* const stream =
            SDF::MakeObjectStream(*m_doc.GetImpl(), members, members.size(), encoder);
        Indirect* const entry = stream->GetIndirectObj();
        const std::uint32_t appended = entry->GetObjNum();
        *table.GetEntrySlot(reserved.number) = entry;
        *table.GetEntrySlot(appended) = nullptr;
        table.Resize(total);
        entry->SetObjNum(reserved.number);
        entry->SetDirty(true, nullptr);
        m_plan->compressed.insert(reserved.number);
        for (Obj* member : *reserved.group) {
            member->GetIndirectObj()->SetOffset(reserved.number);
            m_plan->compressed.insert(member->GetObjNum());
        }
    }

    // The plan in final numbers.
    for (std::uint32_t n = first_section + 1; n < table.GetSize(); ++n) {
        Indirect* const entry = table.GetEntry(n);
        if (entry == m_plan->first_page) {
            break;
        }
        if (entry != m_plan->hint_stream && entry != m_plan->main_xref_stream &&
            entry != m_plan->first_xref_stream) {
            m_plan->doc_level.push_back(entry);
        }
    }
    const std::uint32_t first_page = m_plan->first_page->GetObjNum();
    m_plan->page_records.insert(m_plan->page_records.begin(),
                                {m_plan->first_page, table.GetEntry(last_first)});
    m_plan->page_counts.insert(m_plan->page_counts.begin(), last_first + 1 - first_page);
    for (std::size_t i = 1; i < m_plan->page_records.size(); ++i) {
        LinearizationPageRecord& record = m_plan->page_records[i];
        // A damaged tree that lists a page twice makes a run count objects placed elsewhere;
        // its last object would then lie beyond the table.
        const std::uint64_t last =
            static_cast<std::uint64_t>(record.page->GetObjNum()) + m_plan->page_counts[i];
        if (m_plan->page_counts[i] == 0 || last > table.GetSize()) {
            throw Common::FormatException("last_obj < xref.size()", 0, kFile, "LinearizeObjects",
                                          "Linearization Failed.");
        }
        record.last = table.GetEntry(static_cast<std::uint32_t>(last - 1));
    }

    // The shared object hint table: the first page's section, then the shared objects that
    // were numbered on their own, then the object streams of the other shared objects.
    for (std::uint32_t n = first_page; n <= last_first; ++n) {
        m_plan->shared_ids[table.GetEntry(n)] = static_cast<std::int32_t>(n - first_page);
    }
    const std::int32_t k = static_cast<std::int32_t>(last_first + 1 - first_page);
    m_plan->shared_objects = m_shared_taken;
    for (const std::uint32_t number : g2_streams) {
        m_plan->shared_objects.push_back(table.GetEntry(number));
    }
    for (std::size_t i = 0; i < m_plan->shared_objects.size(); ++i) {
        m_plan->shared_ids[m_plan->shared_objects[i]] = k + static_cast<std::int32_t>(i);
    }
    // Members of object streams stand for their streams in the pages' references.
    auto container = [&](Indirect* obj) {
        return obj->GetState() == Indirect::e_compressed
                   ? table.GetEntry(static_cast<std::uint32_t>(obj->GetOffset()))
                   : obj;
    };
    auto map_set = [&](ObjSet& set) {
        ObjSet mapped;
        for (Indirect* obj : set) {
            mapped.insert(container(obj));
        }
        set.swap(mapped);
    };
    for (LinearizationPageRefs& refs : m_plan->page_refs) {
        map_set(refs.own);
    }
    map_set(m_plan->common_current);
    map_set(m_plan->common_group);

    if (m_first_outline_obj != nullptr) {
        m_plan->first_outline = container(m_first_outline_obj)->GetObjNum();
    }
    if (m_first_dest_obj != nullptr) {
        m_plan->first_dest = container(m_first_dest_obj)->GetObjNum();
    }
    if (m_plan->has_thumbs) {
        m_plan->first_thumb = m_plan->thumb_list.front()->GetObjNum();
    }
}

}  // namespace

std::unique_ptr<LinearizationInfo> LinearizeObjects(SDF::SDFDoc& doc, bool stream_mode) {
    try {
        return Linearizer(doc, stream_mode).Run();
    } catch (...) {
        // The numbering is half done: everything stays in memory, so that nothing is read again
        // from the input at an offset that no longer belongs to it.
        SDF::XRefTable& table = doc.GetXRef();
        for (std::uint32_t n = 1; n < table.GetSize(); ++n) {
            Indirect* const entry = table.GetEntry(n);
            if (entry != nullptr && !entry->IsFree()) {
                entry->SetDirty(true, nullptr);
            }
        }
        throw;
    }
}

}  // namespace PDF
}  // namespace qel
