#!/usr/bin/env python3
"""Writes the XFDF schema binding (a header and a source file) from its data file.

Usage: generate-xml-binding.py SCHEMA.json OUT_HEADER OUT_SOURCE

The data file lists the vocabulary: namespaces, element names, the shared word list, the union
types, attribute groups, element classes with their type ids and attribute order, and content
models. The script checks the orders the binding relies on (element ids in byte order, word ids
in order of length then bytes) and fails on any inconsistency.
"""
import json
import sys

STORAGE = {
    "string": "XML::StringStorage",
    "unsigned": "XML::NumberStorage<std::uint32_t>",
    "integer": "XML::NumberStorage<std::int32_t>",
    "real": "XML::NumberStorage<double>",
    "word": "XML::EnumStorage",
    "hexbytes": "XML::BinaryStorage",
}
KIND = {
    "string": "&XML::kPlainStringKind",
    "unsigned": "&XML::NumberKind(XML::kUInt32Value)",
    "integer": "&XML::NumberKind(XML::kInt32Value)",
    "real": "&XML::NumberKind(XML::kRealValue)",
    "word": "&WordKind()",
    "hexbytes": "&XML::kHexBinaryKind",
}
VALUE_TYPE = {
    "string": "StringRef",
    "unsigned": "std::uint32_t",
    "integer": "std::int32_t",
    "real": "double",
    "word": "std::uint16_t",
}


def fail(message):
    sys.exit("generate-xml-binding: " + message)


def identifier(name):
    return name.replace("-", "_")


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def setter(owner_member, kind, name, indent):
    """The setter and reset lines of one attribute member."""
    lines = []
    lines.append(f"{indent}void reset_{name}() {{ {owner_member} = {{}}; }}")
    if kind in ("string",):
        lines.append(f"{indent}// The text must already lie in the root's string storage (CopyString).")
        lines.append(f"{indent}void set_{name}(StringRef value) {{")
        lines.append(f"{indent}    {owner_member}.text = value;")
        lines.append(f"{indent}    {owner_member}.present = 1;")
        lines.append(f"{indent}}}")
    elif kind in ("unsigned", "integer", "real"):
        lines.append(f"{indent}void set_{name}({VALUE_TYPE[kind]} value) {{")
        lines.append(f"{indent}    {owner_member}.value = value;")
        lines.append(f"{indent}    {owner_member}.present = 1;")
        lines.append(f"{indent}}}")
    elif kind == "word":
        lines.append(f"{indent}void set_{name}(std::uint16_t word) {{ {owner_member}.word = word; }}")
    elif kind == "hexbytes":
        lines.append(f"{indent}void set_{name}(const std::uint8_t* bytes, std::size_t count) {{")
        lines.append(f"{indent}    {owner_member}.bytes.assign(bytes, bytes + count);")
        lines.append(f"{indent}    {owner_member}.present = 1;")
        lines.append(f"{indent}    {owner_member}.base64 = 0;")
        lines.append(f"{indent}}}")
    return lines


