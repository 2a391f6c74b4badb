#include "core/ui/main_window.h"

#include "core/guard.h"
#include "core/ui/access_keys.h"
#include "core/ui/icons.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <algorithm>

namespace darvela {

namespace {

const QKeySequence CloseChildKey(Qt::CTRL | Qt::Key_F4);

} // namespace

MainWindow::MainWindow() {
    setObjectName(QStringLiteral("mdiMain"));
    setWindowTitle(QStringLiteral("Дарвела"));
    setWindowIcon(icons::icon(icons::Picture::Program));
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("mdiArea"));
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);

    lblMEss_ = new QLabel(this);
    lblMEss_->setObjectName(QStringLiteral("lblMEss"));
    statusBar()->setObjectName(QStringLiteral("pMain"));
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(lblMEss_, 1);
    buildMenu();
    new AccessKeys(mdi_, this);

    // Ctrl+F4 closes the active child window wherever its focus is.
    auto* closeChild = new QAction(this);
    closeChild->setObjectName(QStringLiteral("closeChild"));
    closeChild->setShortcut(CloseChildKey);
    connect(closeChild, &QAction::triggered, mdi_, &QMdiArea::closeActiveSubWindow);
    addAction(closeChild);
    // An open popup takes every key, and shortcuts match only in its own window.
    qApp->installEventFilter(this);
}

void MainWindow::buildMenu() {
    struct Item {
        const char* name;
        const char* text;
        const char* shortcut;
    };
    auto addMenu = [this](QMenu* parent, const char* name, const char* text) {
        QMenu* m = parent ? parent->addMenu(QString::fromUtf8(text))
                          : menuBar()->addMenu(QString::fromUtf8(text));
        m->setObjectName(QString::fromUtf8(name));
        m->menuAction()->setObjectName(QString::fromUtf8(name) + QStringLiteral("Menu"));
        return m;
    };
    auto add = [this](QMenu* menu, std::initializer_list<Item> items) {
        for (const Item& i : items) {
            QAction* a = menu->addAction(QString::fromUtf8(i.text));
            a->setObjectName(QString::fromUtf8(i.name));
            if (*i.shortcut)
                a->setShortcut(QKeySequence(QString::fromLatin1(i.shortcut)));
            a->setEnabled(false);
            commands_.insert(a->objectName(), a);
        }
    };
    menuBar()->setObjectName(QStringLiteral("menuBar"));

    QMenu* base = addMenu(nullptr, "base", "&Базы");
    add(base, {{"base_prod", "&Продукты", "F2"},
               {"Поставщики", "Постав&щики", "F3"},
               {"Prod_Svod", "&Сводная ведомость продуктов", ""}});
    QMenu* dop = addMenu(base, "mDopBase", "Дополнительные базы");
    add(dop,
        {{"mDopBB", "Блюд", ""}, {"mDopProd", "Продуктов", ""}, {"calc_base", "Калькуляций", ""}});

    QMenu* deistv = addMenu(nullptr, "deistv", "&Действия");
    add(deistv, {{"menu", "&Меню", "F5"}, {"mnuCalcMini", "Предварительная &калькуляция", ""}});

    QMenu* otch = addMenu(nullptr, "otch", "&Отчеты");
    add(otch, {{"menu_svod", "&Меню за период", ""}});

    QMenu* feat = addMenu(nullptr, "Feat", "&Настройки");
    add(feat, {{"Feat_Sys", "&Настройки", "F6"},
               {"Rename_Menu", "Варианты меню", ""},
               {"real", "Точки реализации", ""}});

    QMenu* service = addMenu(nullptr, "mService", "Сервис");
    QMenu* templates = addMenu(service, "mRedTemp", "Редактирование шаблонов");
    add(templates, {{"mEditCalc", "Калькуляционная карта", ""}, {"mEditMenu", "Меню", ""}});

    QMenu* help = addMenu(nullptr, "help", "С&правка");
    add(help, {{"about", "&О программе", ""}});
}

QAction* MainWindow::command(const QString& name) const {
    return commands_.value(name, nullptr);
}

