// Reading, building and writing operations of the element branches, and the child cursor.
#include "XMLParserGen/ParserBranch.h"

#include <algorithm>
#include <string>

#include "XMLParserGen/ParserRootBase.h"

namespace qel {
namespace XML {
namespace {

// Turns element events and building calls into branches of a bound document and writes their
// attributes and text back out. A schema's content model decides which class a child gets; a child
// it does not place while reading becomes an UnknownXML that keeps its source name and attributes.
// Attribute and text values are reached through descriptor tables, so one loop serves every class
// that declares them. New nodes, copied strings, the stack of open branches and the per-level
// child arrays come from the shared root, so a branch must be on top of that stack before it can
// take a child while reading.
bool FindInModel(const ContentModel& model, std::uint16_t element_id, std::uint16_t type_id,
                 std::uint8_t namespace_index, std::uint32_t order_offset, ContentMatch& match) {
    // Own entries are tried before groups and the first match wins, so table order decides when
    // kAnyType or kNoNamespace leaves several candidates.
    for (std::uint32_t i = 0; i < model.entry_count; ++i) {
        const ContentEntry& entry = model.entries[i];
        if (entry.element_id == element_id && (type_id == kAnyType || entry.type_id == type_id) &&
            (namespace_index == kNoNamespace || entry.namespace_index == namespace_index)) {
            match.type_id = static_cast<std::uint16_t>(entry.type_id);
            match.namespace_index = entry.namespace_index;
            // Offsets add up along the nesting: an entry of order 2 in a group at offset 5, inside
            // a group at offset 10, gets 10 + 5 + 2 = 17. That makes orders from different groups
            // comparable when children are sorted.
            match.order = order_offset + entry.order;
            return true;
        }
    }
    for (std::uint32_t i = 0; i < model.group_count; ++i) {
        const GroupReference& group = model.groups[i];
        if (FindInModel(*group.model, element_id, type_id, namespace_index,
                        order_offset + group.order_offset, match)) {
            return true;
        }
    }
    // The match is untouched on failure, so a caller can search again with the same object.
    return false;
}

const ContentModel* ModelOf(const ParserBranchBase& branch) {
    const SchemaDescription& schema = branch.GetRoot().GetSchema();
    const std::uint16_t type_id = branch.GetTypeId();
    // Type ids index the table directly. An id past its end has no model, which the callers treat
    // as accepting no children.
    return type_id < schema.content_model_count ? &schema.content_models[type_id] : nullptr;
}

// The order of a child in its parent's model (children the model does not list come last).
std::uint32_t OrderOf(const ContentModel* model, const ParserBranchBase& child) {
    ContentMatch match;
    // The type id is part of the search, so one element id listed with two types can have two
    // orders. The namespace is left open.
    if (model != nullptr &&
        FindInContentModel(*model, child.GetElementId(), child.GetTypeId(), kNoNamespace, match)) {
        return match.order;
    }
    return 0xFFFFFFFF;
}

}  // namespace

const char kXMLNamespaceURI[] = "http://www.w3.org/XML/1998/namespace";
const char kMarkupCompatibilityURI[] =
    "http://schemas.openxmlformats.org/markup-compatibility/2006";
const char kWordprocessingMLURI[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

bool FindInContentModel(const ContentModel& model, std::uint16_t element_id, std::uint16_t type_id,
                        std::uint8_t namespace_index, ContentMatch& match) {
    // Groups of a static schema nest a handful of levels deep.
    return FindInModel(model, element_id, type_id, namespace_index, 0, match);
}

void ParserBranchBase::SetText(StringRef text) {
    const TextValueDescriptor* description = GetTextValue();
    if (description != nullptr) {
        SetValue(description->member(*this), *description->kind, text, m_root);
    }
}

void ParserBranchBase::SetAttribute(StringRef namespace_uri, StringRef name, StringRef value) {
    // Index 0 stands for an attribute without a namespace. A URI that resolves to 0 therefore has
    // to leave here, or it would be matched as an unprefixed attribute below.
    const std::int32_t wanted = namespace_uri.IsEmpty() ? 0 : m_root->FindNamespace(namespace_uri);
    if (!namespace_uri.IsEmpty() && wanted == 0) {
        return;  // a namespace neither the schema nor the document declares: no descriptor has it
    }
    const AttributeTable table = GetAttributeTable();
    for (std::uint32_t i = 0; i < table.count; ++i) {
        const AttributeDescriptor& attribute = table.items[i];
        if (attribute.name != name) {
            continue;
        }
        // With a namespace the index must agree exactly. Without one, an attribute also matches if
        // it is not written with a prefix, even though its descriptor names a namespace: index 5
        // with qualified 0 is found both by its URI and by the bare name.
        if (wanted != 0 ? attribute.namespace_index == wanted
                        : attribute.namespace_index == 0 || attribute.qualified == 0) {
            SetValue(attribute.member(*this), *attribute.kind, value, m_root);
            return;
        }
    }
}

void ParserBranchBase::WriteAttributes(Filters::FilterWriter& writer) const {
    const AttributeTable table = GetAttributeTable();
    // The member accessors take a mutable branch; the cast serves to reach the values, which are
    // only read here.
    ParserBranchBase& self = const_cast<ParserBranchBase&>(*this);
    for (std::uint32_t i = 0; i < table.count; ++i) {
        const AttributeDescriptor& attribute = table.items[i];
        const void* member = attribute.member(self);
        if (!IsPresent(member, *attribute.kind)) {
            continue;
        }
        writer.WriteUChar(' ');
        if (attribute.qualified != 0) {
            writer.WriteString(m_root->GetNamespace(attribute.namespace_index).prefix);
            writer.WriteUChar(':');
        }
        writer.WriteString(attribute.name);
        writer.WriteBuffer("=\"", 2);
        // The last argument is true for attribute values and false for element text, as in
        // WriteTextValue.
        WriteValue(member, *attribute.kind, writer, true);
        writer.WriteUChar('"');
    }
}

void ParserBranchBase::CopyAttributes(const ParserBranchBase& other) {
    // Equal type ids mean that one descriptor table fits both branches. An accessor applied to a
    // branch of another class would cast it to the wrong type.
    if (other.GetTypeId() != GetTypeId()) {
        return;
    }
    const AttributeTable table = GetAttributeTable();
    ParserBranchBase& source = const_cast<ParserBranchBase&>(other);
    for (std::uint32_t i = 0; i < table.count; ++i) {
        const AttributeDescriptor& attribute = table.items[i];
        CopyValue(attribute.member(*this), *attribute.kind, attribute.member(source), m_root);
    }
}

StringRef ParserBranchBase::GetName() const {
    const SchemaDescription& schema = m_root->GetSchema();
    return m_element_id < schema.element_count ? StringRef(schema.element_names[m_element_id])
                                               : StringRef();
}

void ParserBranchBase::StartChildElement(StringRef namespace_uri, StringRef name,
                                         const std::vector<InputAttribute>& attributes) {
    // An element takes two calls. The branch on top makes the child and calls the child's
    // StartChildElement; the child is not on top yet, so it lands here, pushes itself and takes
    // its attributes. From then on the next element goes below it.
    if (!m_root->IsTopBranch(*this)) {
        m_root->PushBranch(*this);
        SetAttributes(attributes);
        return;
    }
    const std::uint8_t namespace_index = m_root->NamespaceIndex(namespace_uri);
    // The lookup sees only the local name; the namespace is checked later against the content
    // model. Id 0 means an unknown name.
    const std::uint16_t element_id = m_root->GetSchema().element_lookup(name);
    ParserBranchBase* child = CreateChildElement(element_id, namespace_index, name, namespace_uri);
    child->StartChildElement(namespace_uri, name, attributes);
}

ParserBranchBase* ParserBranchBase::CreateChildElement(std::uint16_t element_id,
                                                       std::uint8_t namespace_index, StringRef name,
                                                       StringRef namespace_uri) {
    ContentMatch match;
    const ContentModel* model = ModelOf(*this);
    // Id 0 skips the search and leads to UnknownXML. The type is left open, so the first entry for
    // the element decides the class.
    bool found = element_id != 0 && model != nullptr &&
                 FindInContentModel(*model, element_id, kAnyType, namespace_index, match);
    if (!found && element_id != 0 && model != nullptr) {
        const std::uint8_t other = m_root->SubstituteNamespace(*this, element_id, namespace_index);
        // The test for 0 matters: passed on as a namespace, 0 is kNoNamespace and would match an
        // entry of any namespace.
        found = other != 0 && FindInContentModel(*model, element_id, kAnyType, other, match);
    }
    ParserBranchBase* child;
    if (found) {
        child =
            m_root->CreateChildNode(*this, match.type_id, m_child_count, StringRef(), StringRef());
        // The model's namespace is stored, not the one read, so an element accepted through a
        // substitute namespace looks the same as one read with the model's own.
        child->m_namespace = match.namespace_index;
    } else {
        child = m_root->CreateChildNode(*this, kUnknownXMLType, m_child_count, name, namespace_uri);
        child->m_namespace = namespace_index;
    }
    // An UnknownXML gets the id too: a known element in a place where the schema does not allow it
    // can still be found by its element id.
    child->m_element_id = element_id;
    return child;
}

void ParserBranchBase::SetAttributes(const std::vector<InputAttribute>& attributes) {
    for (const InputAttribute& attribute : attributes) {
        // Only the value "preserve" sets the flag, and no other value clears it. The attribute
        // still goes on to SetAttribute, so it is also stored where the class has room for it.
        if (attribute.namespace_uri == StringRef(kXMLNamespaceURI) &&
            attribute.name == StringRef("space") && attribute.value == StringRef("preserve")) {
            m_preserve_space = 1;
        }
        SetAttribute(attribute.namespace_uri, attribute.name, attribute.value);
    }
}

ParserBranchBase* ParserBranchBase::AppendChild(std::uint16_t element_id, std::uint16_t type_id) {
    ContentMatch match;
    const ContentModel* model = ModelOf(*this);
    // Checked before the stack is touched, so a refused child leaves the document as it was.
    if (model == nullptr || !FindInContentModel(*model, element_id, type_id, kNoNamespace, match)) {
        return nullptr;
    }
    // The stack is brought to this branch's depth first, since deeper branches may still be open
    // from earlier building calls; the new child is then pushed directly above its parent.
    m_root->AlignBranchStack(static_cast<std::uint32_t>(m_level) + 1);
    ParserBranchBase* child =
        m_root->CreateChildNode(*this, match.type_id, m_child_count, StringRef(), StringRef());
    child->m_element_id = element_id;
    child->m_namespace = match.namespace_index;
    m_root->PushBranch(*child);
    return child;
}

void ParserBranchBase::SetTextPreservingSpace(StringRef text) {
    SetText(text);
    // A blank counts at either end and a tab anywhere: " a" and "a\tb" need the attribute, "a b"
    // does not.
    const bool needs_preserve = text.StartsWith(' ') || text.EndsWith(' ') || text.Contains('\t');
    if (!needs_preserve) {
        return;
    }
    const std::int32_t xml_namespace = m_root->FindNamespace(StringRef(kXMLNamespaceURI));
    const AttributeTable table = GetAttributeTable();
    for (std::uint32_t i = 0; i < table.count; ++i) {
        const AttributeDescriptor& attribute = table.items[i];
        if (attribute.name == StringRef("space") && attribute.namespace_index == xml_namespace) {
            // This sets the declared attribute's member, not m_preserve_space, which follows
            // attributes passed through SetAttributes.
            SetValue(attribute.member(*this), *attribute.kind, StringRef("preserve"), m_root);
            return;
        }
    }
}

BranchChildren ParserBranchBase::GetChildren() const {
    const std::vector<ParserBranchBase*>* level = m_root->GetLevel(m_level);
    if (m_child_count == 0 || level == nullptr) {
        return {nullptr, 0};
    }
    // The children of one branch lie side by side in the level's array: first child 5 and count 3
    // give items 5 to 7. The result points into that vector, so fetch it again after adding
    // children, as growth can move the storage.
    return {level->data() + m_first_child, m_child_count};
}

bool ParserBranchBase::HasTextValue() const {
    const TextValueDescriptor* description = GetTextValue();
    return description != nullptr &&
           IsPresent(description->member(const_cast<ParserBranchBase&>(*this)), *description->kind);
}

void ParserBranchBase::WriteTextValue(Filters::FilterWriter& writer) const {
    // Call this only after HasTextValue has returned true: the description is used without a null
    // check.
    const TextValueDescriptor* description = GetTextValue();
    WriteValue(description->member(const_cast<ParserBranchBase&>(*this)), *description->kind,
               writer, false);
}

BranchChildren ParserBranchBase::GetChildrenForWriting(
    std::vector<ParserBranchBase*>& scratch) const {
    const BranchChildren children = GetChildren();
    if (!KeepsSchemaOrder() || children.count < 2) {
        return children;
    }
    const ContentModel* model = ModelOf(*this);
    scratch.assign(children.items, children.items + children.count);
    // The sort must be stable: children of equal order, and those the model does not list, keep
    // their stored sequence. Orders 3, 1, unlisted, 1 come out as 1, 1, 3, unlisted. The root's
    // array is not changed.
    std::stable_sort(scratch.begin(), scratch.end(),
                     [model](const ParserBranchBase* a, const ParserBranchBase* b) {
                         return OrderOf(model, *a) < OrderOf(model, *b);
                     });
    // The result points into scratch, which must outlive it and stay unmodified while it is used.
    return {scratch.data(), children.count};
}

void MixedParserBranch::SetText(StringRef text) {
    const BranchChildren children = GetChildren();
    // Text joins the last child only if that is a text run. "ab" followed by "cd" gives one run
    // "abcd", while an element in between starts a new run.
    if (children.count != 0 && children.items[children.count - 1]->GetTypeId() == kInnerTextType) {
        InnerText& last = static_cast<InnerText&>(*children.items[children.count - 1]);
        std::string joined = last.m_value.text.ToString();
        joined.append(text.DataOrEmpty(), text.Length());
        // The value is set directly because the run's own SetText would replace the earlier text.
        // The joined string is local, so the root must hold the copy that the value refers to.
        last.m_value.text = GetRoot().CopyString(StringRef(joined));
        last.m_value.present = 1;
        return;
    }
    ParserRootBase& root = GetRoot();
    root.AlignBranchStack(static_cast<std::uint32_t>(GetLevel()) + 1);
    // No content model is consulted for a text run, and the run is not pushed, so this branch
    // stays the one that receives the next element.
    ParserBranchBase* run =
        root.CreateChildNode(*this, kInnerTextType, GetChildCount(), StringRef(), StringRef());
    run->SetText(text);
}

UnknownXML::UnknownXML(ParserRootBase& root, StringRef name, StringRef namespace_uri)
    : MixedParserBranch(root),
      m_name(root.CopyString(name)),
      m_own_namespace(namespace_uri.IsEmpty() ? 0 : root.FindNamespace(namespace_uri)) {}

void UnknownXML::SetAttribute(StringRef namespace_uri, StringRef name, StringRef value) {
    ParserRootBase& root = GetRoot();
    if (namespace_uri == StringRef(kXMLNamespaceURI)) {
        const bool space = name == StringRef("space");
        if (space && m_space_attribute >= 0) {
            // The first xml:space keeps its position and just takes the new value. The remembered
            // position stays valid because attributes are only ever appended.
            m_attributes[static_cast<std::size_t>(m_space_attribute)].value =
                root.CopyString(value);
            return;
        }
        if (space) {
            m_space_attribute = static_cast<std::int32_t>(m_attributes.size());
        }
        m_attributes.push_back({root.CopyString(name), root.CopyString(value), kXMLNamespace});
        return;
    }
    const std::int32_t namespace_index =
        namespace_uri.IsEmpty() ? 0 : root.FindNamespace(namespace_uri);
    m_attributes.push_back({root.CopyString(name), root.CopyString(value), namespace_index});
}

void UnknownXML::WriteAttribute(Filters::FilterWriter& writer, const Attribute& attribute) const {
    writer.WriteUChar(' ');
    // The marker -1 is no table index, so it is handled before the namespace lookup. The prefix
    // xml is predefined in XML and needs no declaration.
    if (attribute.namespace_index == kXMLNamespace) {
        writer.WriteBuffer("xml:", 4);
    } else if (attribute.namespace_index != 0) {
        writer.WriteString(GetRoot().GetNamespace(attribute.namespace_index).prefix);
        writer.WriteUChar(':');
    }
    writer.WriteString(attribute.name);
    writer.WriteBuffer("=\"", 2);
    WriteEscaped(writer, attribute.value, true);
    writer.WriteUChar('"');
}

void UnknownXML::WriteAttributes(Filters::FilterWriter& writer) const {
    for (const Attribute& attribute : m_attributes) {
        WriteAttribute(writer, attribute);
    }
}

void UnknownXML::WriteAttributesWithoutIgnorable(Filters::FilterWriter& writer) const {
    for (const Attribute& attribute : m_attributes) {
        // Both namespace and name must match for an attribute to be left out; an "Ignorable" in
        // another namespace is still written.
        if (attribute.namespace_index != kMarkupCompatibilityNamespace ||
            attribute.name != StringRef("Ignorable")) {
            WriteAttribute(writer, attribute);
        }
    }
}

void UnknownXML::CopyAttributes(const ParserBranchBase& other) {
    if (other.GetTypeId() != kUnknownXMLType) {
        return;
    }
    const ParserRootBase& from = other.GetRoot();
    for (const Attribute& attribute : static_cast<const UnknownXML&>(other).m_attributes) {
        // Namespace indices are per root: the attribute goes over by its URI.
        const StringRef uri = attribute.namespace_index == kXMLNamespace
                                  ? StringRef(kXMLNamespaceURI)
                                  : from.GetNamespace(attribute.namespace_index).uri;
        // SetAttribute copies the strings into this branch's root and resolves the URI there.
        // Attributes already present stay, and the copied ones are added after them, apart from
        // xml:space, which replaces an existing one.
        SetAttribute(uri, attribute.name, attribute.value);
    }
}

ParserBranchBase* ChildCursor::Seek(std::uint16_t type_id, ParserBranchBase& parent,
                                    std::uint16_t element_id) {
    // The search key is stored before the search, so after a miss CreateChild can make the child
    // that was not found.
    m_parent = &parent;
    m_type_id = type_id;
    m_element_id = element_id;
    m_current = nullptr;
    const BranchChildren children = parent.GetChildren();
    for (std::uint32_t i = 0; i < children.count; ++i) {
        ParserBranchBase* child = children.items[i];
        if ((element_id == 1 || child->GetElementId() == element_id) &&
            (type_id == kAnyType || child->GetTypeId() == type_id)) {
            m_current = child;
            break;
        }
    }
    return m_current;
}

ParserBranchBase* ChildCursor::CreateChild() {
    if (m_parent == nullptr) {
        return nullptr;
    }
    // The element id 1 matches anything in Seek but is compared literally in the content model, so
    // creating needs a concrete element id. kAnyType still works here and takes the first type
    // listed for the element.
    ParserBranchBase* child = m_parent->AppendChild(m_element_id, m_type_id);
    // A refused child leaves the cursor on its previous position.
    if (child != nullptr) {
        m_current = child;
    }
    return child;
}

}  // namespace XML
}  // namespace qel
