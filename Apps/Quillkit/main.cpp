#include <cstdio>

#include "Apps/Quillkit/Version.h"

int main() {
    std::fputs(qel::kSheafmillVersionText, stdout);
    return 0;
}
