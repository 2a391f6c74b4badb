#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace darvela;

TEST(SettingsStore, NamesMatchWithoutCaseAndASecondCopysChangesAreKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Тарвенд/settings.json"));
    SettingsStore first(path);
    SettingsStore second(path);
    first.set(QStringLiteral("ШаблонМеню"), QStringLiteral("ПерваяСтрока"), QStringLiteral("12"));
    second.set(QStringLiteral("Calc"), QStringLiteral("dNDS"), QStringLiteral("12,5"));
    EXPECT_EQ(SettingsStore(path).get(QStringLiteral("шаблонменю"), QStringLiteral("ПЕРВАЯСТРОКА")),
              "12");
    EXPECT_EQ(SettingsStore(path).get(QStringLiteral("calc"), QStringLiteral("DNDS")), "12,5");
    second.remove(QStringLiteral("CALC"), QStringLiteral("dnds"));
    EXPECT_FALSE(SettingsStore(path).contains(QStringLiteral("Calc"), QStringLiteral("dNDS")));
    EXPECT_EQ(SettingsStore(path).get(QStringLiteral("Calc"), QStringLiteral("dNDS"),
                                      QStringLiteral("18")),
              "18");
}

TEST(SettingsStore, ADamagedFileIsMovedAsideNeverOverwritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    for (const QByteArray& damaged :
         {QByteArray("{\"Calc\": {\"dNDS\": "), QByteArray("{\"Calc\": {\"dNDS\": 12}}"),
          QByteArray("[1, 2]")}) {
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(damaged);
        }
        SettingsStore store(path);
        ASSERT_FALSE(store.damagedCopy().isEmpty()) << damaged.toStdString();
        QFile aside(store.damagedCopy());
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), damaged);
        aside.remove();
        EXPECT_EQ(store.get(QStringLiteral("Calc"), QStringLiteral("dNDS"), QStringLiteral("18")),
                  "18");
        store.set(QStringLiteral("Calc"), QStringLiteral("dNDS"), QStringLiteral("20"));
        EXPECT_EQ(SettingsStore(path).get(QStringLiteral("Calc"), QStringLiteral("dNDS")), "20");
    }
}
