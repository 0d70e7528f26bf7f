#pragma once
// The update check: asks the update server for its version file, compares it
// with the program's own version and, when a newer one exists, fetches the
// package, asks the user, closes the documents and hands over to the updater
// or the installer. One check at a time, on the GUI thread; the check deletes
// itself when it ends.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <cstdint>
#include <functional>

class DownloadManager;

class Upgrade : public QObject
{
    Q_OBJECT

public:
    Upgrade();
    ~Upgrade() override;

    // The command: shows the running check, or starts one the user sees.
    static void RunFromCommand();

    void StartUpdate(bool forced);

    // a.b.c.d packed as a << 48 | b << 32 | c << 16 | d; a missing number
    // counts 0. False (and 0) for anything but one to four dot-separated
    // decimal numbers of at most 65535, with white space around them.
    static bool ParseVersion(const QByteArray& text, uint64_t& packed);
    static uint64_t GetVersionInfo(const char* text);
    // The version of a downloaded package; this platform reads none: 0.
    static uint64_t FileVersion(const char* path);
    static QString VersionText(uint64_t packed);
    // The start of a version text fit for one log line: at most 64 bytes,
    // control and non-ASCII bytes escaped.
    static QString VersionTextForLog(const QByteArray& text);

    static constexpr uint64_t OwnVersion = 0x000200010FA20001ULL;
    static constexpr int VersionFileLimit = 4096;

    // Ends the program after the hand-over; tests replace it.
    static std::function<void()> QuitProgram;

    QProgressDialog* ProgressDialog() const { return Progress; }

public slots:
    void onFinishDownloadVersionFile(const QString& filename);
    void onMainDownloadFinished(const QString& filename);
    void onMainDownloadError();

private:
    int DecideFromFile(const QString& filename);
    void StartPackageDownload();
    void ReportIncorrectVersion(const QString& version, bool box);
    // Answers, closes the documents and starts the package; false when the
    // program goes on.
    bool HandOver(const QString& filename);
    bool StartPackage(const QString& filename);
    void EndCheck();
    static void ScheduleNextCheck(int seconds);

    QPointer<DownloadManager> Manager;
    int DecisionValue = 0;
    QPointer<QProgressDialog> Progress;
    uint64_t NewVersion = 0;
    QString BaseAddress;
};
