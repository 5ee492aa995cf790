/*
 * Shows journal records in a filterable table and opens a chosen one as a comparison of sketch and
 * picture. showRecords copies the records newest first, rebuilds both filters and calls filter(),
 * which hands the model pointers to the records that match. The table then asks the model for
 * texts and thumbnails, loading images from disk on demand. Because the model points into
 * records_, a change to that vector has to be followed by filter() before the table is read again.
 * Opening a row fills one attempt window, made at the first opening and reused afterwards.
 */
#include "window/progress/attemptslist.h"

#include <algorithm>
#include <climits>
#include <set>
#include <utility>

#include <QAbstractTableModel>
#include <QCache>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include "base/glanceerror.h"
#include "base/paths.h"
#include "base/timespan.h"
#include "base/workingfolder.h"
#include "window/shared/bytetext.h"
#include "window/recall/comparisonview.h"
#include "journal/practicejournal.h"
#include "jpeg/jpegdecoder.h"
#include "window/recall/sketchimage.h"
#include "window/shared/windowplacement.h"

using glancework::JournalRecord;

namespace {

// The table's icon size, the row height and the width of both image columns are derived from this
// size, so changing it moves the whole layout, the window's minimum width included.
constexpr QSize kThumbnail(96, 72);
// The description's column at its narrowest: about five words a line.
constexpr int kDescriptionWidth = 280;

// The order is that of the titles in headerData, and kColumns stands last so that its value is the
// number of columns. A column added here needs its title at the same place there.
enum Column { When, Library, SpanColumn, Score, PictureColumn, SketchColumn, Description, kColumns };

// A length that Span does not know, as an older or edited journal may hold, is still shown, as its
// number followed by "ms".
QString spanText(int spanMs)
{
    const auto span = glancework::Span::ofMilliseconds(spanMs);
    return span ? QString::fromLatin1(span->caption()) : QStringLiteral("%1 ms").arg(spanMs);
}

// 2026-06-17T14:03:22+02:00 as 2026-06-17 14:03.
QString whenText(const std::string& time)
{
    // The two cuts need sixteen characters: ten for the date, one for the separator that is
    // skipped, five for the time. Shorter text is shown as it is, since substr throws when its
    // start lies past the end.
    return time.size() >= 16 ? fromBytes(time.substr(0, 10) + " " + time.substr(11, 5)) : fromBytes(time);
}

// A picture that cannot be loaded gives a null image instead of an exception, and the callers go
// by that: the table leaves the cell empty.
QImage loadPicture(const std::string& path, QSize box)
{
    try {
        return pictureImage(glancework::loadJpegFile(path, {box.width(), box.height()}));
    } catch (const glancework::GlanceError&) {
        return {};
    }
}

// With a size the image is scaled while it is read, to exactly that size; the default QSize is
// invalid and leaves the sketch at its own size. A failed read gives a null image.
QImage loadSketch(const std::string& path, QSize size = {})
{
    QImageReader reader(QFile::decodeName(QByteArray::fromStdString(path)));
    if (size.isValid())
        reader.setScaledSize(size);
    return reader.read();
}

} // namespace

// The list's rows: the records as filtered, their thumbnails made when a row is first shown.
class AttemptsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The reset makes the table drop its selection and current row along with the old pointers, so
    // filter() selects a row again afterwards.
    void setRows(std::vector<const JournalRecord*> rows)
    {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    // Null for a row outside the list, -1 of an invalid index included, so callers can pass a
    // view's current row unchecked.
    const JournalRecord* record(int row) const
    {
        return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(row)] : nullptr;
    }
    std::string picturePath(const JournalRecord& record) const
    {
        return librariesFolder + "/" + record.library + "/" + record.picture;
    }
    // Empty when the attempt has no sketch; thumbnail and openAttempt tell that case apart from a
    // sketch whose file is gone.
    std::string sketchPath(const JournalRecord& record) const
    {
        return record.sketch.empty() ? std::string() : sketchesFolder + "/" + record.sketch;
    }

    // Qt asks with a valid parent for the children of a cell; a flat table has none, hence 0.
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        // Indexed by the column's number, so these stand in the order of the Column enum.
        static const char* const titles[] = {"When", "Library", "Span", "Score", "Picture", "Sketch", "What you saw"};
        return QString::fromLatin1(titles[section]);
    }

    // Answers one role of one cell at a time. A role or column with nothing to show gets an
    // invalid QVariant, which the view takes as no value.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const JournalRecord* shown = record(index.row());
        if (shown == nullptr)
            return {};
        const JournalRecord& r = *shown;
        if (role == Qt::DisplayRole) {
            switch (index.column()) {
            case When:
                return whenText(r.time);
            case Library:
                return fromBytes(r.library);
            case SpanColumn:
                return spanText(r.spanMs);
            case Score:
                return r.score;
            case SketchColumn:
                // The word appears only where there is no sketch; otherwise the thumbnail of the
                // decoration role fills the cell.
                return r.sketch.empty() ? QStringLiteral("none") : QVariant();
            case Description: {
                // simplified() turns line breaks and runs of spaces into single spaces, so the
                // lines of the cell go to words. Past 300 characters the text is cut and marked
                // with an ellipsis; the tooltip has it whole.
                QString text = fromBytes(r.description).simplified();
                if (text.size() > 300)
                    text = text.left(300) + QStringLiteral("…");
                return text;
            }
            default:
                return {};
            }
        }
        if (role == Qt::ToolTipRole && index.column() == Description && !r.description.empty())
            return fromBytes(r.description);
        if (role == Qt::ToolTipRole && index.column() == Library)
            return fromBytes(r.library);
        // Reached when the view draws the cell, so files are read for rows that come into view and
        // not for the whole journal.
        if (role == Qt::DecorationRole && (index.column() == PictureColumn || index.column() == SketchColumn))
            return thumbnail(r, index.column() == PictureColumn);
        if (role == Qt::TextAlignmentRole)
            return index.column() == Description ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
        return {};
    }

    std::string librariesFolder;
    std::string sketchesFolder;

