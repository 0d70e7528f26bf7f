#pragma once
// The program's style: the platform's own, except that the cancel button of
// every progress dialog is centred.

#include <QProxyStyle>

class MyProxyStyle : public QProxyStyle
{
    Q_OBJECT

public:
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
