/*
 * Converts and checks small values: dish yields written in parts, typed numbers, Russian calendar
 * names, money, fractions and folders that must be writable. A typed yield passes through two
 * stages: yieldPartsAre tests its parts and refuseTypedNumber reports a bad text, and only an
 * accepted text reaches Summ_Out. Summ_Out itself reports nothing, so a caller that skips the
 * check gets a sum with no sign that parts were dropped. No function here keeps state between
 * calls.
 */
#include "core/helpers.h"

#include "core/error_reporter.h"
#include "core/settings.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/prompts.h"

#include <QFile>
#include <cmath>

namespace darvela {

double Summ_Out(const QString& yield) {
    double total = 0;
    QString part;
    auto take = [&total](const QString& p) {
        if (p.isEmpty())
            return;
        // A part that is no number drops what was summed before it, while later parts still count:
        // 150/x/50 goes 150, 0, 50.
        if (const auto v = numbers::parse(p))
            total += *v;
        else
            total = 0;
    };
    for (QChar c : yield) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\')) {
            take(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part has no separator after it, so it is added here; without this 150/50 would give
    // 150.
    take(part);
    return total;
}

QString shownYield(const QString& stored) {
    return QString(stored).replace(QLatin1Char('.'), QLatin1Char(','));
}

namespace {

QString capitalised(QString s, bool capital) {
    if (capital && !s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

} // namespace

QString Month_Name(int month, bool capital, bool genitive) {
    static const char* const nominative[] = {"январь",   "февраль", "март",   "апрель",
                                             "май",      "июнь",    "июль",   "август",
                                             "сентябрь", "октябрь", "ноябрь", "декабрь"};
    static const char* const genitiveNames[] = {"января",   "февраля", "марта",  "апреля",
                                                "мая",      "июня",    "июля",   "августа",
                                                "сентября", "октября", "ноября", "декабря"};
    if (month < 1 || month > 12)
        return {};
    return capitalised(
        QString::fromUtf8(genitive ? genitiveNames[month - 1] : nominative[month - 1]), capital);
}

QString Week_Day_Name(int day, bool capital) {
    static const char* const names[] = {"понедельник", "вторник", "среда",      "четверг",
                                        "пятница",     "суббота", "воскресенье"};
    // The fallback passes through capitalised() too, so day 0 with capital set gives "Н/д".
    const QString name =
        day >= 1 && day <= 7 ? QString::fromUtf8(names[day - 1]) : QStringLiteral("н/д");
    return capitalised(name, capital);
}

QString Format_Rub_Kop(const Settings& settings, double amount, bool shortWords) {
    const QString calc = Settings::sectionName(Settings::Calc);
    const QString rub =
        shortWords ? settings.get(calc, QStringLiteral("sShortRub"), QStringLiteral("р."))
                   : settings.get(calc, QStringLiteral("sFullRub"), QStringLiteral("руб."));
    const QString kop =
        shortWords ? settings.get(calc, QStringLiteral("sShortKop"), QStringLiteral("к."))
                   : settings.get(calc, QStringLiteral("sFullKop"), QStringLiteral("коп."));
    double roubles = std::trunc(amount);
    int kopecks = numbers::toInt32((amount - roubles) * 100);
    // A fraction that rounds to a whole hundred kopecks carries: 12.996 is 13 р. 0 к.
    if (std::abs(kopecks) >= 100) {
        // The carry must be taken before the next line cuts kopecks to the remainder. The sign is
        // kept: -12.996 gives -100 kopecks, which move the roubles from -12 to -13 and leave 0.
        roubles += kopecks / 100;
        kopecks %= 100;
    }
    return numbers::format(roubles, QStringLiteral("0")) + QLatin1Char(' ') + rub +
           QLatin1Char(' ') + QString::number(kopecks) + QLatin1Char(' ') + kop;
}

void refuseTypedNumber(Prompts& prompts, const QString& typed) {
    prompts.message(QStringLiteral("«") + typed + QStringLiteral("» — не число.") + CR +
                        QStringLiteral("Дробную часть отделите запятой или точкой."),
                    Prompts::Icon::Warning, QString());
}

std::optional<double> readTypedNumber(Prompts& prompts, const QString& typed) {
    const auto v = numbers::parse(typed);
    if (!v)
        refuseTypedNumber(prompts, typed);
    return v;
}

bool yieldPartsAre(const QString& typed, const std::function<bool(const QString&)>& isNumber) {
    // Both separators are made one before the split, and the first bad part ends the check.
    for (const QString& part :
         QString(typed).replace(QLatin1Char('\\'), QLatin1Char('/')).split(u'/'))
        if (!part.trimmed().isEmpty() && !isNumber(part))
            return false;
    return true;
}

std::optional<double> readTypedYield(Prompts& prompts, const QString& typed) {
    // Checked before the sum, because Summ_Out would turn 150/abc/50 into 50 without a word. An
    // empty text passes and gives 0.
    if (!yieldPartsAre(typed,
                       [](const QString& part) { return numbers::parse(part).has_value(); })) {
        refuseTypedNumber(prompts, typed);
        return std::nullopt;
    }
    return Summ_Out(typed);
}

bool Folder_Writable(QString& folder) {
    // The separator is added before any test, so the caller's text changes even when the answer is
    // false.
    if (!folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('\\');
    if (!paths::isFolder(folder))
        return false;
    const QString probe = paths::host(folder + QStringLiteral("~00000.tmp"));
    QFile f(probe);
    // Opening for writing empties a file that already has the probe's name, and the removal below
    // deletes it, so nothing worth keeping may bear that name.
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Closed before the removal, since Windows normally refuses to delete a file that is still
    // open.
    f.close();
    return QFile::remove(probe);
}

// Euclid's method on absolute values: 12 and 18 pass through (18, 12), (12, 6) and (6, 0) to give
// 6. If one argument is 0 the result is the absolute value of the other, so it is 0 only for two
// zeros.
int Get_NOD(int a, int b) {
    a = std::abs(a);
    b = std::abs(b);
    while (b != 0) {
        const int r = a % b;
        a = b;
        b = r;
    }
    return a;
}

QString Drob_Str(int p, int q) {
    if (q == 0)
        return QStringLiteral("-1");
    // For 14/4 the divisor is 2, which leaves 7/2, then whole part 3 and remainder 1, shown as "3
    // 1/2". 8/4 ends as "2", and 3/4 has no whole part to show.
    const int d = Get_NOD(p, q);
    if (d != 0) {
        p /= d;
        q /= d;
    }
    const int w = p / q;
    const int r = p - w * q;
    if (r == 0)
        return QString::number(w);
    if (w != 0)
        return QStringLiteral("%1 %2/%3").arg(w).arg(r).arg(q);
    return QStringLiteral("%1/%2").arg(r).arg(q);
}

bool Is_Perevod(const Settings&, int) {
    return false;
}

QVariant Perevod_Sht(const Settings&, double quantity, int) {
    return quantity;
}

} // namespace darvela
