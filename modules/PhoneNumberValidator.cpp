#include "modules/PhoneNumberValidator.h"

#include <QRegularExpression>

namespace {

// The number without its length bound. The bound is checked on its own: inside the
// expression, as a look-ahead, it would let a partial match through for any short text.
const QRegularExpression &numberPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^[+]?([0-9]+[ ]?)+$"));
    return pattern;
}

} // namespace

PhoneNumberValidator::PhoneNumberValidator(QObject *parent)
    : QValidator(parent)
{ }

QValidator::State PhoneNumberValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    return rate(input);
}

QValidator::State PhoneNumberValidator::rate(const QString &number)
{
    if (number.size() > MaxLength)
        return Invalid;
    if (number.isEmpty())
        return Intermediate;
    const QRegularExpressionMatch match
        = numberPattern().match(number, 0, QRegularExpression::PartialPreferCompleteMatch);
    if (match.hasMatch())
        return Acceptable;
    return match.hasPartialMatch() ? Intermediate : Invalid;
}

bool PhoneNumberValidator::isAcceptable(const QString &number)
{
    return rate(number) == Acceptable;
}
