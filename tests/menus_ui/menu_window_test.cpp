#include "menus_ui/menu_window_fixture.h"

using namespace darvela;
using namespace darvela::menus;
using namespace darvela::testing;

TEST(MenuWindow, OpensWithOneEmptyMenuPerVariantAndThePointsOfSale) {
    Window t;
    EXPECT_EQ(t.w.windowTitle(), QStringLiteral("Меню"));
    EXPECT_EQ(t.tree(), QStringList({"Основное меню", "Диетическое меню", "Банкетное меню"}));
    EXPECT_EQ(t.trvMenu->currentItem()->text(0), QStringLiteral("Основное меню"));
    EXPECT_EQ(t.cboReal->count(), 2);
    EXPECT_EQ(t.cboReal->currentText(), QStringLiteral("Столовая"));
    EXPECT_TRUE(t.cboReal->isEnabled());
    ASSERT_EQ(t.trvBl->topLevelItemCount(), 1);
    QTreeWidgetItem* root = t.trvBl->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("Основная база ТРВ"));
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(t.trvBl->currentItem(), root);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(1)->text(0), QStringLiteral("Вторые блюда"));
    EXPECT_EQ(root->child(1)->childCount(), 0); // read on its first selection
    for (const char* name : {"ExpMenuExcel", "exp_one_file", "ExpCalcExcel", "CalcAllExcel",
                             "CalcAllInOneBook", "CalcAllInFld", "SelMenuEx", "GetVed"})
        EXPECT_FALSE(t.w.menuPopup()->findChild<QAction*>(QLatin1String(name))->isEnabled())
            << name;
}

