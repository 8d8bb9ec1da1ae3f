// The element branches of a bound XML document: the branch base with its virtual operations, the
// ready-made kinds (leaf, mixed, text run, unknown XML) and the schema description that places
// child elements.
#pragma once

#include <cstdint>
#include <vector>

#include "Common/StringRef.h"
#include "Filters/FilterWriter.h"
#include "XMLParserGen/Values.h"

namespace qel {
namespace XML {

class ParserRootBase;
class ParserBranchBase;

// Type ids fixed by the runtime; a schema numbers its classes from 4 (its document branch).
constexpr std::uint16_t kAnyType = 1;
constexpr std::uint16_t kInnerTextType = 2;
constexpr std::uint16_t kUnknownXMLType = 3;
constexpr std::uint16_t kDocumentType = 4;

// Namespace indices fixed by the runtime; a schema's own follow, then those a document declares.
constexpr std::uint8_t kNoNamespace = 0;
constexpr std::uint8_t kUnknownNamespace = 1;
constexpr std::uint8_t kMarkupCompatibilityNamespace = 2;

// The published namespace names the runtime treats specially.
extern const char kXMLNamespaceURI[];
extern const char kMarkupCompatibilityURI[];
extern const char kWordprocessingMLURI[];

// Where a branch class keeps one attribute value.
struct AttributeDescriptor {
    StringRef name;
    const ValueKindDescriptor* kind;
    void* (*member)(ParserBranchBase& branch);
    std::uint8_t namespace_index;
    // Whether the attribute is written with its namespace prefix.
    std::uint8_t qualified;
};

struct AttributeTable {
    const AttributeDescriptor* items;
    std::uint32_t count;
};

// Where a branch class keeps its simple content.
struct TextValueDescriptor {
    const ValueKindDescriptor* kind;
    void* (*member)(ParserBranchBase& branch);
};

struct ContentEntry {
    std::int16_t element_id;
    std::int16_t type_id;
    std::uint8_t namespace_index;
    std::uint8_t order;
};

struct ContentModel;

struct GroupReference {
    const ContentModel* model;
    std::uint8_t order_offset;
};

// Which children a class accepts: its own entries, then nested groups, searched depth first.
struct ContentModel {
    const ContentEntry* entries;
    std::uint32_t entry_count;
    const GroupReference* groups;
    std::uint32_t group_count;
};

struct ContentMatch {
    std::uint16_t type_id = 0;
    std::uint8_t namespace_index = 0;
    std::uint32_t order = 0;
};

// Whether the model (or one of its groups) has an entry for the element id whose type is the
// given one (kAnyType: any) and whose namespace is the given one (kNoNamespace: any).
bool FindInContentModel(const ContentModel& model, std::uint16_t element_id, std::uint16_t type_id,
                        std::uint8_t namespace_index, ContentMatch& match);

struct NamespaceRecord {
    StringRef prefix;
    StringRef uri;
    // 1 for a namespace that the document declared and the schema does not know.
    std::uint8_t flag;
};

using BranchFactory = ParserBranchBase* (*)(ParserRootBase& root);

// One schema: its lookups and its tables, indexed by element id, namespace index and type id.
// Entries 0 and 1 of the namespace table are empty, entry 2 is the markup-compatibility one.
struct SchemaDescription {
    std::uint8_t (*namespace_lookup)(StringRef uri);
    std::uint16_t (*element_lookup)(StringRef name);
    const char* const* element_names;
    std::uint32_t element_count;
    const NamespaceRecord* namespaces;
    std::uint32_t namespace_count;
    const BranchFactory* factories;
    std::uint32_t factory_count;
    const ContentModel* content_models;
    std::uint32_t content_model_count;
};

// One attribute as read: namespace URI (empty for none), local name and value.
struct InputAttribute {
    StringRef namespace_uri;
    StringRef name;
    StringRef value;
};

struct BranchChildren {
    ParserBranchBase* const* items;
    std::uint32_t count;
};

// The empty mark-up base of the classes a schema binding defines.
class ParserID {};

// Every element of a bound document. Branches are made only by their root (while reading or by
// AppendChild) and live as long as the root; their children lie in the root's per-level arrays.
class ParserBranchBase {
public:
    explicit ParserBranchBase(ParserRootBase& root) : m_root(&root) {}
    ParserBranchBase(const ParserBranchBase&) = delete;
    ParserBranchBase& operator=(const ParserBranchBase&) = delete;
    // The root tears the tree down level by level, so a branch destroys none of its children.
    virtual ~ParserBranchBase() = default;

    virtual AttributeTable GetAttributeTable() const { return {nullptr, 0}; }
    virtual std::uint16_t GetTypeId() const { return kAnyType; }
    // The description of the simple content, or none.
    virtual const TextValueDescriptor* GetTextValue() const { return nullptr; }
    virtual bool KeepsSchemaOrder() const { return false; }
    // Parses the text into the simple content (a later run replaces an earlier one); dropped
    // when there is none.
    virtual void SetText(StringRef text);
    // Parses the value into the attribute's member; an attribute the class does not declare is
    // dropped.
    virtual void SetAttribute(StringRef namespace_uri, StringRef name, StringRef value);
    // Writes every attribute that has a value: a blank, name="value".
    virtual void WriteAttributes(Filters::FilterWriter& writer) const;
    // Copies every attribute value of another branch of the same class.
    virtual void CopyAttributes(const ParserBranchBase& other);
    // The schema's name for the element id.
    virtual StringRef GetName() const;

