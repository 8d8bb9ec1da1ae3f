// Collecting the structure of imported pages: which elements travel, what the copy leaves
// out, annotations, appearance streams and XObjects, class, ID and role information, and the
// loops of crafted files.
#include <gtest/gtest.h>

#include <string>

#include "PDF/Struct/PageStructProcessor.h"
#include "PDF/Struct/SElement.h"
#include "Tests/PDF/StructTestSupport.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace {

using PDF::Testing::Entry;
using PDF::Testing::NewDict;
using PDF::Testing::NewElement;
using PDF::Testing::StructSource;
using TestSupport::WarningRecorder;

std::size_t CountMessages(const WarningRecorder& recorder, const std::string& message) {
    std::size_t count = 0;
    for (const auto& warning : recorder.Get()) {
        count += warning.message == message ? 1 : 0;
    }
    return count;
}

// Two pages, each with a section holding a paragraph marked on it.
class PageStructProcessorTest : public ::testing::Test {
protected:
    PageStructProcessorTest() {
        PDF::PDFDoc& doc = m_src.Doc();
        m_sect1 = NewElement(doc, "Sect", m_src.Root(), nullptr);
        m_sect2 = NewElement(doc, "Sect", m_src.Root(), nullptr);
        m_page1 = NewDict(doc);
        m_page2 = NewDict(doc);
        m_para1 = NewElement(doc, "P", m_sect1, m_page1);
        m_para1->PutNumber("K", 0);
        m_para2 = NewElement(doc, "P", m_sect2, m_page2);
        m_para2->PutNumber("K", 0);
        SDF::Obj* page1 = m_src.NewPage(0, {m_para1});
        SDF::Obj* page2 = m_src.NewPage(1, {m_para2});
        // The pages the elements name are the ones the parent tree knows.
        m_para1->Put(SDF::Name("Pg"), page1);
        m_para2->Put(SDF::Name("Pg"), page2);
        m_page1 = page1;
        m_page2 = page2;
    }

    StructSource m_src;
    SDF::Obj* m_sect1;
    SDF::Obj* m_sect2;
    SDF::Obj* m_para1;
    SDF::Obj* m_para2;
    SDF::Obj* m_page1;
    SDF::Obj* m_page2;
};

TEST_F(PageStructProcessorTest, OnlyTheElementsOfImportedPagesTravel) {
    PageStructProcessor processor(m_src.Doc().GetSDFDoc());
    processor.ProcessPage(m_page1);
    processor.ProcessPage(m_page1);
    processor.CollectRootKids();

    EXPECT_EQ(processor.m_pages.size(), 1u);
    EXPECT_EQ(processor.m_root_kids, std::vector<SDF::Obj*>{m_sect1});
    EXPECT_EQ(processor.m_content_containers.count(m_page1), 1u);
    EXPECT_EQ(processor.m_marked_elems.count(m_para1), 1u);
    // The other section (and its paragraph) stay behind, and so do the source root and the
    // page's parent-tree key.
    for (SDF::Obj* skipped : {m_sect2, m_para2, m_src.Root(), Entry(m_page1, "StructParents")}) {
        EXPECT_EQ(processor.m_skip_objs.count(skipped), 1u);
    }
    EXPECT_EQ(processor.m_skip_objs.count(m_sect1), 0u);
    EXPECT_EQ(processor.m_skip_objs.count(m_para1), 0u);
}

TEST_F(PageStructProcessorTest, NothingIsCollectedWithoutStructureOrMarkedContent) {
    PDF::PDFDoc plain;
    SDF::Obj* page = NewDict(plain);
    PageStructProcessor without_root(plain.GetSDFDoc());
    without_root.ProcessPage(page);
    without_root.CollectRootKids();
    EXPECT_EQ(without_root.m_pages.size(), 1u);
    EXPECT_TRUE(without_root.m_root_kids.empty());
    EXPECT_TRUE(without_root.m_visited.empty());

    // A page that names no element: nothing at all, not even the skips.
    PageStructProcessor unmarked(m_src.Doc().GetSDFDoc());
    unmarked.ProcessPage(NewDict(m_src.Doc()));
    unmarked.ProcessPage(page);  // of another document: ignored
    unmarked.CollectRootKids();
    EXPECT_EQ(unmarked.m_pages.size(), 1u);
    EXPECT_TRUE(unmarked.m_root_kids.empty());
    EXPECT_TRUE(unmarked.m_skip_objs.empty());
}

