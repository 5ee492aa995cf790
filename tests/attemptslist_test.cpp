// "Attempts…": however narrow the room beside the progress window and however long a library's
// name, every column's title and text shows whole but a long library name, and the descriptions
// keep a column wide enough to read.
#include "window/progress/attemptslist.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include "jpegwriter.h"

using namespace glancework;
using glancework::testing::TempFolder;

namespace {

// The values are the model's column numbers, from 0 to 6 in the table's order; the loop over the
// titles counts from When to Description and needs them without gaps.
enum Column { When, Library, SpanColumn, Score, PictureColumn, SketchColumn, Description };

TEST(AttemptsList, EveryTitleShowsWholeAndTheDescriptionsKeepRoomAtTheNarrowest)
{
    TempFolder folder;
    JournalRecord record;
    record.id = 1;
    record.time = "2026-12-18T00:45:00+01:00";
    record.library = "07-Our holiday in the mountains, the whole fortnight";
    record.picture = "4.jpg";
    record.spanMs = 100;
    record.score = 3;
    // Forty w's without a space make a wide word that offers no place between words to wrap.
    record.description = std::string(40, 'w') + " mountains with snow at the back, blue sky on the right";
    QWidget progress;
    // The progress window takes all but 100 pixels of the screen each way, which leaves the list
    // hardly any room beside it.
    progress.setGeometry(QRect(QPoint(0, 0), progress.screen()->availableGeometry().size() - QSize(100, 100)));
    progress.show();
    AttemptsList list(folder.path() + "/journal.sqlite3", &progress);
    list.showRecords({record});
    list.open(&progress);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.resize(list.minimumWidth(), list.height());
    // The window system may apply a resize later, so the width is waited for, and pending events
    // are handled, before any column is measured.
    ASSERT_TRUE(QTest::qWaitFor([&list] { return list.width() == list.minimumWidth(); }));
    QCoreApplication::processEvents();

    QTableView& table = *list.table();
    const QHeaderView& header = *table.horizontalHeader();
    // The header's length is the sum of its sections; equal to the viewport, it leaves nothing to
    // scroll to and no gap.
    EXPECT_EQ(header.length(), table.viewport()->width()) << "no column out of sight";
    for (int column = When; column <= Description; ++column) {
        const QString title = table.model()->headerData(column, Qt::Horizontal).toString();
        SCOPED_TRACE(title.toStdString());
        // Strictly wider than the text, as a cell also needs some margin.
        EXPECT_GT(header.sectionSize(column), header.fontMetrics().horizontalAdvance(title));
    }
    // Library is not among these, because a long name may be cut there; its tooltip must then give
    // the name in full, as the last check asks.
    for (const int column : {When, SpanColumn}) {
        const QString text = table.model()->index(0, column).data().toString();
        EXPECT_GT(header.sectionSize(column), table.fontMetrics().horizontalAdvance(text)) << text.toStdString();
    }
    EXPECT_GE(header.sectionSize(Description), 280) << "room for a few words a line";
    EXPECT_EQ(table.model()->index(0, Library).data(Qt::ToolTipRole).toString().toStdString(), record.library);
}

} // namespace
