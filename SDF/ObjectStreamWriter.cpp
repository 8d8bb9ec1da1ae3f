#include "SDF/ObjectStreamWriter.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "SDF/DetachedSecurityHandler.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/PredefinedNameId.h"
#include "SDF/PredefinedNames.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/TransientValues.h"
#include "SDF/Reachability.h"
#include "SDF/SDFDoc.h"
#include "SDF/XRefTable.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/SDFDocImpl";
// The page tree is walked no deeper than this.
constexpr int kMaxPageTreeDepth = 256;

bool IsNameValue(Obj* value, PredefinedNameId name) {
    return value != nullptr && value->IsName() &&
           std::strcmp(value->GetName(), PredefinedNameTable::GetText(name)) == 0;
}

// The page objects of the tree under `node` in page-tree order; every node is entered once.
void CollectPages(Obj* node, int depth, std::set<Indirect*>& seen, std::vector<Indirect*>& pages) {
    if (node == nullptr || depth > kMaxPageTreeDepth || !node->IsDict()) {
        return;
    }
    Indirect* const entry = node->GetIndirectObj();
    if (entry != nullptr && !seen.insert(entry).second) {
        return;
    }
    Obj* const kids = node->FindObj(Name(e_Kids));
    if (kids == nullptr || !kids->IsArray() || IsNameValue(node->FindObj(Name(e_Type)), e_Page)) {
        if (entry != nullptr) {
            pages.push_back(entry);
        }
        return;
    }
    for (std::uint32_t i = 0; i < kids->Size(); ++i) {
        CollectPages(kids->GetAt(i), depth + 1, seen, pages);
    }
}

// Pages and signature widgets keep their own place in the file.
void MarkPagesAndSignatureWidgets(const std::vector<Indirect*>& pages) {
    for (Indirect* page : pages) {
        page->SetMark(true);
        Obj* const annots = page->FindObj(Name(e_Annots));
        if (annots == nullptr || !annots->IsArray()) {
            continue;
        }
        for (std::uint32_t i = 0; i < annots->Size(); ++i) {
            Obj* const annot = annots->GetAt(i);
            if (annot != nullptr && annot->IsIndirect() && !annot->IsNull() &&
                IsNameValue(annot->FindObj(Name(e_Subtype)), e_Widget) &&
                IsNameValue(annot->FindObj(Name(e_FT)), e_Sig)) {
                annot->SetMark(true);
            }
        }
    }
}

// Kinds that run into each other without a separator.
bool NeedsSeparator(const Obj& value) {
    return value.IsNumber() || value.IsNull() || value.IsBool() || value.IsName();
}

}  // namespace

ObjStreamVisitor::ObjStreamVisitor(DocImpl& doc, std::set<std::uint32_t>& members,
                                   TransientValues& transient, bool release_packed)
    : m_doc(doc),
      m_members(members),
      m_transient(transient),
      m_release_packed(release_packed),
      m_groups(1) {}

void ObjStreamVisitor::VisitIndirect(Indirect& obj) {
    if (obj.GetObjNum() == 0) {
        return;
    }
    m_transient.NoteMet(obj);
    if (m_in_stream) {
        m_transient.NoteNeeded(obj);
    }
    if (obj.IsFree()) {
        MakeInUseNull(m_doc, obj);
        return;
    }
    if (obj.IsMarked()) {
        return;
    }
    // An object in an object stream has generation 0. It takes it here, before the save writes
    // any object that refers to it, so every reference written names generation 0. One of a
    // later generation keeps its value until the save is over: the file holds it under its old
    // generation, where it can no longer be read again.
    if (!obj.GetRefObj()->IsStream()) {
        if (m_groups.back().size() >= kGroupLimit) {
            m_groups.emplace_back();
        }
        m_groups.back().push_back(&obj);
        m_members.insert(obj.GetObjNum());
        if (obj.GetGenNum() != 0) {
            m_transient.NoteNeeded(obj);
            obj.SetGenField(0);
        }
    }
    obj.SetMark(true);
    m_work.push_back(&obj);
}

void ObjStreamVisitor::Drain() {
    while (!m_work.empty()) {
        Indirect* const entry = m_work.front();
        m_work.pop_front();
        Obj* const value = entry->GetRefObj();
        m_in_stream = value->IsStream();
        value->Accept(*this);
        m_in_stream = false;
        NoteWalked(*entry);
        m_transient.ReleaseStream(*entry);
    }
}

