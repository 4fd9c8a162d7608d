// Pages for the printer or a PDF file: a canvas that also draws QR codes and
// turns pages, and a document that draws itself page by page on one. The
// coordinates are tenths of a millimetre from the top left corner of an A4
// page, so that a layout needs no knowledge of the device.
#pragma once

#include <string>
#include <string_view>

#include "common/listings/canvas.h"

namespace zore {

inline constexpr int kA4Width = 2100;   // tenths of a millimetre
inline constexpr int kA4Height = 2970;  // tenths of a millimetre

class PageCanvas : public Canvas {
  public:
    // A QR code of `text` (its bytes as they are) filling the square of side
    // `size` at left, top, quiet zone included.
    virtual void DrawQrCode(int left, int top, int size, std::string_view text) = 0;
    // Ends the page drawn so far and starts the next; false when the device
    // failed (a full disk), after which nothing more need be drawn.
    virtual bool NextPage() = 0;
};

class PagedDocument {
  public:
    virtual ~PagedDocument() = default;
    // The pages it draws, known before drawing.
    virtual int PageCount() const = 0;
    // The document's title, for the print queue (UTF-8).
    virtual std::string Title() const = 0;
    // Draws every page in order, calling NextPage between pages; false when
    // the canvas failed.
    virtual bool Draw(PageCanvas& canvas) const = 0;
};

}  // namespace zore
