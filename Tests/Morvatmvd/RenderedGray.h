// A page of a PDF file rendered in gray at 72 dpi by pdftoppm (a pixel a point), for the tests
// that look at where the ink of a written page lies.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Common/RunCommand.h"

namespace qel {
namespace testing {

struct GrayPage {
    std::size_t width = 0;
    std::size_t height = 0;
    std::vector<unsigned char> pixels;  // rows from the top, 0 black to 255 white

    bool Inked(std::size_t x, std::size_t y) const { return pixels[y * width + x] < 128; }
};

// The first page of the file at `path`; the image file pdftoppm writes beside it goes again.
inline GrayPage RenderGray(const std::string& path) {
    std::string output;
    EXPECT_EQ(0,
              Testing::RunCommand("pdftoppm -r 72 -gray -singlefile " + path + " " + path, output))
        << output;
    GrayPage page;
    std::ifstream image(path + ".pgm", std::ios::binary);
    std::string magic;
    int maximum = 0;
    image >> magic >> page.width >> page.height >> maximum;
    image.get();
    page.pixels.resize(page.width * page.height);
    image.read(reinterpret_cast<char*>(page.pixels.data()), std::streamsize(page.pixels.size()));
    unlink((path + ".pgm").c_str());
    return page;
}

}  // namespace testing
}  // namespace qel