void ObjStreamVisitor::NoteWalked(Indirect& entry) {
    m_transient.NoteWalked(entry);
    // A group is closed once a later one is begun; the walk takes its members in the order it
    // met them, so the groups are done in order.
    while (m_packed.size() + 1 < m_groups.size() && IsWalked(m_groups[m_packed.size()])) {
        const std::vector<Indirect*>& group = m_groups[m_packed.size()];
        // Packed now only where members can give their values back: otherwise the text would
        // only be held longer.
        if (HasReleasable(group)) {
            m_packed.push_back(std::make_unique<PackedObjects>(
                PackObjects(m_doc, group, group.size(), m_encoder)));
            ReleasePacked(group);
        } else {
            m_packed.push_back(nullptr);
        }
    }
}

bool ObjStreamVisitor::HasReleasable(const std::vector<Indirect*>& group) const {
    return m_release_packed &&
           std::any_of(group.begin(), group.end(), [this](const Indirect* member) {
               return m_transient.IsReleasable(*member);
           });
}

bool ObjStreamVisitor::IsWalked(const std::vector<Indirect*>& group) const {
    for (const Indirect* member : group) {
        if (!m_transient.WasWalked(member->GetObjNum())) {
            return false;
        }
    }
    return true;
}

void ObjStreamVisitor::ReleasePacked(const std::vector<Indirect*>& group) {
    if (!m_release_packed) {
        return;
    }
    for (Indirect* member : group) {
        m_transient.ReleasePacked(*member);
    }
}

void ObjStreamVisitor::MakeObjectStreams() {
    // What a stream walked after a group was packed turned out to need is read again, from where
    // it still is.
    for (std::size_t i = 0; i < m_packed.size(); ++i) {
        if (m_packed[i] == nullptr) {
            continue;
        }
        for (Indirect* member : m_groups[i]) {
            if (m_transient.IsNeeded(member->GetObjNum()) && !member->IsLoaded()) {
                member->GetRefObj();
            }
        }
    }
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        const std::vector<Indirect*>& group = m_groups[i];
        if (group.empty()) {
            continue;
        }
        const bool packed = i < m_packed.size() && m_packed[i] != nullptr;
        Obj* const stream = packed ? StoreObjectStream(m_doc, group, group.size(), *m_packed[i])
                                   : MakeObjectStream(m_doc, group, group.size(), m_encoder);
        const std::uint32_t stream_num = stream->GetObjNum();
        m_members.insert(stream_num);
        // Only an object without its value can be read again from the new stream.
        const bool gives_back = !packed && m_release_packed;
        for (std::size_t k = 0; k < group.size(); ++k) {
            if (!group[k]->IsLoaded() || (gives_back && m_transient.IsReleasable(*group[k]))) {
                m_transient.NotePlaced(*group[k], stream_num, static_cast<std::uint16_t>(k));
            }
        }
        if (gives_back) {
            ReleasePacked(group);
        }
    }
}

void ObjStreamVisitor::StartGroup() {
    if (!m_groups.back().empty()) {
        m_groups.emplace_back();
    }
}

PackedObjects PackObjects(DocImpl& doc, const std::vector<Indirect*>& group, std::size_t n,
                          Filters::WholeFlateEncoder& encoder) {
    std::string header;
    header.reserve(10 * n);
    Filters::MemoryFilter objects(static_cast<std::uint32_t>(30 * n), false);
    {
        // The object part is encrypted only as a whole, with the stream.
        const DetachedSecurityHandler clear(doc);
        Filters::FilterWriter writer(&objects);
        bool previous_needs_separator = false;
        for (std::size_t i = 0; i < n; ++i) {
            Obj& value = *group[i]->GetRefObj();
            const bool needs_separator = NeedsSeparator(value);
            if (needs_separator && previous_needs_separator) {
                writer.WriteUChar(' ');
            }
            writer.FlushBuffer();
            header +=
                std::to_string(group[i]->GetObjNum()) + " " + std::to_string(objects.Count()) + " ";
            value.Write(writer, nullptr);
            previous_needs_separator = needs_separator;
        }
        writer.Flush();
    }
    PackedObjects packed;
    packed.m_first = header.size();
    // The header and the objects, encoded as one text.
    header.append(reinterpret_cast<const char*>(objects.GetBuffer()), objects.Count());
    packed.m_encoded =
        encoder.Encode(reinterpret_cast<const std::uint8_t*>(header.data()), header.size());
    return packed;
}

