#include "core/value_codec.h"

#include "core/keys.h"
#include "platform/error.h"
#include "platform/text.h"

#include <map>

namespace darvela {

ValueCodec::ValueCodec(int key, FailureHandler onFailure)
    : key_(key), onFailure_(std::move(onFailure)) {
    if (!validKey(key))
        throw Error(errc::Overflow,
                    QStringLiteral("Ключ кодирования должен быть от 0 до 999: %1").arg(key));
}

QString ValueCodec::encode(const QString& plain) const {
    if (plain.size() > 32767)
        throw Error(errc::Overflow, QStringLiteral("Слишком длинный текст для кодирования"));
    QString out;
    out.reserve(plain.size() * 4);
    for (QChar c : plain) {
        const auto code = text::toCp1251(c);
        if (!code)
            throw Error(errc::TypeMismatch,
                        QStringLiteral("Символ «%1» не входит в кодовую страницу 1251").arg(c));
        out += QStringLiteral("%1").arg(*code + key_, 4, 10, QLatin1Char('0'));
    }
    return out;
}

std::optional<QString> ValueCodec::tryDecode(const QString& stored) const {
    QString out;
    const qsizetype n = stored.size();
    for (qsizetype p = 0; p < n - 1; p += 4) {
        const QString group = stored.mid(p, 4);
        bool ok = false;
        for (QChar c : group)
            if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
                return std::nullopt;
        const int v = group.toInt(&ok);
        if (!ok)
            return std::nullopt;
        const int code = v - key_;
        if (code < 0 || code > 255)
            return std::nullopt;
        out += text::fromCp1251(code);
    }
    return out;
}

QString ValueCodec::decode(const QString& stored) const {
    if (auto v = tryDecode(stored))
        return *v;
    const QString message =
        QStringLiteral("Внутренняя ошибка\rПродолжить?\rSet_Str\r%1").arg(errc::TypeMismatch);
    if (onFailure_ && !onFailure_(message))
        throw Error(errc::TypeMismatch, QStringLiteral("Внутренняя ошибка: Set_Str"));
    return {};
}

bool ValueCodec::readsAsElementCode(const QString& stored) const {
    const auto plain = tryDecode(stored);
    if (!plain || plain->size() < 4)
        return false;
    bool number = false;
    plain->mid(3).toInt(&number);
    return number && (keys::isBld(*plain) || keys::isProd(*plain) || keys::isPfx(*plain));
}

std::optional<int> ValueCodec::keyOfElementCodes(const QStringList& stored) {
    std::map<int, int> votes;
    for (const QString& s : stored) {
        // The first character is "b" (98 in code page 1251) or "p" (112).
        const int first = s.left(4).toInt();
        for (const int letter : {98, 112})
            if (const int key = first - letter;
                validKey(key) && ValueCodec(key).readsAsElementCode(s))
                votes[key] += 1;
    }
    if (votes.empty())
        return std::nullopt;
    auto best = votes.begin();
    for (auto it = votes.begin(); it != votes.end(); ++it)
        if (it->second > best->second)
            best = it;
    return best->first;
}

} // namespace darvela
