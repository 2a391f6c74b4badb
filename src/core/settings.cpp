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

QString Settings::percent(int section, const QString& key, const QString& fallback) const {
    const QString text = Get_Reg(section, key, fallback);
    const auto v = numbers::parse(text);
    if (!v || (*v >= LeastPercent && *v <= MostPercent))
        return text;
    const QString seen = sectionName(section) + u'/' + key.toLower() + u'=' + text;
    if (report_ && reported_.insert(seen).second)
        report_(QStringLiteral("Значение настройки ") + key + QStringLiteral(" (") + text +
                QStringLiteral(") вне допустимых пределов: от ") + numbers::plain(LeastPercent) +
                QStringLiteral(" до ") + numbers::plain(MostPercent) +
                QStringLiteral(" %.\rИспользуется значение по умолчанию: ") + fallback +
                QStringLiteral(" %."));
    return fallback;
}

} // namespace darvela
