/*
 * Builds and owns a document's element tree: a body root whose children are the sections, with
 * separate roots for auxiliary content and for special footnotes and endnotes. Content enters
 * through the current section, which AddSection moves on and AddParagraph appends to. Other roots
 * can be registered by id in two maps that mirror each other, one from id to shared entry and one
 * from node to id, with 0 standing for the body. GetContentRoots gathers the trees that Validate
 * checks; the auxiliary root is not among them. Removals, copies, detachments and changes reported
 * to the document are passed on to its listeners in list order.
 */
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"

#include <algorithm>
#include <cmath>

#include "Common/ExceptionKinds.h"
#include "Common/FlexStringStream.h"
#include "Common/Random.h"
#include "Common/WorkerVarJson.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/ShapingContext.h"
#include "FontSupport/TextShaper.h"
#include "Layout/FlowDocument/ContentStream/ContentHandler.h"
#include "Layout/FlowDocument/LayoutProgress.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/BuiltInLayoutFonts.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/Private/ElementWalk.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleReference.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Model/TreeWriting.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/SectionDescription.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

namespace {
constexpr const char* kFile = "Layout/FlowDocument/impl/SimpleFlowDocument";

// Inches as layout units: inches × 72 × 40, rounded to the nearest, halves to even.
std::int32_t InchesToUnits(double inches) {
    // One inch gives 2880 units and 8.5 inches give 24480. The halves go to even because nearbyint
    // follows the current rounding mode, which is that one by default.
    return IntegerPart(std::nearbyint(inches * 2880.0));
}

// Guards the index into m_special, which has six slots. Without it a footnote type of 3 would land
// in the first endnote slot, and an endnote type of 3 would reach index 6, past the end.
void CheckSpecialType(std::int32_t type, const char* function) {
    if (type < 0 || type >= 3) {
        throw LayoutAssertException("(type >= 0 && type < 3)", 322, kFile, function,
                                    "type >= 0 && type < 3");
    }
}
}  // namespace

// The empty bodies let a listener override just the events it cares about; the others do nothing.
void iResourceChangeListener::OnElementRemoved(const iContentElement*) {}
void iResourceChangeListener::OnElementCopied(const iContentElement*, const iContentElement*) {}
void iResourceChangeListener::OnElementDetached(const iContentElement*) {}
void iResourceChangeListener::OnElementChanged(const iContentElement*) {}

// The allocator is the first member, so it exists before the roots are made from it. The roots in
// turn must exist before AddSection, which creates its section inside the body.
SimpleFlowDocument::SimpleFlowDocument(std::unique_ptr<PaginationDescription> description)
    : m_allocator(4096), m_description(std::move(description)) {
    // The box and the packed font containers of the program; the third pair, the resource pack
    // of hyphenation patterns, is read where that pack is defined (GetBuiltInData3).
    const StringRef box = GetBuiltInBoxFontData();
    const StringRef packed = GetBuiltInPackedFontData();
    // Only address and length are kept here, not a copy of the bytes.
    m_builtin[0] = {box.Data(), box.Length()};
    m_builtin[1] = {packed.Data(), packed.Length()};
    m_fonts.SetBoxFontData(box);
    m_fonts.SetPackedFontData(packed);
    // From here on m_description is never null, which the page setters and the section code rely
    // on when they dereference it unchecked.
    if (!m_description) {
        m_description = std::make_unique<PaginationDescription>();
        // 2880 units are one inch on each side.
        m_description->DefaultSectionDescription().Margins() = PaddingX4(2880, 2880, 2880, 2880);
    }
    m_auxiliary = MakeRootElement<SimpleGroup>(m_allocator, *this);
    m_body = MakeRootElement<SimpleGroup>(m_allocator, *this);
    // Gives m_current_section its first value, so AddParagraph can use it without a null check.
    AddSection();
    // The tracked changes take the first place in the list and so hear an event before listeners
    // added later.
    m_listeners.PushBack(&m_track_changes);
}

