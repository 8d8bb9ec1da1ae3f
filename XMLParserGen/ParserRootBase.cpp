// The document root: tree memory and teardown, namespaces, the reading events and the writer.
#include "XMLParserGen/ParserRootBase.h"

#include <new>
#include <utility>

#include "Common/AlignedBuffer.h"
#include "Common/AlignedBufferStorage.h"
#include "Common/Allocator.h"

namespace qel {
namespace XML {
namespace {

// Underscores appended to a taken prefix before a counter is used instead.
constexpr std::uint32_t kUnderscoreSuffixes = 8;

// Only the space needs testing, because FlushText has already turned line breaks and tabs into
// spaces by the time it trims.
bool IsBlank(char c) {
    return c == ' ';
}

// One open element of the writer's walk.
struct WriteFrame {
    const ParserBranchBase* branch;
    BranchChildren children;
    // Index in children of the child to write next. Once it equals children.count, the end tag is
    // due and the frame is popped.
    std::uint32_t next;
    // Working space lent to GetChildrenForWriting. It belongs to the frame, so whatever the call
    // stores there lives until the element's end tag is written.
    std::vector<ParserBranchBase*> scratch;
};

}  // namespace

// Keeps only a pointer to the schema, so the schema must outlive the root. The string storage is
// shared, so a caller that keeps its pointer also keeps the copied strings alive.
ParserRootBase::ParserRootBase(std::unique_ptr<Filters::Filter> input,
                               const SchemaDescription& schema,
                               std::shared_ptr<SlabAllocator> strings, std::uint32_t slab_size)
    : ParserStorage(slab_size),
      XMLCallbackParser(std::move(input)),
      m_schema(&schema),
      m_strings(strings != nullptr ? std::move(strings) : std::make_shared<SlabAllocator>(4096)) {
    // Must follow the member initialisers, because CreateNode reads m_schema and hands this root
    // to a factory. Virtual calls made on the root at this point reach this class's versions, as a
    // derived part is not built yet.
    m_document = CreateNode(kDocumentType, StringRef(), StringRef());
    m_document->m_level = 0;
    m_document->m_first_child = 0;
    PushBranch(*m_document);
}

ParserRootBase::~ParserRootBase() {
    // Level by level from the deepest, so that no teardown recurses over the nesting.
    for (std::size_t level = m_levels.size(); level-- > 0;) {
        for (ParserBranchBase* branch : m_levels[level]) {
            DestroyNode(*branch);
        }
    }
    // The document branch is nobody's child and so is in no level array; it has to be destroyed on
    // its own, after its descendants.
    if (m_document != nullptr) {
        DestroyNode(*m_document);
    }
}

bool ParserRootBase::Parse(std::unique_ptr<Filters::Filter> input) {
    SetInput(std::move(input));
    return ParseImpl(-1);
}

// By default no element gets a second lookup; a derived root overrides this to offer one.
std::uint8_t ParserRootBase::SubstituteNamespace(const ParserBranchBase&, std::uint16_t,
                                                 std::uint8_t) {
    return 0;
}

// Only an UnknownXML is given the name and URI, since its type does not imply them. For other
// types type_id indexes the factory table directly, without a range check, so the caller must pass
// an id the table has.
ParserBranchBase* ParserRootBase::CreateNode(std::uint16_t type_id, StringRef name,
                                             StringRef namespace_uri) {
    if (type_id == kUnknownXMLType) {
        void* memory = AllocateNode(sizeof(UnknownXML));
        return new (memory) UnknownXML(*this, name, namespace_uri);
    }
    return m_schema->factories[type_id](*this);
}

// Nodes are built by placement new in slab memory, so the destructor is called by hand and the
// memory then goes back to m_nodes. A plain delete would be wrong here.
void ParserRootBase::DestroyNode(ParserBranchBase& branch) {
    branch.~ParserBranchBase();
    m_nodes.Free(&branch);
}

// The children of one parent form one unbroken run in their level array, given by m_first_child
// and m_child_count. This method keeps that true for every parent on the level. The position
// counts from the parent's first child and must lie between 0 and m_child_count.
ParserBranchBase* ParserRootBase::CreateChildNode(ParserBranchBase& parent, std::uint16_t type_id,
                                                  std::uint32_t position, StringRef name,
                                                  StringRef namespace_uri) {
    const std::size_t level = static_cast<std::size_t>(parent.m_level);
    // Room is made for the children's array and for the one below it, which the new child's own
    // range refers to. It comes before the reference to siblings is taken, because a resize can
    // move the inner vectors.
    if (m_levels.size() <= level + 1) {
        m_levels.resize(level + 2);
    }
    ParserBranchBase* child = CreateNode(type_id, name, namespace_uri);
    child->m_level = static_cast<std::int32_t>(level + 1);
    child->m_first_child = static_cast<std::uint32_t>(m_levels[level + 1].size());
    child->m_preserve_space = parent.m_preserve_space;
    std::vector<ParserBranchBase*>& siblings = m_levels[level];
    if (parent.m_child_count == 0) {
        // An empty range may start anywhere; it starts at the end, where nothing must move.
        parent.m_first_child = static_cast<std::uint32_t>(siblings.size());
        position = 0;
    }
    const std::uint32_t at = parent.m_first_child + position;
    if (at < siblings.size() && level > 0) {
        // Every range at or after the insertion point moves up by one.
        for (ParserBranchBase* other : m_levels[level - 1]) {
            // The parent itself is skipped: an insertion at position 0 has to stay inside its
            // range, not push the range along. Example: A holds entries 0 and 1, B holds entry 2.
            // Inserting into A at position 1 gives at = 1, so B's start goes from 2 to 3 while A
            // still starts at 0 and now counts 3.
            if (other != &parent && other->m_child_count != 0 && other->m_first_child >= at) {
                ++other->m_first_child;
            }
        }
    }
    siblings.insert(siblings.begin() + at, child);
    ++parent.m_child_count;
    return child;
}

StringRef ParserRootBase::CopyString(StringRef text) {
    return CopyStringToAllocator(*m_strings, text);
}

// Unlike FindNamespace, this tells "no namespace" from "not in the schema", and it ignores
// namespaces declared by the document. The schema's lookup returns 0 for a URI it does not know.
std::uint8_t ParserRootBase::NamespaceIndex(StringRef uri) const {
    if (uri.IsEmpty()) {
        return kNoNamespace;
    }
    const std::uint8_t index = m_schema->namespace_lookup(uri);
    return index != 0 ? index : kUnknownNamespace;
}

// Schema namespaces and declared ones share one index space, with the declared ones after the
// schema's table. With a namespace_count of 30, the first declared namespace is 30 and the second
// 31.
std::int32_t ParserRootBase::FindNamespace(StringRef uri) const {
    if (uri.IsEmpty()) {
        return 0;
    }
    const std::uint8_t index = m_schema->namespace_lookup(uri);
    if (index != 0) {
        return index;
    }
    const auto found = m_uri_map.find(uri.ToString());
    return found == m_uri_map.end()
               ? 0
               : static_cast<std::int32_t>(m_schema->namespace_count + found->second);
}

std::int32_t ParserRootBase::FindNamespaceByPrefix(StringRef prefix) const {
    if (prefix.IsEmpty()) {
        return 0;
    }
    // Indices 0 and 1 stand for no namespace and an unknown one, so the search for a real prefix
    // starts at 2.
    for (std::uint32_t i = 2; i < m_schema->namespace_count; ++i) {
        if (m_schema->namespaces[i].prefix == prefix) {
            return static_cast<std::int32_t>(i);
        }
    }
    const auto found = m_prefix_map.find(prefix.ToString());
    return found == m_prefix_map.end()
               ? 0
               : static_cast<std::int32_t>(m_schema->namespace_count + found->second);
}

// Reverses the shared numbering of FindNamespace. An index that is negative or past the last
// declared namespace gives an empty record; the sign is tested before the cast, which would turn a
// negative index into a huge one.
NamespaceRecord ParserRootBase::GetNamespace(std::int32_t index) const {
    if (index < 0) {
        return {};
    }
    const std::uint32_t at = static_cast<std::uint32_t>(index);
    if (at < m_schema->namespace_count) {
        return m_schema->namespaces[at];
    }
    return at - m_schema->namespace_count < m_declared.size()
               ? m_declared[at - m_schema->namespace_count]
               : NamespaceRecord{};
}

std::int32_t ParserRootBase::GetNamespaceCount() const {
    return static_cast<std::int32_t>(m_schema->namespace_count + m_declared.size());
}

void ParserRootBase::PopBranch() {
    if (!m_stack.empty()) {
        m_stack.pop_back();
    }
}

// Example: with only the document on the stack and a depth of 3, the last entry of array 0 is
// pushed first, then the last entry of array 1.
void ParserRootBase::AlignBranchStack(std::uint32_t depth) {
    while (m_stack.size() > depth) {
        m_stack.pop_back();
    }
    // Entry k of the stack is a branch of level k, held in level array k - 1.
    while (m_stack.size() < depth) {
        const std::size_t array = m_stack.size() - 1;
        // With an empty stack the subtraction above wraps around, so the empty test comes first
        // and ends the call before the index is used.
        if (m_stack.empty() || array >= m_levels.size() || m_levels[array].empty()) {
            return;
        }
        m_stack.push_back(m_levels[array].back());
    }
}

// The pointer leads into m_levels, so it must not be kept across CreateChildNode, which may resize
// that vector.
const std::vector<ParserBranchBase*>* ParserRootBase::GetLevel(std::int32_t level) const {
    return level >= 0 && static_cast<std::size_t>(level) < m_levels.size()
               ? &m_levels[static_cast<std::size_t>(level)]
               : nullptr;
}

void ParserRootBase::StartElement(StringRef namespace_uri, StringRef local_name,
                                  const std::vector<InputAttribute>& attributes) {
    if (!m_pending_text.empty()) {
        // Text read so far belongs before the new child, so it is delivered while the parent is
        // still on top. The blank rules then follow the namespace of the element being opened, and
        // trailing blanks stay because the parent goes on.
        FlushText(namespace_uri, false);
    }
    ParserBranchBase* top = TopBranch();
    if (top == nullptr) {
        PushBranch(*m_document);
        top = m_document;
    }
    // EndElement pops one entry for each element, so this call has to leave exactly one more
    // branch on the stack for the two to balance.
    top->StartChildElement(namespace_uri, local_name, attributes);
}

void ParserRootBase::EndElement(StringRef qualified_name) {
    if (!m_pending_text.empty()) {
        // The name arrives as URI, separator and local name, so what precedes the last separator
        // is the URI. A name without a separator has no namespace.
        const std::uint32_t cut = qualified_name.FindLast(kSeparator);
        FlushText(cut == StringRef::npos ? StringRef() : qualified_name.Substr(0, cut), true);
    }
    // Comes after the flush, which needs the closing element still on top of the stack.
    PopBranch();
}

void ParserRootBase::CharacterData(StringRef text) {
    // A run of text reaches its branch with a 32-bit length: it is held as the library's buffers
    // are, at most kMaxBlockBytes long.
    if (text.Length() > kMaxBlockBytes - m_pending_text.size()) {
        AlignedBufferStorageDetail::ThrowCapacityExceeded();
    }
    m_pending_text.append(text.DataOrEmpty(), text.Length());
}

// Gives the collected text to the top branch and empties the buffer; without a branch the text is
// dropped. Blanks are changed only under the WordprocessingML namespace. Example: a line feed, a
// space, "a", a tab, "b" and a space, in a childless element that is closing, become "a b". With
// space preserved, only the line feed changes, to a space.
void ParserRootBase::FlushText(StringRef namespace_uri, bool at_end) {
    ParserBranchBase* branch = TopBranch();
    if (branch == nullptr) {
        m_pending_text.clear();
        return;
    }
    const bool preserve = branch->GetPreserveSpace();
    if (preserve) {
        branch->SetAttribute(StringRef(kXMLNamespaceURI), StringRef("space"),
                             StringRef("preserve"));
    }
    std::string& text = m_pending_text;
    if (namespace_uri == StringRef(kWordprocessingMLURI)) {
        for (char& c : text) {
            if (c == '\n' || c == '\r' || (!preserve && c == '\t')) {
                c = ' ';
            }
        }
        if (!preserve) {
            // Leading blanks go only from text that comes before any child. After a child they may
            // separate words in mixed content, so they stay.
            if (branch->GetChildCount() == 0) {
                std::size_t lead = 0;
                while (lead < text.size() && IsBlank(text[lead])) {
                    ++lead;
                }
                text.erase(0, lead);
            }
            if (at_end) {
                while (!text.empty() && IsBlank(text.back())) {
                    text.pop_back();
                }
            }
        }
    }
    branch->SetText(StringRef(text));
    text.clear();
}

// The first declaration of a URI wins: a later one with another prefix changes nothing, and a URI
// of the schema is never added.
void ParserRootBase::DeclareNamespace(StringRef uri, StringRef prefix) {
    if (uri.IsEmpty() || FindNamespace(uri) != 0) {
        return;
    }
    const std::string base = prefix.IsEmpty() ? std::string("u_") : prefix.ToString();
    std::string name = base;
    // A prefix of the schema's table or of an earlier declaration would bind two namespaces.
    // After eight "_" a counter follows, so that many declarations of one
    // prefix cost neither quadratic time nor quadratic memory.
    for (std::uint32_t tries = 1;
         m_prefix_map.count(name) != 0 || FindNamespaceByPrefix(StringRef(name)) != 0; ++tries) {
        // Example for a taken prefix "a": the tries go "a_", "a__" and so on up to eight
        // underscores, then "a_9", "a_10".
        name = tries <= kUnderscoreSuffixes ? name + '_' : base + "_" + std::to_string(tries);
    }
    const std::uint32_t position = static_cast<std::uint32_t>(m_declared.size());
    // The strings are copied because the record outlives the event that brought them. The 1 is the
    // flag that makes WriteDocument list the prefix as ignorable when the namespace is in use.
    m_declared.push_back({CopyString(StringRef(name)), CopyString(uri), 1});
    m_uri_map.emplace(uri.ToString(), position);
    m_prefix_map.emplace(name, position);
}

// Works in two passes, because all namespaces are declared on the root element: the first walks
// the tree to learn which are used, the second writes it. Both keep their own stack instead of
// recursing.
void ParserRootBase::WriteDocument(Filters::FilterWriter& writer,
                                   std::uint8_t default_namespace) const {
    const std::vector<ParserBranchBase*>* top = GetLevel(0);
    if (top == nullptr || top->empty()) {
        return;
    }
    const ParserBranchBase& root_element = *top->front();
    const std::int32_t count = GetNamespaceCount();
    const std::int32_t xml_index = FindNamespace(StringRef(kXMLNamespaceURI));

    // The namespaces in use, and those used by a prefixed attribute.
    std::vector<std::uint8_t> used(static_cast<std::size_t>(count), 0);
    // Kept apart because an XML attribute without a prefix is in no namespace. The default
    // namespace therefore still needs a prefix if an attribute uses it.
    std::vector<std::uint8_t> on_attribute(static_cast<std::size_t>(count), 0);
    const auto mark = [&](std::int32_t index, bool attribute) {
        // Index 0 is no namespace and is dropped here, so callers can pass the result of a failed
        // lookup unchecked.
        if (index > 0 && index < count) {
            used[static_cast<std::size_t>(index)] = 1;
            if (attribute) {
                on_attribute[static_cast<std::size_t>(index)] = 1;
            }
        }
    };
    std::vector<const ParserBranchBase*> pending{&root_element};
    while (!pending.empty()) {
        // Refers to the branch itself and not to the vector's entry, so it stays valid after the
        // pop.
        const ParserBranchBase& branch = *pending.back();
        pending.pop_back();
        mark(branch.GetNamespaceIndex(), false);
        if (branch.GetTypeId() == kUnknownXMLType) {
            const UnknownXML& unknown = static_cast<const UnknownXML&>(branch);
            mark(unknown.GetOwnNamespace(), false);
            for (const UnknownXML::Attribute& attribute : unknown.GetAttributes()) {
                mark(attribute.namespace_index, true);
            }
        } else {
            const AttributeTable table = branch.GetAttributeTable();
            ParserBranchBase& self = const_cast<ParserBranchBase&>(branch);
            for (std::uint32_t i = 0; i < table.count; ++i) {
                const AttributeDescriptor& attribute = table.items[i];
                const void* member = attribute.member(self);
                // Unqualified attributes are written without a prefix and absent ones not at all,
                // so neither calls for a declaration.
                if (attribute.qualified == 0 || !IsPresent(member, *attribute.kind)) {
                    continue;
                }
                mark(attribute.namespace_index, true);
                // The value of this attribute is itself a list of prefixes, so the namespaces it
                // names must count as used even when no element or attribute is in them. A value
                // such as "a b" marks the namespaces of both "a" and "b".
                if (attribute.namespace_index == kMarkupCompatibilityNamespace &&
                    attribute.name == StringRef("Requires") &&
                    attribute.kind->kind == kStringValue) {
                    StringRef list = static_cast<const StringStorage*>(member)->text;
                    while (!list.IsEmpty()) {
                        const StringRef prefix = list.TakeUntil(' ');
                        list.ConsumePrefix(' ');
                        mark(FindNamespaceByPrefix(prefix), false);
                    }
                }
            }
        }
        const BranchChildren children = branch.GetChildren();
        // Pushed in reverse, so that the first child is popped first and the walk follows document
        // order.
        for (std::uint32_t i = children.count; i-- > 0;) {
            pending.push_back(children.items[i]);
        }
    }
    std::string ignorable;
    for (std::int32_t index = 2; index < count; ++index) {
        // The list holds the prefixes of flagged namespaces that are in use, separated by single
        // spaces, as in "a b".
        if (used[static_cast<std::size_t>(index)] != 0 && GetNamespace(index).flag == 1) {
            if (!ignorable.empty()) {
                ignorable += ' ';
            }
            ignorable += GetNamespace(index).prefix.ToString();
        }
    }
    if (!ignorable.empty()) {
        // The list is written under this namespace's prefix, so the namespace counts as used even
        // if nothing in the tree belongs to it.
        used[kMarkupCompatibilityNamespace] = 1;
    }

    writer.WriteCString("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");
    const auto write_name = [&](const ParserBranchBase& branch) {
        const std::int32_t index = branch.GetTypeId() == kUnknownXMLType
                                       ? static_cast<const UnknownXML&>(branch).GetOwnNamespace()
                                       : branch.GetNamespaceIndex();
        // Names in the default namespace or in none go out bare. With a default_namespace of 0
        // every element that has a namespace gets its prefix.
        if (index != 0 && index != default_namespace) {
            writer.WriteString(GetNamespace(index).prefix);
            writer.WriteUChar(':');
        }
        writer.WriteString(branch.GetName());
    };
    const auto write_declaration = [&](StringRef prefix, StringRef uri) {
        writer.WriteBuffer(" xmlns", 6);
        if (!prefix.IsEmpty()) {
            writer.WriteUChar(':');
            writer.WriteString(prefix);
        }
        writer.WriteBuffer("=\"", 2);
        WriteEscaped(writer, uri, true);
        writer.WriteUChar('"');
    };

    std::vector<WriteFrame> frames;
    const ParserBranchBase* next = &root_element;
    // Each round writes at most one start tag, then asks the innermost open element for its next
    // child or closes it. For a root r with one empty child c, the first round writes r's start
    // tag and picks c; the second writes c as an empty tag, finds no more children and closes r.
    while (next != nullptr || !frames.empty()) {
        if (next != nullptr) {
            const ParserBranchBase& branch = *next;
            next = nullptr;
            // Inner text is a leaf without a tag: only its value is written and no frame is
            // opened.
            if (branch.GetTypeId() == kInnerTextType) {
                branch.WriteTextValue(writer);
            } else {
                writer.WriteUChar('<');
                write_name(branch);
                if (&branch == &root_element && !ignorable.empty() &&
                    branch.GetTypeId() == kUnknownXMLType) {
                    // The root writes its own list; a second "Ignorable" would be a repeat.
                    static_cast<const UnknownXML&>(branch).WriteAttributesWithoutIgnorable(writer);
                } else {
                    branch.WriteAttributes(writer);
                }
                if (&branch == &root_element) {
                    for (std::int32_t index = 2; index < count; ++index) {
                        // The xml prefix is bound by the XML standard itself and needs no
                        // declaration.
                        if (used[static_cast<std::size_t>(index)] == 0 || index == xml_index) {
                            continue;
                        }
                        const NamespaceRecord record = GetNamespace(index);
                        if (index == default_namespace) {
                            write_declaration(StringRef(), record.uri);
                            // If an attribute uses the default namespace, it is declared twice,
                            // once bare for the elements and once with its prefix for the
                            // attributes.
                            if (on_attribute[static_cast<std::size_t>(index)] == 0) {
                                continue;
                            }
                        }
                        write_declaration(record.prefix, record.uri);
                    }
                    if (!ignorable.empty()) {
                        writer.WriteUChar(' ');
                        writer.WriteString(GetNamespace(kMarkupCompatibilityNamespace).prefix);
                        writer.WriteBuffer(":Ignorable=\"", 12);
                        WriteEscaped(writer, StringRef(ignorable), true);
                        writer.WriteUChar('"');
                    }
                }
                const bool has_text = branch.HasTextValue();
                if (branch.GetChildCount() == 0 && !has_text) {
                    writer.WriteBuffer("/>", 2);
                } else {
                    writer.WriteUChar('>');
                    if (has_text) {
                        branch.WriteTextValue(writer);
                    }
                    frames.push_back({&branch, {nullptr, 0}, 0, {}});
                    // Filled in only after the push, so that the call works on the scratch vector
                    // inside the stored frame and not on a temporary one. When frames grows,
                    // moving the vector keeps its buffer, so pointers into that buffer stay valid.
                    frames.back().children = branch.GetChildrenForWriting(frames.back().scratch);
                }
            }
        }
        if (!frames.empty()) {
            WriteFrame& frame = frames.back();
            // The index advances before the child is written, because writing the child may push a
            // frame and so invalidate this reference.
            if (frame.next < frame.children.count) {
                next = frame.children.items[frame.next++];
            } else {
                writer.WriteBuffer("</", 2);
                write_name(*frame.branch);
                writer.WriteUChar('>');
                frames.pop_back();
            }
        }
    }
    writer.Flush();
}

}  // namespace XML
}  // namespace qel
