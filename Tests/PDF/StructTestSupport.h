// Test support for the logical structure: a source and a target document built object by
// object, and the import pipeline that page import runs over them (collect the structure of
// the pages, copy with the collected skip set, join the copies to the target).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Filters/Filter.h"
#include "PDF/PDFDoc.h"
#include "PDF/Struct/PageStructProcessor.h"
#include "PDF/Struct/StructTreeLookup.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/ImportObjCloner.h"
#include "SDF/NNTree.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace Testing {

inline SDF::Obj* Catalog(PDFDoc& doc) {
    return doc.GetSDFDoc().GetRoot();
}

inline SDF::Obj* NewDict(PDFDoc& doc) {
    return Struct::NewIndirectDict(doc.GetSDFDoc());
}

inline SDF::Obj* Entry(const SDF::Obj* dict, const char* key) {
    return dict->FindObj(SDF::Name(key));
}

inline std::string NameOf(const SDF::Obj* dict, const char* key) {
    const SDF::Obj* value = Entry(dict, key);
    return value != nullptr && value->IsName() ? value->GetName() : "";
}

inline std::string BytesOf(const SDF::Obj& str) {
    return std::string(reinterpret_cast<const char*>(str.GetBuffer()), str.Size());
}

// A new structure element of type `type` under `parent` (appended to its kids), on `page`
// (none: no "Pg").
inline SDF::Obj* NewElement(PDFDoc& doc, const char* type, SDF::Obj* parent, SDF::Obj* page) {
    SDF::Obj* element = NewDict(doc);
    element->PutName("S", type);
    if (parent != nullptr) {
        element->Put(SDF::Name("P"), parent);
        SDF::Obj* kids = Entry(parent, "K");
        if (kids == nullptr) {
            kids = parent->PutArray("K");
        }
        kids->PushBack(element);
    }
    if (page != nullptr) {
        element->Put(SDF::Name("Pg"), page);
    }
    return element;
}

// A source document with a structure tree root and an empty parent tree, and pages made on
// request.
class StructSource {
public:
    StructSource() {
        m_root = NewDict(m_doc);
        m_root->PutName("Type", "StructTreeRoot");
        m_parent_tree = NewDict(m_doc);
        m_parent_tree->PutArray("Nums");
        m_root->Put(SDF::Name("ParentTree"), m_parent_tree);
        Catalog(m_doc)->Put(SDF::Name("StructTreeRoot"), m_root);
    }

    PDFDoc& Doc() { return m_doc; }
    SDF::Obj* Root() { return m_root; }

    SDF::Obj* ParentTree() { return m_parent_tree; }

    // Parent-tree entry `key`: a new indirect array of `elements`.
    SDF::Obj* NewParentTreeArray(std::int32_t key, std::initializer_list<SDF::Obj*> elements) {
        SDF::Obj* array = m_doc.GetSDFDoc().CreateIndirectArray();
        for (SDF::Obj* element : elements) {
            array->PushBack(element);
        }
        SDF::NNTree::PutNumberNode(m_parent_tree, key, array);
        return array;
    }
    // A page whose "StructParents" key names an array of `elements` in the parent tree.
    SDF::Obj* NewPage(std::int32_t key, std::initializer_list<SDF::Obj*> elements) {
        SDF::Obj* page = NewDict(m_doc);
        page->PutName("Type", "Page");
        page->PutNumber("StructParents", key);
        NewParentTreeArray(key, elements);
        return page;
    }
    // An annotation on `page` whose "StructParent" key names `element`.
    SDF::Obj* NewAnnot(SDF::Obj* page, const char* subtype, std::int32_t key, SDF::Obj* element) {
        SDF::Obj* annot = NewDict(m_doc);
        annot->PutName("Subtype", subtype);
        annot->PutNumber("StructParent", key);
        SDF::NNTree::PutNumberNode(m_parent_tree, key, element);
        SDF::Obj* annots = Entry(page, "Annots");
        if (annots == nullptr) {
            annots = page->PutArray("Annots");
        }
        annots->PushBack(annot);
        return annot;
    }
    // A marked-content reference kid of `element` on `page`.
    SDF::Obj* AddMCR(SDF::Obj* element, SDF::Obj* page, std::int32_t mcid) {
        SDF::Obj* kids = Entry(element, "K");
        if (kids == nullptr) {
            kids = element->PutArray("K");
        }
        SDF::Obj* mcr = kids->PushBackDict();
        mcr->PutName("Type", "MCR");
        mcr->Put(SDF::Name("Pg"), page);
        mcr->PutNumber("MCID", mcid);
        return mcr;
    }

private:
    PDFDoc m_doc;
    SDF::Obj* m_root;
    SDF::Obj* m_parent_tree;
};

// What one import leaves behind: the processor and the cloner with its copies.
struct ImportResult {
    explicit ImportResult(SDF::SDFDoc& source, SDF::SDFDoc& target)
        : processor(source), cloner(target.GetImpl()) {}
    PageStructProcessor processor;
    SDF::ImportObjClonerMap cloner;
    std::vector<SDF::Obj*> pages;
};

// Runs the structure part of page import: collect, copy the pages and the structure, join.
inline void ImportPages(StructSource& source, PDFDoc& target, ImportResult& result,
                        std::initializer_list<SDF::Obj*> pages,
                        std::int32_t insert_pos = 2147483647) {
    for (SDF::Obj* page : pages) {
        result.processor.ProcessPage(page);
    }
    result.processor.CollectRootKids();
    const SDF::ObjSet skip(result.processor.m_skip_objs.begin(),
                           result.processor.m_skip_objs.end());
    std::vector<SDF::Obj*> classes;
    for (const auto& used : result.processor.m_used_classes) {
        classes.push_back(used.second);
    }
    SDF::SDFDoc& impl = target.GetSDFDoc();
    const SDF::SDFDoc* src = &source.Doc().GetSDFDoc();
    result.cloner.SetSkipSet(&skip);
    result.pages = impl.ImportObjHelper(std::vector<SDF::Obj*>(pages), result.cloner, src);
    impl.ImportObjHelper(result.processor.m_root_kids, result.cloner, src);
    const std::vector<SDF::Obj*> class_copies =
        classes.empty() ? classes : impl.ImportObjHelper(classes, result.cloner, src);
    result.cloner.SetSkipSet(nullptr);
    PDFDoc::ImportStructTree(target, result.processor, result.cloner, insert_pos, class_copies);
}

}  // namespace Testing
}  // namespace PDF
}  // namespace qel
