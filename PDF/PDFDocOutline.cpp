// The document's outline entry point and its named destinations.
#include "PDF/PDFDoc.h"

#include "PDF/Linearized/Downloader.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/NNTree.h"
#include "SDF/Name.h"
#include "SDF/OutlineLoopGuard.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

// The dictionary under `key` of `dict`; a missing one (or a damaged value that is not a
// dictionary) is replaced by a new indirect dictionary, made by `make` in the document of
// `dict`.
SDF::Obj* FindOrMakeDict(SDF::Obj& dict, SDF::PredefinedNameId key, void (*make)(SDF::Obj&)) {
    SDF::Obj* found = dict.FindObj(SDF::Name(key));
    if (SDF::ObjIsDict(found)) {
        return found;
    }
    SDF::Obj* made = dict.GetDoc()->AddObj(new SDF::Dict());
    make(*made);
    dict.Put(SDF::Name(key), made);
    return made;
}

void LeaveEmpty(SDF::Obj&) {}

void MakeEmptyNameTree(SDF::Obj& tree) {
    tree.PutArrayForKeyId(SDF::e_Names);
}

}  // namespace

Bookmark PDFDoc::GetFirstBookmark() {
    // An incomplete download reads the outline once its part of the file has arrived.
    if (!Download::RequestOutlinePart(*mp_sdf_doc)) {
        return Bookmark();
    }
    SDF::Obj* root = mp_sdf_doc->GetRoot()->FindObj(SDF::Name(SDF::e_Outlines));
    if (!SDF::ObjIsDict(root)) {
        return Bookmark();
    }
    SDF::Obj* first = root->FindObj(SDF::Name(SDF::e_First));
    if (!Bookmark::IsValid(first)) {
        return Bookmark();
    }
    SDF::WasSeenBefore(*mp_sdf_doc->GetImpl(), *first, *root);
    return Bookmark(first);
}

void PDFDoc::AddNamedDest(SDF::Obj& catalog, SDF::Obj* key, SDF::Obj* value) {
    if (key == nullptr) {
        return;
    }
    if (key->IsName()) {
        FindOrMakeDict(catalog, SDF::e_Dests, LeaveEmpty)->Put(SDF::Name(key->GetName()), value);
    } else if (key->IsString()) {
        SDF::Obj* names = FindOrMakeDict(catalog, SDF::e_Names, LeaveEmpty);
        SDF::Obj* tree = FindOrMakeDict(*names, SDF::e_Dests, MakeEmptyNameTree);
        SDF::NNTree::PutNode(tree, key->GetBuffer(), key->Size(), value);
    }
}

}  // namespace PDF
}  // namespace qel
