// FreeType, opened at the first use of a font instead of linked: linked, it would be loaded and
// relocated by every run of the program, also by the runs that never read a glyph. Every FreeType
// call of the libraries goes through this kit (`LibFreeType().FT_Load_Glyph(...)`); the headers
// it includes give the types, macros and constants of FreeType to its users.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_FONT_FORMATS_H
#include FT_GLYPH_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H

namespace qel {
namespace FontSupport {

// The functions of FreeType that the libraries call, under their own names.
struct LibFreeTypeFunctions {
    decltype(&::FT_New_Library) FT_New_Library;
    decltype(&::FT_Done_Library) FT_Done_Library;
    decltype(&::FT_Add_Default_Modules) FT_Add_Default_Modules;
    decltype(&::FT_Property_Set) FT_Property_Set;
    decltype(&::FT_Error_String) FT_Error_String;
    decltype(&::FT_Open_Face) FT_Open_Face;
    decltype(&::FT_New_Memory_Face) FT_New_Memory_Face;
    decltype(&::FT_Done_Face) FT_Done_Face;
    decltype(&::FT_Get_Font_Format) FT_Get_Font_Format;
    decltype(&::FT_Get_Postscript_Name) FT_Get_Postscript_Name;
    decltype(&::FT_Set_Charmap) FT_Set_Charmap;
    decltype(&::FT_Set_Char_Size) FT_Set_Char_Size;
    decltype(&::FT_Request_Size) FT_Request_Size;
    decltype(&::FT_Get_Char_Index) FT_Get_Char_Index;
    decltype(&::FT_Get_First_Char) FT_Get_First_Char;
    decltype(&::FT_Get_Next_Char) FT_Get_Next_Char;
    decltype(&::FT_Get_Name_Index) FT_Get_Name_Index;
    decltype(&::FT_Get_Glyph_Name) FT_Get_Glyph_Name;
    decltype(&::FT_Load_Glyph) FT_Load_Glyph;
    decltype(&::FT_Load_Char) FT_Load_Char;
    decltype(&::FT_Get_Advance) FT_Get_Advance;
    decltype(&::FT_Get_Advances) FT_Get_Advances;
    decltype(&::FT_Get_Glyph) FT_Get_Glyph;
    decltype(&::FT_Done_Glyph) FT_Done_Glyph;
    decltype(&::FT_Outline_Decompose) FT_Outline_Decompose;
    decltype(&::FT_Outline_Get_CBox) FT_Outline_Get_CBox;
    decltype(&::FT_Outline_Translate) FT_Outline_Translate;
    decltype(&::FT_Get_Sfnt_Table) FT_Get_Sfnt_Table;
    decltype(&::FT_Load_Sfnt_Table) FT_Load_Sfnt_Table;
    decltype(&::FT_Sfnt_Table_Info) FT_Sfnt_Table_Info;
    decltype(&::FT_Get_Sfnt_Name_Count) FT_Get_Sfnt_Name_Count;
    decltype(&::FT_Get_Sfnt_Name) FT_Get_Sfnt_Name;
};

// The functions, found once; a library that cannot be loaded raises "The library could not be
// loaded", and the next call tries again.
const LibFreeTypeFunctions& LibFreeType();

}  // namespace FontSupport
}  // namespace qel