SimpleFlowDocument::~SimpleFlowDocument() {
    // The measuring context reads the tree and the fonts, so it goes before them.
    m_measuring.reset();
    // A slot is null when its content was never requested. Each freed slot is cleared at once, so
    // nothing reached during the later frees finds a dangling reference here.
    for (SimpleReference*& reference : m_special) {
        if (reference != nullptr) {
            FreeElement(reference, m_allocator);
            reference = nullptr;
        }
    }
    FreeElement(m_auxiliary, m_allocator);
    FreeElement(m_body, m_allocator);
    // Both sections were children of the body just freed, so the pointers no longer name live
    // elements.
    m_current_section = nullptr;
    m_trailing_section = nullptr;
    // Roots that other roots' slots hold go when those are destroyed.
    while (!m_roots_by_id.empty()) {
        auto it = m_roots_by_id.begin();
        // The share is moved out first, so the entry is released at the end of the pass, after the
        // map's erase has finished. Freeing a root can let go of further roots, and the loop takes
        // the new first entry each time instead of keeping an iterator.
        std::shared_ptr<ContentRoot> held = std::move(it->second);
        m_roots_by_id.erase(it);
    }
}

SimpleParagraph* SimpleFlowDocument::AddParagraph() {
    return m_current_section->InsertParagraph(m_styles.CreateParagraphStyle(),
                                              ChildPosition::AtEnd());
}

// When `after` sits in a node, that node creates the paragraph directly in place. Otherwise the
// paragraph is made on its own, with the current section as its parent, and linked only if `after`
// was given.
SimpleParagraph* SimpleFlowDocument::AddParagraph(iContentElement* after) {
    iContentNodeBase* parent = after != nullptr ? after->GetParent() : nullptr;
    if (parent != nullptr) {
        iContentNode* node = parent->ElementPart().AsNode();
        if (node != nullptr) {
            return node->Create<SimpleParagraph>(ChildPosition::After(after),
                                                 m_styles.CreateParagraphStyle());
        }
    }
    SimpleParagraph* paragraph = MakeRootElement<SimpleParagraph>(m_allocator, *m_current_section,
                                                                  m_styles.CreateParagraphStyle());
    if (after != nullptr) {
        after->InsertAfter(paragraph);
    }
    return paragraph;
}

// Modes do not nest. Leaving one that is not current changes nothing: after entering 1 and then 2,
// leaving 1 keeps 2, and leaving 2 then gives 0, not 1.
void SimpleFlowDocument::LeaveLayoutMode(std::int32_t mode) {
    if (m_layout_mode == mode) {
        m_layout_mode = 0;
    }
}

void SimpleFlowDocument::SetDefaultLocale(StringRef locale) {
    m_styles.GetDefaultParagraphStyle().SetLocale(locale);
}

StringRef SimpleFlowDocument::GetDefaultLocale() const {
    return m_styles.GetDefaultParagraphStyle().GetLocale();
}

void SimpleFlowDocument::SetNamedString(StringRef name, StringRef value) {
    m_named_strings[name.ToString()] = value.ToString();
}

const std::string* SimpleFlowDocument::FindNamedString(StringRef name) const {
    const auto found = m_named_strings.find(name.ToString());
    // The pointer leads into the map. It stays valid when other names are added, and setting the
    // same name again changes the string it points to.
    return found != m_named_strings.end() ? &found->second : nullptr;
}

void SimpleFlowDocument::EmitDocumentSignals(iContentHandler& handler) const {
    const StringRef locale = GetDefaultLocale();
    if (!locale.IsEmpty()) {
        // A locale of "en-US" is sent as "{{lang}}en-US". The joined string is a temporary that is
        // gone once the call returns.
        handler.HandleSignal(StringRef("{{lang}}" + locale.ToString()));
    }
    if (m_metadata.DictSize() != 0) {
        FlexStringStream<512> text(StringRef("{{metadata}}"));
        handler.HandleSignal(WriteJsonCompact(m_metadata, text));
    }
}

void SimpleFlowDocument::SetPageMargins(double left, double top, double right, double bottom) {
    m_description->DefaultSectionDescription().Margins() = PaddingX4(
        InchesToUnits(left), InchesToUnits(top), InchesToUnits(right), InchesToUnits(bottom));
}

void SimpleFlowDocument::SetPageSize(double width, double height) {
    iSectionDescription& description = m_description->DefaultSectionDescription();
    // The size is rounded to whole units before it is turned into points, so it agrees with the
    // unit grid of the margins. For example, 8.5 inches become 24480 units, which are 612 points
    // at 40 units each.
    description.SetPageSize(PointsFromUnits(InchesToUnits(width)),
                            PointsFromUnits(InchesToUnits(height)));
}