void MainWindow::onCommand(const Guard& guard, const QString& name, std::function<void()> action) {
    QAction* a = command(name);
    if (!a)
        return;
    guard.connect(a, &QAction::triggered, this, name + QStringLiteral("_Click"), std::move(action));
    a->setEnabled(true);
}

void MainWindow::fitIntoArea(QMdiSubWindow* sub) const {
    // A window wider or taller than the work area (a small screen, a large scale, a stored
    // placement from another screen) would open with its edges out of reach.
    const QSize area = mdi_->viewport()->size();
    if (area.isEmpty())
        return;
    const QSize size = sub->size().boundedTo(area);
    if (size != sub->size())
        sub->resize(size);
    const int x = std::clamp(sub->x(), 0, area.width() - size.width());
    const int y = std::clamp(sub->y(), 0, area.height() - size.height());
    if (x != sub->x() || y != sub->y())
        sub->move(x, y);
}

QWidget* MainWindow::openChild(const QString& name, const std::function<QWidget*()>& factory) {
    // A closed window is deleted later; until then it counts as gone.
    QMdiSubWindow* open = children_.value(name);
    if (open && open->widget() && !open->isHidden()) {
        // Brought forward, the window keeps the control it had: activation gives the focus by
        // a rule of its own, and a name box that takes it with its text selected would take the
        // next keys as a new name.
        const QPointer<QWidget> had = open->widget()->focusWidget();
        mdi_->setActiveSubWindow(open);
        open->raise();
        if (had && had->isVisible() && !had->hasFocus())
            had->setFocus(Qt::OtherFocusReason);
        return open->widget();
    }
    QWidget* w = factory();
    if (!w)
        return nullptr;
    w->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = mdi_->addSubWindow(w);
    sub->setObjectName(name + QStringLiteral("Frame"));
    // The frame's own close keys are the platform's: Ctrl+W among them, which a clerk presses
    // for the office's document, and a menu being composed would go with the window; and once
    // changed they close nothing on the desktop. The main window's Ctrl+F4 closes instead.
    if (QMenu* frameMenu = sub->systemMenu())
        for (QAction* a : frameMenu->actions())
            if (!a->shortcuts().isEmpty()) { // Close, the one item with keys
                a->setShortcuts({});
                a->setText(a->text() + QLatin1Char('\t') +
                           CloseChildKey.toString(QKeySequence::NativeText));
            }
    sub->setWindowIcon(windowIcon());
    children_.insert(name, sub);
    w->show();
    fitIntoArea(sub);
    return w;
}

QWidget* MainWindow::child(const QString& name) const {
    const QMdiSubWindow* sub = children_.value(name);
    return sub ? sub->widget() : nullptr;
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // F10 opens the menu, as it does in the office and in the windows a clerk knows; no
    // control of the program takes the key, so it comes up here from wherever the focus is.
    if (event->key() == Qt::Key_F10 && !(event->modifiers() & ~Qt::KeypadModifier) &&
        !menuBar()->actions().isEmpty()) {
        menuBar()->setActiveAction(menuBar()->actions().constFirst());
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress ||
        static_cast<QKeyEvent*>(event)->keyCombination() != CloseChildKey[0])
        return QMainWindow::eventFilter(watched, event);
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup || !popup->parentWidget() || !mdi_->isAncestorOf(popup->parentWidget()))
        return QMainWindow::eventFilter(watched, event);
    // The popup goes first, so that the window's own close handling is not met by it.
    for (QWidget* open = popup; open && open->close(); open = QApplication::activePopupWidget()) {
    }
    mdi_->closeActiveSubWindow();
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (sub->widget() && sub->widget()->property(AsksBeforeClosing).toBool() &&
            !sub->isHidden() && !sub->close()) {
            event->ignore();
            return;
        }
    mdi_->closeAllSubWindows();
    for (const QMdiSubWindow* sub : mdi_->subWindowList())
        if (!sub->isHidden()) {
            event->ignore();
            return;
        }
    event->accept();
}

void MainWindow::Update_Cap(const QString& dbWS) {
    setWindowTitle(QStringLiteral("Дарвела [") + dbWS + QLatin1Char(']'));
}

void MainWindow::setStatus(const QString& text) {
    lblMEss_->setText(text);
}

QString MainWindow::status() const {
    return lblMEss_->text();
}

} // namespace darvela