    // Reading: the element just made pushes itself and takes its attributes; on the branch at
    // the top of the stack it makes the child and hands the element on to it.
    void StartChildElement(StringRef namespace_uri, StringRef name,
                           const std::vector<InputAttribute>& attributes);
    // The new child for an element read under this branch: the content model's class, else an
    // UnknownXML that keeps name and namespace.
    ParserBranchBase* CreateChildElement(std::uint16_t element_id, std::uint8_t namespace_index,
                                         StringRef name, StringRef namespace_uri);
    void SetAttributes(const std::vector<InputAttribute>& attributes);

    // Building in code: the new last child, which becomes the innermost open element, or none
    // (and nothing changed) when the content model has no entry for the pair.
    ParserBranchBase* AppendChild(std::uint16_t element_id, std::uint16_t type_id);
    // SetText, then xml:space="preserve" on a class that declares it when the text begins or
    // ends with a blank or holds a tab.
    void SetTextPreservingSpace(StringRef text);

    BranchChildren GetChildren() const;
    std::uint16_t GetElementId() const { return m_element_id; }
    std::uint8_t GetNamespaceIndex() const { return m_namespace; }
    bool GetPreserveSpace() const { return m_preserve_space != 0; }
    ParserRootBase& GetRoot() const { return *m_root; }
    std::uint32_t GetChildCount() const { return m_child_count; }
    std::int32_t GetLevel() const { return m_level; }

    // Writing.
    bool HasTextValue() const;
    void WriteTextValue(Filters::FilterWriter& writer) const;
    // The children in schema order when the class keeps it, else as stored.
    BranchChildren GetChildrenForWriting(std::vector<ParserBranchBase*>& scratch) const;

private:
    friend class ParserRootBase;

    ParserRootBase* m_root;
    std::int32_t m_level = 0;
    std::uint32_t m_first_child = 0;
    std::uint32_t m_child_count = 0;
    std::uint16_t m_element_id = 0;
    std::uint8_t m_namespace = 0;
    std::uint8_t m_preserve_space = 0;
};

namespace ST {
// The plain text type of the runtime.
struct StringBase {
    using Storage = StringStorage;
    static const ValueKindDescriptor& Kind() { return kPlainStringKind; }
};
}  // namespace ST

// A branch with simple content of one simple type.
template <class SimpleType>
class LeafParserBranch : public ParserBranchBase {
public:
    using ParserBranchBase::ParserBranchBase;
    const TextValueDescriptor* GetTextValue() const override {
        static const TextValueDescriptor kText{&SimpleType::Kind(), &Member};
        return &kText;
    }

    typename SimpleType::Storage m_value;

private:
    static void* Member(ParserBranchBase& branch) {
        return &static_cast<LeafParserBranch&>(branch).m_value;
    }
};

// A run of character data inside mixed content.
class InnerText : public LeafParserBranch<ST::StringBase> {
public:
    using LeafParserBranch::LeafParserBranch;
    std::uint16_t GetTypeId() const override { return kInnerTextType; }
};

// Mixed content: text becomes InnerText children, consecutive runs joined into one.
class MixedParserBranch : public ParserBranchBase {
public:
    using ParserBranchBase::ParserBranchBase;
    void SetText(StringRef text) override;
};

// An element the schema does not place: its name, namespace, every attribute in document order,
// its text and children.
class UnknownXML : public MixedParserBranch {
public:
    // Namespace index of an attribute in the XML namespace, which is written with the prefix
    // xml and never declared.
    static constexpr std::int32_t kXMLNamespace = -1;

    struct Attribute {
        StringRef name;
        StringRef value;
        std::int32_t namespace_index;
    };

    UnknownXML(ParserRootBase& root, StringRef name, StringRef namespace_uri);
    std::uint16_t GetTypeId() const override { return kUnknownXMLType; }
    // Keeps the attribute, repeated ones included; xml:space replaces an earlier xml:space,
    // so that it is held (and written) once however often a preserving text run repeats it.
    void SetAttribute(StringRef namespace_uri, StringRef name, StringRef value) override;
    void WriteAttributes(Filters::FilterWriter& writer) const override;
    void CopyAttributes(const ParserBranchBase& other) override;
    StringRef GetName() const override { return m_name; }

    // The element's own namespace among the schema's and the document's (0 for none).
    std::int32_t GetOwnNamespace() const { return m_own_namespace; }
    const std::vector<Attribute>& GetAttributes() const { return m_attributes; }
    // Writes the attributes without the markup-compatibility "Ignorable" (the root element
    // writes its own).
    void WriteAttributesWithoutIgnorable(Filters::FilterWriter& writer) const;

private:
    void WriteAttribute(Filters::FilterWriter& writer, const Attribute& attribute) const;

    StringRef m_name;
    std::int32_t m_own_namespace;
    std::vector<Attribute> m_attributes;
    // Position of xml:space among the attributes, or -1.
    std::int32_t m_space_attribute = -1;
};

// Positions on a parent's children by element id and type id and makes new ones.
class ChildCursor {
public:
    // The parent's first child whose element id and type id match (1 in either matches
    // anything), or none; the cursor keeps parent, type id and element id for CreateChild.
    ParserBranchBase* Seek(std::uint16_t type_id, ParserBranchBase& parent,
                           std::uint16_t element_id);
    // The parent's new last child of the cursor's element id and type id, or none (also before
    // any Seek) when the parent's content model has no entry for them.
    ParserBranchBase* CreateChild();
    ParserBranchBase* GetCurrent() const { return m_current; }

private:
    ParserBranchBase* m_parent = nullptr;
    ParserBranchBase* m_current = nullptr;
    std::uint16_t m_type_id = kAnyType;
    std::uint16_t m_element_id = 1;
};

}  // namespace XML
}  // namespace qel
