#pragma once
// What the picture tools that save documents share: the answers of a user
// who says Yes and saves under the name given, and a generated raw trace
// file of a few processes and threads.

#include "TqGenerator.h"
#include "UserDialogs.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <string>

// Saves under the name given; every question answered Yes. Installed while
// it lives.
class ShotsSavingDialogs : public UserDialogs
{
public:
    ShotsSavingDialogs() { UserDialogs::Install(this); }
    ~ShotsSavingDialogs() override { UserDialogs::Install(nullptr); }
    QString Name;
    QMessageBox::StandardButton Question(QWidget*, const QString&, const QString&,
                                         QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        return QMessageBox::Yes;
    }
    QString GetSaveFileName(QWidget*, const QString&, const QString&, const QString&, QString*,
                            const QString&, QFileDialog::Options) override
    {
        return Name;
    }
};

// root/docs/service.tq with the records asked for; its path.
inline QString shotsServiceTrace(const QString& root, int64_t records)
{
    const QString docs = root + "/docs";
    QDir().mkpath(docs);
    TqGenOptions sample;
    sample.Records = records;
    sample.Processes = 2;
    sample.Threads = 4;
    std::string error;
    const QString raw = docs + "/service.tq";
    TqGenerate(QFile::encodeName(raw).constData(), sample, &error);
    return raw;
}
