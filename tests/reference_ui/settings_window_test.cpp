#include "reference/reference_kitchen.h"
#include "reference/ui/reference_commands.h"
#include "reference/ui/settings_window.h"

#include "core/ui/main_window.h"

#include "platform/settings_store.h"
#include "reference/options.h"
#include "support/qt_print.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using namespace darvela;
using namespace darvela::reference;
using darvela::testing::ReferenceKitchen;

namespace {

QString calc(Context& ctx, const char* key) {
    return ctx.settings.Get_Reg(Settings::Calc, QString::fromLatin1(key), QStringLiteral("-"));
}

void click(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

} // namespace

TEST(SettingsWindow, TheGrossMassBoxStoresTheInvertedWord) {
    ReferenceKitchen k;
    Context& ctx = k.start();
    {
        SettingsWindow w(ctx);
        auto* box = w.findChild<QCheckBox*>("chkBrutto");
        EXPECT_FALSE(box->isChecked());
        EXPECT_EQ(calc(ctx, "boolProcUseInBase"), "-"); // opening stores nothing for it
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        click(box);
        EXPECT_EQ(calc(ctx, "boolProcUseInBase"), "False");
        click(box);
        EXPECT_EQ(calc(ctx, "boolProcUseInBase"), "True");
    }
    // Only exactly "True" leaves the box unticked; any other text is stored back as "False".
    ctx.settings.Save_Reg(Settings::Calc, "boolProcUseInBase", QStringLiteral("true"));
    SettingsWindow w(ctx);
    EXPECT_TRUE(w.findChild<QCheckBox*>("chkBrutto")->isChecked());
    EXPECT_EQ(calc(ctx, "boolProcUseInBase"), "False");
}

TEST(SettingsWindow, OneCompositionModeAtATime) {
    ReferenceKitchen k;
    Context& ctx = k.start();
    // Two modes stored: the one set later on activation wins, with its message.
    ctx.settings.Save_Reg(Settings::Calc, "bShowECOnly", QStringLiteral("1"));
    ctx.settings.Save_Reg(Settings::Calc, "bShowFullHS", QStringLiteral("1"));
    k.prompts.expectMessage("В этом случае остальные режимы отображения химического состава "
                            "недоступны!");
    SettingsWindow w(ctx);
    k.prompts.verifyDone();
    EXPECT_EQ(calc(ctx, "bShowECOnly"), "0");
    EXPECT_EQ(calc(ctx, "bShowFullHS"), "1");
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* ec = w.findChild<QCheckBox*>("bShowECOnly");
    auto* menu = w.findChild<QCheckBox*>("bShowHSMenu");
    auto* full = w.findChild<QCheckBox*>("bShowFullHS");

    k.prompts.expectMessage("В режиме отображения калорийности химический состав не показывается!");
    click(ec);
    k.prompts.verifyDone();
    EXPECT_TRUE(ec->isChecked());
    EXPECT_FALSE(full->isChecked());
    EXPECT_EQ(calc(ctx, "bShowECOnly"), "1");
    EXPECT_EQ(calc(ctx, "bShowFullHS"), "0");
    EXPECT_EQ(calc(ctx, "bShowHSMenu"), "0");

    k.prompts.expectMessage("В этом режиме только калорийность не показывается!");
    click(menu);
    k.prompts.verifyDone();
    EXPECT_EQ(calc(ctx, "bShowHSMenu"), "1");
    EXPECT_EQ(calc(ctx, "bShowECOnly"), "0");
    // Unticking shows nothing.
    click(menu);
    EXPECT_EQ(calc(ctx, "bShowHSMenu"), "0");
}

TEST(SettingsWindow, AStoredStateOutsideTheThreeLeavesTheBoxAlone) {
    ReferenceKitchen k;
    Context& ctx = k.start();
    ctx.settings.Save_Reg(Settings::Calc, "bShowGroupMenu", QStringLiteral("2"));
    ctx.settings.Save_Reg(Settings::Calc, "bShowDopBB", QStringLiteral("5"));
    SettingsWindow w(ctx);
    EXPECT_EQ(w.findChild<QCheckBox*>("bShowGroupMenu")->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(calc(ctx, "bShowDopBB"), "5");
}

TEST(SettingsWindow, FirstOpeningStoresOnlyWhatActivationChanges) {
    ReferenceKitchen k;
    Context& ctx = k.start();
    SettingsWindow w(ctx);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* rate = w.findChild<QLineEdit*>("dNDS");
    EXPECT_EQ(w.findChild<QLineEdit*>("GlobalNac")->text(), "0,00");
    EXPECT_EQ(rate->text(), "18,00");
    EXPECT_FALSE(rate->isEnabled());
    EXPECT_EQ(w.findChild<QPlainTextEdit*>("DirTit")->toPlainText(), "УТВЕРЖДАЮ: Директор");
    EXPECT_EQ(w.findChild<QComboBox*>("cEDI")->count(), 0);
    for (const OptionBox& o : optionBoxes())
        EXPECT_EQ(w.box(o.control)->isChecked(), QLatin1String(o.fallback) == "1") << o.control;
    // The VAT box runs its behaviour; the two boxes ticked by default store their change.
    EXPECT_EQ(calc(ctx, "bNDS"), "0");
    EXPECT_EQ(calc(ctx, "bShowGroupMenu"), "1");
    EXPECT_EQ(calc(ctx, "bShowDopBB"), "1");
    for (const char* untouched : {"bShowRUB", "bReCalcPrice", "GlobalNac", "dNDS", "DirTit"})
        EXPECT_EQ(calc(ctx, untouched), "-") << untouched;

    click(w.box("cNDS"));
    EXPECT_TRUE(rate->isEnabled());
    EXPECT_EQ(calc(ctx, "bNDS"), "1");
}

TEST(SettingsWindow, TheUnitListStoresTheIdOfTheChosenLine) {
    ReferenceKitchen k;
    k.costingSql("INSERT INTO dt105(ID, Pref) VALUES (4, 'кг'), (7, 'л'), (9, 'шт');");
    Context& ctx = k.start();
    ctx.settings.Save_Reg(Settings::Calc, "lCodeReCalc", QStringLiteral("7"));
    SettingsWindow w(ctx);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* units = w.findChild<QComboBox*>("cEDI");
    EXPECT_FALSE(units->isEnabled());

    click(w.box("chkReCalc"));
    EXPECT_EQ(calc(ctx, "bReCalcPrice"), "1");
    ASSERT_TRUE(units->isEnabled());
    ASSERT_EQ(units->count(), 3);
    EXPECT_EQ(units->currentText(), "л"); // the remembered unit, selected without storing
    EXPECT_EQ(calc(ctx, "lCodeReCalc"), "7");

    // The third line stands for the third row, whose ID is 9.
    units->setFocus();
    QTest::keyClick(units, Qt::Key_Down);
    EXPECT_EQ(units->currentText(), "шт");
    EXPECT_EQ(calc(ctx, "lCodeReCalc"), "9");

    // A unit added meanwhile: 4 rows against 3 lines. The list is filled again with the unit
    // remembered when the box was ticked, and nothing is stored.
    k.costing().exec("INSERT INTO dt105(ID, Pref) VALUES (12, 'г')");
    k.prompts.expectMessage("База ед. измерений была модифицирована!\nПовторите действие\n4-3");
    QTest::keyClick(units, Qt::Key_Up);
    k.prompts.verifyDone();
    EXPECT_EQ(units->count(), 4);
    EXPECT_EQ(units->currentText(), "л");
    EXPECT_EQ(calc(ctx, "lCodeReCalc"), "9");

    // Unticked, the list is disabled and keeps its lines.
    click(w.box("chkReCalc"));
    EXPECT_EQ(calc(ctx, "bReCalcPrice"), "0");
    EXPECT_FALSE(units->isEnabled());
    EXPECT_EQ(units->count(), 4);
}

TEST(SettingsWindow, NumberBoxesStoreNumbersOnly) {
    ReferenceKitchen k;
    Context& ctx = k.start();
    SettingsWindow w(ctx);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* markup = w.findChild<QLineEdit*>("GlobalNac");
    auto* rate = w.findChild<QLineEdit*>("dNDS");
    auto* names = w.findChild<QLineEdit*>("tOrgName");
    auto retype = [](QLineEdit* box, const char* text) {
        box->setFocus(Qt::MouseFocusReason);
        box->selectAll();
        QTest::keyClicks(box, QString::fromUtf8(text));
    };

    // A minus sign never gets in, and a point is the decimal comma; leaving writes two
    // decimals, which are stored.
    retype(markup, "-12.5");
    EXPECT_EQ(markup->text(), "12,5");
    EXPECT_EQ(calc(ctx, "GlobalNac"), "12,5");
    names->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(markup->text(), "12,50");
    EXPECT_EQ(calc(ctx, "GlobalNac"), "12,50");
    // A lone comma is no number: not stored, told, and the box shows the stored markup again.
    retype(markup, ",");
    EXPECT_EQ(calc(ctx, "GlobalNac"), "12,50");
    k.prompts.expectMessage("«,» — не число.");
    names->setFocus(Qt::MouseFocusReason);
    k.prompts.verifyDone();
    EXPECT_EQ(markup->text(), "12,50");

    // The up-down steps by whole numbers: 12,5 rounds half to even to 12, plus one.
    QTest::mouseClick(w.findChild<QToolButton*>("UpDown1Up"), Qt::LeftButton);
    EXPECT_EQ(markup->text(), "13");
    EXPECT_EQ(calc(ctx, "GlobalNac"), "13");

    // The VAT rate: a text that is no number is refused with a message and keeps the focus.
    click(w.box("cNDS"));
    retype(rate, "1,,");
    k.prompts.expectMessage("Укажите числовое значение!");
    names->setFocus(Qt::MouseFocusReason);
    k.prompts.verifyDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(rate->hasFocus());
    EXPECT_EQ(rate->text(), "1,,");
    // Typed key by key, "1" and "1," were numbers on the way; refused, "1,," leaves the file as
    // it was when the box took the focus, without a rate.
    EXPECT_EQ(calc(ctx, "dNDS"), "-");
}

TEST(SettingsWindow, TabFollowsThePageAsItReads) {
    ReferenceKitchen k;
    Context& ctx = k.start();
    ctx.settings.Save_Reg(Settings::Calc, "bReCalcPrice", QStringLiteral("1"));
    ctx.settings.Save_Reg(Settings::Calc, "bNDS", QStringLiteral("1"));
    SettingsWindow w(ctx);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QStringList expected = {
        "chkBrutto", "summ100bl", "sale1bl", "out", "ZavTit", "EconTit", "DirTit", "GlobalNac",
        "chkReCalc", "cEDI", "tOrgName", "txtName_Pop", "cNDS", "dNDS",
        // the left column, then the right one
        "bShowRUB", "bShowHSMenu", "bShowECOnly", "bShowFullHS", "bShowDopBB", "bShowGroupMenu",
        "bShowSumInTemplate", "bShowNumCardInMenu", "bBoldInDay", "bSorDateMenu", "bShowPriceMenu",
        "bOutInMenu", "bShowProdsInMenu", "bShowWeekDayName", "bShowSumECInTemplate",
        "bHideNameMenuInTemplate", "bAddStr", "bHideNullProds"};
    w.findChild<QWidget*>("chkBrutto")->setFocus(Qt::TabFocusReason);
    QStringList seen;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        seen << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "chkBrutto"); // and round again
}

// Opened from the main menu, the window has a fixed frame: only the close button.
TEST(SettingsWindow, ItsFrameHasNoMinimiseOrMaximiseButton) {
    ReferenceKitchen k;
    Context& ctx = k.start();
    MainWindow main;
    tieReferenceCommands(ctx, main);
    main.resize(1400, 1000);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.command(QStringLiteral("Feat_Sys"))->trigger();
    QMdiSubWindow* frame = main.mdiArea()->activeSubWindow();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->isVisible());
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(frame->windowTitle(), "Настройки");
}

