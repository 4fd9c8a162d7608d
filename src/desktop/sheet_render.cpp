/*
 * Renders paged documents with QPainter, into any paged device or as A4 PDF bytes streamed to a
 * ByteSink. DrawDocument scales the painter so one unit is a tenth of a millimetre and drives the
 * document through PainterPageCanvas, which resets pen, colours and font at each page.
 * WriteDocumentPdf makes sure a GUI application exists, then points a QPdfWriter at a device
 * forwarding every write to the sink.
 */
#include "desktop/sheet_render.h"

#include <malloc.h>
#include <qrencode.h>

#include <cstdio>
#include <memory>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>

#include "common/text/cp1252.h"

namespace zore::desktop {

namespace {

constexpr double kUnitsPerInch = 254.0;  // tenths of a millimetre

QColor ToQColor(Color c) {
    return QColor(c.red, c.green, c.blue);
}

QString TextOf(std::string_view cp1252) {
    return QString::fromStdString(Cp1252ToUtf8(cp1252));
}

// Draws on a painter whose units are tenths of a millimetre.
class PainterPageCanvas final : public PageCanvas {
  public:
    PainterPageCanvas(QPainter& painter, QPagedPaintDevice& device)
        : painter_(painter), device_(device) {
        Reset();
    }

    void DrawText(int x, int y, std::string_view text, TextAlign align, int) override {
        if (text.empty()) return;
        const QString shown = TextOf(text);
        const QFontMetricsF metrics(painter_.font());
        const double width = metrics.horizontalAdvance(shown);
        double left = x;
        // Right alignment ends the text at x and centring centres it on x: 100 units of text at x
        // 500 start at 400 or at 450.
        if (align == TextAlign::kRight) left -= width;
        if (align == TextAlign::kCenter) left -= width / 2;
        // The text colour is set only for this call and the shape pen is put back afterwards,
        // since QPainter draws text with its pen.
        painter_.setPen(text_color_);
        painter_.drawText(QPointF(left, y + metrics.ascent()), shown);
        painter_.setPen(pen_);
    }
    int TextWidth(std::string_view text) override {
        return static_cast<int>(QFontMetricsF(painter_.font()).horizontalAdvance(TextOf(text)) +
                                0.5);
    }
    void DrawLine(int x1, int y1, int x2, int y2) override { painter_.drawLine(x1, y1, x2, y2); }
    void DrawRect(int left, int top, int right, int bottom) override {
        painter_.drawRect(QRectF(left, top, right - left, bottom - top));
    }
    void SetPen(Color color, int width) override {
        pen_ = QPen(ToQColor(color), width < 1 ? 1 : width);
        painter_.setPen(pen_);
    }
    void SetBrush(Color color) override { painter_.setBrush(ToQColor(color)); }
    void SetTextColor(Color color) override { text_color_ = ToQColor(color); }
    void SetTextBackground(Color) override {}
    void SetFont(const FontChoice& choice) override {
        // An empty family means the sheet font, and a non-positive height means 32 units. The
        // pixel size is in painter units, so 32 is 3.2 mm once the painter is scaled.
        QFont font(choice.family.empty()
                       ? SheetFontFamily()
                       : QString::fromUtf8(choice.family.data(),
                                           static_cast<qsizetype>(choice.family.size())));
        font.setStyleHint(QFont::Monospace);
        font.setPixelSize(choice.pixel_height > 0 ? choice.pixel_height : 32);
        font.setBold(choice.bold);
        painter_.setFont(font);
    }

    void DrawQrCode(int left, int top, int size, std::string_view text) override {
        const std::string data(text);
        std::unique_ptr<QRcode, void (*)(QRcode*)> code(
            QRcode_encodeString8bit(data.c_str(), 0, QR_ECLEVEL_M), QRcode_free);
        if (!code) return;
        constexpr int kQuiet = 4;  // modules of white around the code
        const int modules = code->width + 2 * kQuiet;
        // The code plus its quiet zone is stretched over size units: a 25-module code spans 33
        // modules, so in 330 units each module is 10 units.
        const double module = static_cast<double>(size) / modules;
        painter_.fillRect(QRectF(left, top, size, size), Qt::white);
        for (int row = 0; row < code->width; ++row) {
            const unsigned char* line = code->data + row * code->width;
            // One rectangle per run of dark modules.
            for (int col = 0; col < code->width;) {
                // The low bit of each module byte marks a dark module.
                if (!(line[col] & 1)) {
                    ++col;
                    continue;
                }
                int end = col;
                while (end < code->width && (line[end] & 1)) ++end;
                painter_.fillRect(
                    QRectF(left + (kQuiet + col) * module, top + (kQuiet + row) * module,
                           (end - col) * module, module),
                    Qt::black);
                col = end;
            }
        }
    }