TEST_F(PageStructProcessorTest, KidsOnPagesNotImportedAreLeftOut) {
    // A paragraph with marked content on both pages travels without its second kid.
    SDF::Obj* mixed = NewElement(m_src.Doc(), "P", m_sect1, nullptr);
    SDF::Obj* on_page1 = m_src.AddMCR(mixed, m_page1, 1);
    SDF::Obj* on_page2 = m_src.AddMCR(mixed, m_page2, 1);
    Entry(m_src.ParentTree(), "Nums")->GetAt(1)->PushBack(mixed);

    PageStructProcessor processor(m_src.Doc().GetSDFDoc());
    processor.ProcessPage(m_page1);
    processor.CollectRootKids();
    EXPECT_EQ(processor.m_skip_objs.count(on_page2), 1u);
    EXPECT_EQ(processor.m_skip_objs.count(on_page1), 0u);
    EXPECT_EQ(processor.m_skip_objs.count(mixed), 0u);
}

TEST_F(PageStructProcessorTest, AnnotationsAppearancesAndXObjects) {
    PDF::PDFDoc& doc = m_src.Doc();
    SDF::Obj* widget_elem = NewElement(doc, "Form", m_sect1, m_page1);
    SDF::Obj* widget = m_src.NewAnnot(m_page1, "Widget", 10, widget_elem);
    widget_elem->PutArray("K")->PushBackDict()->PutName("Type", "OBJR");
    Entry(m_page1, "Annots")->PushBack(widget);  // listed twice

    // Appearance states: a stream with a structure key, and a number that does not belong.
    SDF::Obj* link_elem = NewElement(doc, "Link", m_sect1, m_page1);
    SDF::Obj* link = m_src.NewAnnot(m_page1, "Link", 11, link_elem);
    SDF::Obj* on_stream = doc.GetSDFDoc().CreateIndirectStream(nullptr, 0);
    on_stream->PutNumber("StructParent", 12);
    SDF::NNTree::PutNumberNode(m_src.ParentTree(), 12, link_elem);
    SDF::Obj* normal = link->PutDict("AP")->PutDict("N");
    normal->Put(SDF::Name("On"), on_stream);
    normal->PutNumber("Off", 1);

    // A form XObject of the page's inherited resources that uses itself.
    SDF::Obj* form = doc.GetSDFDoc().CreateIndirectStream(nullptr, 0);
    form->PutNumber("StructParents", 13);
    m_src.NewParentTreeArray(13, {m_para1});
    form->PutDict("Resources")->PutDict("XObject")->Put(SDF::Name("Self"), form);
    SDF::Obj* tree_node = NewDict(doc);
    tree_node->PutDict("Resources")->PutDict("XObject")->Put(SDF::Name("Fm0"), form);
    m_page1->Put(SDF::Name("Parent"), tree_node);

    WarningRecorder recorder;
    PageStructProcessor processor(doc.GetSDFDoc());
    processor.ProcessPage(m_page1);
    EXPECT_EQ(CountMessages(recorder,
                            "Unexpected revisiting Annotation during struct processing, skipping"),
              1u);
    EXPECT_EQ(CountMessages(recorder, "Appearance Sub-Dictionary must only contain Streams!"), 1u);
    EXPECT_EQ(processor.m_content_objs.count(widget), 1u);
    EXPECT_EQ(processor.m_content_objs.count(link), 1u);
    EXPECT_EQ(processor.m_content_objs.count(on_stream), 1u);
    EXPECT_EQ(processor.m_annot_elems.size(), 1u);
    EXPECT_EQ(processor.m_annot_elems.at(widget), widget_elem);
    EXPECT_EQ(processor.m_content_containers.count(form), 1u);
    EXPECT_EQ(processor.m_visited.count(form), 1u);

    // After the copy the element's object reference follows a replaced widget.
    SDF::Obj* objr = Entry(widget_elem, "K")->GetAt(0);
    objr->Put(SDF::Name("Obj"), widget);
    SDF::Obj* replacement = NewDict(doc);
    PageStructProcessor::FixAnnotObjRef(processor.m_annot_elems, widget, replacement);
    EXPECT_EQ(Entry(objr, "Obj"), replacement);
    PageStructProcessor::FixAnnotObjRef(processor.m_annot_elems, link, widget);
    EXPECT_EQ(Entry(objr, "Obj"), replacement);
}

