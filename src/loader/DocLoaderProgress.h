#pragma once
// The progress of a load as the user sees it. The program puts a
// window-modal progress dialog behind it (a label, the cancel button "Abort",
// the range 0 to 100); tests put a recorder; the command-line tools keep the
// default, which shows nothing and never cancels.

#include <QString>

class DocLoaderProgress
{
public:
    virtual ~DocLoaderProgress() = default;

    // Lets the interface handle the events pending now.
    virtual void ProcessEvents() {}
    // Shows the dialog with its label; called at most once per load, before
    // anything is read.
    virtual void Show(const QString& label);
    // A new value in 0..100.
    virtual void SetValue(int value);
    // Whether the user pressed "Abort".
    virtual bool WasCanceled() { return false; }
    // The load is over: the dialog is cancelled and removed.
    virtual void Close() {}

    // The instance loads use unless given one: the installed one, else the
    // silent default.
    static DocLoaderProgress& Current();
    // Installs progress (not owned); null restores the default.
    static void Install(DocLoaderProgress* progress);
};
