#include "core/ui/number_box.h"

#include <QLineEdit>

namespace darvela {

NumberValidator::NumberValidator(Kind kind, QObject* parent) : QValidator(parent), kind_(kind) {}

QValidator::State NumberValidator::validate(QString& input, int&) const {
    input.replace(QLatin1Char('.'), QLatin1Char(','));
    for (const QChar c : input) {
        const bool admitted = (c >= u'0' && c <= u'9') || c == u',' ||
                              (kind_ == Kind::Signed && c == u'-') ||
                              (kind_ == Kind::Yield && (c == u'/' || c == u'\\'));
        if (!admitted)
            return Invalid;
    }
    return Acceptable;
}

void takeNumbers(QLineEdit* box, NumberValidator::Kind kind) {
    box->setValidator(new NumberValidator(kind, box));
}

} // namespace darvela
