#include "reference/about_text.h"

#ifndef DARVELA_VERSION_MAJOR
#define DARVELA_VERSION_MAJOR 0
#define DARVELA_VERSION_MINOR 1
#define DARVELA_VERSION_PATCH 0
#endif

namespace darvela::reference {

QString versionLine(int major, int minor, int revision) {
    return QStringLiteral("Версия %1.%2.%3").arg(major).arg(minor).arg(revision);
}

QString buildLine(qint32 progCode) {
    return QStringLiteral("Сборка ") + QString::number(progCode);
}

QString creditsText() {
    // The attribution lines say what this program itself rests on.
    return QStringLiteral("О разработке технической документации на продукцию \n"
                          "Формы карт и ведомостей по принятым в общепите правилам\n"
                          "\n"
                          "Методика разработки мучных кондитерских изделий в промышленности \n"
                          "Расчёт норм сырья по выходу и сохранности продуктов\n"
                          "\n"
                          "Автоматизация расчетов \n"
                          "Программа «Дарвела» на C++20, Qt 6 и SQLite\n"
                          "\n"
                          "vbAccelerator ActiveX\n"
                          "Таблицы, деревья и меню программы: стандартные элементы Qt\n");
}

ProgramVersion programVersion() {
    return {DARVELA_VERSION_MAJOR, DARVELA_VERSION_MINOR, DARVELA_VERSION_PATCH,
            DARVELA_VERSION_MAJOR * 10000 + DARVELA_VERSION_MINOR * 100 + DARVELA_VERSION_PATCH};
}

} // namespace darvela::reference
