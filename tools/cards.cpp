/*
 * Paints two pictures in memory and returns them as RGB32 images: a plain vertical gradient, and a
 * card with two texts inside a rounded frame. Only the card needs a font, and it is found before
 * any painting starts, so a machine without one gets a MakingError and no image. The gradient is
 * drawn straight at the asked size, while the card is laid out in kFrameWidth by kFrameHeight
 * units and scaled by the painter.
 */
#include "cards.h"

#include <QFont>
#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainter>
#include <QStringList>

#include "librarymaking/pictureio.h"

namespace glancework::librarytool {

using namespace librarymaking;

namespace {

// Loaded from the file rather than looked up by family, so the card comes out the same on
// every machine that has the Debian font packages.
QString cardFontFamily()
{
    static const char* const kFontFiles[] = {
        "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf", // fonts-liberation
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",         // fonts-dejavu-core
    };
    // The order is the preference: DejaVu is tried only when Liberation gives no family.
    for (const char* file : kFontFiles) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        // A file that cannot be loaded gives -1. The list is checked too, because constFirst must
        // not be called on an empty one.
        if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
            return QFontDatabase::applicationFontFamilies(id).constFirst();
    }
    throw MakingError("no font for the describe card: install the Debian package fonts-liberation or fonts-dejavu-core");
}

QFont cardFont(const QString& family, int pixelSize)
{
    QFont font(family);
    font.setBold(true);
    // In pixels, not points, so the text keeps its proportion to the layout whatever the image's
    // resolution in dots per inch.
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

QImage drawBlankCover(QSize size)
{
    QImage cover(size, QImage::Format_RGB32);
    QPainter painter(&cover);
    QLinearGradient shade(0, 0, 0, size.height());
    shade.setColorAt(0.0, QColor(0x5d, 0x6d, 0x7e));
    shade.setColorAt(1.0, QColor(0x4a, 0x58, 0x67));
    painter.fillRect(cover.rect(), shade);
    return cover;
}

QImage drawDescribeCard(QSize size)
{
    const QString family = cardFontFamily();
    QImage card(size, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, and the frame and texts leave most of them
    // untouched.
    card.fill(QColor(0xf7, 0xf3, 0xea));
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Laid out at the standard size; a larger card is the same card drawn finer, not enlarged.
    painter.scale(static_cast<double>(size.width()) / kFrameWidth, static_cast<double>(size.height()) / kFrameHeight);

    painter.setPen(QPen(QColor(0x2f, 0x4b, 0x6e), 6));
    // The pen is centred on the path, so the 6 wide line covers 15 to 21 units from each edge.
    painter.drawRoundedRect(QRectF(18, 18, kFrameWidth - 36, kFrameHeight - 36), 18, 18);

    painter.setPen(QColor(0x1f, 0x2a, 0x36));
    painter.setFont(cardFont(family, 62));
    painter.drawText(QRect(30, 60, kFrameWidth - 60, 270), Qt::AlignCenter,
                     QStringLiteral("Now describe\nand/or sketch\nwhat you saw"));

    painter.setPen(QColor(0x4d, 0x5b, 0x6a));
    painter.setFont(cardFont(family, 24));
    // Starts at 340, below the prompt's box, which ends at 60 + 270 = 330.
    painter.drawText(QRect(30, 340, kFrameWidth - 60, 80), Qt::AlignCenter,
                     QStringLiteral("Then press \u201cJudge your results\u201d\nto see the picture again."));
    return card;
}

} // namespace glancework::librarytool
