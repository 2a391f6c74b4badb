#include "reference/reference_kitchen.h"
#include "reference/ui/settings_window.h"

#include <QCheckBox>
#include <QTest>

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
