#pragma once
// The help viewer: an external program started on the program's own help
// collection and driven by text commands on its standard input. Started on
// the first request and again after the user closed it.

#include "HelpViewer.h"

#include <QString>

class QProcess;

class Assistant : public HelpViewer
{
public:
    Assistant() = default;
    ~Assistant() override;
    Assistant(const Assistant&) = delete;
    Assistant& operator=(const Assistant&) = delete;

    // Makes sure the viewer runs; false (after telling the user) when it
    // cannot be started.
    bool startAssistant();
    // Shows `page` of the collection, for example "index.html".
    void showDocumentation(const QString& page);
    // Sends one remote-control command, for example "ActivateIdentifier x".
    void sendCommand(const QString& command);

    void ShowDocumentation(const QString& page) override { showDocumentation(page); }
    void SendCommand(const QString& command) override { sendCommand(command); }

    // The viewer runs (as far as the events processed so far tell).
    bool isRunning() const;

    static constexpr const char* PagePrefix = "qthelp://vantrel/documenation/";

private:
    void CannotStart(const QString& reason);
    void WriteLine(const QByteArray& line);

    QProcess* Process = nullptr;
};