private:
    QVariant thumbnail(const JournalRecord& r, bool picture) const
    {
        // One cache serves both kinds of image: record 7 has its picture under 14 and its sketch
        // under 15. This counts on ids being distinct among the records.
        const qint64 key = r.id * 2 + (picture ? 0 : 1);
        if (const QPixmap* cached = thumbnails_.object(key))
            return *cached;
        QImage image;
        if (picture) {
            // loadPicture is given the thumbnail's size as its box, but the result is still
            // brought to exactly 96 by 72, so the pictures fill their cells alike.
            image = loadPicture(picturePath(r), kThumbnail);
            if (!image.isNull())
                image = image.scaled(kThumbnail, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        } else if (!r.sketch.empty()) {
            image = loadSketch(sketchPath(r), kThumbnail);
        }
        // A missing file is not cached, so it is tried again the next time the cell is drawn.
        if (image.isNull())
            return {};
        auto* pixmap = new QPixmap(QPixmap::fromImage(image));
        // Taken before the insert, because the cache owns the pixmap from then on and may delete
        // it. The copy is cheap, as QPixmap shares its data.
        const QPixmap copy = *pixmap;
        thumbnails_.insert(key, pixmap);
        return copy;
    }

    // Not owned: these point into the records_ of AttemptsList and hold until that vector is next
    // assigned.
    std::vector<const JournalRecord*> rows_;
    // A few hundred thumbnails: a long journal's list scrolls without holding all of them.
    mutable QCache<qint64, QPixmap> thumbnails_{600};
};

