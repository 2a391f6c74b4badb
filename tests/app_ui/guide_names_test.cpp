// The guide names the controls as the windows label them: each name it quotes is the text of a
// label, button, tab or menu item of the windows it speaks of.
#include "program_kitchen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTabBar>
#include <set>

using darvela::testing::ProgramKitchen;

namespace {

QString shown(QString text) {
    return text.remove(QLatin1Char('&'));
}

} // namespace

TEST(GuideNames, EveryNameTheGuideQuotesIsOnAWindow) {
    ProgramKitchen k;
    for (const Qt::Key key : {Qt::Key_F2, Qt::Key_F5, Qt::Key_F6})
        QTest::keyClick(&k.main, key);
    // The preliminary costing has no key of its own: its item of the menu Действия.
    for (QAction* a : k.main.findChildren<QAction*>())
        if (shown(a->text()) == QStringLiteral("Предварительная калькуляция"))
            a->trigger();
    std::set<QString> texts;
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* l = qobject_cast<QLabel*>(w))
            texts.insert(shown(l->text()));
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            texts.insert(shown(b->text()));
        if (auto* g = qobject_cast<QGroupBox*>(w))
            texts.insert(shown(g->title()));
        if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                texts.insert(shown(t->tabText(i)));
        for (const QAction* a : w->actions())
            texts.insert(shown(a->text()));
        for (const QAction* a : w->findChildren<QAction*>())
            texts.insert(shown(a->text()));
    }

    QFile guide(QStringLiteral(DARVELA_SOURCE_DIR "/docs/guide.md"));
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(guide.readAll()).replace(QLatin1Char('\n'), ' ');
    // Headings the template writes itself are no control's.
    const QStringList notControls = {QStringLiteral("Ккал")};
    int names = 0;
    for (const auto& m : QRegularExpression(QStringLiteral("«([^»]+)»")).globalMatch(text)) {
        const QString name = m.captured(1);
        if (notControls.contains(name))
            continue;
        ++names;
        EXPECT_TRUE(texts.count(name)) << name.toStdString();
    }
    EXPECT_GT(names, 15);
}