def main():
    if len(sys.argv) != 4:
        fail("usage: generate-xml-binding.py SCHEMA.json OUT_HEADER OUT_SOURCE")
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)

    elements = schema["elements"]
    if elements != sorted(elements, key=lambda n: n.encode()) or len(set(elements)) != len(elements):
        fail("element names must be unique and in byte order")
    element_id = {name: i + 2 for i, name in enumerate(elements)}
    words = schema["words"]
    if words != sorted(words, key=lambda w: (len(w), w.encode())) or len(set(words)) != len(words):
        fail("words must be unique and in order of length, then bytes")
    unions = schema["unions"]
    groups = schema["groups"]
    classes = schema["classes"]
    by_name = {c["name"]: c for c in classes}
    type_ids = [c["id"] for c in classes]
    if len(set(type_ids)) != len(type_ids) or min(type_ids) < 5:
        fail("type ids must be unique and from 5")
    table_size = max(type_ids) + 2

    def storage_of(kind):
        if kind in STORAGE:
            return STORAGE[kind]
        if kind in unions:
            return kind
        fail("unknown value type " + kind)

    def kind_of(kind):
        if kind in KIND:
            return KIND[kind]
        return f"&k_{kind}_kind"

    def attributes_of(cls):
        result = []
        for item in cls.get("attributes", []):
            if isinstance(item, str):
                group = item[1:]
                if group not in cls.get("groups", []):
                    fail(f"{cls['name']} lists {group} without deriving from it")
                result.extend((name, kind, group) for name, kind in groups[group])
            else:
                result.append((item[0], item[1], None))
        names = [a[0] for a in result]
        if len(set(names)) != len(names):
            fail(f"{cls['name']} has an attribute twice")
        return result

    def qualified_class(cls):
        return ("CT::" if cls["scope"] == "CT" else "xfdf::CT::") + cls["name"]

    def model_entries(name):
        model = schema["content_models"].get(name, [])
        if isinstance(model, str):
            model = schema["shared_models"][model[1:]]
        entries, group_refs = [], []
        for item in model:
            if isinstance(item, str):
                group_refs.append(item[1:])
            else:
                if item[0] not in element_id or item[1] not in by_name:
                    fail(f"bad content entry {item} of {name}")
                entries.append((element_id[item[0]], by_name[item[1]]["id"]))
        return entries, group_refs

    for name in schema["content_models"]:
        if name not in by_name:
            fail("content model of an unknown class " + name)

    h = []
    h.append("// The XFDF schema binding, written by scripts/generate-xml-binding.py from")
    h.append("// XMLParserGen/XFDFSchema.json: element classes, attribute groups, value types, the shared word")
    h.append("// list and the schema description. Not to be edited: change the data file instead.")
    h.append("#pragma once")
    h.append("")
    h.append("#include <cstddef>")
    h.append("#include <cstdint>")
    h.append("#include <memory>")
    h.append("")
    h.append('#include "Common/SlabAllocator.h"')
    h.append('#include "Common/StringRef.h"')
    h.append('#include "Filters/Filter.h"')
    h.append('#include "XMLParserGen/ParserBranch.h"')
    h.append('#include "XMLParserGen/ParserRootBase.h"')
    h.append("")
    h.append("namespace qel {")
    h.append("namespace XFDF {")
    h.append("")
    h.append("// Namespace indices of the schema.")
    h.append("constexpr std::uint8_t kMarkupCompatibilityNamespace = 2;")
    h.append("constexpr std::uint8_t kXFDFNamespace = 3;")
    h.append("")
    h.append("// Element ids (0: a name the schema does not know).")
    h.append("enum ElementId : std::uint16_t {")
    for name in elements:
        h.append(f"    kElement_{identifier(name)} = {element_id[name]},")
    h.append("};")
    h.append("")
    h.append("// Identifiers of the shared word list (0: no word).")
    h.append("enum Word : std::uint16_t {")
    for i, word in enumerate(words):
        h.append(f"    kWord_{word} = {i + 1},")
    h.append("};")
    h.append("")
    h.append("// The schema description the binding runtime reads and writes XFDF with.")
    h.append("const XML::SchemaDescription& GetSchema();")
    h.append("// The enumeration of every word attribute.")
    h.append("const XML::ValueKindDescriptor& WordKind();")
    h.append("// The identifier of a word, 0 when the text is none.")
    h.append("std::uint16_t LookupWord(StringRef text);")
    h.append("// The element id of a name, 0 when the schema does not know it.")
    h.append("std::uint16_t LookupElement(StringRef name);")
    h.append("// The namespace index of a URI, 0 when it is not the schema's.")
    h.append("std::uint8_t LookupNamespace(StringRef uri);")
    h.append("")
    h.append("// Marks the classes of this schema.")
    h.append("class ParserID : public XML::ParserID {};")
    h.append("")
    h.append("template <class Base>")
    h.append("class ParserBranchFuncs : public Base, public ParserID {")
    h.append("public:")
    h.append("    using Base::Base;")
    h.append("};")
    h.append("")
    h.append("namespace ST {")
    for st in schema["simple_types"]:
        h.append(f"struct {st} : XML::ST::StringBase {{}};")
    h.append("}  // namespace ST")
    h.append("")
    h.append("// Union value types: a selector, then the members in the order they are tried.")
    for uname, members in unions.items():
        h.append(f"struct {uname} {{")
        h.append("    XML::UnionSelector selector;")
        for i, m in enumerate(members):
            h.append(f"    {STORAGE[m]} m{i};")
        h.append("};")
    h.append("")
    h.append("namespace xfdf {")
    h.append("namespace AG {")
    for gname, attrs in groups.items():
        h.append(f"struct {gname} {{")
        for name, kind in attrs:
            h.append(f"    {storage_of(kind)} m_{name};")
        for name, kind in attrs:
            h.extend(member_setters(f"m_{name}", kind, name, "    ", unions))
        h.append("};")
    h.append("}  // namespace AG")
    h.append("namespace EG {")
    for gname in schema["element_groups"]:
        h.append(f"struct {gname} {{")
        h.append(f"    explicit {gname}(XML::ParserBranchBase* element) : m_element(element) {{}}")
        h.append("    XML::ParserBranchBase* m_element;")
        h.append("};")
    h.append("}  // namespace EG")
    h.append("}  // namespace xfdf")
    h.append("")

    def emit_class(cls):
        base = cls["base"]
        if base == "leaf":
            base_name = f"ParserBranchFuncs<XML::LeafParserBranch<ST::{cls['simple']}>>"
        elif base == "branch":
            base_name = "ParserBranchFuncs<XML::ParserBranchBase>"
        elif base == "mixed":
            base_name = "ParserBranchFuncs<XML::MixedParserBranch>"
        else:
            base_name = "XFDF::" + qualified_class(by_name[base])
        bases = [base_name] + [f"xfdf::AG::{g}" for g in cls.get("groups", [])]
        if "element_group" in cls:
            bases.append(f"xfdf::EG::{cls['element_group']}")
        attrs = attributes_of(cls)
        out = []
        out.append(f"class {cls['name']} : " + ", ".join("public " + b for b in bases) + " {")
        out.append("public:")
        out.append(f"    static constexpr std::uint16_t kTypeId = {cls['id']};")
        init = [f"{base_name}(root)"]
        if "element_group" in cls:
            init.append(f"xfdf::EG::{cls['element_group']}(this)")
        if cls["name"] == "tSchemaRoot":
            out.append("    // The document branch answers 4, a schema root made as a child 36.")
            out.append("    explicit tSchemaRoot(XML::ParserRootBase& root, std::uint16_t type_id = kTypeId)")
            out.append(f"        : {', '.join(init)}, m_type_id(type_id) {{}}")
            out.append("    std::uint16_t GetTypeId() const override { return m_type_id; }")
        else:
            out.append(f"    explicit {cls['name']}(XML::ParserRootBase& root) : {', '.join(init)} {{}}")
            out.append("    std::uint16_t GetTypeId() const override { return kTypeId; }")
        if attrs:
            out.append("    XML::AttributeTable GetAttributeTable() const override;")
        for name, kind, group in attrs:
            if group is None:
                out.append(f"    {storage_of(kind)} m_{name};")
        for name, kind, group in attrs:
            if group is None:
                out.extend(member_setters(f"m_{name}", kind, name, "    ", unions))
        if cls["name"] == "tSchemaRoot":
            out.append("")
            out.append("private:")
            out.append("    std::uint16_t m_type_id;")
        out.append("};")
        return out

    ct = sorted([c for c in classes if c["scope"] == "CT"], key=lambda c: c["id"])
    others = sorted([c for c in classes if c["scope"] != "CT"], key=lambda c: c["id"])
    # Classes that others derive from come first.
    ct.sort(key=lambda c: 0 if any(o["base"] == c["name"] for o in classes) else 1)
    h.append("namespace CT {")
    for cls in ct:
        h.extend(emit_class(cls))
        h.append("")
    h.append("}  // namespace CT")
    h.append("")
    h.append("namespace xfdf {")
    h.append("namespace CT {")
    for cls in others:
        h.extend(emit_class(cls))
        h.append("")
    h.append("}  // namespace CT")
    h.append("}  // namespace xfdf")
    h.append("")
    h.append("// The XFDF document: a binding root over this schema.")
    h.append("class ParserRoot : public XML::ParserRootBase, public ParserID {")
    h.append("public:")
    h.append("    // The input filter (or none) and the shared string storage (or none) are taken over.")
    h.append("    ParserRoot(std::unique_ptr<Filters::Filter> input, std::shared_ptr<SlabAllocator> strings,")
    h.append("               std::uint32_t slab_size)")
    h.append("        : XML::ParserRootBase(std::move(input), XFDF::GetSchema(), std::move(strings), slab_size) {}")
    h.append("};")
    h.append("")
    h.append("}  // namespace XFDF")
    h.append("}  // namespace qel")

    s = []
    s.append("// The XFDF schema binding's tables and lookups, written by scripts/generate-xml-binding.py")
    s.append("// from XMLParserGen/XFDFSchema.json. Not to be edited: change the data file instead.")
    header_name = sys.argv[2].replace("\\", "/").split("/")[-1]
    s.append(f'#include "XMLParserGen/{header_name}"')
    s.append("")
    s.append("#include <algorithm>")
    s.append("#include <cstddef>")
    s.append("#include <new>")
    s.append("")
    s.append("namespace qel {")
    s.append("namespace XFDF {")
    s.append("namespace {")
    s.append("")
    s.append("const char* const kWords[] = {")
    s.append('    "",')
    for word in words:
        s.append(f"    {c_string(word)},")
    s.append("};")
    s.append("")
    s.append("const char* const kElementNames[] = {")
    s.append('    "",')
    s.append('    "",')
    for name in elements:
        s.append(f"    {c_string(name)},")
    s.append("};")
    s.append("")
    s.append("const XML::NamespaceRecord kNamespaces[] = {")
    s.append("    {StringRef(), StringRef(), 0},")
    s.append("    {StringRef(), StringRef(), 0},")
    for ns in schema["namespaces"]:
        s.append(f"    {{StringRef({c_string(ns['prefix'])}), StringRef({c_string(ns['uri'])}), 0}},")
    s.append("};")
    s.append("")
    for uname, members in unions.items():
        s.append(f"extern const XML::UnionMember k_{uname}_members[];")
        s.append(f"const XML::ValueKindDescriptor k_{uname}_kind{{XML::kUnionValue, k_{uname}_members, {len(members)}}};")
        s.append(f"const XML::UnionMember k_{uname}_members[] = {{")
        for i, m in enumerate(members):
            s.append(f"    {{{KIND[m]}, offsetof({uname}, m{i})}},")
        s.append("};")
    s.append("")
    # Factories.
    s.append("template <class T>")
    s.append("XML::ParserBranchBase* Make(XML::ParserRootBase& root) {")
    s.append("    return new (root.AllocateNode(sizeof(T))) T(root);")
    s.append("}")
    s.append("")
    s.append("XML::ParserBranchBase* MakeDocument(XML::ParserRootBase& root) {")
    s.append("    return new (root.AllocateNode(sizeof(CT::tSchemaRoot))) CT::tSchemaRoot(root, XML::kDocumentType);")
    s.append("}")
    s.append("")
    s.append(f"const XML::BranchFactory kFactories[{table_size}] = {{")
    for i in range(table_size):
        if i == 2:
            s.append("    &Make<XML::InnerText>,")
        elif i == 4:
            s.append("    &MakeDocument,")
        else:
            cls = next((c for c in classes if c["id"] == i), None)
            s.append(f"    &Make<{qualified_class(cls)}>," if cls else "    nullptr,")
    s.append("};")
    s.append("")
    # Content models.
    for gname, items in schema["element_groups"].items():
        s.append(f"const XML::ContentEntry k_{gname}_entries[] = {{")
        for el, cname in items:
            s.append(f"    {{{element_id[el]}, {by_name[cname]['id']}, kXFDFNamespace, 0}},")
        s.append("};")
        s.append(f"const XML::ContentModel k_{gname}_model{{k_{gname}_entries, {len(items)}, nullptr, 0}};")
    models = {}
    for cls in classes:
        entries, refs = model_entries(cls["name"])
        models[cls["id"]] = (entries, refs)
    models[4] = models[by_name["tSchemaRoot"]["id"]]
    for tid in sorted(models):
        entries, refs = models[tid]
        if entries:
            s.append(f"const XML::ContentEntry kEntries{tid}[] = {{")
            for el, ty in entries:
                s.append(f"    {{{el}, {ty}, kXFDFNamespace, 0}},")
            s.append("};")
        if refs:
            s.append(f"const XML::GroupReference kGroups{tid}[] = {{")
            for r in refs:
                s.append(f"    {{&k_{r}_model, 0}},")
            s.append("};")
    s.append("")
    s.append(f"const XML::ContentModel kContentModels[{table_size}] = {{")
    for i in range(table_size):
        if i in models:
            entries, refs = models[i]
            e = f"kEntries{i}, {len(entries)}" if entries else "nullptr, 0"
            g = f"kGroups{i}, {len(refs)}" if refs else "nullptr, 0"
            s.append(f"    {{{e}, {g}}},")
        else:
            s.append("    {nullptr, 0, nullptr, 0},")
    s.append("};")
    s.append("")
    s.append("// Orders names by length, then bytes, as the word list is ordered.")
    s.append("bool WordBefore(StringRef a, StringRef b) {")
    s.append("    return a.Compare(b) < 0;")
    s.append("}")
    s.append("")
    s.append("}  // namespace")
    s.append("")
    s.append("std::uint16_t LookupWord(StringRef text) {")
    s.append(f"    const char* const* begin = kWords + 1;")
    s.append(f"    const char* const* end = kWords + {len(words) + 1};")
    s.append("    const char* const* found = std::lower_bound(begin, end, text, [](const char* word, StringRef wanted) {")
    s.append("        return WordBefore(StringRef(word), wanted);")
    s.append("    });")
    s.append("    return found != end && StringRef(*found) == text ? static_cast<std::uint16_t>(found - kWords) : 0;")
    s.append("}")
    s.append("")
    s.append("std::uint16_t LookupElement(StringRef name) {")
    s.append("    const char* const* begin = kElementNames + 2;")
    s.append(f"    const char* const* end = kElementNames + {len(elements) + 2};")
    s.append("    const char* const* found = std::lower_bound(begin, end, name, [](const char* element, StringRef wanted) {")
    s.append("        return StringRef(element) < wanted;")
    s.append("    });")
    s.append("    return found != end && StringRef(*found) == name ? static_cast<std::uint16_t>(found - kElementNames) : 0;")
    s.append("}")
    s.append("")
    s.append("std::uint8_t LookupNamespace(StringRef uri) {")
    s.append("    // At most one namespace of each length.")
    s.append("    switch (uri.Length()) {")
    lengths = {}
    for i, ns in enumerate(schema["namespaces"]):
        lengths.setdefault(len(ns["uri"].encode()), []).append((i + 2, ns["uri"]))
    for length, items in sorted(lengths.items()):
        if len(items) != 1:
            fail("two namespaces of one length")
        index, uri = items[0]
        s.append(f"        case {length}:")
        s.append(f"            return uri == StringRef({c_string(uri)}) ? {index} : 0;")
    s.append("        default:")
    s.append("            return 0;")
    s.append("    }")
    s.append("}")
    s.append("")
    s.append("const XML::ValueKindDescriptor& WordKind() {")
    s.append("    static const XML::ValueKindDescriptor kKind{XML::kEnumValue, nullptr, 0, &LookupWord, kWords};")
    s.append("    return kKind;")
    s.append("}")
    s.append("")
    s.append("const XML::SchemaDescription& GetSchema() {")
    s.append("    static const XML::SchemaDescription kSchema{&LookupNamespace, &LookupElement,")
    s.append(f"        kElementNames, {len(elements) + 2}, kNamespaces, {len(schema['namespaces']) + 2},")
    s.append(f"        kFactories, {table_size}, kContentModels, {table_size}}};")
    s.append("    return kSchema;")
    s.append("}")
    s.append("")
    for cls in classes:
        attrs = attributes_of(cls)
        if not attrs:
            continue
        q = qualified_class(cls)
        s.append(f"XML::AttributeTable {q}::GetAttributeTable() const {{")
        s.append("    // Built once, on first use; read-only afterwards.")
        s.append("    static const XML::AttributeDescriptor kTable[] = {")
        for name, kind, group in attrs:
            s.append(f"        {{StringRef({c_string(name)}), {kind_of(kind)},")
            s.append(f"         [](XML::ParserBranchBase& b) -> void* {{ return &static_cast<{cls['name']}&>(b).m_{name}; }},")
            s.append("         kXFDFNamespace, 0},")
        s.append("    };")
        s.append(f"    return {{kTable, {len(attrs)}}};")
        s.append("}")
        s.append("")
    s.append("}  // namespace XFDF")
    s.append("}  // namespace qel")

    for path, lines in ((sys.argv[2], h), (sys.argv[3], s)):
        text = "\n".join(lines) + "\n"
        try:
            with open(path, encoding="utf-8") as f:
                if f.read() == text:
                    continue
        except FileNotFoundError:
            pass
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def member_setters(member, kind, name, indent, unions):
    if kind not in unions:
        return setter(member, kind, name, indent)
    lines = [f"{indent}void reset_{name}() {{ {member} = {{}}; }}"]
    for i, m in enumerate(unions[kind]):
        lines.append(f"{indent}// Member {i} ({m}); a text must already lie in the root's string storage.")
        lines.append(f"{indent}void set_{name}_{i}({VALUE_TYPE[m]} value) {{")
        lines.append(f"{indent}    {member} = {{}};")
        lines.append(f"{indent}    {member}.selector.selected = {i};")
        if m == "string":
            lines.append(f"{indent}    {member}.m{i}.text = value;")
            lines.append(f"{indent}    {member}.m{i}.present = 1;")
        else:
            lines.append(f"{indent}    {member}.m{i}.word = value;")
        lines.append(f"{indent}}}")
    return lines


if __name__ == "__main__":
    main()
