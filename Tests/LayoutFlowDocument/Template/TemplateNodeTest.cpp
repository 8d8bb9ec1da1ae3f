// Template nodes filled from directive values: text, lines, markup, images and QR codes, the
// errors of each, the image-source policy over filled image names, and the node's own
// operations (layout, copying, serialising).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "Common/ExceptionKinds.h"
#include "Common/FlexStringStream.h"
#include "Common/Network/URIDataProvider.h"
#include "Common/WorkerVarJson.h"
#include "Layout/FlowDocument/Lines/Private/MutableTextRun.h"
#include "Layout/FlowDocument/Model/Private/SimpleTransformation.h"
#include "Layout/FlowDocument/Model/SimpleImage.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Template/Private/ConditionCallback.h"
#include "Layout/FlowDocument/Template/SimpleTemplateNode.h"
#include "Tests/LayoutFlowDocument/MarkupFixtures.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"

namespace qel {
namespace Layout {
namespace {

using qel::TestFixtures::DescribeParagraphs;

// Fills a SimpleTemplateNode from small JSON objects and checks the text, elements, flags or error
// message that result. TemplateDocument builds the common scene, and its Fill hands the value
// under "v" to the node; FillError wraps both where only the message counts. A fill changes flags
// and children, so the table-driven cases build a new document each time. The names given here
// come back joined as "a,b" on filled images and on laid-out text. Later tests load image data
// under the document's policy and lay the node out over the same document.
struct Names : public iTemplateNameProvider {
    std::vector<std::string> GetNames() const override { return {"a", "b"}; }
};

// A paragraph holding "before", a template node tagged "key" with the placeholder run "PH",
// and "after".
struct TemplateDocument {
    // The element pointers below lead into this document, so they are good only as long as the
    // fixture lives.
    SimpleFlowDocument m_document;
    SimpleParagraph* m_paragraph = nullptr;
    SimpleTemplateNode* m_node = nullptr;
    // Stays null when the fixture is built without a placeholder.
    SimpleTextRun* m_placeholder = nullptr;
    TemplateFillContext m_context;

