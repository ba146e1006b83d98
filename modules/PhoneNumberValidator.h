#pragma once

#include <QValidator>

// The contact form's phone number: an optional leading plus, then digits in groups separated
// by single blanks, at most 20 characters. While typing, only text that can still become such
// a number is let through, so a letter or a second plus never reaches the field.
class PhoneNumberValidator : public QValidator
{
    Q_OBJECT

public:
    static constexpr int MaxLength = 20;

    explicit PhoneNumberValidator(QObject *parent = nullptr);

    QValidator::State validate(QString &input, int &pos) const override;

    // The check the controller repeats before a message is written.
    static bool isAcceptable(const QString &number);
    static QValidator::State rate(const QString &number);
};
