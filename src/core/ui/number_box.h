#pragma once

#include <QValidator>

class QLineEdit;

namespace darvela {

// What every box and cell editor that takes a number admits as the clerk types or pastes:
// digits and the decimal comma, and a typed point becomes the comma (on a Russian keyboard the
// point is a key of its own, so it is meant). Any other character is dropped, so that nothing
// is cut from a pasted text: it comes whole or not at all. A text made of these characters can
// still be no number ("," or "1,2,3"); the box's reader refuses it with readTypedNumber's
// message (core/helpers.h).
class NumberValidator : public QValidator {
    Q_OBJECT
public:
    enum class Kind {
        Plain,  // a quantity, a price, a percentage
        Signed, // a markup, which may lower a price
        Yield,  // a yield, written in parts as 150/50
    };
    NumberValidator(Kind kind, QObject* parent);

    State validate(QString& input, int& pos) const override;

private:
    Kind kind_;
};

// Gives the box the validator of that kind.
void takeNumbers(QLineEdit* box, NumberValidator::Kind kind);

} // namespace darvela
