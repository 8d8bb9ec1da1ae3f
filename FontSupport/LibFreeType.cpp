// FreeType opened at the first use of a font and its functions found once.
#include "FontSupport/LibFreeType.h"

#include "Common/SharedLibrary.h"

namespace qel {
namespace FontSupport {
namespace {

// The library's file name: the ABI of the headers the code is built with.
constexpr const char* kLibFreeType = "libfreetype.so.6";

}  // namespace

// Gives callers one shared table of FreeType entry points, filled by the first call from the
// shared library and returned by reference afterwards. It makes no FT_Library: a caller does that
// through the table, with FT_New_Library and then FT_Add_Default_Modules, since a library made by
// the first alone has no font drivers.
const LibFreeTypeFunctions& LibFreeType() {
    // The language runs this initialiser once even when threads race to it, so finding the
    // functions needs no FreeType mutex; that lock is for the calls made through the table. If the
    // lambda throws, the static stays unset and the next call runs it again.
    static const LibFreeTypeFunctions functions = [] {
        // Kept static so that the library object outlives the lambda, as the pointers returned
        // from it point into the loaded library.
        static const SharedLibrary library(kLibFreeType);
        // Each entry must stand at the position of its member, because the braces match by order
        // and not by name. FT_Get_Font_Format and FT_Get_Postscript_Name both take a face and
        // return a string, so the compiler would accept them exchanged.
        return LibFreeTypeFunctions{
            library.Function<decltype(::FT_New_Library)>("FT_New_Library"),
            library.Function<decltype(::FT_Done_Library)>("FT_Done_Library"),
            library.Function<decltype(::FT_Add_Default_Modules)>("FT_Add_Default_Modules"),
            library.Function<decltype(::FT_Property_Set)>("FT_Property_Set"),
            library.Function<decltype(::FT_Error_String)>("FT_Error_String"),
            library.Function<decltype(::FT_Open_Face)>("FT_Open_Face"),
            library.Function<decltype(::FT_New_Memory_Face)>("FT_New_Memory_Face"),
            library.Function<decltype(::FT_Done_Face)>("FT_Done_Face"),
            library.Function<decltype(::FT_Get_Font_Format)>("FT_Get_Font_Format"),
            library.Function<decltype(::FT_Get_Postscript_Name)>("FT_Get_Postscript_Name"),
            library.Function<decltype(::FT_Set_Charmap)>("FT_Set_Charmap"),
            library.Function<decltype(::FT_Set_Char_Size)>("FT_Set_Char_Size"),
            library.Function<decltype(::FT_Request_Size)>("FT_Request_Size"),
            library.Function<decltype(::FT_Get_Char_Index)>("FT_Get_Char_Index"),
            library.Function<decltype(::FT_Get_First_Char)>("FT_Get_First_Char"),
            library.Function<decltype(::FT_Get_Next_Char)>("FT_Get_Next_Char"),
            library.Function<decltype(::FT_Get_Name_Index)>("FT_Get_Name_Index"),
            library.Function<decltype(::FT_Get_Glyph_Name)>("FT_Get_Glyph_Name"),
            library.Function<decltype(::FT_Load_Glyph)>("FT_Load_Glyph"),
            library.Function<decltype(::FT_Load_Char)>("FT_Load_Char"),
            library.Function<decltype(::FT_Get_Advance)>("FT_Get_Advance"),
            library.Function<decltype(::FT_Get_Advances)>("FT_Get_Advances"),
            library.Function<decltype(::FT_Get_Glyph)>("FT_Get_Glyph"),
            library.Function<decltype(::FT_Done_Glyph)>("FT_Done_Glyph"),
            library.Function<decltype(::FT_Outline_Decompose)>("FT_Outline_Decompose"),
            library.Function<decltype(::FT_Outline_Get_CBox)>("FT_Outline_Get_CBox"),
            library.Function<decltype(::FT_Outline_Translate)>("FT_Outline_Translate"),
            library.Function<decltype(::FT_Get_Sfnt_Table)>("FT_Get_Sfnt_Table"),
            library.Function<decltype(::FT_Load_Sfnt_Table)>("FT_Load_Sfnt_Table"),
            library.Function<decltype(::FT_Sfnt_Table_Info)>("FT_Sfnt_Table_Info"),
            library.Function<decltype(::FT_Get_Sfnt_Name_Count)>("FT_Get_Sfnt_Name_Count"),
            library.Function<decltype(::FT_Get_Sfnt_Name)>("FT_Get_Sfnt_Name")};
    }();
    // The reference stays valid until the process exits its statics, so callers may keep it
    // instead of calling again.
    return functions;
}

}  // namespace FontSupport
}  // namespace qel
