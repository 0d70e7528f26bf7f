/*
 * Centres the cancel button of progress dialogs; the other hints get the base style's answer.
 */
#include "MyProxyStyle.h"

int MyProxyStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returnData) const
{
    if (hint == SH_ProgressDialog_CenterCancelButton) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
