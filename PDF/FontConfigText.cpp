// The fontconfig configuration text of the "FontConfig Setup" task: one folder line per font
// folder, the cache folder and two fixed match rules.
#include <string>

#include "Common/XMLUtils.h"
#include "PDF/FontConfigTaskStandIn.h"

namespace qel {
namespace PDF {
namespace fc_impl {

namespace {

constexpr const char* kTail =
    "<match target=\"pattern\">\n"
    "\t\t<test name=\"family\" mode=\"eq\">\n"
    "\t\t\t<string>Times New Roman</string>\n"
    "\t\t</test>\n"
    "\t\t<edit name=\"family\" mode=\"prepend\" binding=\"same\">\n"
    "\t\t\t<string>Serif</string>\n"
    "\t\t</edit>\n"
    " </match>\n"
    " <match target=\"pattern\">\n"
    "\t\t<test name=\"family\" compare=\"contains\">\n"
    "\t\t\t<string>Courier</string>\n"
    "\t\t</test>\n"
    "\t\t<edit name=\"family\" mode=\"prepend\" binding=\"same\">\n"
    "\t\t\t<string>Mono</string>\n"
    "\t\t</edit>\n"
    " </match>\n"
    "</fontconfig>\n";

}  // namespace

// Folder paths are escaped as XML text, so that a folder name holding "&" or "<" cannot break
// the file; plain paths are written as they are.
std::string FontConfigInitTask::BuildConfigText(const FontConfigInitTask& task,
                                                StringRef cache_folder) {
    std::string cache = cache_folder.ToString();
    for (char& c : cache) {
        if (c == '\\') {
            c = '/';
        }
    }
    std::string text = "<?xml version=\"1.0\"?><fontconfig>\n";
    for (const UString& folder : task.m_font_folders) {
        if (folder.GetLength() <= 2) {
            continue;
        }
        text += "<dir>";
        text += XMLUtils::EscapeXMLText(StringRef(folder.ConvertToUtf8()));
        text += "</dir>\n";
    }
    text += "<cachedir>";
    text += XMLUtils::EscapeXMLText(StringRef(cache));
    text += "</cachedir>\n";
    text += kTail;
    return text;
}

}  // namespace fc_impl
}  // namespace PDF
}  // namespace qel