void SimpleFlowDocument::AttachContentBuffer(iContentBufferTarget& target) {
    if (m_content_buffer) {
        // The same buffer object is emptied and handed out again, so a pointer from
        // GetContentBuffer stays valid while its earlier contents are gone.
        m_content_buffer->Clear();
    } else {
        m_content_buffer = std::make_unique<BasicContentBuffer>();
    }
    target.TakeContentBuffer(*m_content_buffer);
}

// Expects a slot already checked by the caller. The reference is made once and kept, so later
// calls for the slot reach the same content.
SimpleGroup& SimpleFlowDocument::SpecialContent(std::int32_t slot) {
    if (m_special[slot] == nullptr) {
        m_special[slot] = MakeRootElement<SimpleReference>(m_allocator, *this, 1);
    }
    return m_special[slot]->GetTarget();
}

SimpleGroup& SimpleFlowDocument::SpecialFootnoteContent(std::int32_t type) {
    CheckSpecialType(type, "SpecialFootnoteContent");
    return SpecialContent(type);
}

SimpleGroup* SimpleFlowDocument::GetSpecialFootnoteContent(std::int32_t type) const {
    CheckSpecialType(type, "GetSpecialFootnoteContent");
    // Nothing is created here, so asking whether content exists does not add an empty root to
    // GetContentRoots.
    return m_special[type] != nullptr ? &m_special[type]->GetTarget() : nullptr;
}

SimpleGroup& SimpleFlowDocument::SpecialEndnoteContent(std::int32_t type) {
    CheckSpecialType(type, "SpecialEndnoteContent");
    // Endnotes use the upper half of the slots, so type 1 is slot 4.
    return SpecialContent(3 + type);
}

SimpleGroup* SimpleFlowDocument::GetSpecialEndnoteContent(std::int32_t type) const {
    CheckSpecialType(type, "GetSpecialEndnoteContent");
    return m_special[3 + type] != nullptr ? &m_special[3 + type]->GetTarget() : nullptr;
}

DocumentSection& SimpleFlowDocument::AddSection() {
    // Paragraphs added without a position go to this section from now on; earlier sections keep
    // what they have.
    m_current_section = m_body->Create<DocumentSection>(ChildPosition::AtEnd());
    return *m_current_section;
}

// The current section stays current, so AddParagraph still appends ahead of the trailing pages.
// The settings are taken over once, on the first call; later changes to the current section's
// description are not copied again.
DocumentSection& SimpleFlowDocument::GetOrAddTrailingSection() {
    if (m_trailing_section != nullptr) {
        return *m_trailing_section;
    }
    DocumentSection* section = m_body->Create<DocumentSection>(ChildPosition::AtEnd());
    section->SetPageBreakType(4);
    iSectionDescription& description = m_description->SectionDescriptionFor(section);
    description.CopyFrom(m_description->GetSectionDescription(m_current_section));
    // The trailing pages go on with the numbers of the pages before them.
    description.SetFirstPageNumber(SimpleSectionDescription::kFirstPageNumberNotSet);
    // Two kinds by three pages cover the six header and footer slots. The contents are shared with
    // the current section, not duplicated, so an edit inside one shows in both.
    for (std::int32_t kind = 1; kind <= 2; ++kind) {
        for (std::int32_t page = 1; page <= 3; ++page) {
            section->SetHeaderFooter(kind, page,
                                     m_current_section->GetHeaderFooterShared(kind, page));
        }
    }
    m_trailing_section = section;
    return *section;
}

DocumentSection* SimpleFlowDocument::FirstVisibleSection() {
    for (iContentElement* c = m_body->FirstChild(); c != nullptr; c = c->Next()) {
        if (!c->IsSkipped(nullptr)) {
            if (DocumentSection* section = c->As<DocumentSection>()) {
                return section;
            }
        }
    }
    return nullptr;
}

void SimpleFlowDocument::Serialize(KeyValueSerializerBase& output) const {
    TreeSerializer serializer(output);
    serializer.BeginObject("Document");
    WriteTyped(*m_body, serializer, 0);
    serializer.EndObject();
    serializer.BeginObject("Styles");
    m_styles.SerializeStyleTable(serializer);
    serializer.EndObject();
    // Comes last and uses the same serializer, because the resources are what it gathered while
    // writing the body and the styles.
    serializer.WriteResources();
}