AttemptsList::AttemptsList(const std::string& journalPath, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("AttemptsList"));
    setWindowTitle(QStringLiteral("Glancework attempts"));

    model_ = new AttemptsModel(this);
    model_->sketchesFolder = glancework::sketchesFolderBeside(journalPath);
    model_->librariesFolder = glancework::workingFolder() + "/Categories";

    library_ = new QComboBox(this);
    library_->setObjectName(QStringLiteral("LibraryFilter"));
    span_ = new QComboBox(this);
    span_->setObjectName(QStringLiteral("SpanFilter"));
    count_ = new QLabel(this);
    table_ = new QTableView(this);
    // Set before the header is arranged below, since a column's resize mode and width can be set
    // only once the model has given the header its columns.
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setIconSize(kThumbnail);
    table_->setWordWrap(true);
    table_->verticalHeader()->hide();
    // Rows keep one height, the thumbnail's 72 pixels and 8 to spare, whatever the length of a
    // description.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(kThumbnail.height() + 8);
    // Every column but the description as wide as its longest text, so that the description keeps
    // the room it needs however long a library's name: that one is cut short, with its whole name
    // in its tooltip.
    QHeaderView* header = table_->horizontalHeader();
    // The mode for the whole header comes first; the next line then makes an exception of the
    // description, which takes the width left over.
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionResizeMode(Description, QHeaderView::Stretch);
    QStringList spans = {QStringLiteral("Span")};
    for (const glancework::Span& span : glancework::Span::all())
        spans << QString::fromLatin1(span.caption());
    // Sample texts that stand for the widest content of each column; the journal's own records are
    // not measured, so the widths stay the same whatever is shown.
    const std::pair<Column, QStringList> longest[] = {
        {When, {QStringLiteral("When"), QStringLiteral("0000-00-00 00:00")}},
        {Library, {QStringLiteral("Library"), QStringLiteral("06-Photographs")}},
        {SpanColumn, spans},
        {Score, {QStringLiteral("Score")}},
    };
    // Gathers the width of the columns other than the description for the minimum width below. It
    // starts with the two image columns, 2 * (96 + 12) = 216 pixels, which get that same width
    // after the loop.
    int others = 2 * (kThumbnail.width() + 12);
    for (const auto& [column, texts] : longest) {
        int width = 0;
        for (const QString& text : texts)
            width = std::max({width, table_->fontMetrics().horizontalAdvance(text), header->fontMetrics().horizontalAdvance(text)});
        table_->setColumnWidth(column, width + 2 * table_->fontMetrics().averageCharWidth() +
                                           2 * style()->pixelMetric(QStyle::PM_HeaderMargin));
        // Read back instead of adding the width asked for, since the header can hold a column to
        // its own limits.
        others += table_->columnWidth(column);
    }
    for (int column : {PictureColumn, SketchColumn})
        table_->setColumnWidth(column, kThumbnail.width() + 12);
    // Room for a few words on each of the description's lines, its title whole.
    const int description = std::max(kDescriptionWidth, header->fontMetrics().horizontalAdvance(QStringLiteral("What you saw")) +
                                                            4 * style()->pixelMetric(QStyle::PM_HeaderMargin));
    openButton_ = new QPushButton(QStringLiteral("Open"), this);
    openButton_->setToolTip(QStringLiteral("The sketch against the picture again (or double-click the attempt)"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Library:"), this));
    filters->addWidget(library_);
    filters->addSpacing(12);
    filters->addWidget(new QLabel(QStringLiteral("Span:"), this));
    filters->addWidget(span_);
    filters->addStretch(1);
    filters->addWidget(count_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(openButton_);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    // Narrower, the description's column would be squeezed to a strip: a window beside another
    // is made no narrower than this.
    const QMargins margins = layout->contentsMargins();
    // The sum of what stands side by side: the fixed columns, the narrowest description, the
    // table's frame, a vertical scroll bar and the layout's margins. Leave one out and the
    // description pays for it.
    setMinimumWidth(others + description + 2 * table_->frameWidth() +
                    style()->pixelMetric(QStyle::PM_ScrollBarExtent) + margins.left() + margins.right());
    resize(std::max(760, minimumWidth()), 560);

    connect(library_, &QComboBox::currentIndexChanged, this, &AttemptsList::filter);
    connect(span_, &QComboBox::currentIndexChanged, this, &AttemptsList::filter);
    connect(table_, &QTableView::activated, this, [this](const QModelIndex& index) { openAttempt(index.row()); });
    // With no current row the index is invalid and its row is -1, for which openAttempt does
    // nothing.
    connect(openButton_, &QPushButton::clicked, this, [this] { openAttempt(table_->currentIndex().row()); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

AttemptsList::~AttemptsList() = default;

void AttemptsList::setLibrariesFolder(const std::string& folder)
{
    model_->librariesFolder = folder;
}

void AttemptsList::showRecords(const std::vector<JournalRecord>& records)
{
    // Reversed, so that the newest comes first. The model's pointers are stale from here until
    // filter() at the end, so nothing between may read the table.
    records_.assign(records.rbegin(), records.rend());
    // The filters offer what the records hold, and keep the choice made where it is still there.
    const QString library = library_->currentData().toString();
    // Both choices are read before the lists are cleared, which would lose them.
    const QVariant span = span_->currentData();
    {
        // Clearing and filling the boxes would otherwise run filter() at several steps with
        // half-made lists. The signals are back at the closing brace, and filter() is called once
        // after it.
        const QSignalBlocker quietLibrary(library_);
        const QSignalBlocker quietSpan(span_);
        library_->clear();
        library_->addItem(QStringLiteral("All libraries"), QString());
        // Sets, so that a library or span met in many records is offered once; the libraries come
        // out sorted by name.
        std::set<std::string> libraries;
        std::set<int> spans;
        for (const JournalRecord& record : records_) {
            libraries.insert(record.library);
            spans.insert(record.spanMs);
        }
        for (const std::string& name : libraries)
            library_->addItem(fromBytes(name), fromBytes(name));
        span_->clear();
        span_->addItem(QStringLiteral("All spans"), QVariant());
        // Longest first, as the time span list orders them; Full time (0) first of all.
        std::vector<int> ordered(spans.begin(), spans.end());
        // Full time is compared as INT_MAX: spans of 500, 0 and 2000 come out as 0, 2000, 500.
        std::sort(ordered.begin(), ordered.end(), [](int a, int b) {
            return (a == 0 ? INT_MAX : a) > (b == 0 ? INT_MAX : b);
        });
        for (int ms : ordered)
            span_->addItem(spanText(ms), ms);
        // findData gives -1 for a choice that is no longer offered, and max turns that into 0, the
        // entry for all.
        library_->setCurrentIndex(std::max(0, library_->findData(library)));
        span_->setCurrentIndex(span.isValid() ? std::max(0, span_->findData(span)) : 0);
    }
    filter();
}

// Runs at a change of either filter and after new records. Matching rows keep the order of
// records_, so the newest stays on top.
void AttemptsList::filter()
{
    const QString library = library_->currentData().toString();
    // Validity tells "All spans" from a chosen span; the number could not, since 0 is the full
    // time, a choice of its own.
    const QVariant span = span_->currentData();
    std::vector<const JournalRecord*> rows;
    for (const JournalRecord& record : records_) {
        const bool inLibrary = library.isEmpty() || fromBytes(record.library) == library;
        if (inLibrary && (!span.isValid() || record.spanMs == span.toInt()))
            rows.push_back(&record);
    }
    // With 12 records this reads "12 scored" unfiltered and "3 of 12 scored" when three match.
    count_->setText(rows.size() == records_.size()
                        ? QStringLiteral("%1 scored").arg(records_.size())
                        : QStringLiteral("%1 of %2 scored").arg(rows.size()).arg(records_.size()));
    model_->setRows(std::move(rows));
    // Asked of the model, as rows has just been moved from. Selecting the first row gives the Open
    // button a current row to work on.
    openButton_->setEnabled(model_->rowCount() > 0);
    if (model_->rowCount() > 0)
        table_->selectRow(0);
}

const JournalRecord* AttemptsList::recordAt(int row) const
{
    return model_->record(row);
}

int AttemptsList::rowCount() const
{
    return model_->rowCount();
}

void AttemptsList::open(const QWidget* beside)
{
    // Placed only while hidden: a window that is already open stays where it was moved, and is
    // just brought to the front.
    if (!isVisible())
        placeBeside(this, beside, beside);
    show();
    raise();
    activateWindow();
}

void AttemptsList::makeAttemptWindow()
{
    // Owned by the list and deleted with it, yet a window of its own through Qt::Window.
    // openAttempt calls this once, and attempt_ being null is the sign that it has not yet done
    // so.
    attempt_ = new QWidget(this, Qt::Window);
    attempt_->setObjectName(QStringLiteral("AttemptWindow"));
    attempt_->resize(560, 700);
    attemptTitle_ = new QLabel(attempt_);
    attemptTitle_->setWordWrap(true);
    description_ = new QPlainTextEdit(attempt_);
    description_->setReadOnly(true);
    // About six lines of text; the rest scrolls, which leaves the height of the window to the
    // comparison.
    description_->setMaximumHeight(description_->fontMetrics().lineSpacing() * 6 + 12);
    comparison_ = new ComparisonView(attempt_);
    auto* layout = new QVBoxLayout(attempt_);
    layout->addWidget(attemptTitle_);
    layout->addWidget(new QLabel(QStringLiteral("What you saw:"), attempt_));
    layout->addWidget(description_);
    layout->addWidget(comparison_, 1);
}

void AttemptsList::openAttempt(int row)
{
    const JournalRecord* record = recordAt(row);
    if (record == nullptr)
        return;
    // Remembered before the window is made, because attempt_ is set by the time of the placing
    // below.
    const bool first = attempt_ == nullptr;
    if (first)
        makeAttemptWindow();
    attempt_->setWindowTitle(QStringLiteral("Glancework attempt of %1").arg(whenText(record->time)));
    attemptTitle_->setText(QStringLiteral("%1, %2 in %3, at %4: scored %5")
                               .arg(whenText(record->time), fromBytes(record->picture), fromBytes(record->library),
                                    spanText(record->spanMs))
                               .arg(record->score));
    description_->setPlainText(record->description.empty() ? QStringLiteral("(nothing written)")
                                                           : fromBytes(record->description));
    const std::string picture = model_->picturePath(*record);
    // A null image goes along with the text for that case, which names the path that was tried.
    comparison_->setPicture(loadPicture(picture, {640, 480}),
                            QStringLiteral("The picture is no longer at %1").arg(fromBytes(picture)));
    const std::string sketch = model_->sketchPath(*record);
    // Without a sketch no file is read and the text says so; with one, it is loaded at its own
    // size, not the thumbnail's.
    comparison_->setSketch(sketch.empty() ? QImage() : loadSketch(sketch),
                           sketch.empty() ? QStringLiteral("No sketch")
                                          : QStringLiteral("The sketch is no longer at %1").arg(fromBytes(sketch)));
    // Only the first opening places the window; later attempts appear wherever it has been moved
    // to.
    if (first)
        placeBeside(attempt_, this, this);
    attempt_->show();
    attempt_->raise();
    attempt_->activateWindow();
}