    // Everything is appended at the end, so the order of these calls is the order in the
    // paragraph: "before", the node, "after".
    explicit TemplateDocument(bool with_placeholder = true) {
        m_paragraph = m_document.AddParagraph();
        m_paragraph->AddTextRun("before");
        TemplateInfo info;
        info.m_tag = "key";
        info.m_names = std::make_shared<Names>();
        m_node = SimpleTemplateNode::Create(*m_paragraph, info, m_paragraph->MakeTextStyleHandle(),
                                            ChildPosition::AtEnd());
        if (with_placeholder) {
            m_placeholder = m_node->InsertTextRun("PH", m_paragraph->MakeTextStyleHandle(),
                                                  ChildPosition::AtEnd());
        }
        m_paragraph->AddTextRun("after");
        // The context points back at this object's own document, so a copied fixture would still
        // fill through the one it was copied from.
        m_context.m_document = &m_document;
        // The path runs from the outside in: section, paragraph, then the node itself.
        m_context.m_path = {&m_document.GetCurrentSection(), m_paragraph, m_node};
    }
    // The JSON is an object around the value. Leaving out "v", as in "{}", is how a test fills the
    // node with a missing value.
    void Fill(StringRef json) {
        m_node->Fill(ParseJsonToWorkerVar(json).DictGetByName("v"), m_context);
    }
    // A removed node is only flagged. It stays in the tree, so its siblings can still be reached
    // through it.
    bool Removed() const {
        return (m_node->GetFlags() & SimpleTemplateNode::kTemplateRemoved) != 0;
    }
    // A filled image sits in a box that is the node's last child, behind any placeholder. The
    // result is null when the node has no children, the last one is not a node, or the box is
    // empty.
    SimpleImage* Image() const {
        iContentNode* box =
            m_node->LastChild() != nullptr ? m_node->LastChild()->AsNode() : nullptr;
        return box != nullptr && box->FirstChild() != nullptr ? box->FirstChild()->As<SimpleImage>()
                                                              : nullptr;
    }
};

std::string FillError(StringRef json, bool with_placeholder = true) {
    TemplateDocument fixture(with_placeholder);
    try {
        fixture.Fill(json);
    } catch (const TemplateException& e) {
        return e.GetMessage();
    }
    // Input that is accepted by mistake then shows up as a readable mismatch. Exceptions of other
    // kinds are not caught and fail the test.
    return "no exception";
}

TEST(TemplateNode, TextValues) {
    struct Case {
        const char* json;
        const char* text;  // the placeholder's text afterwards
        bool removed;
    };
    // Null, empty and missing values flag the node as removed and leave the placeholder's text as
    // it was. In "text_lines" an entry that is not a string becomes an empty line, so "a", 1, "b"
    // gives "a\n\nb", while an empty array counts as no text.
    for (const Case& c : {Case{R"({"v": "new"})", "new", false}, Case{R"({"v": ""})", "PH", true},
                          Case{R"({"v": null})", "PH", true}, Case{R"({})", "PH", true},
                          Case{R"({"v": {"text": null}})", "PH", true},
                          Case{R"({"v": {"text": "t", "other": 1}})", "t", false},
                          Case{R"({"v": {"text_lines": ["a", 1, "b"]}})", "a\n\nb", false},
                          Case{R"({"v": {"text_lines": []}})", "PH", true}}) {
        TemplateDocument fixture;
        fixture.Fill(c.json);
        EXPECT_EQ(fixture.m_placeholder->GetText(), StringRef(c.text)) << c.json;
        EXPECT_EQ(fixture.Removed(), c.removed) << c.json;
    }
    // Without a placeholder to overwrite, the fill has to make the text run itself.
    TemplateDocument empty(false);
    empty.Fill(R"({"v": "made"})");
    ASSERT_NE(empty.m_node->FirstChild(), nullptr);
    EXPECT_EQ(empty.m_node->FirstChild()->As<iTextRun>()->GetText(), StringRef("made"));
}

TEST(TemplateNode, Errors) {
    // One message covers wrong scalars, arrays, objects without a known directive and a "text"
    // that is not a string.
    const std::string text_error =
        "Template error: Text replacement value must be a string in the input JSON. Tag: 'key'.";
    struct Case {
        const char* json;
        std::string message;
    };
    // Some cases pin the order of the checks. The shape of a table directive is tested before its
    // place: 1 fails as not two-dimensional, [[1]] passes that and fails for standing outside a
    // table cell. With several directives present, "markdown" is reported before "html", and
    // "table_cells" before "insert_rows" and "html".
    for (const Case& c : {
             Case{R"({"v": 3})", text_error},
             Case{R"({"v": true})", text_error},
             Case{R"({"v": [1]})", text_error},
             Case{R"({"v": {"unknown": 1}})", text_error},
             Case{R"({"v": {"text": 2}})", text_error},
             Case{R"({"v": {"text_lines": "a"}})",
                  "Template error: text_lines directive requires an array"},
             Case{R"({"v": {"html": null}})",
                  "Template error: HTML replacement value must be a string in the input JSON. Tag: "
                  "'key'."},
             Case{R"({"v": {"markdown": 1, "html": "x"}})",
                  "Template error: Markdown replacement value must be a string in the input JSON. "
                  "Tag: 'key'."},
             Case{R"({"v": {"table_cells": [[1]]}})",
                  "Template error: Table cell directive outside of predefined table cell"},
             Case{R"({"v": {"table_cells": 1}})",
                  "Template error: Table cell directive input must be two-dimensional array"},
             Case{R"({"v": {"insert_rows": [[1]]}})",
                  "Template error: Insert rows directive outside of predefined table cell"},
             Case{R"({"v": {"insert_rows": {}}})",
                  "Template error: Insert rows directive input must be two-dimensional array"},
             Case{R"({"v": {"table_cells": 1, "insert_rows": [], "html": 3}})",
                  "Template error: Table cell directive input must be two-dimensional array"},
         }) {
        EXPECT_EQ(FillError(c.json), c.message) << c.json;
    }
}

TEST(TemplateNode, MarkupReplacesThePlaceholder) {
    TemplateDocument fixture;
    // With both directives present the Markdown is used and the HTML ignored.
    fixture.Fill(R"({"v": {"html": "<b>x</b> y", "markdown": "*m*"}})");
    EXPECT_TRUE(fixture.Removed());
    // The "?" is the template node, which stays in place. The markup's runs follow it as siblings
    // and do not become its children.
    EXPECT_EQ(DescribeParagraphs(fixture.m_document.GetCurrentSection()), "[before|?|/m/|after]");

    TemplateDocument html;
    html.Fill(R"({"v": {"html": "<p>p</p>x"}})");
    // The block gets a paragraph of its own, and the text behind it opens another that also takes
    // over "after".
    EXPECT_EQ(DescribeParagraphs(html.m_document.GetCurrentSection()), "[before|?][p][x|after]");

    // A node without placeholder inserts at an empty run in its own style.
    TemplateDocument bare(false);
    bare.Fill(R"({"v": {"html": "<b>x</b> y"}})");
    EXPECT_TRUE(bare.Removed());
    EXPECT_EQ(DescribeParagraphs(bare.m_document.GetCurrentSection()), "[before|?|*x*| y|after]");
    // The run used as insertion point must not be left behind in the node.
    EXPECT_EQ(bare.m_node->FirstChild(), nullptr);

    // Empty markup hides the node and inserts nothing; an insertion that leaves the clone
    // empty removes it.
    for (const char* json : {R"({"v": {"html": ""}})", R"({"v": {"html": "<b></b>"}})"}) {
        TemplateDocument hidden;
        hidden.Fill(json);
        EXPECT_TRUE(hidden.Removed()) << json;
        // "after" directly follows the node, so no empty run remains between them.
        EXPECT_EQ(hidden.m_node->Next()->As<iTextRun>()->GetText(), StringRef("after")) << json;
    }
}

TEST(TemplateNode, Images) {
    TemplateDocument fixture;
    fixture.Fill(R"({"v": {"image_url": "pic.png", "size": 72}})");
    ASSERT_NE(fixture.Image(), nullptr);
    auto* box = fixture.m_node->LastChild()->As<SimpleBox>();
    // Boxes are measured in 40 units to the point, so 72 points give 72 × 40 = 2880. The width is
    // read from the right edge and the height from the top edge.
    EXPECT_EQ(box->GetSizeRecord().m_right, 2880);
    EXPECT_EQ(box->GetSizeRecord().m_top, 2880);
    EXPECT_EQ(fixture.Image()->GetName(), "pic.png");
    EXPECT_EQ(fixture.Image()->GetWidth(), 72);
    EXPECT_EQ(fixture.Image()->GetSourceProvider(), &URIDataProvider::GetInstance());
    EXPECT_EQ(fixture.Image()->GetTemplateBoxText(), "a,b");
    // The placeholder is hidden rather than deleted, and the new box and image are flagged as
    // inserted. Text runs, boxes and images use the same flag bits as the template node.
    EXPECT_NE(fixture.m_placeholder->GetFlags() & SimpleTemplateNode::kTemplateRemoved, 0);
    EXPECT_NE(box->GetFlags() & SimpleTemplateNode::kTemplateInserted, 0);
    EXPECT_NE(fixture.Image()->GetFlags() & SimpleTemplateNode::kTemplateInserted, 0);

    struct Case {
        const char* json;
        double width;
        double height;
    };
    // Lengths come out in points: "1in" is 72 and "2pc" is 2 × 12 = 24. A usable width or height
    // wins over "size", which fills in for one that is missing or, like true, of the wrong type.
    for (const Case& c :
         {Case{R"({"v": {"image_url": "http://x/y", "width": "1in", "height": "36pt"}})", 72, 36},
          Case{R"({"v": {"image_url": "a", "width": true, "height": 5, "size": 20}})", 20, 5},
          Case{R"({"v": {"image_url": "a", "width": 10, "size": "2pc"}})", 10, 24},
          Case{R"({"v": {"_qel_image_buffer": "x", "size": 10}})", 10, 10}}) {
        TemplateDocument image;
        image.Fill(c.json);
        ASSERT_NE(image.Image(), nullptr) << c.json;
        EXPECT_EQ(image.Image()->GetWidth(), c.width) << c.json;
        EXPECT_EQ(image.Image()->GetHeight(), c.height) << c.json;
    }
    // A node without name provider (as table rows make them) leaves the box text empty.
    TemplateDocument unnamed;
    SimpleTemplateNode* plain = SimpleTemplateNode::Create(
        *unnamed.m_paragraph, TemplateInfo(), unnamed.m_paragraph->MakeTextStyleHandle(),
        ChildPosition::AtEnd());
    // Called on the node directly because the fixture's Fill works on its own node, so the value
    // is passed without the "v" around it.
    plain->Fill(ParseJsonToWorkerVar(R"({"image_url": "a", "size": 5})"), unnamed.m_context);
    ASSERT_NE(plain->LastChild(), nullptr);
    EXPECT_EQ(plain->LastChild()->AsNode()->FirstChild()->As<SimpleImage>()->GetTemplateBoxText(),
              "");

    TemplateDocument buffer;
    buffer.Fill(R"({"v": {"_qel_image_buffer": "bytes", "size": 10}})");
    // A buffer given as a JSON string still makes an image of the requested size, but one without
    // data or name.
    EXPECT_EQ(buffer.Image()->GetData().second, 0u);
    EXPECT_TRUE(buffer.Image()->GetName().empty());
}

TEST(TemplateNode, ImageErrors) {
    struct Case {
        const char* json;
        const char* message;
    };
    // A width of true counts as present, so without "size" the complaint is about its type, not
    // about a missing property. A blank between number and unit, as in "5 pt", makes a length
    // invalid.
    for (const Case& c : {
             Case{R"({"v": {"image_url": "a", "width": 1}})",
                  "Template error: The image_url directive requires 'width' and 'height' "
                  "properties, or 'size' property"},
             Case{R"({"v": {"qr_code": "a", "height": 1}})",
                  "Template error: The qr_code directive requires 'width' and 'height' properties, "
                  "or 'size' property"},
             Case{R"({"v": {"image_url": "a", "width": true, "height": 5}})",
                  "Template error: Invalid type for image width"},
             Case{R"({"v": {"image_url": 1, "size": 5}})",
                  "Template error: The image_url property must be a string"},
             Case{R"({"v": {"qr_code": 1, "size": 5}})",
                  "Template error: The qr_code property must be a string"},
             Case{R"({"v": {"qr_code": "", "size": 5}})",
                  "Template error: The qr_code property must be non-empty"},
             Case{R"({"v": {"image_url": "a", "size": "5 pt"}})",
                  "Template error: Invalid CSS length: '5 pt'."},
         }) {
        EXPECT_EQ(FillError(c.json), c.message) << c.json;
    }
}

TEST(TemplateNode, QrCodes) {
    TemplateDocument square;
    // "qr_code" takes precedence over "image_url", so the image gets the code's data and no name.
    square.Fill(R"({"v": {"qr_code": "abc", "image_url": "ignored", "size": 50}})");
    ASSERT_NE(square.Image(), nullptr);
    EXPECT_EQ(square.Image()->FindProperty(kPropQRCodeData).StringOrEmpty(), StringRef("abc"));
    // Level 2, the same as "Q", applies when the input names none.
    EXPECT_EQ(square.Image()->FindProperty(kPropECCLevel).NumberOr0(), 2);
    EXPECT_TRUE(square.Image()->GetName().empty());
    EXPECT_EQ(square.m_node->LastChild()->As<SimpleBox>()->GetTransformation(), nullptr);

    TemplateDocument tall;
    tall.Fill(R"({"v": {"qr_code": "abc", "width": 50, "height": 100}})");
    // A box that is not square needs a transformation to stretch the code. Its determinant is
    // height over width, 100 / 50 = 2.
    const iTransformation* transformation =
        tall.m_node->LastChild()->As<SimpleBox>()->GetTransformation();
    ASSERT_NE(transformation, nullptr);
    EXPECT_EQ(transformation->GetMatrix().Determinant(), 2);
    EXPECT_EQ(transformation->GetVerticalCenterAlignment(), 1);

    struct Case {
        // Raw JSON pasted into the input, so string levels carry their own quotes.
        const char* level;
        double value;  // -1: refused
    };
    // Numbers are rounded first, halves to the even neighbour, and then checked against 0 to 3:
    // 2.5 becomes 2, while 3.5 becomes 4 and is refused. Letters must match exactly in upper case,
    // and an explicit null is refused although leaving the property out is fine.
    for (const Case& c :
         {Case{"\"L\"", 0}, Case{"\"M\"", 1}, Case{"\"Q\"", 2}, Case{"\"H\"", 3}, Case{"1", 1},
          Case{"2.6", 3}, Case{"2.5", 2}, Case{"3.5", -1}, Case{"4", -1}, Case{"-1", -1},
          Case{"\"h\"", -1}, Case{"null", -1}, Case{"\"HH\"", -1}}) {
        TemplateDocument qr;
        const std::string json =
            std::string(R"({"v": {"qr_code": "x", "size": 9, "error_correction_level": )") +
            c.level + "}}";
        if (c.value < 0) {
            try {
                qr.Fill(json);
                // Reached only when the fill did not throw.
                ADD_FAILURE() << c.level;
            } catch (const TemplateException& e) {
                EXPECT_EQ(
                    std::string(e.GetMessage()),
                    "Template error: The error_correction_level property must be one of: 'L' or 0 "
                    "(lowest error correction), 'M' or 1, 'Q' or 2, or 'H' or 3 (highest error "
                    "correction).");
            }
        } else {
            qr.Fill(json);
            EXPECT_EQ(qr.Image()->FindProperty(kPropECCLevel).NumberOr0(), c.value) << c.level;
        }
    }
}

// A listening socket on the loopback that tells whether anybody connected.
class CountingSocket {
public:
    CountingSocket() {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        // Zero-initialised, so the port is 0 and the system picks a free one at bind. Tests
        // running side by side therefore do not compete for a fixed port.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        // From here on the system completes connections by itself, so a client shows up although
        // nothing calls accept.
        listen(m_fd, 4);
        socklen_t length = sizeof(address);
        // The chosen port is known only after bind, so it is read back here.
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~CountingSocket() { close(m_fd); }
    int Port() const { return m_port; }
    bool WasConnected() const {
        // A listening socket turns readable when a connection is waiting. The timeout of 0 makes
        // this a look at the present state, so ask only after the load has returned.
        pollfd wait{m_fd, POLLIN, 0};
        return poll(&wait, 1, 0) > 0;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// The URL is pasted into the JSON unescaped, so it must not contain quotes or backslashes.
std::vector<std::uint8_t> LoadFilled(TemplateDocument& fixture, const std::string& url) {
    fixture.Fill("{\"v\": {\"image_url\": \"" + url + "\", \"size\": 10}}");
    std::vector<std::uint8_t> buffer;
    const iImage::Data data = fixture.Image()->LoadData(buffer);
    // Copied out while the local buffer is still alive, since the data may lie in it. A refused
    // image has length 0 and gives an empty vector.
    return std::vector<std::uint8_t>(static_cast<const std::uint8_t*>(data.first),
                                     static_cast<const std::uint8_t*>(data.first) + data.second);
}

TEST(TemplateNode, FilledImageNamesAreReadUnderThePolicy) {
    // An absolute path, a file URL and a relative path that climbs out are refused under the
    // default policy. Refusal shows as empty data, not as an exception.
    for (const char* refused : {"/etc/hostname", "file:///etc/hostname", "../../etc/hostname"}) {
        TemplateDocument fixture;
        EXPECT_TRUE(LoadFilled(fixture, refused).empty()) << refused;
    }
    CountingSocket socket;
    TemplateDocument remote;
    EXPECT_TRUE(
        LoadFilled(remote, "http://127.0.0.1:" + std::to_string(socket.Port()) + "/a.png").empty());
    // Empty data alone could also mean a failed download. The socket shows that no connection was
    // even tried.
    EXPECT_FALSE(socket.WasConnected());

    TemplateDocument data;
    // A data URL carries its own content, so it loads without any folder being allowed.
    EXPECT_EQ(LoadFilled(data, "data:text/plain;base64,SGk="),
              (std::vector<std::uint8_t>{'H', 'i'}));

    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("template-images-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The temporary stream is destroyed at the end of this statement, which writes and closes the
    // file before it is loaded.
    std::ofstream(folder / "pic.bin") << "PIC";
    TemplateDocument allowed;
    // Has to come before the load, because the policy is consulted for the file URL below.
    allowed.m_document.GetImageSourcePolicy().AllowFolder(folder.string());
    EXPECT_EQ(LoadFilled(allowed, "file://" + (folder / "pic.bin").string()),
              (std::vector<std::uint8_t>{'P', 'I', 'C'}));
    std::filesystem::remove_all(folder);
}

TEST(TemplateNode, LayoutCopyAndSerialising) {
    TemplateDocument fixture;
    EXPECT_EQ(fixture.m_node->GetTypeMask(), 0x0000000100000017u);
    EXPECT_EQ(fixture.m_node->JoinNameList(), "a,b");
    // Both values are set before cloning so that the checks below can see them carried over.
    fixture.m_node->SetExtraValue(7);
    fixture.m_node->SetFlags(0x0100);
    auto* copy = fixture.m_node->CloneInto(*fixture.m_paragraph, 0, ChildPosition::AtEnd())
                     ->As<SimpleTemplateNode>();
    ASSERT_NE(copy, nullptr);
    // The copy remembers the node it was made from.
    EXPECT_EQ(copy->GetSourceNode(), fixture.m_node);
    EXPECT_EQ(copy->GetExtraValue(), 7u);
    EXPECT_EQ(copy->GetTemplateInfo().m_tag, "key");
    EXPECT_EQ(copy->GetFlags(), fixture.m_node->GetFlags());
    EXPECT_EQ(copy->GetTemplateTextStyle().GetId(), fixture.m_node->GetTemplateTextStyle().GetId());
    // The copy brings its own children, here the placeholder run.
    ASSERT_NE(copy->FirstChild(), nullptr);
    EXPECT_EQ(copy->FirstChild()->As<iTextRun>()->GetText(), StringRef("PH"));

    TestFixtures::PlacementSetUp setup(&fixture.m_document);
    fixture.Fill(R"({"v": ""})");
    // A removed node still takes part in layout, as a null element. That element leads on to the
    // node's next sibling, so what follows is not lost.
    iMutableElement* hidden = fixture.m_node->AsMutable(nullptr, &setup.m_context);
    ASSERT_NE(hidden, nullptr);
    EXPECT_NE(hidden->GetTypeMask() & TypeMasks::kNullElement, 0u);
    EXPECT_EQ(hidden->Next(), fixture.m_node->Next());
}

TEST(TemplateNode, LaysOutAsItsChildrenThenWhatFollowsIt) {
    // Two hidden children make a chain of two null elements; the last runs on into "after",
    // not into the end of the node's children.
    TemplateDocument fixture;
    SimpleTextRun* second = fixture.m_node->InsertTextRun(
        "second", fixture.m_paragraph->MakeTextStyleHandle(), ChildPosition::AtEnd());
    // The flags go on the children and not on the node, so layout still walks into the node and
    // makes one null element for each child.
    fixture.m_placeholder->SetFlags(SimpleTemplateNode::kTemplateRemoved);
    second->SetFlags(SimpleTemplateNode::kTemplateRemoved);
    TestFixtures::PlacementSetUp setup(&fixture.m_document);
    iMutableElement* head = fixture.m_node->AsMutable(nullptr, &setup.m_context);
    ASSERT_NE(head, nullptr);
    const iConstElement* next = head->Next();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next->GetTypeMask() & TypeMasks::kNullElement, 0u);
    auto* after = fixture.m_node->Next();
    // The chain is head for "PH", next for "second", then the node's sibling.
    EXPECT_EQ(next->Next(), after);
    ASSERT_NE(after->As<iTextRun>(), nullptr);
    EXPECT_EQ(after->As<iTextRun>()->GetText(), StringRef("after"));
}

TEST(TemplateNode, ItsTextRunCarriesTheJoinedNamesAsItsTemplateBox) {
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named);
        TemplateDocument fixture;
        if (!named) {
            // A copy of the node's info, so clearing the names leaves the first node as it was.
            TemplateInfo info = fixture.m_node->GetTemplateInfo();
            info.m_names = nullptr;
            // From here on the fixture refers to the new node, which stands behind "after". The
            // first node stays in the paragraph, and the fixture's placeholder pointer still
            // belongs to it.
            fixture.m_node = SimpleTemplateNode::Create(*fixture.m_paragraph, info,
                                                        fixture.m_paragraph->MakeTextStyleHandle(),
                                                        ChildPosition::AtEnd());
            fixture.m_node->InsertTextRun("PH", fixture.m_paragraph->MakeTextStyleHandle(),
                                          ChildPosition::AtEnd());
        }
        TestFixtures::PlacementSetUp setup(&fixture.m_document);
        iMutableElement* head = fixture.m_node->AsMutable(nullptr, &setup.m_context);
        ASSERT_NE(head, nullptr);
        // The node adds no element of its own: the head of its chain is already the child's text
        // run.
        const MutableTextRun* run = head->As<MutableTextRun>();
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->GetTemplateBoxName(), StringRef(named ? "a,b" : ""));
    }
}

TEST(ConditionCallback, FixedValuesAndTheSharedFalse) {
    FlexStringStream<64> text;
    // Both descriptions go into the same stream without a separator, hence "TrueFalse".
    SimpleConditionCallback(true).Describe(text);
    FalseCondition()->Describe(text);
    EXPECT_EQ(text.GetContents(), StringRef("TrueFalse"));
    EXPECT_FALSE(FalseCondition()->Evaluate());
    // Equal addresses from two calls show that one object is shared, not made anew each time.
    EXPECT_EQ(FalseCondition().get(), FalseCondition().get());
}

}  // namespace
}  // namespace Layout
}  // namespace qel