// A text the number boxes refuse never reaches the settings file, however much of it reads as
// a number on the way; Escape brings back what the file held when the box took the focus. The
// file is read back as the next start of the program would read it.
TEST(SettingsWindow, ARefusedNumberLeavesTheStoredValueAndEscapeBringsItBack) {
    struct Case {
        const char* box;
        const char* stored; // nullptr: nothing stored yet
        const char* typed;
        int key;             // how the box is left
        const char* message; // nullptr: none
        const char* shown;   // the box's text afterwards
    };
    const Case cases[] = {
        {"GlobalNac", "5", "12,345,6", Qt::Key_Tab, "«12,345,6» — не число.", "5,00"},
        {"GlobalNac", "5", "12,,5", Qt::Key_Tab, "«12,,5» — не число.", "5,00"},
        {"GlobalNac", "5", "20000", Qt::Key_Tab, "от 0 до 10000 %", "5,00"},
        {"GlobalNac", nullptr, "1,2,", Qt::Key_Tab, "«1,2,» — не число.", "0,00"},
        {"GlobalNac", "5", "7,25", Qt::Key_Escape, nullptr, "5,00"},
        {"GlobalNac", nullptr, "7", Qt::Key_Escape, nullptr, "0,00"},
        // The VAT rate keeps the focus and the refused text, as it always has.
        {"dNDS", "20", "12,345,6", Qt::Key_Tab, "Укажите числовое значение!", "12,345,6"},
        {"dNDS", "20", "150", Qt::Key_Tab, "от 0 до 100 %", "150"},
        {"dNDS", "20", "12,5", Qt::Key_Escape, nullptr, "20,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        ReferenceKitchen k;
        k.setting("bNDS", "1");
        if (c.stored)
            k.setting(c.box, QString::fromUtf8(c.stored));
        Context& ctx = k.start();
        SettingsWindow w(ctx);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        auto* box = w.findChild<QLineEdit*>(c.box);
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromUtf8(c.typed));
        auto fileHolds = [&] {
            const SettingsStore file(k.config.filePath(QStringLiteral("settings.json")));
            return file.contains(QStringLiteral("Calc"), QString::fromLatin1(c.box))
                       ? std::optional<QString>(
                             file.get(QStringLiteral("Calc"), QString::fromLatin1(c.box)))
                       : std::nullopt;
        };
        const std::optional<QString> stored =
            c.stored ? std::optional<QString>(QString::fromUtf8(c.stored)) : std::nullopt;
        // While the box shows a refused text, the file holds what it held before.
        if (c.message) {
            EXPECT_EQ(fileHolds(), stored);
            k.prompts.expectMessage(QString::fromUtf8(c.message));
        }
        QTest::keyClick(box, Qt::Key(c.key));
        QCoreApplication::processEvents();
        k.prompts.verifyDone();
        EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));

        EXPECT_EQ(fileHolds(), stored);
    }
}

