/*
 * Shows the results of a run as one rich-text label in a dialog that can be filled again for each
 * run. showResults builds the whole text anew from the results it is given, passing each piece
 * through paragraph, and then fits the window to it.
 */
#include "window/glancetest/glanceresultswindow.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "window/shared/bytetext.h"

namespace {

// The text is escaped before the tags go round it, so a "<" in a result is shown and not read as
// markup. With a single arg call, a percent sign in the text is left as it is.
QString paragraph(const QString& text, bool bold)
{
    const QString escaped = text.toHtmlEscaped();
    return QStringLiteral("<p style=\"margin-bottom:2px\">%1</p>").arg(bold ? "<b>" + escaped + "</b>" : escaped);
}

} // namespace

GlanceResultsWindow::GlanceResultsWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GlanceResultsWindow"));
    setWindowTitle(QStringLiteral("Glancework glance test results"));
    setWindowFlag(Qt::Window);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("GlanceResults"));
    text_->setWordWrap(true);
    text_->setTextFormat(Qt::RichText);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setDefault(true);
    // Close has the reject role, so the button box emits rejected. QDialog::reject then hides the
    // dialog and emits finished, which the owner can listen to.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(buttons);
    // The label wraps its words, so the window needs a least width to keep the lines from becoming
    // very short.
    setMinimumWidth(460);
}

void GlanceResultsWindow::showResults(const std::vector<glancework::KindResult>& results,
                                      const glancework::Display& display)
{
    QString html;
    for (const glancework::KindResult& result : results) {
        if (!html.isEmpty())
            html += QStringLiteral("<br>");
        html += paragraph(fromBytes(result.sentence), true);
        if (!result.comparison.empty())
            html += paragraph(fromBytes(result.comparison), false);
        // Missed long looks are mentioned only when there are some. A single trial gets a sentence
        // without numbers; otherwise both counts are given, such as "1 of the 3 long looks".
        if (result.catchMissed > 0 && result.catchTrials == 1)
            html += paragraph(QStringLiteral("The long look (a scene shown for a second) was answered wrong: a sign "
                                             "of a moment's lapse of attention."),
                              false);
        else if (result.catchMissed > 0)
            html += paragraph(QStringLiteral("%1 of the %2 long looks (scenes shown for a second) were answered "
                                             "wrong: a sign of lapses of attention.")
                                  .arg(result.catchMissed)
                                  .arg(result.catchTrials),
                              false);
    }
    // Without a rate read from the screen, the times rest on an assumption the reader has to know
    // of.
    if (!display.rateRead)
        html += QStringLiteral("<br>") + paragraph(QStringLiteral("The screen's refresh rate could not be read: 60 Hz was assumed for the "
                                         "times shown."),
                          false);
    text_->setText(html);
    // Comes after setText, so a window used again takes the size of the new text and not of the
    // last run's.
    adjustSize();
}