    bool NextPage() override {
        // When the device refuses a new page, the state is left as it was and the document is told
        // of the failure.
        if (!device_.newPage()) return false;
        Reset();
        return true;
    }

  private:
    // Each page starts from the same pen, brush, colour and font, whatever the previous page set.
    void Reset() {
        pen_ = QPen(Qt::black, 2);
        painter_.setPen(pen_);
        painter_.setBrush(Qt::NoBrush);
        text_color_ = Qt::black;
        SetFont({});
    }

    QPainter& painter_;
    QPagedPaintDevice& device_;
    QPen pen_;
    QColor text_color_ = Qt::black;
};

// A write-only device that hands every write to a byte sink.
class SinkDevice final : public QIODevice {
  public:
    explicit SinkDevice(ByteSink& sink) : sink_(sink) {}
    bool isSequential() const override { return true; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Every write is reported complete, so the writer never retries a partial write.
    qint64 writeData(const char* data, qint64 size) override {
        sink_.Append(std::string_view(data, static_cast<std::size_t>(size)));
        return size;
    }

  private:
    ByteSink& sink_;
};

// Qt's notes about the session it runs in (no runtime directory, no bus)
// are no concern of a command-line run; what is critical still shows.
void QuietNotes(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "zore-cli: %s\n", message.toLocal8Bit().constData());
}

// zore-cli has no application of its own: one is made for the fonts, on the
// offscreen platform unless the user chose one.
void EnsureGuiApplication() {
    // An application that already exists is used as it is, keeping its own message handler.
    if (QGuiApplication::instance()) return;
    qInstallMessageHandler(QuietNotes);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QGuiApplication keeps references to argc and argv for its whole life; the
    // application is never deleted and lasts until the process ends.
    static int argc = 1;
    static char name[] = "zore-cli";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

}  // namespace

QString SheetFontFamily() {
    // Computed once: both font files are registered, the first family found wins, and the system's
    // fixed-pitch family serves when neither loads.
    static const QString family = [] {
        QString found;
        for (const char* file : {ZORE_SHEET_FONT, ZORE_SHEET_BOLD_FONT}) {
            const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(file));
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (found.isEmpty() && !families.isEmpty()) found = families.front();
        }
        return found.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::FixedFont).family()
                               : found;
    }();
    return family;
}

bool DrawDocument(const PagedDocument& document, QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    // At 600 dpi the scale is about 2.36 device dots per unit, so an A4 width of 2100 units fills
    // about 4961 dots.
    const double scale = device.logicalDpiX() / kUnitsPerInch;
    painter.scale(scale, device.logicalDpiY() / kUnitsPerInch);
    painter.setRenderHint(QPainter::Antialiasing, false);
    PainterPageCanvas canvas(painter, device);
    const bool drawn = document.Draw(canvas);
    // The painter is ended even when drawing failed; the result is true only when both succeeded.
    return painter.end() && drawn;
}

bool WriteDocumentPdf(const PagedDocument& document, ByteSink& sink) {
    EnsureGuiApplication();
    // The PDF engine grows and drops a buffer of each page's drawing: kept
    // by the allocator rather than handed back to the system page by page.
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
    ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
    SinkDevice device(sink);
    device.open(QIODevice::WriteOnly);
    QPdfWriter writer(&device);
    writer.setTitle(QString::fromStdString(document.Title()));
    writer.setCreator(QStringLiteral("zore"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Zero margins put the unit origin at the sheet's corner, so the document places everything
    // itself.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(600);
    return DrawDocument(document, writer);
}

}  // namespace zore::desktop
