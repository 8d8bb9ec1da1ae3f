// The words of a written PDF as pdftotext -bbox reads them, and its characters with their fonts
// as mutool reads them: what the engine tests check an edited or written-back page by.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "Tests/Common/RunCommand.h"

namespace qel {
namespace Testing {

struct Word {
    std::string text;
    double xMin, yMin, xMax, yMax;
};

// The words of the file in pdftotext's reading order, each with its box.
inline std::vector<Word> PageWords(const std::string& path) {
    std::string output;
    EXPECT_EQ(0, RunCommand("pdftotext -bbox " + path + " -", output)) << output;
    const std::regex word(
        "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" "
        "yMax=\"([-0-9.]+)\">([^<]*)</word>");
    std::vector<Word> words;
    for (std::sregex_iterator it(output.begin(), output.end(), word), end; it != end; ++it) {
        words.push_back(Word{(*it)[5].str(), std::stod((*it)[1].str()), std::stod((*it)[2].str()),
                             std::stod((*it)[3].str()), std::stod((*it)[4].str())});
    }
    return words;
}

struct FontedChar {
    std::string text;  // the character, as mutool writes it in XML
    std::string font;  // the name of its font
};

// The characters of the file's first page in mutool's reading order, each with its font's name.
inline std::vector<FontedChar> PageCharFonts(const std::string& path) {
    std::string output;
    EXPECT_EQ(0, RunCommand("mutool draw -q -F stext -o - " + path + " 1", output)) << output;
    const std::regex item("<font name=\"([^\"]*)\"|<char [^>]* c=\"([^\"]*)\"");
    std::vector<FontedChar> chars;
    std::string font;
    for (std::sregex_iterator it(output.begin(), output.end(), item), end; it != end; ++it) {
        if ((*it)[1].matched) {
            font = (*it)[1].str();
        } else {
            chars.push_back(FontedChar{(*it)[2].str(), font});
        }
    }
    return chars;
}

}  // namespace Testing
}  // namespace qel
