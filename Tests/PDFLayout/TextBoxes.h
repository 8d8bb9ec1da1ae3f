// The lines and words that `pdftotext -tsv` finds in a written file, with their pages and boxes,
// for the flow output's tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace qel {
namespace PDF {

struct TextBox {
    // 4 a line, 5 a word.
    int m_level = 0;
    int m_page = 0;
    double m_left = 0;
    double m_top = 0;
    double m_width = 0;
    double m_height = 0;
    // A word's text; empty for a line.
    std::string m_text;
};

// The line and word rows of the text `pdftotext -tsv` wrote. Its rows: level, page, paragraph,
// block, line, word, left, top, width, height, confidence, text.
inline std::vector<TextBox> ReadTextBoxes(const std::string& tsv) {
    std::vector<TextBox> boxes;
    std::istringstream rows(tsv);
    for (std::string row; std::getline(rows, row);) {
        std::istringstream fields(row);
        TextBox box;
        int skipped = 0;
        double confidence = 0;
        if (!(fields >> box.m_level >> box.m_page >> skipped >> skipped >> skipped >> skipped >>
              box.m_left >> box.m_top >> box.m_width >> box.m_height)) {
            continue;
        }
        if (box.m_level == 4) {
            boxes.push_back(box);
        } else if (box.m_level == 5 && fields >> confidence >> box.m_text) {
            boxes.push_back(box);
        }
    }
    return boxes;
}

}  // namespace PDF
}  // namespace qel