void SimpleFlowDocument::SerializeBody(KeyValueSerializerBase& output) const {
    m_body->Serialize("Document", output);
}

bool SimpleFlowDocument::HasNoBuiltInData() const {
    // The third data pair has no part in this answer.
    return m_builtin[0].second == 0 && m_builtin[1].second == 0;
}

std::vector<iContentNode*> SimpleFlowDocument::GetHeaderFooterRoots() {
    std::vector<iContentNode*> roots{m_body};
    for (iContentElement* c = m_body->FirstChild(); c != nullptr; c = c->Next()) {
        DocumentSection* section = c->As<DocumentSection>();
        if (section == nullptr) {
            continue;
        }
        for (std::uint16_t id = 175; id <= 180; ++id) {
            std::int32_t kind = 0;
            std::int32_t page = 0;
            HeaderFooterSlotOf(id, kind, page);
            iContentNode* node = section->GetHeaderFooter(kind, page);
            // Sections can share a header or footer, as the trailing section does with the one it
            // was made from. The search keeps such a root from being listed, and later validated,
            // twice.
            if (node != nullptr && std::find(roots.begin(), roots.end(), node) == roots.end()) {
                roots.push_back(node);
            }
        }
    }
    return roots;
}

iNodeRecord* SimpleFlowDocument::FindNodeRecord(const iContentElement* node, bool kind) const {
    if (node == nullptr) {
        return nullptr;
    }
    for (iNodeRecord* record : m_node_records) {
        if (record->GetNode() == node && record->GetKind() == kind) {
            return record;
        }
    }
    return nullptr;
}

std::vector<iContentNode*> SimpleFlowDocument::GetContentRoots() {
    std::vector<iContentNode*> roots = GetHeaderFooterRoots();
    for (SimpleReference* reference : m_special) {
        if (reference != nullptr) {
            roots.push_back(&reference->GetTarget());
        }
    }
    // A comment's body is a tree of its own, checked and located like the others.
    for (CommentBase* comment : m_comments.GetComments()) {
        roots.push_back(&comment->GetContent());
    }
    return roots;
}

void SimpleFlowDocument::AddResourceChangeListener(iResourceChangeListener* listener) {
    m_listeners.PushBack(listener);
}

void SimpleFlowDocument::RemoveResourceChangeListener(iResourceChangeListener* listener) {
    // std::remove moves the kept entries to the front and the resize cuts off the rest: removing A
    // from T, A, B, A leaves T, B with a count of 2. A listener that is not in the list changes
    // nothing.
    iResourceChangeListener** kept = std::remove(m_listeners.begin(), m_listeners.end(), listener);
    m_listeners.Resize(static_cast<std::uint32_t>(kept - m_listeners.begin()));
}

// Each pass draws an element and then a coin toss, and only an even toss marks. An element can be
// drawn again and counts each time, so fewer than `count` different ones may carry the flag. The
// same seed on the same tree gives the same marks.
void SimpleFlowDocument::MarkRandomNodes(std::uint32_t seed, std::uint32_t count) {
    if (count == 0) {
        return;
    }
    std::vector<iContentElement*> elements;
    ForEachPreorder(*m_body, [&](iContentElement& element, std::int32_t) {
        elements.push_back(&element);
        return true;
    });
    XorShiftRandom random;
    random.Seed(seed + 1);
    std::uint32_t marked = 0;
    while (marked < count) {
        iContentElement* element = elements[random.Next() % elements.size()];
        if (random.Next() % 2 == 0) {
            element->SetFlags(iContentElement::kChangedMark);
            ++marked;
        }
    }
}

void SimpleFlowDocument::DestroyElement(iContentElement* element) {
    if (element == nullptr) {
        return;
    }
    if (element->AsNode() == nullptr) {
        // Told before the memory is given back, so listeners still get a live element.
        OnElementRemoved(element);
    }
    // A paragraph from AddParagraph without a position names the current section as its parent
    // though it is not among its children; this drops that tie before the free.
    element->SetParent(nullptr);
    FreeElement(element, m_allocator);
}

