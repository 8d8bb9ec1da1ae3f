// Stands in for the document library's page import (PDF::PDFDoc::ImportPagesToList) until it
// exists: the pages are copied with what they use and what they inherit; outline items are not
// copied yet.
#pragma once

#include <vector>

#include "PDF/PDFDoc.h"
#include "PDF/Page.h"

namespace qel {

std::vector<PDF::Page> ImportPagesStandIn(PDF::PDFDoc& target, const std::vector<PDF::Page>& pages);

}  // namespace qel
