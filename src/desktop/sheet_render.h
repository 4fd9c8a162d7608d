// Paged documents (job sheets) drawn with Qt Gui alone: on a printer or into
// a PDF file, the same drawing for both. Linked by the desktop programs and
// by zore-cli; it needs no widgets. The fixed-pitch font is loaded from its
// file, so that every machine draws the same glyphs and the PDF embeds them.
#pragma once

#include <QPagedPaintDevice>

#include "common/files/byte_sink.h"
#include "common/listings/page_canvas.h"

namespace zore::desktop {

// Draws `document` on `device`, whose origin is the paper's top left corner
// (a printer set to full page); false when the device failed.
bool DrawDocument(const PagedDocument& document, QPagedPaintDevice& device);

// Writes `document` as an A4 PDF with its fonts embedded, handing the bytes
// to `sink` as they come; false when drawing failed. Starts a Qt Gui
// application (offscreen unless a platform is chosen) when none runs.
bool WriteDocumentPdf(const PagedDocument& document, ByteSink& sink);

// The family of the sheets' fixed-pitch font, loaded once from its file;
// the system's fixed-pitch font when the file cannot be loaded.
QString SheetFontFamily();

}  // namespace zore::desktop
