#pragma once
// Where the trace client's console lines go while the main window exists:
// display lines to the Debug panel, error lines to a box. Lines come from
// any thread. Each leaves a copy (the trace client reuses its line storage as
// soon as the call returns) in one queue that the GUI thread empties in
// batches: a burst of lines costs one delivery and one append to the panel,
// not one per line, and lines of one thread keep their order.
//
// The one instance is never destroyed: a thread may still be inside Output
// when the window removes it, and finds no target then instead of freed
// memory.

#include "conprint.h"

#include <QStringList>

#include <mutex>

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

    std::mutex Lock;
    MessagePanels* Target = nullptr;
    QStringList Queued;
    bool DeliveryPosted = false;
    // Installation, on the GUI thread only.
    bool Attached = false;
    Halvo::ConpSink* Previous = nullptr;
};
