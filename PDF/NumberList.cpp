/*
 * Streams doubles from the text into the array, taking a comma only straight after a number: "1,2"
 * gives 1 and 2, "1 ,2" only 1.
 */
#include "PDF/NumberList.h"

#include <locale>
#include <sstream>
#include <string>

#include "SDF/Obj.h"

namespace qel {

void ParseNumberList(StringRef text, SDF::Obj& array) {
    std::istringstream input(std::string(text.Data(), text.Length()));
    // Numbers use "." whatever the global locale says.
    input.imbue(std::locale::classic());
    double value;
    while (input >> value) {
        array.PushBackNumber(value);
        if (input.peek() == ',') {
            input.get();
        }
    }
}

}  // namespace qel
