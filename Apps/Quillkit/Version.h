// The version text that sheafmill prints for --version and above its help.
#pragma once

namespace qel {

constexpr const char* kSheafmillVersionText =
    "\nQuenlo PDF Sheafmill V11.9086415\n"
    "Merges, splits, inserts and removes PDF pages.\n";

}  // namespace qel