void SimpleFlowDocument::Validate() const {
    std::vector<std::string> messages;
    // The cast is needed because GetContentRoots hands out mutable nodes and so is not const. The
    // roots are checked in its order, body first, which decides whose messages are raised when
    // several are broken.
    for (iContentNode* root : const_cast<SimpleFlowDocument*>(this)->GetContentRoots()) {
        if (!root->Validate(&messages)) {
            std::string joined;
            for (std::size_t i = 0; i < messages.size(); ++i) {
                if (i != 0) {
                    joined += "\n";
                }
                joined += messages[i];
            }
            throw BadDocumentException("broken flow doc", 560, kFile, "", joined.c_str());
        }
    }
}

// Runs as the deleter of a root's shared entry, once its last share is gone. As m_roots_by_id
// holds a share itself, that cannot happen while the id is still listed there.
void SimpleFlowDocument::ReleaseContentRoot(ContentRoot* root) {
    if (root->m_node != nullptr) {
        // The map is keyed by the node's address, so the key goes before the memory does; a new
        // root at the same address would otherwise be taken for the old one.
        m_root_ids.erase(root->m_node);
        FreeElement(root->m_node, m_allocator);
    }
    delete root;
}

// Registers a root on first request and gives the same entry afterwards. The body, a node with a
// parent and null get no entry.
std::shared_ptr<ContentRoot> SimpleFlowDocument::GetRootEntry(iContentNode* root) {
    if (root == nullptr || root == m_body || root->GetParent() != nullptr) {
        return nullptr;
    }
    auto known = m_root_ids.find(root);
    if (known != m_root_ids.end()) {
        return m_roots_by_id[known->second];
    }
    // One above the highest id in use: with 1, 2 and 5 registered the next is 6. Starting at 1
    // leaves 0 to the body.
    const std::int32_t id = m_roots_by_id.empty() ? 1 : m_roots_by_id.rbegin()->first + 1;
    // The deleter calls back into this document and its allocator, so shares must be let go while
    // the document exists.
    std::shared_ptr<ContentRoot> entry(new ContentRoot{root, id},
                                       [this](ContentRoot* r) { ReleaseContentRoot(r); });
    m_roots_by_id[id] = entry;
    m_root_ids[root] = id;
    return entry;
}

std::shared_ptr<ContentRoot> SimpleFlowDocument::FindById(std::int32_t id) {
    // 0 is the body's id in IdOfRoot, and the body has no entry.
    if (id == 0) {
        return nullptr;
    }
    auto it = m_roots_by_id.find(id);
    return it != m_roots_by_id.end() ? it->second : nullptr;
}

// Unlike GetRootEntry this never registers anything: a root not yet known gives -1, as do null and
// a node with a parent.
std::int32_t SimpleFlowDocument::IdOfRoot(const iContentNode* node) const {
    if (node == nullptr || node->GetParent() != nullptr) {
        return -1;
    }
    if (node == m_body) {
        return 0;
    }
    auto it = m_root_ids.find(node);
    return it != m_root_ids.end() ? it->second : -1;
}

void SimpleFlowDocument::OnElementRemoved(const iContentElement* element) {
    // Going by index and reading the count on each pass keeps the loop valid if a listener adds
    // another during the call; the new one is then called too. The other three notifications work
    // the same way.
    for (std::uint32_t i = 0; i < m_listeners.GetCount(); ++i) {
        m_listeners[i]->OnElementRemoved(element);
    }
}

void SimpleFlowDocument::OnElementCopied(const iContentElement* source,
                                         const iContentElement* copy) {
    for (std::uint32_t i = 0; i < m_listeners.GetCount(); ++i) {
        m_listeners[i]->OnElementCopied(source, copy);
    }
}

void SimpleFlowDocument::OnElementDetached(const iContentElement* element) {
    for (std::uint32_t i = 0; i < m_listeners.GetCount(); ++i) {
        m_listeners[i]->OnElementDetached(element);
    }
}

void SimpleFlowDocument::OnElementChanged(const iContentElement* element) {
    for (std::uint32_t i = 0; i < m_listeners.GetCount(); ++i) {
        m_listeners[i]->OnElementChanged(element);
    }
}

}  // namespace Layout
}  // namespace qel
