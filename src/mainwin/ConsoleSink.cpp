/*
 * Carries console text from whichever thread prints it to the panels on the GUI thread. Output
 * queues a line and posts a delivery only when none is pending; TakeQueued empties the queue and
 * lets the next line post again. Target, queue and flag share one lock. Attach fills them in
 * before it installs the sink and clears them after taking it out.
 */
#include "ConsoleSink.h"

#include "MessagePanels.h"
#include "ShellServices.h"
#include "str.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstring>

namespace
{
QString criticalBoxText(const char* line)
{
    Halvo::StrDyn* text = Halvo::StrDyn::Create(static_cast<uint32_t>(strlen(line)) + 2);
    Halvo::conpCriticalText(line, *text);
    QString result = ShellServices::FromEngine(text->c_str());
    Halvo::StrDyn::Release(text);
    return result;
}
} // namespace

ConsoleSink& ConsoleSink::Instance()
{
    // Deliberately leaked; see the header.
    static ConsoleSink* instance = new ConsoleSink;
    return *instance;
}

void ConsoleSink::Attach(MessagePanels* panels)
{
    if (!panels && Attached)
    {
        // Whatever was installed before gets the lines again (standard error
        // in the program).
        Halvo::ConpSink* current = Halvo::conpSetSink(Previous);
        // Another sink may have been installed on top of this one; the call above took it out, so
        // it is put back.
        if (current != this) Halvo::conpSetSink(current);
        Attached = false;
    }
    {
        std::unique_lock<std::mutex> locker(Lock);
        Target = panels;
        Queued.clear();
        DeliveryPosted = false;
    }
    if (panels && !Attached)
    {
        Previous = Halvo::conpSetSink(this);
        Attached = true;
    }
}

void ConsoleSink::Output(const char* text)
{
    QString line = ShellServices::FromEngine(text);
    std::unique_lock<std::mutex> locker(Lock);
    if (!Target) return;
    // On the GUI thread a switched-off panel is known at once; for other
    // threads the delivery finds it out.
    if (QThread::currentThread() == Target->thread() && !MessagePanels::DebugPanelTakesLines()) return;
    Queued.append(std::move(line));
    if (!DeliveryPosted)
    {
        DeliveryPosted = true;
        Target->PostDelivery();
    }
}

void ConsoleSink::OutCritical(const char* text)
{
    if (!QCoreApplication::instance())
    {
        fprintf(stderr, "%s\n", text);
        return;
    }
    const QString boxText = criticalBoxText(text);
    std::unique_lock<std::mutex> locker(Lock);
    MessagePanels* target = Target;
    if (!target) return;
    if (QThread::currentThread() == target->thread())
    {
        // ShowCritical may run an event loop in which more lines arrive. Lock is not recursive, so
        // holding it here could deadlock this thread.
        locker.unlock();
        target->ShowCritical(boxText);
        return;
    }
    QMetaObject::invokeMethod(
        target, [target, boxText] { target->ShowCritical(boxText); }, Qt::QueuedConnection);
}

QStringList ConsoleSink::TakeQueued()
{
    std::unique_lock<std::mutex> locker(Lock);
    // Reset under the same lock as the swap: a line queued after this posts its own delivery, so
    // none is left waiting.
    DeliveryPosted = false;
    QStringList lines;
    lines.swap(Queued);
    return lines;
}
