#pragma once
// Where the trace client's console lines go while the main window exists:
// display lines to the Debug panel, error lines to a box. Lines come from
// any thread. On the GUI thread they are handed over at once; other threads
// leave a copy (the trace client reuses its line storage as soon as the call
// returns) in a queue that the GUI thread empties in one delivery per batch,
// so a burst of lines costs one queued call, not one per line.
//
// The one instance is never destroyed: a thread may still be inside Output
// when the window removes it, and finds no target then instead of freed
// memory.

#include "conprint.h"

#include <QMutex>
#include <QStringList>

class MessagePanels;

class ConsoleSink : public Halvo::ConpSink
{
public:
    static ConsoleSink& Instance();

    // Installs the sink for `panels`; null removes it and waits until no
    // other thread hands a line to the previous target any more.
    void Attach(MessagePanels* panels);

    void Output(const char* text) override;
    void OutCritical(const char* text) override;

    // The lines queued by other threads since the last call, oldest first.
    QStringList TakeQueued();

private:
    ConsoleSink() = default;

    QMutex Lock;
    MessagePanels* Target = nullptr;
    QStringList Queued;
    bool DeliveryPosted = false;
    // Installation, on the GUI thread only.
    bool Attached = false;
    Halvo::ConpSink* Previous = nullptr;
};