// While a value is typed the window tells the range the setting takes, and says when the
// typed value is beyond it and so not stored.
TEST(SettingsWindow, TheRangeIsToldAsTheValueIsTyped) {
    ReferenceKitchen k;
    k.setting("bNDS", "1");
    Context& ctx = k.start();
    SettingsWindow w(ctx);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (const auto& [name, range, beyond] : {std::tuple{"GlobalNac", "от 0 до 10000 %", "10000,5"},
                                              std::tuple{"dNDS", "от 0 до 100 %", "101"}}) {
        SCOPED_TRACE(name);
        auto* box = w.findChild<QLineEdit*>(name);
        auto* told = w.findChild<QLabel*>(QStringLiteral("lbl%1Range").arg(name));
        ASSERT_NE(told, nullptr);
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, "12");
        EXPECT_TRUE(told->isVisible());
        EXPECT_TRUE(told->text().contains(QString::fromUtf8(range))) << told->text().toStdString();
        EXPECT_FALSE(told->text().contains("не сохраняется"));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, beyond);
        EXPECT_TRUE(told->text().contains(QString::fromUtf8(range)));
        EXPECT_TRUE(told->text().contains("не сохраняется")) << told->text().toStdString();
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_FALSE(told->text().contains("не сохраняется"));
        EXPECT_EQ(calc(ctx, name), "-");
    }
}
