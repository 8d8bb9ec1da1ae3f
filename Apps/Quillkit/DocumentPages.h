// The page operations of the document library that the commands use: counting, walking,
// importing, appending, inserting and removing pages.
#pragma once

#include <cstdint>
#include <vector>

#include "PDF/PDFDoc.h"
#include "PDF/Page.h"

namespace qel {

// Mends the page tree of an input (PDF::MendPageTree) so that the walks, the page numbers and
// the counts of every command agree on the pages the tree holds, whatever its counts said.
void MendPageTree(PDF::PDFDoc& doc);

// The number of pages the page tree walk yields (never a count the file merely claims).
std::int32_t CountPages(PDF::PDFDoc& doc);

// Whether the page tree walk finds no page at all: an empty tree, or one whose count promises
// pages that the walk cannot reach (kids that are no pages, or no array of kids).
bool HasNoReachablePage(PDF::PDFDoc& doc);

// Whether the pages were read as the file writes them: its cross-reference data were not
// rebuilt by a scan, and every kid of the page tree is a usable page (none stands as the dummy
// page of an object that is missing or cannot be read). Only such a document can be saved
// itself; a repaired one is taken through a copy of its pages, which writes the repairs.
bool PagesReadWithoutRepair(PDF::PDFDoc& doc);

// Every page of the document, first to last, as the page tree walk yields them.
std::vector<PDF::Page> CollectPages(PDF::PDFDoc& doc);

// The pages, all of one other document, copied into `target` with what they use (and the
// outline items that lead to them when `bookmarks` is set); the new pages, in list order, are
// not yet in target's page tree.
std::vector<PDF::Page> ImportPages(PDF::PDFDoc& target, const std::vector<PDF::Page>& pages,
                                   bool bookmarks);

// Puts the page at the end of the page tree.
void AppendPage(PDF::PDFDoc& doc, const PDF::Page& page);

// Puts the page before page `number`, or after it when `after` is set (appending after the last
// page). `number` lies between 1 and the page count.
void InsertPage(PDF::PDFDoc& doc, std::int32_t number, bool after, const PDF::Page& page);

// Takes page `number` (1 to the page count) out of the page tree.
void RemovePage(PDF::PDFDoc& doc, std::int32_t number);

}  // namespace qel
