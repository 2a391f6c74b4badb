// Every window opens whole on a screen of 1024 × 768, the desktop's own: inside the work
// area, every column of its grids in view and every name of its lists whole.

#include "desktop/desktop_keys.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTableWidget>

using darvela::testing::DesktopTest;

using ScreenFit = DesktopTest;

namespace {

// A column is whole when its right edge, in viewport coordinates, stays within the header's
// viewport: one at 300 that is 80 wide needs at least 380 pixels.
void expectWhole(QTableWidget* grid) {
    const QHeaderView* h = grid->horizontalHeader();
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        EXPECT_LE(h->sectionViewportPosition(c) + h->sectionSize(c), h->viewport()->width())
            << grid->objectName().toStdString() << " column "
            << grid->horizontalHeaderItem(c)->text().toStdString();
    }
}

void expectWhole(QListWidget* list) {
    for (int r = 0; r < list->count(); ++r) {
        const QString text = list->item(r)->text();
        // Text width is measured in the list's own font and must leave 8 pixels spare, so a
        // 200-pixel viewport takes names up to 192.
        EXPECT_LE(list->fontMetrics().horizontalAdvance(text), list->viewport()->width() - 8)
            << list->objectName().toStdString() << ": " << text.toStdString();
    }
}

} // namespace

TEST_F(ScreenFit, EveryWindowOpensWithEveryColumnAndNameWhole) {
    // The fit proves nothing on a larger screen, so another size ends the test here.
    ASSERT_EQ(QApplication::primaryScreen()->size(), QSize(1024, 768));
    darvela::MainWindow& main = program().main;
    for (const char* command :
         {"base_prod", "Поставщики", "menu", "mnuCalcMini", "menu_svod", "Feat_Sys", "Rename_Menu",
          "real", "mDopBB", "mDopProd", "calc_base"}) {
        SCOPED_TRACE(command);
        main.command(QString::fromUtf8(command))->trigger();
        darvela::testing::settle();
        QMdiSubWindow* frame = main.mdiArea()->activeSubWindow();
        // A command that leaves no active window ends the whole test, while a misfit is recorded
        // and the loop goes on.
        ASSERT_TRUE(frame);
        // A subwindow's geometry is relative to the area's viewport, hence the comparison with
        // that viewport's rect.
        EXPECT_TRUE(main.mdiArea()->viewport()->rect().contains(frame->geometry()));
        for (QTableWidget* grid : frame->findChildren<QTableWidget*>())
            if (grid->isVisible())
                expectWhole(grid);
        for (QListWidget* list : frame->findChildren<QListWidget*>())
            if (list->isVisible())
                expectWhole(list);
        // Closed before the next command, so that this window is not taken for the next one.
        frame->close();
        darvela::testing::settle(100);
    }
}