TEST(MenuWindow, ComposeCorrectSaveClearAndLoadFromTheKeyboard) {
    Window t;
    // A whole group: Down from the base onto "Первые блюда", then the add button.
    t.trvBl->setFocus();
    QTest::keyClick(t.trvBl, Qt::Key_Down);
    ASSERT_EQ(t.trvBl->currentItem()->text(0), QStringLiteral("Первые блюда"));
    const int before = t.prompts().hourglassShown;
    QTest::mouseClick(t.cmdAdd, Qt::LeftButton);
    EXPECT_GT(t.prompts().hourglassShown, before);
    EXPECT_EQ(t.trvBl->currentItem()->text(0), QStringLiteral("Первые блюда"));
    EXPECT_FALSE(t.cboReal->isEnabled());

    // One dish by type-ahead: Left closes the group, "вто" finds the next one, Right opens it,
    // Down is its dish, Enter goes to the yield, a yield and Enter add it.
    t.trvBl->setFocus();
    QTest::keyClick(t.trvBl, Qt::Key_Left);
    type(t.trvBl, QStringLiteral("вто"));
    EXPECT_EQ(t.w.findChild<QLabel*>(QStringLiteral("LblBuff"))->text(), QStringLiteral("вто"));
    ASSERT_EQ(t.trvBl->currentItem()->text(0), QStringLiteral("Вторые блюда"));
    QTest::keyClick(t.trvBl, Qt::Key_Right);
    QTest::keyClick(t.trvBl, Qt::Key_Down);
    ASSERT_TRUE(t.trvBl->currentItem()->text(0).startsWith(QStringLiteral("Омлет")));
    QTest::keyClick(t.trvBl, Qt::Key_Return);
    ASSERT_TRUE(t.txtOut->hasFocus());
    QTest::keyClicks(t.txtOut, QStringLiteral("1x5-0")); // only digits and separators pass
    EXPECT_EQ(t.txtOut->text(), QStringLiteral("150"));
    QTest::keyClick(t.txtOut, Qt::Key_Return);
    EXPECT_TRUE(t.trvBl->hasFocus());
    t.prompts().verifyDone();

    // Борщ 2,4 + 2,4 = 4,8; Суп гороховый 100 g of potato at 30 a kg = 3; Омлет at 150 g:
    // 80 g × 150 / 150 of egg at 0,2 a gram = 16.
    EXPECT_EQ(t.tree(), QStringList({
                            "Основное меню",
                            " Первые блюда",
                            "  Борщ [4,80] [250]",
                            "   Свекла   [2,400]   [60,000]",
                            "   Картофель   [2,400]   [80,000]",
                            "  Суп гороховый [3,00] [300]",
                            "   Картофель   [3,000]   [100,000]",
                            " Вторые блюда",
                            "  Омлет [16,00] [150]",
                            "   Яйцо   [16,000]   [80,000]",
                            "Диетическое меню",
                            "Банкетное меню",
                        }));
    EXPECT_TRUE(t.trvMenu->currentItem()->text(0).startsWith(QStringLiteral("Омлет")));

    // Corrections from the keyboard: Space the yield, Enter the dish's price, Enter on a
    // product line its price.
    t.trvMenu->setFocus();
    t.prompts().expectInput(QStringLiteral("Введите новый выход"), QStringLiteral("300"));
    QTest::keyClick(t.trvMenu, Qt::Key_Space);
    t.trvMenu->setCurrentItem(t.menuNode(QStringLiteral("Борщ")));
    t.prompts().expectInput(QStringLiteral("Введите стоимость готового изделия:"),
                            QStringLiteral("6"));
    QTest::keyClick(t.trvMenu, Qt::Key_Return);
    t.trvMenu->setCurrentItem(t.menuNode(QStringLiteral("Картофель   [3,000]")));
    t.prompts().expectInput(QStringLiteral("Введите новую цену за кг"), QStringLiteral("36"));
    QTest::keyClick(t.trvMenu, Qt::Key_Return);
    t.prompts().verifyDone();
    // Омлет doubled to 300 g: 32. Борщ's own markup: 6 / 4,8 − 1 = 25 %; its potato line
    // 2,4 × 36 / 30 = 2,88 makes it (2,4 + 2,88) × 1,25 = 6,6. Суп: 3 × 1,2 = 3,6.
    const QStringList corrected = {
        "Основное меню",
        " Первые блюда",
        "  Борщ [6,60] [250]",
        "   Свекла   [2,400]   [60,000]",
        "   Картофель   [2,880]   [80,000]",
        "  Суп гороховый [3,60] [300]",
        "   Картофель   [3,600]   [100,000]",
        " Вторые блюда",
        "  Омлет [32,00] [300]",
        "   Яйцо   [32,000]   [160,000]",
        "Диетическое меню",
        "Банкетное меню",
    };
    EXPECT_EQ(t.tree(), corrected);

    // Portions of the whole menu on the second tab.
    t.tsMenu->setCurrentIndex(1);
    ASSERT_EQ(t.lProds->topLevelItemCount(), 4);
    QTreeWidgetItem* header = t.lProds->topLevelItem(0);
    QCoreApplication::processEvents();
    t.prompts().expectInput(QStringLiteral("Введите количество порций:"), QStringLiteral("2"));
    const QPoint at = t.lProds->visualItemRect(header).center();
    QTest::mousePress(t.lProds->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(t.lProds->viewport(), Qt::LeftButton, {}, at);
    t.prompts().verifyDone();
    EXPECT_EQ(t.lProds->topLevelItem(3)->text(1), QStringLiteral("2"));
    // Cancel changes nothing.
    t.lProds->setCurrentItem(t.lProds->topLevelItem(2));
    t.prompts().expectInput(QStringLiteral("порций"), std::nullopt);
    QTest::keyClick(t.lProds, Qt::Key_Return);
    EXPECT_EQ(t.lProds->topLevelItem(2)->text(1), QStringLiteral("2"));
    t.tsMenu->setCurrentIndex(0);

    // Save: the two empty menus are reported.
    t.prompts()
        .expectMessage(QStringLiteral("В меню: Диетическое меню\rнет рецептур"))
        .expectMessage(QStringLiteral("В меню: Банкетное меню\rнет рецептур"));
    t.popup("Save");
    t.prompts().verifyDone();
    EXPECT_EQ(t.savedRows(), 4);
    // The date saved is listed once the dates box is used.
    QTest::mouseClick(t.cboMenu->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(t.cboMenu->count(), 1);

    t.prompts().expectQuestion(QStringLiteral("Активное меню удалится,\rпродолжить?"), true);
    t.popup("Clear_menu");
    EXPECT_EQ(t.tree(), QStringList({"Основное меню", "Диетическое меню", "Банкетное меню"}));
    EXPECT_TRUE(t.cboReal->isEnabled());

    // Load: the date typed into the dates box and Enter.
    QLineEdit* dates = t.cboMenu->lineEdit();
    dates->setFocus();
    QTest::keyClicks(dates, QStringLiteral("21.12.2026"));
    QTest::keyClick(dates, Qt::Key_Return);
    t.prompts().verifyDone();
    EXPECT_EQ(t.tree(), corrected.mid(0, 10));
    EXPECT_FALSE(t.cboReal->isEnabled());
    t.tsMenu->setCurrentIndex(1);
    EXPECT_EQ(t.lProds->topLevelItem(1)->text(1), QStringLiteral("2"));
}

TEST(MenuWindow, AFailedSaveKeepsTheEarlierMenuAndTheComposition) {
    Window t;
    QTreeWidgetItem* first = t.trvBl->topLevelItem(0)->child(0);
    t.trvBl->setCurrentItem(first); // reads the group's dishes
    t.trvBl->setCurrentItem(first->child(0));
    QTest::mouseClick(t.cmdAdd, Qt::LeftButton);
    t.prompts()
        .expectMessage(QStringLiteral("Диетическое"))
        .expectMessage(QStringLiteral("Банкетное"));
    t.popup("Save");
    ASSERT_EQ(t.savedRows(), 2);

    QTreeWidgetItem* second = t.trvBl->topLevelItem(0)->child(1);
    t.trvBl->setCurrentItem(second);
    t.trvBl->setCurrentItem(second->child(0));
    QTest::mouseClick(t.cmdAdd, Qt::LeftButton);
    const QStringList composed = t.tree();
    t.ctx.connections.db(1).exec(
        QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON Menu WHEN NEW.NameBl = 'Омлет' "
                       "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    t.prompts()
        .expectQuestion(QStringLiteral("уже существует в базе"), true)
        .expectMessage(QStringLiteral("не сохранено, в базе осталась прежняя копия"))
        .expectMessage(QStringLiteral("Диетическое"))
        .expectMessage(QStringLiteral("Банкетное"));
    t.popup("Save");
    t.prompts().verifyDone();
    EXPECT_EQ(t.savedRows(), 2);
    EXPECT_EQ(t.tree(), composed);
}

TEST(MenuWindow, ThePointOfSaleIsLockedWhileAnyMenuHoldsADish) {
    Window t;
    QTreeWidgetItem* group = t.trvBl->topLevelItem(0)->child(1);
    t.trvBl->setCurrentItem(group);
    t.trvBl->setCurrentItem(group->child(0)->parent()->child(0));
    // A product line chosen adds its dish.
    t.trvBl->setCurrentItem(group->child(0));
    t.trvBl->setCurrentItem(group->child(0)->child(0));
    t.trvMenu->setCurrentItem(t.trvMenu->topLevelItem(1));
    QTest::mouseClick(t.cmdAdd, Qt::LeftButton);
    EXPECT_EQ(t.trvMenu->topLevelItem(1)->childCount(), 1);
    EXPECT_FALSE(t.cboReal->isEnabled());

    // The right button offers the dish corrections on a dish, the price on a product line.
    QTreeWidgetItem* dish = t.menuNode(QStringLiteral("Омлет"));
    const auto states = [&] {
        QString s;
        for (const char* name : {"CorPrice", "ReCalcOut", "Price_Prod_Correct"})
            s += t.w.menuPopup()->findChild<QAction*>(QLatin1String(name))->isEnabled()
                     ? QLatin1Char('1')
                     : QLatin1Char('0');
        t.w.menuPopup()->hide();
        return s;
    };
    t.trvMenu->setCurrentItem(dish);
    QTest::mouseClick(t.trvMenu->viewport(), Qt::RightButton, {},
                      t.trvMenu->visualItemRect(dish).center());
    EXPECT_EQ(states(), QStringLiteral("110"));
    t.trvMenu->setCurrentItem(dish->child(0));
    t.trvMenu->setFocus();
    QTest::keyClick(t.trvMenu, Qt::Key_Menu);
    EXPECT_EQ(states(), QStringLiteral("001"));
    t.trvMenu->setCurrentItem(t.trvMenu->topLevelItem(0));
    QTest::keyClick(t.trvMenu, Qt::Key_Menu);
    EXPECT_EQ(states(), QStringLiteral("000"));

    // Delete on a product line does nothing; on the dish it removes it.
    t.trvMenu->setCurrentItem(t.menuNode(QStringLiteral("Яйцо")));
    QTest::keyClick(t.trvMenu, Qt::Key_Delete);
    EXPECT_EQ(t.trvMenu->topLevelItem(1)->childCount(), 1);
    t.trvMenu->setCurrentItem(t.menuNode(QStringLiteral("Омлет")));
    QTest::keyClick(t.trvMenu, Qt::Key_Delete);
    EXPECT_EQ(t.trvMenu->topLevelItem(1)->childCount(), 0);
    EXPECT_TRUE(t.cboReal->isEnabled());
    EXPECT_EQ(t.ctx.model.dishProdsCount(), 1);
}

TEST(MenuWindow, ShownAt1366x768) {
    MenuKitchen kitchen;
    Context& ctx = kitchen.startWithIndexes();
    MainWindow main;
    main.resize(1366, 768);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    auto* w = static_cast<MenuWindow*>(main.openChild(
        QStringLiteral("frmMenu"), [&] { return new MenuWindow(ctx, {}, [] { return Now; }); }));
    main.mdiArea()->activeSubWindow()->showMaximized();
    auto* trvBl = w->findChild<DishTree*>(QStringLiteral("trvBl"));
    trvBl->setCurrentItem(trvBl->topLevelItem(0)->child(0));
    trvBl->setCurrentItem(trvBl->topLevelItem(0)->child(0)->child(0));
    w->commands().add();
    QTest::qWait(50);
    // Nothing of the top row is cut off.
    for (const char* name : {"cmdReadMenu", "lblReal", "lblDate", "lblOut"}) {
        auto* c = w->findChild<QWidget*>(QLatin1String(name));
        EXPECT_GE(c->width(), c->sizeHint().width()) << name;
    }
    const QString out = QStringLiteral(DARVELA_BUILD_DIR) + QStringLiteral("/menu_window.png");
    EXPECT_TRUE(main.grab().save(out));
}

// The period report asks before it replaces the menus only when they hold changes not saved.
TEST(MenuWindow, TheDiscardQuestionComesOnlyAfterChangesNotSaved) {
    MenuKitchen kitchen;
    Context& ctx = kitchen.startWithIndexes();
    MainWindow main;
    main.onCommand(Guard(ctx.prompts, QStringLiteral("mdiMain")), QStringLiteral("menu"), [&] {
        main.openChild(QStringLiteral("frmMenu"),
                       [&] { return new MenuWindow(ctx, {}, [] { return Now; }); });
    });
    main.resize(1366, 768);
    main.show();
    MenuWindowLink link{ctx, main};
    EXPECT_TRUE(link.confirmDiscard()); // no window open
    link.ensureOpen();
    auto* w = main.findChild<MenuWindow*>(QStringLiteral("frmMenu"));
    ASSERT_NE(w, nullptr);
    auto* trvBl = w->findChild<DishTree*>(QStringLiteral("trvBl"));
    auto* trvMenu = w->findChild<MenuTree*>(QStringLiteral("trvMenu"));
    auto* cboMenu = w->findChild<QComboBox*>(QStringLiteral("cboMenu"));
    auto* cmdAdd = w->findChild<QToolButton*>(QStringLiteral("cmdAdd"));
    const auto popup = [&](const char* item) {
        w->menuPopup()->findChild<QAction*>(QString::fromLatin1(item))->trigger();
    };
    // Asked and answered No: the menus stay.
    const auto asks = [&] {
        kitchen.prompts.expectQuestion(QStringLiteral("Активное меню удалится"), false);
        const bool go = link.confirmDiscard();
        kitchen.prompts.verifyDone();
        return !go;
    };
    const auto dishOf = [&](int group) {
        QTreeWidgetItem* g = trvBl->topLevelItem(0)->child(group);
        trvBl->setCurrentItem(g);
        return g->child(0);
    };
    EXPECT_TRUE(link.confirmDiscard()) << "empty menus lose nothing";

    trvBl->setCurrentItem(dishOf(1));
    QTest::mouseClick(cmdAdd, Qt::LeftButton);
    EXPECT_TRUE(asks()) << "a dish added";

    kitchen.prompts.expectMessage(QStringLiteral("Диетическое"))
        .expectMessage(QStringLiteral("Банкетное"));
    popup("Save");
    EXPECT_TRUE(link.confirmDiscard()) << "saved";

    trvMenu->setCurrentItem(trvMenu->topLevelItem(0)->child(0)->child(0));
    kitchen.prompts.expectInput(QStringLiteral("Введите новый выход"), QStringLiteral("300"));
    trvMenu->setFocus();
    QTest::keyClick(trvMenu, Qt::Key_Space);
    EXPECT_TRUE(asks()) << "the yield corrected";

    // Saving again, answering No to the replacement, keeps the change unsaved.
    kitchen.prompts.expectQuestion(QStringLiteral("уже существует в базе"), false)
        .expectMessage(QStringLiteral("Диетическое"))
        .expectMessage(QStringLiteral("Банкетное"));
    popup("Save");
    EXPECT_TRUE(asks()) << "the replacement declined";

    // Loading over the change asks first; No keeps it.
    cboMenu->setEditText(QStringLiteral("21.12.2026"));
    kitchen.prompts.expectQuestion(QStringLiteral("Активное меню удалится"), false);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdReadMenu")), Qt::LeftButton);
    kitchen.prompts.verifyDone();
    EXPECT_TRUE(asks()) << "the load declined";
    kitchen.prompts.expectQuestion(QStringLiteral("Активное меню удалится"), true);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdReadMenu")), Qt::LeftButton);
    kitchen.prompts.verifyDone();
    ASSERT_EQ(trvMenu->topLevelItem(0)->childCount(), 1);
    EXPECT_TRUE(link.confirmDiscard()) << "loaded";

    trvMenu->setCurrentItem(trvMenu->topLevelItem(0)->child(0)->child(0));
    trvMenu->setFocus();
    QTest::keyClick(trvMenu, Qt::Key_Delete);
    ASSERT_EQ(trvMenu->topLevelItem(0)->childCount(), 0);
    EXPECT_TRUE(link.confirmDiscard()) << "no dish left to lose";
    kitchen.prompts.verifyDone();
}

// Up and Down with a search text jump to the nearest sibling that holds it; without a match they
// are the tree's own step.
TEST(MenuWindow, UpAndDownWithASearchTextJumpToTheNextMatch) {
    Window t;
    QTreeWidgetItem* root = t.trvBl->topLevelItem(0);
    QTreeWidgetItem* first = root->child(0);  // Первые блюда
    QTreeWidgetItem* second = root->child(1); // Вторые блюда
    t.trvBl->setFocus();
    t.trvBl->setCurrentItem(second);
    type(t.trvBl, QStringLiteral("П"));
    EXPECT_EQ(t.trvBl->currentItem(), second); // searched from itself down: no match, stays
    QTest::keyClick(t.trvBl, Qt::Key_Up);
    EXPECT_EQ(t.trvBl->currentItem(), first);
    EXPECT_FALSE(first->isExpanded());
    // Down: no sibling below holds "п"; the tree's own step goes on to the next group.
    QTest::keyClick(t.trvBl, Qt::Key_Down);
    EXPECT_EQ(t.trvBl->currentItem(), second);
    // Up on the base's root: no siblings, only the tree's step (there is nothing above).
    t.trvBl->setCurrentItem(root);
    QTest::keyClick(t.trvBl, Qt::Key_Up);
    EXPECT_EQ(t.trvBl->currentItem(), root);
    EXPECT_EQ(t.trvBl->searchText(), QStringLiteral("П"));
    // Esc empties the text; the first candidate, a group, is then chosen.
    QTest::keyClick(t.trvBl, Qt::Key_Escape);
    EXPECT_EQ(t.trvBl->searchText(), QString());
    EXPECT_EQ(t.trvBl->currentItem(), first);
}

// Another program holds the costing base locked: the point of sale cannot even be looked up,
// and the box says which menu was not saved and that the earlier copy stays.
TEST(MenuWindow, ASaveOnALockedBaseSaysTheMenuWasNotSaved) {
    Window t;
    QTreeWidgetItem* group = t.trvBl->topLevelItem(0)->child(1);
    t.trvBl->setCurrentItem(group);
    t.trvBl->setCurrentItem(group->child(0));
    QTest::mouseClick(t.cmdAdd, Qt::LeftButton);
    const QStringList composed = t.tree();
    {
        SQLite::Database other(t.kitchen.base("db101.mdb").toStdString(), SQLite::OPEN_READWRITE);
        other.exec("BEGIN EXCLUSIVE");
        t.prompts().expectMessage(
            QStringLiteral("Меню Основное меню на 21.12.2026 не сохранено, в базе осталась "
                           "прежняя копия."));
        t.popup("Save");
        t.prompts().verifyDone();
        other.exec("ROLLBACK");
    }
    EXPECT_EQ(t.savedRows(), 0);
    EXPECT_EQ(t.tree(), composed);
    // Once the base is free the same command saves.
    t.prompts()
        .expectMessage(QStringLiteral("Диетическое"))
        .expectMessage(QStringLiteral("Банкетное"));
    t.popup("Save");
    t.prompts().verifyDone();
    EXPECT_EQ(t.savedRows(), 1);
}

// The point chosen has been deleted since the list was filled: the dishes are costed without
// its markups, the point is reported once per command, and nothing is saved under it.
TEST(MenuWindow, AddingGoesOnWhenThePointOfSaleIsGoneButSavingDoesNot) {
    Window t;
    ASSERT_EQ(t.cboReal->currentText(), QStringLiteral("Столовая"));
    t.ctx.connections.db(1).exec(QStringLiteral("DELETE FROM dt103 WHERE ID = 1"));
    const QString gone = QStringLiteral("Ошибка, точка реализации отсутствует в списке");
    t.trvBl->setFocus();
    QTest::keyClick(t.trvBl, Qt::Key_Down); // Первые блюда, a group of two
    t.prompts().expectMessage(gone);
    QTest::mouseClick(t.cmdAdd, Qt::LeftButton);
    t.prompts().verifyDone();
    // Борщ 2,4 + 2,4 and Суп гороховый 3, as at a point without markups.
    EXPECT_EQ(t.tree().mid(0, 7),
              QStringList({"Основное меню", " Первые блюда", "  Борщ [4,80] [250]",
                           "   Свекла   [2,400]   [60,000]", "   Картофель   [2,400]   [80,000]",
                           "  Суп гороховый [3,00] [300]", "   Картофель   [3,000]   [100,000]"}));
    t.prompts().expectMessage(gone);
    t.popup("Save");
    t.prompts().verifyDone();
    EXPECT_EQ(t.savedRows(), 0);
}

// A menu that the user closed stays closed when a dish is added to it, now and at the next
// rebuild; the new dish is chosen inside it.
TEST(MenuWindow, AMenuTheUserClosedStaysClosedWhenADishIsAdded) {
    Window t;
    QTreeWidgetItem* group = t.trvBl->topLevelItem(0)->child(0);
    t.trvBl->setCurrentItem(group);
    t.trvBl->setCurrentItem(group->child(0)); // Борщ
    QTest::mouseClick(t.cmdAdd, Qt::LeftButton);
    ASSERT_TRUE(t.trvMenu->topLevelItem(0)->isExpanded()); // a new menu opens to show it
    t.trvMenu->setFocus();
    t.trvMenu->setCurrentItem(t.trvMenu->topLevelItem(0));
    QTest::keyClick(t.trvMenu, Qt::Key_Left);
    ASSERT_FALSE(t.trvMenu->topLevelItem(0)->isExpanded());

    t.trvBl->setCurrentItem(group->child(1)); // Суп гороховый
    QTest::mouseClick(t.cmdAdd, Qt::LeftButton);
    EXPECT_FALSE(t.trvMenu->topLevelItem(0)->isExpanded());
    ASSERT_NE(t.trvMenu->currentItem(), nullptr);
    EXPECT_TRUE(t.trvMenu->currentItem()->text(0).startsWith(QStringLiteral("Суп гороховый")));
    EXPECT_FALSE(t.trvMenu->rememberedExpanded(QStringLiteral("mmn0001")));
    // Another menu's dish rebuilds the tree: the first stays closed, the second opens.
    t.trvMenu->setCurrentItem(t.trvMenu->topLevelItem(1));
    QTest::mouseClick(t.cmdAdd, Qt::LeftButton);
    EXPECT_FALSE(t.trvMenu->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(t.trvMenu->topLevelItem(1)->isExpanded());
}

// Its placement: any stored state but "0" opens it maximised, and its size is stored in any
// state.
TEST(MenuWindow, KeepsItsOwnPlacement) {
    struct Case {
        const char* state;
        bool maximised;
    } cases[] = {{"1", true}, {"2", true}, {"0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        MenuKitchen kitchen;
        Context& ctx = kitchen.startWithIndexes();
        const QString section = QStringLiteral("Меню");
        ctx.settings.set(section, QStringLiteral("WindowState"), QString::fromLatin1(c.state));
        ctx.settings.set(section, QStringLiteral("Width"), QStringLiteral("12000"));
        ctx.settings.set(section, QStringLiteral("Height"), QStringLiteral("7500"));
        ctx.settings.set(section, QStringLiteral("Left"), QStringLiteral("300"));
        ctx.settings.set(section, QStringLiteral("Top"), QStringLiteral("150"));
        MainWindow main;
        main.resize(1366, 768);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        main.openChild(QStringLiteral("frmMenu"),
                       [&] { return new MenuWindow(ctx, {}, [] { return Now; }); });
        QMdiSubWindow* frame = main.mdiArea()->activeSubWindow();
        ASSERT_NE(frame, nullptr);
        QTest::qWait(20);
        EXPECT_EQ(frame->isMaximized(), c.maximised);
        if (!c.maximised) {
            // 12000 × 7500 twips at 20, 10 px.
            EXPECT_EQ(frame->geometry(), QRect(20, 10, 800, 500));
        }
        // Placing it on opening stores nothing.
        EXPECT_EQ(ctx.settings.get(section, QStringLiteral("WindowState")),
                  QString::fromLatin1(c.state));
        EXPECT_EQ(ctx.settings.get(section, QStringLiteral("Width")), QStringLiteral("12000"));
        frame->showNormal();
        QTest::qWait(20);
        frame->showMaximized();
        QTest::qWait(20);
        // Maximised, its size is that of the work area, and it is stored with the state.
        const QSize area = main.mdiArea()->viewport()->size();
        EXPECT_EQ(ctx.settings.get(section, QStringLiteral("WindowState")), QStringLiteral("2"));
        EXPECT_EQ(ctx.settings.get(section, QStringLiteral("Width")),
                  QString::number(area.width() * 15));
        EXPECT_EQ(ctx.settings.get(section, QStringLiteral("Height")),
                  QString::number(area.height() * 15));
    }
}

// Choosing a point of sale reads none of its dates: they are read when the dates box is used,
// and the date chosen there loads.
TEST(MenuWindow, TheSavedDatesAreReadWhenTheDatesBoxIsUsed) {
    Window t;
    t.ctx.connections.db(1).exec(
        QStringLiteral("INSERT INTO Menu(Date, NameMenu, ID_Real, KodProd, NameBl, FN, BaseName, "
                       "Price, Brutto) VALUES ('05.01.2025', 'Обед', 2, 3, 'Омлет', 'Яйцо', "
                       "'Основная база', 16, 80)"));
    const auto reads = [&] {
        return t.prompts().statuses.count(QStringLiteral("Загрузка дат..."));
    };
    EXPECT_EQ(reads(), 0);
    t.cboReal->setFocus();
    QTest::keyClick(t.cboReal, Qt::Key_Down);
    ASSERT_EQ(t.cboReal->currentText(), QStringLiteral("Кафе"));
    EXPECT_EQ(reads(), 0);
    EXPECT_EQ(t.cboMenu->count(), 0);

    QTest::mouseClick(t.cboMenu->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(reads(), 1);
    ASSERT_EQ(t.cboMenu->count(), 1);
    EXPECT_EQ(t.cboMenu->itemText(0), QStringLiteral("05.01.2025"));
    QTest::keyClicks(t.cboMenu->lineEdit(), QStringLiteral("05.01.2025"));
    QTest::keyClick(t.cboMenu->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(reads(), 1);
    EXPECT_EQ(t.tree(), QStringList({"Обед", " Основная база", "  Омлет [16,00] [0]",
                                     "   Яйцо   [16,000]   [80,000]"}));
}

// The VAT switch is a check box's state read as a whole number: only 1 adds VAT. A hand-typed
// state beyond the three is told once and VAT left out, as with nothing stored, and the dishes
// are costed all the same. Борщ costs 2,4 + 2,4 = 4,80; with 20 % VAT 5,76.
TEST(MenuWindow, AVatSwitchBeyondItsStatesIsToldOnceAndLeavesVatOut) {
    struct Case {
        const char* bNDS;
        const char* message; // nullptr: none
        const char* dish;
    };
    const Case cases[] = {
        {"1", nullptr, "  Борщ [5,76] [250]"},
        {"2", nullptr, "  Борщ [4,80] [250]"},
        {"11", "Значение настройки bNDS (11) вне допустимых пределов: от 0 до 2.",
         "  Борщ [4,80] [250]"},
        {"3000000000", "bNDS (3000000000) вне допустимых пределов", "  Борщ [4,80] [250]"},
        {"да", "bNDS (да) не является числом", "  Борщ [4,80] [250]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bNDS);
        Window t;
        t.ctx.settings.Save_Reg(Settings::Calc, QStringLiteral("bNDS"), QString::fromUtf8(c.bNDS));
        t.ctx.settings.Save_Reg(Settings::Calc, QStringLiteral("dNDS"), QStringLiteral("20"));
        QTreeWidgetItem* group = t.trvBl->topLevelItem(0)->child(0);
        t.trvBl->setCurrentItem(group);
        t.trvBl->setCurrentItem(group->child(0)); // Борщ
        if (c.message)
            t.prompts().expectMessage(QString::fromUtf8(c.message));
        QTest::mouseClick(t.cmdAdd, Qt::LeftButton);
        QTest::mouseClick(t.cmdAdd, Qt::LeftButton);
        t.prompts().verifyDone();
        const QStringList tree = t.tree();
        EXPECT_EQ(tree.count(QString::fromUtf8(c.dish)), 2) << tree.join(u'\n').toStdString();
        EXPECT_EQ(t.ctx.connections.db(1).query("SELECT * FROM \"Реестр_Калькуляций\"").size(), 2u);
    }
}