TEST_F(PageStructProcessorTest, ClassesIdsAndRoleChains) {
    PDF::PDFDoc& doc = m_src.Doc();
    SDF::Obj* classes = m_para1->PutArray("C");
    classes->PushBackName("Red", 3);
    classes->PushBackNumber(1);
    classes->PushBackName("Blue", 4);
    SDF::Obj* class_map = NewDict(doc);
    class_map->PutDict("Red")->PutName("O", "Layout");
    m_src.Root()->Put(SDF::Name("ClassMap"), class_map);

    m_para1->PutString("ID", "x");
    SDF::Obj* id_tree = NewDict(doc);
    id_tree->PutArray("Names");
    SDF::NNTree::PutNode(id_tree, reinterpret_cast<const std::uint8_t*>("x"), 1, m_para1);
    m_src.Root()->Put(SDF::Name("IDTree"), id_tree);

    // Heading -> MyH -> H1 ends in a standard type; A -> B -> A is a cycle; "P" is standard.
    SDF::Obj* role_map = NewDict(doc);
    role_map->PutName("Heading", "MyH");
    role_map->PutName("MyH", "H1");
    role_map->PutName("A", "B");
    role_map->PutName("B", "A");
    role_map->PutName("P", "Span");
    m_src.Root()->Put(SDF::Name("RoleMap"), role_map);
    m_sect1->PutName("S", "Heading");
    SDF::Obj* cyclic = NewElement(doc, "A", m_sect1, m_page1);
    cyclic->PutNumber("K", 2);
    SDF::Obj* same_type = NewElement(doc, "A", m_sect1, m_page1);
    same_type->PutNumber("K", 3);
    Entry(m_src.ParentTree(), "Nums")->GetAt(1)->PushBack(cyclic);
    Entry(m_src.ParentTree(), "Nums")->GetAt(1)->PushBack(same_type);

    PageStructProcessor processor(doc.GetSDFDoc());
    processor.ProcessPage(m_page1);
    processor.CollectRootKids();
    ASSERT_EQ(processor.m_root_kids.size(), 1u);
    EXPECT_EQ(processor.m_used_classes.size(), 1u);
    EXPECT_EQ(processor.m_used_classes.count("Red"), 1u);
    EXPECT_EQ(processor.m_class_elems.count(m_para1), 1u);
    EXPECT_EQ(processor.m_ids.at("x"), m_para1);
    EXPECT_EQ(processor.m_id_elems.count(m_para1), 1u);

    const std::map<std::string, std::string> chain{
        {"Heading", "MyH"}, {"MyH", "H1"}, {"A", "B"}, {"B", "A"}};
    EXPECT_EQ(processor.m_role_chain, chain);
    EXPECT_EQ(processor.m_std_targets, std::set<std::string>{"H1"});
    EXPECT_EQ(processor.m_custom_types, (std::set<std::string>{"A", "B", "Heading", "MyH"}));
    EXPECT_EQ(processor.m_role_reverse.at("H1"), std::vector<std::string>{"MyH"});
    EXPECT_EQ(processor.m_role_reverse.at("MyH"), std::vector<std::string>{"Heading"});
    for (SDF::Obj* element : {m_sect1, cyclic, same_type}) {
        EXPECT_EQ(processor.m_role_elems.count(element), 1u);
    }
    EXPECT_EQ(processor.m_role_elems.count(m_para1), 0u);
}

TEST_F(PageStructProcessorTest, CyclicKidsEndTheWalk) {
    // The section lists itself among its kids, and its paragraph lists the section.
    Entry(m_sect1, "K")->PushBack(m_sect1);
    SDF::Obj* kids = m_para1->PutArray("K");
    kids->PushBack(m_sect1);
    kids->PushBackNumber(0);

    PageStructProcessor processor(m_src.Doc().GetSDFDoc());
    processor.ProcessPage(m_page1);
    processor.CollectRootKids();
    EXPECT_EQ(processor.m_root_kids, std::vector<SDF::Obj*>{m_sect1});
}

TEST_F(PageStructProcessorTest, SharedKidsAndDeepNestingStayBounded) {
    // Sixty levels whose elements list the same kid twice: each element is answered once.
    SDF::Obj* top = NewElement(m_src.Doc(), "Div", m_sect1, nullptr);
    SDF::Obj* level = top;
    for (int i = 0; i < 60; ++i) {
        SDF::Obj* kid = NewElement(m_src.Doc(), "Div", level, nullptr);
        Entry(level, "K")->PushBack(kid);
        level = kid;
    }
    level->PutArray("K")->PushBack(m_para1);
    // A chain nested far beyond any real structure tree.
    SDF::Obj* deep = NewElement(m_src.Doc(), "Div", m_src.Root(), nullptr);
    for (int i = 0; i < 5000; ++i) {
        deep = NewElement(m_src.Doc(), "Div", deep, nullptr);
    }
    deep->PutArray("K")->PushBack(m_para1);

    WarningRecorder recorder;
    PageStructProcessor processor(m_src.Doc().GetSDFDoc());
    processor.ProcessPage(m_page1);
    processor.CollectRootKids();
    EXPECT_EQ(processor.m_root_kids, std::vector<SDF::Obj*>{m_sect1});
    EXPECT_EQ(processor.m_skip_objs.count(top), 0u);
    EXPECT_EQ(CountMessages(recorder, "Structure tree exceeds maximum nesting level"), 1u);
}

}  // namespace
}  // namespace qel
