#include "core/settings.h"

#include "platform/error.h"
#include "platform/numbers.h"

#include <cmath>

namespace darvela {

QString Settings::sectionName(int section) {
    switch (section) {
    case Data:
        return QStringLiteral("Data");
    case Documents:
        return QStringLiteral("Documents");
    case Bl:
        return QStringLiteral("Bl");
    case Prod:
        return QStringLiteral("Prod");
    case MB:
        return QStringLiteral("MB");
    case Language:
        return QStringLiteral("Language");
    case Losses:
        return QStringLiteral("Losses");
    case HelpSystem:
        return QStringLiteral("HelpSystem");
    case User:
        return QStringLiteral("User");
    case UserInterface:
        return QStringLiteral("UserInterface");
    case Calc:
        return QStringLiteral("Calc");
    case ШаблонМеню:
        return QStringLiteral("ШаблонМеню");
    default:
        return {};
    }
}

QString Settings::Get_Reg(int section, const QString& key, const QString& fallback) const {
    const QString name = sectionName(section);
    return name.isEmpty() ? fallback : store_.get(name, key, fallback);
}

void Settings::Save_Reg(int section, const QString& key, const QString& value) {
    const QString name = sectionName(section);
    if (!name.isEmpty())
        store_.set(name, key, value);
}

void Settings::Save_Reg(int section, const QString& key, double value) {
    Save_Reg(section, key, numbers::plain(value));
}

void Settings::Save_Reg(int section, const QString& key, bool value) {
    Save_Reg(section, key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

void Settings::Del_Reg(int section, const QString& key) {
    const QString name = sectionName(section);
    if (name.isEmpty())
        return;
    try {
        store_.remove(name, key);
    } catch (const Error&) {
        // A key that cannot be removed is no failure to anybody who removes it.
    }
}

QString Settings::get(const QString& section, const QString& key, const QString& fallback) const {
    return store_.get(section, key, fallback);
}

void Settings::set(const QString& section, const QString& key, const QString& value) {
    store_.set(section, key, value);
}

void Settings::remove(const QString& section, const QString& key) {
    store_.remove(section, key);
}

bool Settings::sectionHasValues(const QString& section) const {
    return store_.sectionHasValues(section);
}

double Settings::number(const QString& section, const QString& key, double fallback) const {
    return numbers::parse(store_.get(section, key)).value_or(fallback);
}

int Settings::whole(const QString& section, const QString& key, int fallback) const {
    const auto v = numbers::parse(store_.get(section, key));
    if (!v || std::abs(*v) > 2147483647.0)
        return fallback;
    return numbers::toInt32(*v);
}

bool Settings::flag(const QString& section, const QString& key, bool fallback) const {
    const QString v = store_.get(section, key).trimmed().toLower();
    if (v == QLatin1String("true") || v == QLatin1String("1"))
        return true;
    if (v == QLatin1String("false") || v == QLatin1String("0"))
        return false;
    return fallback;
}

QString Settings::priced(const PriceSetting& setting) const {
    const QString key = QString::fromLatin1(setting.key);
    const QString fallback = QString::fromLatin1(setting.fallback);
    const QString text = Get_Reg(Calc, key, fallback);
    // Blanks typed by hand are the empty text, which each reader gives its own meaning.
    if (text.trimmed().isEmpty())
        return QString();
    const auto v = numbers::parse(text);
    if (v && setting.admits(*v))
        return text;
    const QString unit = QString::fromUtf8(setting.unit);
    auto withUnit = [&](const QString& figure) {
        return unit.isEmpty() ? figure : figure + u' ' + unit;
    };
    QString report = QStringLiteral("Значение настройки ") + key + QStringLiteral(" (") + text;
    QString used = fallback;
    if (v) {
        report += QStringLiteral(") вне допустимых пределов: от ") + numbers::plain(setting.least) +
                  QStringLiteral(" до ") + withUnit(numbers::plain(setting.most)) + u'.';
    } else {
        report += QStringLiteral(") не является числом.");
        if (setting.noNumber)
            used = QString::fromUtf8(setting.noNumber);
    }
    report += u'\r' + (!v && setting.noNumberMeans
                           ? QString::fromUtf8(setting.noNumberMeans)
                           : QStringLiteral("Используется значение по умолчанию: ") +
                                 withUnit(fallback) + u'.');
    if (report_ && reported_.insert(key.toLower() + u'=' + text).second)
        report_(report);
    return used;
}

} // namespace darvela
