#pragma once
// Accepts the decimal texts of 64-bit integers: a sign alone or nothing is
// still being typed, anything else out of range or not a number is refused.

#include <QValidator>

class Int64Validator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
    // The value of text, or false when it is not a 64-bit decimal integer.
    static bool Read(const QString& text, int64_t& value);
};