Obj* StoreObjectStream(DocImpl& doc, const std::vector<Indirect*>& group, std::size_t n,
                       const PackedObjects& packed) {
    Obj* const stream = doc.GetHandle()->CreateIndirectStream(packed.m_encoded.data(),
                                                              packed.m_encoded.size(), nullptr);
    stream->PutNameIdForKeyId(e_Filter, e_FlateDecode);
    stream->PutNameIdForKeyId(e_Type, e_ObjStm);
    stream->PutNumberForKeyId(e_N, static_cast<double>(n));
    stream->PutNumberForKeyId(e_First, static_cast<double>(packed.m_first));
    const std::uint32_t stream_num = stream->GetObjNum();
    for (std::size_t i = 0; i < n; ++i) {
        group[i]->SetState(Indirect::e_compressed);
        group[i]->SetOffset(stream_num);
        group[i]->SetGenField(static_cast<std::uint16_t>(i));
    }
    return stream;
}

Obj* MakeObjectStream(DocImpl& doc, const std::vector<Indirect*>& group, std::size_t n,
                      Filters::WholeFlateEncoder& encoder) {
    if (n == 0) {
        return nullptr;
    }
    return StoreObjectStream(doc, group, n, PackObjects(doc, group, n, encoder));
}

void CompressObjects(DocImpl& doc, std::set<std::uint32_t>& members, TransientValues& transient) {
    Obj* const catalog = doc.GetXRef().GetEntry(0)->GetRefObj()->FindObj(Name(e_Root));
    if (catalog == nullptr || !catalog->IsDict() || catalog->FindObj(Name(e_Pages)) == nullptr) {
        Common::ReportWarning("false", 0, kFile, "CompressObjects",
                              "The document does not contain the Root entry.");
        return;
    }
    doc.ClearAllMarks();
    // The encryption dictionary must be readable before anything is decrypted, so it never goes
    // into an object stream, even when a damaged file refers to it from its other objects.
    Obj* const encrypt = doc.GetXRef().GetEntry(0)->GetRefObj()->FindObj(Name(e_Encrypt));
    if (encrypt != nullptr && encrypt->IsIndirect()) {
        encrypt->GetIndirectObj()->SetMark(true);
    }
    // A pending signature's dictionary is written with room reserved for the signature.
    if (Indirect* const signature = doc.GetSaveState().m_signatures.GetPendingSignatureEntry()) {
        signature->SetMark(true);
    }
    // With a signature pending, the form is prepared after this walk and may read the objects
    // packed here: they stay loaded.
    const bool release_packed =
        doc.GetSaveState().m_signatures.GetPendingSignatureEntry() == nullptr;
    ObjStreamVisitor visitor(doc, members, transient, release_packed);
    // The cross-reference section reads what the trailer refers to.
    Obj* const trailer = doc.GetXRef().GetEntry(0)->GetRefObj();
    for (const PredefinedNameId key : {e_Info, e_ID, e_Root, e_Encrypt}) {
        Obj* const value = trailer->FindObj(Name(key));
        if (value != nullptr && value->IsIndirect()) {
            transient.NoteNeeded(*value->GetIndirectObj());
        }
    }
    try {
        std::vector<Indirect*> pages;
        std::set<Indirect*> seen;
        CollectPages(catalog->FindObj(Name(e_Pages)), 0, seen, pages);
        MarkPagesAndSignatureWidgets(pages);
        for (const PredefinedNameId key :
             {e_Outlines, e_StructTreeRoot, e_Names, e_Pages, e_PageLabels, e_Info}) {
            Obj* const value = catalog->FindObj(Name(key));
            if (value != nullptr) {
                value->Accept(visitor);
                visitor.Drain();
            }
        }
        visitor.StartGroup();
        for (Indirect* page : pages) {
            page->GetRefObj()->Accept(visitor);
            visitor.NoteWalked(*page);
            visitor.Drain();
        }
    } catch (const Common::Exception& e) {
        Common::ReportWarning("false", 0, kFile, "CompressObjects", e.GetMessage());
    }
    doc.ClearAllMarks();
    visitor.MakeObjectStreams();
}

}  // namespace SDF
}  // namespace qel
