// Running qpdf, an independent reader and writer of PDF files, from the document tests.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Tests/Common/RunCommand.h"
#include "Tests/Support/TempFolder.h"

namespace qel {
namespace SDF {
namespace testing {

// qpdf's exit code for the arguments (shell words); 0 success, 3 success with warnings.
inline int RunQpdf(const std::string& arguments) {
    std::string ignored;
    return Testing::RunCommand("qpdf " + arguments, ignored);
}

// What qpdf prints for the arguments.
inline std::string QpdfOutputText(const std::string& arguments) {
    std::string text;
    Testing::RunCommand("qpdf " + arguments, text);
    return text;
}

// Runs qpdf with the arguments on `input` (written to a temporary file first; none: no input
// file) and gives the file it wrote; empty when qpdf failed.
inline std::string QpdfWrite(const std::string& input, const std::string& arguments) {
    const TestSupport::TempFolder scratch_folder;
    const std::string in_path = scratch_folder.At("in.pdf");
    const std::string out_path = scratch_folder.At("out.pdf");
    std::string words = arguments + " ";
    if (!input.empty()) {
        std::ofstream(in_path, std::ios::binary) << input;
        words += in_path + " ";
    }
    const int status = RunQpdf(words + out_path);
    std::ifstream out(out_path, std::ios::binary);
    std::stringstream bytes;
    bytes << out.rdbuf();
    std::remove(in_path.c_str());
    std::remove(out_path.c_str());
    return status == 0 || status == 3 ? bytes.str() : std::string();
}

}  // namespace testing
}  // namespace SDF
}  // namespace qel
